/*
 * Splits the dotted version string of the build into numbers and formats them, with the system's
 * language identifier, into the version text and the log lines. The start line and the
 * company-change line share the same version and language parts; WriteStartLogLine passes on
 * whichever line it is given.
 */
#include "shell/ProgramVersion.h"

#include "RuvolVersion.h"
#include "core/ui/clsLogging.h"

#include <QLocale>
#include <QStringList>

namespace {

// A missing or non-numeric part counts as 0, so "7.1" has revision 0.
int versionPart(int index) {
    return QString::fromLatin1(RUVOL_VERSION).split(QLatin1Char('.')).value(index).toInt();
}

} // namespace

namespace ProgramVersion {

int Major() {
    return versionPart(0);
}
int Minor() {
    return versionPart(1);
}
int Revision() {
    return versionPart(2);
}

// The parts 7, 1 and 12 give "Version 7.01.0012". The widths are minimums: longer numbers are not
// cut.
QString VersionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(Major())
        .arg(Minor(), 2, 10, QLatin1Char('0'))
        .arg(Revision(), 4, 10, QLatin1Char('0'));
}

int SystemLanguageId() {
    struct LanguageId {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    };
    // Language and territory must both match; there is no fallback to the language alone. A German
    // system in a territory not listed gives 0, which the log lines show as "0000".
    static const LanguageId ids[] = {
        {QLocale::German, QLocale::Austria, 3079},       {QLocale::German, QLocale::Germany, 1031},
        {QLocale::German, QLocale::Switzerland, 2055},   {QLocale::German, QLocale::Italy, 1031},
        {QLocale::Italian, QLocale::Italy, 1040},        {QLocale::Italian, QLocale::Switzerland, 2064},
        {QLocale::English, QLocale::UnitedStates, 1033}, {QLocale::English, QLocale::UnitedKingdom, 2057},
    };
    const QLocale system = QLocale::system();
    for (const LanguageId& entry : ids) {
        if (entry.language == system.language() && entry.territory == system.territory())
            return entry.id;
    }
    return 0;
}

QString StartLogLine() {
    return QStringLiteral("\nProgrammstart ") + VersionText() + QStringLiteral(" - Sprachversion ") +
           QStringLiteral("%1").arg(SystemLanguageId(), 4, 10, QLatin1Char('0'));
}

// The company number is padded to two digits, so company 5 appears as "05".
QString SwitchLogLine(int company) {
    return QStringLiteral("\nFirmenwechsel zu Firma %1, ").arg(company, 2, 10, QLatin1Char('0')) + VersionText() +
           QStringLiteral(" - Sprachversion ") + QStringLiteral("%1").arg(SystemLanguageId(), 4, 10, QLatin1Char('0'));
}

bool WriteStartLogLine(const QString& line) {
    return clsLogging().LogEvent(line, clsLogging::Information);
}

} // namespace ProgramVersion
