/*
 * Rewrites report project files line by line so that certain print conditions also depend on the
 * switch UebergangsZS. ConvertFile() first moves the project to a backup name, then reads that
 * copy, passes each line to ConvertLine() and writes the result under the old name. Because the
 * original is moved before anything is written, a failure after the move leaves its content in the
 * copy, and the message names both paths.
 */
#include "core/tools/EuroLayoutConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString kSwitch = QStringLiteral("UebergangsZS");
const QString kCurrencyCondition = QStringLiteral("Firmenstamm.AngezeigteWaehrung=0");

QString movedAwayMessage(const QString& path, const QString& copy) {
    return QStringLiteral(
               "Die Datei '%1' konnte nicht konvertiert werden. Die bisherige Fassung liegt in '%2'.")
        .arg(path, copy);
}

} // namespace

namespace EuroLayoutConversion {

const QStringList& FormKeys() {
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid.
    static const QStringList keys = {
        QStringLiteral("Zahlschein 2-teilig"),
        QStringLiteral("Zahlschein 3-teilig wie 2-teilig"),
        QStringLiteral("Zahlschein 3-teilig"),
        QStringLiteral("Zahlschein Rechnung A4"),
        QStringLiteral("Sofortfaktura Zahlschein"),
        QStringLiteral("Mahnung Zahlschein 2-teilig"),
        QStringLiteral("Mahnung Zahlschein 3-teilig wie 2-teilig"),
        QStringLiteral("Mahnung Zahlschein 3-teilig"),
        QStringLiteral("Mahnung Zahlschein A4"),
    };
    return keys;
}

bool ConvertLine(QString& line) {
    // Makes a repeated run harmless: a line that already has the switch is neither extended again
    // nor counted.
    if (line.contains(kSwitch))
        return false;
    // Example: "Firmenstamm.AngezeigteWaehrung=0" becomes "Firmenstamm.AngezeigteWaehrung=0 AND
    // NOT UebergangsZS".
    const QString guarded = kCurrencyCondition + QStringLiteral(" AND NOT ") + kSwitch;
    if (line.contains(QLatin1String("BetragEntwerten"))) {
        line.replace(kCurrencyCondition, guarded);
        return true;
    }
    if (line.contains(QLatin1String("LesezoneCode40drucken"))) {
        line.replace(kCurrencyCondition, guarded);
        // Has to follow the first replacement, which puts the switch into the line. A condition
        // followed by a dot then reads "UebergangsZS." and becomes "UebergangsZS , ".
        line.replace(kSwitch + QLatin1Char('.'), kSwitch + QStringLiteral(" , "));
        return true;
    }
    return false;
}

QString BackupName(const QString& path, const QString& suffix) {
    return path + suffix;
}

bool ConvertFile(const QString& path, int* count, QString* error) {
    if (!QFileInfo::exists(path))
        return true;
    // The ".sav" copy is written once and never replaced here, so it keeps the state before the
    // first conversion.
    QString copy = BackupName(path, QStringLiteral(".sav"));
    if (QFileInfo::exists(copy)) {
        // The original is already kept; replace the older intermediate copy.
        copy = BackupName(path, QStringLiteral(".tmp"));
        // QFile::rename() does not overwrite an existing file, so an old ".tmp" has to go first.
        QFile::remove(copy);
    }
    if (!QFile::rename(path, copy)) {
        *error = QStringLiteral("Die Datei '%1' konnte nicht nach '%2' verschoben werden.").arg(path, copy);
        return false;
    }
    QFile source(copy);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = movedAwayMessage(path, copy);
        return false;
    }
    // Byte for byte: the project is single-byte text and only ASCII is searched.
    const QStringList lines = QString::fromLatin1(source.readAll()).split(QLatin1Char('\n'));
    int converted = 0;
    QString output;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (ConvertLine(line))
            ++converted;
        output += line;
        // split() yields one more piece than there are newlines, so none is added after the last
        // piece. "a\nb\n" gives "a", "b" and "" and is joined to the same text; a carriage return
        // stays at the end of its line.
        if (i + 1 < lines.size())
            output += QLatin1Char('\n');
    }
    QSaveFile target(path);
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no half-written
    // project under the old name.
    if (!target.open(QIODevice::WriteOnly) || target.write(output.toLatin1()) < 0 || !target.commit()) {
        *error = movedAwayMessage(path, copy);
        return false;
    }
    *count += converted;
    // The caller's total grows only once the new file is in place; failed files add nothing to it.
    return true;
}

} // namespace EuroLayoutConversion
