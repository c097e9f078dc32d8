/*
 * Passes the create, refuse and upgrade steps straight on to the database layer with their results
 * unchanged. Only ReadFirmFacts does work of its own, collecting a few firm settings into one
 * value.
 */
#include "shell/StartDatabase.h"

#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/base/ProcessValues.h"

namespace StartDatabase {

bool EnsureCompanyDatabase() {
    return Globales::EnsureCompanyDatabase();
}

QString RefusedUse(const QString& path) {
    return Globales::RefusedUseText(path);
}

bool UpgradeAtStart() {
    return Globales::DatenbankBeimStartAktualisieren();
}

QString UpgradeDatabase() {
    return Globales::DatenbankAktualisieren();
}

// The early return hands back default-constructed facts, so callers must cope with empty values.
FirmFacts ReadFirmFacts() {
    FirmFacts facts;
    // A file that is no company database is not opened: opening would write to it.
    if (CompanyDatabaseCreation::inspect(clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer)) !=
        CompanyDatabaseCreation::FileState::CompanyDatabase)
        return facts;
    const clsFS firm;
    facts.land = firm.Land();
    // Only these two codes are asked for, so others the firm may hold do not appear in the list.
    // When both are set, 65 comes before 90.
    for (int code : {65, 90}) {
        if (firm.IsUserCode(code))
            facts.userCodes.append(code);
    }
    // The field may be missing; firmenkopf1 then keeps its default value.
    if (const auto head = firm.FeldByName(QStringLiteral("Firmenkopf1")))
        facts.firmenkopf1 = head->Value.toString();
    return facts;
}

} // namespace StartDatabase
