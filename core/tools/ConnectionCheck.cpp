/*
 * Lists who is registered on a database and decides whether another process really holds it. The
 * entries supply the roster and the count, this process's own included, while a separate list
 * keeps the foreign ones. The result is a snapshot: it has to be run again to notice a connection
 * closed since.
 */
#include "core/tools/ConnectionCheck.h"

#include "core/base/LangText.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"

ConnectionCheck ConnectionCheck::run() {
    return run(clsDatabase::CurrentCompanyDatabasePath());
}

ConnectionCheck ConnectionCheck::run(const QString& databasePath) {
    ConnectionCheck check;
    check.databasePath = databasePath;
    for (const UserPresence::Entry& entry : UserPresence::entries(databasePath)) {
        check.roster += rosterLine(entry);
        ++check.count;
        // Two entries of this process and one of another give a count of 3 but a single element
        // here.
        if (!entry.thisProcess())
            check.others.append(entry);
    }
    // The lock is asked about only when a foreign entry exists; an entry alone is not enough,
    // since it may have outlived its process.
    check.othersAtWork = !check.others.isEmpty() && DatabaseAccessLock::heldByOthers(databasePath);
    return check;
}

QString ConnectionCheck::rosterLine(const UserPresence::Entry& entry) {
    QString line = entry.rosterText();
    // An entry left by a workstation that crashed shows its age.
    if (entry.since.isValid())
        line += QString::fromUtf8(Globales::Lang("  seit ", "  da ")) +
                entry.since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return line + QStringLiteral("\r\n");
}

QString ConnectionCheck::message() const {
    return QString::fromUtf8(Globales::Lang(
               "Es sind noch Datenbankverbindungen aktiv. Bitte beenden Sie folgende Datenbankverbindungen: ",
               "Alcuni collegamenti otra dati sono ancora attivati. Prego chiudere questi collegamenti: ")) +
           QStringLiteral("\r\n\r\n") + roster;
}
