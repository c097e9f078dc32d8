#pragma once

#include "core/util/InstanceList.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The program's per-user settings that windows and classes keep between runs
// (options dialog, database paths, last company number, "show again" flags of
// information windows). Every user creates its own object, reads or writes a
// value and releases it. Creating one re-reads the company number
// "Firmennummer" into Globales::AktuelleFirmennummer; a stored number that is
// not a whole number from 0 to 99 gives company 1 and is reported once.
//
// Readers of stored values that cannot be converted throw AppError (13); the
// caller's own handler reports it.
class clsOption {
public:
    clsOption();

    // The program folder with a trailing separator: where report projects are.
    QString ListLabelPath() const;

    // Whether the information window is to be shown again (True when never
    // answered). An empty key becomes "default", in the caller's variable too.
    bool ShowNextTime(QString& windowKey) const;
    void LetShowNextTime(const QString& windowKey, bool show);

    int Ueberziehungstage() const { return 7; }

    // "Options\CheckBox_Values": "0" unchecked, "1" checked, "2" grayed. The
    // default applies to a missing key and is 1 unless 0 or 2 is passed.
    int CheckBoxRegistryValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void LetCheckBoxRegistryValue(int value, const QString& key);

    // "Options\OptionBox_Values": "True" or "False". The default is False
    // unless a number (or Boolean) is passed.
    bool OptionBoxRegistryValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void LetOptionBoxRegistryValue(bool value, const QString& key);

    // "Options\TextBox_Values": any text; the default is "" when not passed.
    QString TextBoxRegistryValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void LetTextBoxRegistryValue(const QString& value, const QString& key);

    // The paths of the existing company databases, then of the existing
    // handheld databases of the journeymen, one per line (CR LF between them).
    QString GetDatabaseFilenames() const;

    // The journeyman numbers of the current company, in the order the
    // journeyman class enumerates them. The journeymen live in a higher
    // layer, which installs this at start; without it no handheld database
    // is listed.
    using JourneymanNumbers = std::function<QList<int>()>;
    static void SetJourneymanNumbers(JourneymanNumbers provider);
    // The numbers the installed provider gives; none without one.
    static QList<int> EnumJourneymanNumbers();

private:
    InstanceRegistration registration_{QStringLiteral("clsOption")};
};

namespace Globales {

// Where a journeyman's handheld database lies when "DBGesellen" + NN names no
// other path: the program folder, "Ges" + NN + ".db".
QString JourneymanDatabaseDefaultPath(int journeymanNumber);

} // namespace Globales
