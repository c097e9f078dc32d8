/*
 * Numbers the counter keys in the journeymen's databases anew, compacts each file and reports what
 * failed. GesellendatenbankenReparieren calls RepairAndCompact for one journeyman after the other.
 * That first rebuilds the keys over an open clsEKKDatabase and closes it with a save; only when
 * this connection is gone can compact claim the file, write a copy, check it and put it in the
 * file's place. Database errors are gathered as texts, so one bad table or file does not keep the
 * others from being treated. The two hooks are state shared by the whole process.
 */
#include "handheld/JourneymanRepair.h"

#include "core/db/DatabaseAccessLock.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"
#include "core/db/TransactionScope.h"
#include "core/db/UserPresence.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/ShowMessage.h"
#include "core/util/FilePlacement.h"
#include "customers/HandheldServices.h"
#include "handheld/GermanOnly.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace {

const QString kRepairTitle = QStringLiteral("Ruvol 7100");
// reserveCopy builds its names with this and removeLeftoverCopies searches by it, so both must use
// the same text or copies left behind are no longer found.
const QString kCopySuffix = QStringLiteral(".verdichtet.");

// The tables whose ID is numbered anew. Kunden keeps the customer's ID of
// the company database and Einstellungen belongs to the handheld program.
const QStringList kRepairedTables = {
    QStringLiteral("Anmerkungen"), QStringLiteral("Bauarten"),           QStringLiteral("Evidenz"),
    QStringLiteral("Infozeilen"),  QStringLiteral("Leistungen"),         QStringLiteral("Leistungsuebersicht"),
    QStringLiteral("Leistungsuebersicht_IST"), QStringLiteral("Optionen"), QStringLiteral("Preisliste"),
    QStringLiteral("Signatur"),    QStringLiteral("Textbausteine"),
};

// These carry the keys of the company's rows they copy (price list,
// construction types, signatures): their rows keep them.
bool keepsCopiedKeys(const QString& table) {
    // The names are compared without regard to case. Signatur is not among the three, so its ID is
    // numbered anew like that of the other tables.
    return table.compare(QLatin1String("Preisliste"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("Bauarten"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("Anmerkungen"), Qt::CaseInsensitive) == 0;
}

// Holds the hook in a local static and returns a reference, so the setter can replace it. Until
// one is set it is empty and compact skips the call.
JourneymanRepair::CopyHook& copyHook() {
    static JourneymanRepair::CopyHook hook;
    return hook;
}

JourneymanRepair::FileHook& beforeCompactHook() {
    static JourneymanRepair::FileHook hook;
    return hook;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Whether the table's keys run from 1 without a gap (or it has no rows):
// then numbering them anew would change nothing.
bool numberedInOrder(sqlite3* db, const QString& table) {
    // Keys are unique, so three numbers are enough: n different whole numbers with minimum 1 and
    // maximum n must be exactly 1 to n. IDs 1, 2, 3 give count 3 and maximum 3, in order; IDs 1,
    // 2, 4 give count 3 and maximum 4, so there is a gap.
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql =
        (QStringLiteral("SELECT count(*), min(ID), max(ID) FROM ") + TableDefinition::quoted(table)).toUtf8();
    const int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        DbError::throwSqlite(db, rc, QStringLiteral("Schlüssel prüfen"));
    }
    bool inOrder = false;
    // If the step yields no row, the answer stays false and the table is rebuilt, which is where a
    // real database error would then show.
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const qint64 count = sqlite3_column_int64(statement, 0);
        // The count is tested first because min and max are NULL for an empty table and would be
        // read as 0.
        inOrder = count == 0 || (sqlite3_column_int64(statement, 1) == 1 && sqlite3_column_int64(statement, 2) == count);
    }
    sqlite3_finalize(statement);
    return inOrder;
}

// Numbers the rows of a table with a counter key anew from 1 in their stored
// order, by a rebuild that leaves the key out of the rows it keeps. Copied
// keys stay as they are.
void rebuildKey(sqlite3* db, const QString& table) {
    TableDefinition before;
    // Comes before the test for copied keys, so that a missing Preisliste, Bauarten or Anmerkungen
    // is reported too, although their keys are not touched.
    if (!TableDefinition::read(db, table, before))
        DbError::raise(DbError::Provider, QStringLiteral("Die Tabelle '%1' fehlt.").arg(table));
    if (keepsCopiedKeys(table))
        return;
    const TableItem* counter = before.counterColumn();
    if (!counter || counter->name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        DbError::raise(DbError::Provider, QStringLiteral("Die Tabelle '%1' hat keinen Zählerschlüssel ID.").arg(table));
    if (numberedInOrder(db, table))
        return;
    TableDefinition source = before;
    // The rebuild is told that the old table's key column has a name the new definition does not
    // know. No column of the new table matches it, so the old keys are not carried over and the
    // counter gives out new ones. `counter` points into `before`, which stays unchanged and serves
    // as the target definition.
    source.items[source.columnIndex(counter->name)].name = QStringLiteral(" ID nicht übernehmen");
    TableRebuild(db).run(source, before);
}


// Treats each table on its own: an AppError is noted in `failures` with the table's name and the
// loop goes on, and the commit at the end keeps what the other tables gained. Errors from opening
// or committing the transaction go to the caller.
void rebuildKeys(SqliteConnection& connection, QStringList& failures) {
    DatabaseFile& file = connection.file();
    // Must stand before the transaction, since SQLite ignores a change of its foreign key setting
    // while one is open. Being declared first it is also destroyed last, after the transaction has
    // ended.
    const ForeignKeysOff foreignKeysOff(file.handle());
    TransactionScope transaction(connection);
    for (const QString& table : kRepairedTables) {
        try {
            rebuildKey(file.handle(), table);
        } catch (const AppError& error) {
            failures.append(QStringLiteral("Tabelle %1: %2").arg(table, error.err.Description));
        }
        // Runs after a failed table as well, because the attempt may have touched the schema
        // before it broke off.
        file.schemaChanged();
    }
    transaction.commit();
}

// Other users of the file, also other instances of this process.
QString otherUsers(const QString& path) {
    const QList<UserPresence::Entry> users = UserPresence::entries(path);
    if (users.size() <= 1 && !DatabaseAccessLock::heldByOthers(path))
        return QString();
    QStringList names;
    for (const UserPresence::Entry& entry : users)
        names.append(entry.rosterText());
    return QStringLiteral("Die Gesellendatenbank '%1' ist noch geöffnet (%2) und wurde nicht verändert.")
        .arg(native(path), names.join(QStringLiteral(", ")));
}

// Clears copies that an interrupted run left beside the database, hidden ones included. The caller
// must hold the claim on the file, or this could delete the copy another repair is just writing.
void removeLeftoverCopies(const QString& path) {
    const QFileInfo file(path);
    QDir folder = file.absoluteDir();
    for (const QString& name :
         folder.entryList({file.fileName() + kCopySuffix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

// A fresh, empty file beside the database for its compacted copy.
QString reserveCopy(const QString& path) {
    QTemporaryFile reserved(QFileInfo(path).absoluteFilePath() + kCopySuffix + QStringLiteral("XXXXXX"));
    // The file must stay after this function returns: it keeps the random name taken until VACUUM
    // INTO fills it, which SQLite allows only for a target that is missing or empty.
    reserved.setAutoRemove(false);
    if (!reserved.open())
        DbError::raise(DbError::Provider, QStringLiteral("Neben der Gesellendatenbank '%1' kann keine Kopie "
                                                         "angelegt werden: %2")
                                              .arg(native(path),
                                                   FilePlacement::CauseText(FilePlacement::ErrorOf(reserved))));
    return reserved.fileName();
}

// Opens its own plain SQLite handle for this one statement and writes the compacted content to
// `copy`; the database at `path` is only read. `copy` must be the empty file from reserveCopy.
void vacuumInto(const QString& path, const QString& copy) {
    sqlite3* db = nullptr;
    // Set up before opening, because SQLite usually hands back a handle even when opening fails,
    // and that one has to be closed too. Closing a null handle does nothing.
    const auto close = qScopeGuard([&db] { sqlite3_close_v2(db); });
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK)
        DbError::raise(DbError::Provider, QStringLiteral("Die Gesellendatenbank '%1' kann nicht geöffnet werden: %2")
                                              .arg(native(path), DbError::causeText(db, opened)));
    // The time is in milliseconds: a lock held by another connection is waited for up to 20
    // seconds before the statement fails as busy.
    sqlite3_busy_timeout(db, 20000);
    JetFunctions::registerAll(db);
    sqlite3_stmt* statement = nullptr;
    const QByteArray target = QFile::encodeName(copy);
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    // The cause in words of ours (a full disk, a damaged file), not the
    // engine's English.
    const QString message = DbError::causeText(db, rc);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        DbError::raise(DbError::Provider, QStringLiteral("Die Gesellendatenbank '%1' kann nicht komprimiert "
                                                         "werden: %2")
                                              .arg(native(path), message));
}

// Writes the compacted copy, proves it sound and renames it over the file,
// all while no other process may open the file. A failure leaves the file
// as it was and removes the copy.
void compact(const QString& path) {
    if (beforeCompactHook())
        beforeCompactHook()(path);
    // Held until the function returns. It is declared before the guard that removes the copy, so
    // the copy is deleted while the claim still stands. The caller's own connection must be closed
    // by now.
    const DatabaseAccessLock alone(path, DatabaseAccessLock::Kind::Restore);
    // This state is handled apart from the general refusal below because its message carries the
    // lock's own reason.
    if (alone.state() == DatabaseAccessLock::State::Unsafe)
        DbError::raise(
            DbError::Provider,
            QStringLiteral("Die Gesellendatenbank '%1' wurde nicht komprimiert: ").arg(native(path)) +
                alone.refusalText(QString()));
    if (alone.refused())
        DbError::raise(DbError::Provider,
                       QStringLiteral("Die Gesellendatenbank '%1' ist noch geöffnet und wurde nicht komprimiert.")
                           .arg(native(path)));
    removeLeftoverCopies(path);
    const QString copy = reserveCopy(path);
    bool placed = false;
    // Covers each exception from here on. `placed` turns it off once the move has succeeded, as
    // the copy is then the database itself.
    const auto removeCopy = qScopeGuard([&] {
        if (!placed)
            QFile::remove(copy);
    });
    vacuumInto(path, copy);
    // Stands between writing and checking, so a hook that damages the copy can show that the check
    // below refuses it.
    if (copyHook())
        copyHook()(copy);
    QString reason;
    // Has to come before the move: after it the old file is gone, and a faulty copy would be the
    // only one left.
    if (!DatabaseSnapshot::integrityOk(copy, &reason))
        DbError::raise(DbError::Provider, QStringLiteral("Die komprimierte Kopie ist fehlerhaft, die "
                                                         "Gesellendatenbank bleibt unverändert: ") +
                                              reason);
    QString why;
    if (FilePlacement::MoveIntoPlace(copy, path, &why) != FilePlacement::Outcome::Placed)
        DbError::raise(DbError::Provider,
                       QStringLiteral("Die komprimierte Kopie kann nicht an die Stelle von "
                                      "'%1' treten: %2")
                           .arg(native(path), why));
    placed = true;
}

} // namespace

namespace JourneymanRepair {

void SetCopyHook(CopyHook hook) {
    copyHook() = std::move(hook);
}

void SetBeforeCompactHook(FileHook hook) {
    beforeCompactHook() = std::move(hook);
}

// An empty list means success. When the database cannot be opened or others are using it, the list
// holds just that reason and the file is neither renumbered nor compacted. Failed tables or a
// failed save do not prevent the compacting; their texts come first in the list.
QStringList RepairAndCompact(int number) {
    // The repair speaks German, also where the lower layers give a cause.
    const GermanOnly german;
    QStringList failures;
    QString path;
    {
        clsEKKDatabase database;
        database.ZeigeFehler = false;
        database.SetDatenBankNummer(number);
        if (!database.DBInitialize())
            return {database.LastError()};
        path = database.DatenbankName();
        if (const QString users = otherUsers(path); !users.isEmpty()) {
            // Closed without a save, since nothing has been changed.
            database.Close(false);
            return {users};
        }
        try {
            rebuildKeys(*database.Sqlite(), failures);
        } catch (const AppError& error) {
            failures.append(error.err.Description);
        }
        QString saveError; // the XML copies follow renumbered keys
        if (!database.Close(true, &saveError))
            failures.append(saveError);
    }
    try {
        // Runs after the block above so that `database` is destroyed and no longer holds the file
        // open, which the claim in compact depends on.
        compact(path);
    } catch (const AppError& error) {
        failures.append(error.err.Description);
    }
    return failures;
}

} // namespace JourneymanRepair

namespace Globales {

// Goes through all journeymen and shows one message at the end. Each failure gets a line with the
// journeyman's number in three digits, so number 7 appears as "Geselle 007: " and the reason.
void GesellendatenbankenReparieren() {
    const GermanOnly german;
    Globales::MouseBusy();
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    // The numbers are collected first, in a block of their own, so the clsGS object is gone before
    // the first repair starts.
    QList<int> numbers;
    {
        clsGS journeymen;
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers.append(entry.second);
    }
    QString collected;
    for (int number : numbers)
        for (const QString& failure : JourneymanRepair::RepairAndCompact(number))
            collected += QStringLiteral("Geselle %1: ").arg(number, 3, 10, QLatin1Char('0')) + failure +
                         QLatin1Char('\n');
    // The pointer is set back before the message opens, otherwise it would look busy while the
    // user reads. The guard above does it again on leaving, which matters when an exception ends
    // the loop.
    Globales::MouseNormal();
    if (collected.isEmpty())
        Globales::ShowMessage(QStringLiteral("Das Reparieren/Komprimieren war erfolgreich!"), 64, kRepairTitle);
    else
        Globales::ShowMessage(QStringLiteral("Das Reparieren/Komprimieren war NICHT erfolgreich!\n\nFolgende "
                                             "Meldungen wurden zurückgegeben:\n") +
                                  collected,
                              64, kRepairTitle);
}

} // namespace Globales
