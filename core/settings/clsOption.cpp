/*
 * Converts between typed values and the text kept through Registry, in three sections for dialog
 * controls and one for information windows. The check box, option box and information window
 * readers first ask whether the key exists: a missing key gives a default, while stored text that
 * cannot be converted throws. The writers store plain text that the matching readers accept. The
 * database list joins company files and journeyman files and takes the journeyman numbers from one
 * process-wide provider, which has to be installed before the list is asked for if handheld
 * databases are to appear.
 */
#include "core/settings/clsOption.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/CompanyNumber.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kTextBoxValues = QStringLiteral("Options\\TextBox_Values");
const QString kCheckBoxValues = QStringLiteral("Options\\CheckBox_Values");
const QString kOptionBoxValues = QStringLiteral("Options\\OptionBox_Values");
const QString kInfoWindows = QStringLiteral("InfoFenster");

// Only builds the error; the callers throw it. The three texts go into one arg call, so a "%2"
// inside the stored value is not replaced in turn.
AppError typeMismatch(const QString& section, const QString& key, const QString& value) {
    return AppError(13,
                    QStringLiteral("Typen unverträglich: der Wert \"%1\" von %2\\%3 ist keine Zahl.")
                        .arg(value, section, key),
                    QStringLiteral("clsOption"));
}

// A stored whole number in the range of T; rounds like the classic
// conversion (half away from zero) and throws for anything else.
template <typename T> T storedInteger(const QString& section, const QString& key, const QString& text) {
    // The range is tested after rounding and before the cast, since casting a double outside T's
    // range is undefined. For qint16, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to
    // 32768 and throws.
    const auto number = Globales::ReadNumberText(text);
    const double rounded = number ? std::round(*number) : 0.0;
    if (!number || rounded < double(std::numeric_limits<T>::min()) ||
        rounded > double(std::numeric_limits<T>::max()))
        throw typeMismatch(section, key, text);
    return T(rounded);
}

// Tries the words in any letter case first, then a number, where 0 is false and any other value is
// true.
bool storedBoolean(const QString& section, const QString& key, const QString& text) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = Globales::ReadNumberText(text))
        return *number != 0.0;
    throw typeMismatch(section, key, text);
}

QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Appends the path when its file exists and the list does not hold it yet.
void appendExistingPath(QStringList& paths, const QString& path) {
    // The first spelling of a path wins: one that differs only in letter case is not added again.
    if (!QFileInfo::exists(path))
        return;
    if (paths.contains(path, Qt::CaseInsensitive))
        return;
    paths << path;
}

// The one provider shared by the setter and the readers. It is an empty function until one is
// installed, so callers test it before calling.
clsOption::JourneymanNumbers& journeymanNumbers() {
    static clsOption::JourneymanNumbers provider;
    return provider;
}

} // namespace

void clsOption::SetJourneymanNumbers(JourneymanNumbers provider) {
    journeymanNumbers() = std::move(provider);
}

clsOption::clsOption() {
    Globales::ReadCompanyNumber();
}

QString clsOption::ListLabelPath() const {
    return QDir::toNativeSeparators(Globales::AppPath() + QLatin1Char('/'));
}

bool clsOption::ShowNextTime(QString& windowKey) const {
    if (windowKey.isEmpty())
        windowKey = QStringLiteral("default");
    // A missing key means the user never answered; unreadable stored text is a different case and
    // throws below.
    if (!Registry::contains(kInfoWindows, windowKey))
        return true;
    return storedBoolean(kInfoWindows, windowKey, Registry::value(kInfoWindows, windowKey));
}

void clsOption::LetShowNextTime(const QString& windowKey, bool show) {
    Registry::setValue(kInfoWindows, windowKey, booleanText(show));
}

int clsOption::CheckBoxRegistryValue(const QString& key, const QVariant& defaultValue) const {
    // A default of 0 or 2 replaces the 1, after rounding: 1.6 gives 2, while 3 or a text leaves 1.
    int fallback = 1;
    if (defaultValue.isValid()) {
        const auto number = Globales::ReadNumber(defaultValue);
        if (number && std::round(*number) >= 0 && std::round(*number) <= 2)
            fallback = int(std::round(*number));
    }
    if (!Registry::contains(kCheckBoxValues, key))
        return fallback;
    return storedInteger<qint16>(kCheckBoxValues, key, Registry::value(kCheckBoxValues, key));
}

void clsOption::LetCheckBoxRegistryValue(int value, const QString& key) {
    Registry::setValue(kCheckBoxValues, key, QString::number(value));
}

bool clsOption::OptionBoxRegistryValue(const QString& key, const QVariant& defaultValue) const {
    if (!Registry::contains(kOptionBoxValues, key)) {
        const auto number = defaultValue.isValid() ? Globales::ReadNumber(defaultValue) : std::nullopt;
        return number && *number != 0.0;
    }
    return storedBoolean(kOptionBoxValues, key, Registry::value(kOptionBoxValues, key));
}

void clsOption::LetOptionBoxRegistryValue(bool value, const QString& key) {
    Registry::setValue(kOptionBoxValues, key, booleanText(value));
}

QString clsOption::TextBoxRegistryValue(const QString& key, const QVariant& defaultValue) const {
    return Registry::value(kTextBoxValues, key, Globales::Format(defaultValue));
}

void clsOption::LetTextBoxRegistryValue(const QString& value, const QString& key) {
    Registry::setValue(kTextBoxValues, key, value);
}

QString clsOption::GetDatabaseFilenames() const {
    QStringList paths;
    for (int company = 0; company <= 99; ++company)
        appendExistingPath(paths, clsDatabase::CompanyDatabasePath(company));
    if (journeymanNumbers()) {
        // The first pair of brackets fetches the provider, the second calls it. Journeyman 3 is
        // looked up as "DBGesellen03" and falls back to "Ges03.db" in the program folder.
        for (int journeyman : journeymanNumbers()()) {
            appendExistingPath(paths, Registry::value(kTextBoxValues,
                                                      QStringLiteral("DBGesellen") + twoDigits(journeyman),
                                                      Globales::JourneymanDatabaseDefaultPath(journeyman)));
        }
    }
    return paths.join(QStringLiteral("\r\n"));
}

QList<int> clsOption::EnumJourneymanNumbers() {
    return journeymanNumbers() ? journeymanNumbers()() : QList<int>();
}

namespace Globales {

QString JourneymanDatabaseDefaultPath(int journeymanNumber) {
    return AppFile(QStringLiteral("Ges") + twoDigits(journeymanNumber) + QStringLiteral(".db"));
}

} // namespace Globales
