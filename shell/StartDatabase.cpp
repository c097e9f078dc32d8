#include "shell/StartDatabase.h"

#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/ProcessValues.h"

#include <QFileInfo>

// Creating a missing company database and its schema upgrade are not linked
// into the shell yet. Until they are, Available() says so, the start and the
// dispatch leave those steps out, and the firm settings are read only from a
// database that already exists.
namespace StartDatabase {

bool Available() {
    return false;
}

bool EnsureCompanyDatabase() {
    return false;
}

bool DatabaseIsCurrent() {
    return true;
}

QString UpgradeDatabase() {
    return QString();
}

FirmFacts ReadFirmFacts() {
    FirmFacts facts;
    if (!QFileInfo::exists(clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer)))
        return facts;
    const clsFS firm;
    facts.land = firm.Land();
    for (int code : {65, 90}) {
        if (firm.IsUserCode(code))
            facts.userCodes.append(code);
    }
    if (const auto head = firm.FeldByName(QStringLiteral("Firmenkopf1")))
        facts.firmenkopf1 = head->Value.toString();
    return facts;
}

} // namespace StartDatabase
