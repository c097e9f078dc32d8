#include "core/tools/ConnectionCheck.h"

#include "core/base/LangText.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"

#include <algorithm>

ConnectionCheck ConnectionCheck::run() {
    ConnectionCheck check;
    {
        clsDatabase db;
        check.databasePath = db.IsOpen() ? db.FileName() : clsDatabase::CurrentCompanyDatabasePath();
        db.UserRoster(check.roster, check.count);
    }
    const QList<UserPresence::Entry> entries = UserPresence::entries(check.databasePath);
    check.othersAtWork = std::any_of(entries.cbegin(), entries.cend(),
                                     [](const UserPresence::Entry& entry) { return !entry.thisProcess(); });
    return check;
}

QString ConnectionCheck::message() const {
    return QString::fromUtf8(Globales::Lang(
               "Es sind noch Datenbankverbindungen aktiv. Bitte beenden Sie folgende Datenbankverbindungen: ",
               "Alcuni collegamenti otra dati sono ancora attivati. Prego chiudere questi collegamenti: ")) +
           QStringLiteral("\r\n\r\n") + roster;
}
