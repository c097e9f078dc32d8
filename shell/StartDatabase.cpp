#include "shell/StartDatabase.h"

#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/base/ProcessValues.h"

#include <QFileInfo>

namespace StartDatabase {

bool EnsureCompanyDatabase() {
    return Globales::EnsureCompanyDatabase();
}

bool UpgradeAtStart() {
    return Globales::DatenbankBeimStartAktualisieren();
}

QString UpgradeDatabase() {
    return Globales::DatenbankAktualisieren();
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
