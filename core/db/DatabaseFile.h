#pragma once

#include "core/db/LruCache.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class JetTranslator;
class ColumnCatalogue;
class DatabaseFileGuard;
struct JetStatement;

// One open SQLite database file, shared by every connection on that file in
// this process (see Connection). Keeps the handle, the transaction levels of
// the connections, the prepared statements and the translations of Jet SQL
// text for this file.
//
// Transactions belong to the owner (a connection) that began them: the first
// level is BEGIN IMMEDIATE, every further level of that owner a savepoint.
// Committing or rolling back a level ends the levels opened after it as
// well. While one owner holds a transaction, the other owners of the process
// may read (and see its uncommitted rows), but a write of theirs and their
// BeginTrans are refused at once: their work would otherwise join a
// transaction they cannot commit, and the holder's rollback would take back
// what they were told was saved. A helper that must write inside a caller's
// transaction is handed the caller's connection.
class DatabaseFile {
public:
    // The shared file for a path; opens it on first use. With `create` false a
    // missing file is an error; with `create` true a link at the path (or in
    // it) is one. Throws AppError.
    static std::shared_ptr<DatabaseFile> open(const QString& path, bool create = false);
    // Whether any connection of this process has the file open.
    static bool isOpen(const QString& path);
    // The process's private scratch database: a temporary file of its own,
    // outside every transaction of the company databases, deleted when the
    // last user lets it go. Only a small cache of it is kept in memory.
    static std::shared_ptr<DatabaseFile> scratch();
    // Rolls back the open transaction of every file this process has open
    // whose holder `keep` does not name, and forgets its levels: what an
    // exception left open is undone and the file free for every connection
    // again (the holder's next BeginTrans begins a transaction of its own,
    // not a savepoint of the one that is gone). Returns the paths of the
    // files rolled back.
    static QStringList rollBackAbandoned(const std::function<bool(const void* owner)>& keep);
    // Whether this user may write the file and the folder it lies in (the
    // journal files are written beside it).
    static bool writable(const QString& path);
    // From now on this process opens the file only for reading: the office
    // was promised it stays as it is (a damaged company database it chose to
    // keep).
    static void keepUnchanged(const QString& path);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    sqlite3* handle() const { return db_; }
    QString path() const { return path_; }
    bool onNetworkFileSystem() const { return network_; }
    // Opened for reading only (a write-protected file or folder, or a file
    // to be kept unchanged); writes fail.
    bool readOnly() const { return readOnly_; }

    // Whether the path names another file than the one this handle has open
    // (a restore replaced it); a replaced file takes no more writes.
    bool replaced() const;
    // Throws AppError, with a message for the office, when replaced().
    void checkNotReplaced() const;
    // Called before a statement writes: outside a transaction the statement
    // is a write transaction of its own, so the file is checked here (begin()
    // checks the others).
    void beforeWrite() const;

    // Runs SQLite statements without translation; throws AppError.
    void exec(const QString& sql);

    // Called each time another workstation's lock refuses this process's
    // switch of a file's journal, before it is tried again; tests hold a
    // workstation there to meet the other's lock for certain. Null: none.
    using JournalRetryHook = void (*)();
    static void SetJournalRetryHook(JournalRetryHook hook);

    // How long a statement waits for another workstation's lock (20 s, as
    // Jet's lock retry); tests shorten it. Returns the wait before.
    static std::chrono::milliseconds SetBusyWait(std::chrono::milliseconds wait);

    // Refused (AppError LockedByOtherOperation) while another owner holds a
    // transaction. Waits for another workstation's write up to the busy
    // wait, showing so after a moment (WaitForOtherWorkstation), then is
    // refused in words of the office.
    void begin(const void* owner);
    // A read transaction of `owner` (no write lock): its reads until
    // rollback(owner) see one state of the file. Inside an open transaction
    // nothing is begun (false), its reads seeing one state already.
    bool beginRead(const void* owner);
    void commit(const void* owner); // on failure rolls everything back, then throws
    void rollback(const void* owner);
    bool inTransaction(const void* owner) const;
    bool anyTransaction() const { return !levels_.isEmpty(); }

    // One writing statement outside every transaction, as cheap as the
    // engine's own: the file is checked, then the statement runs in the
    // engine's autocommit, waiting quietly a moment for another
    // workstation. Where the other writes longer, the statement (which the
    // engine then undid whole) runs again in a write transaction begun as
    // begin() begins one: the wait shows itself, the windows painting
    // meanwhile, and the file is checked again once the wait is over.
    // Inside an open transaction it adds nothing. Taken after
    // requireWriteAccess; a transaction it began rolls back unless
    // committed.
    class SingleWrite {
    public:
        explicit SingleWrite(DatabaseFile& file);
        ~SingleWrite();
        SingleWrite(const SingleWrite&) = delete;
        SingleWrite& operator=(const SingleWrite&) = delete;
        // Steps the writing statement through; the engine's last result
        // (SQLITE_DONE when it ran).
        int step(sqlite3_stmt* statement);
        void commit();

    private:
        DatabaseFile& file_;
        bool alone_ = false; // outside every transaction
        bool begun_ = false; // a transaction of its own, after a wait
    };
    // Throws AppError LockedByOtherOperation when a transaction of another
    // owner is open; every write of an owner asks this first.
    void requireWriteAccess(const void* writer) const;

    JetTranslator& translator();
    ColumnCatalogue& catalogue();
    // Called after every statement that changed the schema.
    void schemaChanged();

    // A prepared statement for SQLite text, from the cache when it is free.
    // Hand it back with release() (the Statement helper does). `metadata`
    // receives what was kept with the cached statement (see setMetadata).
    sqlite3_stmt* acquire(const QString& sql, std::shared_ptr<void>* metadata = nullptr);
    void release(const QString& sql, sqlite3_stmt* statement);
    // Keeps data derived from a prepared statement (its columns) with the
    // cached statement until the schema changes or the statement is dropped.
    void setMetadata(const QString& sql, sqlite3_stmt* statement, std::shared_ptr<void> metadata);

    // Translations of Jet text (normalised, see LiteralNormaliser) by text;
    // least recently used ones make room, a schema change empties the cache.
    std::shared_ptr<const JetStatement> cachedTranslation(const QString& key);
    void cacheTranslation(const QString& key, std::shared_ptr<const JetStatement> statement);

private:
    explicit DatabaseFile(const QString& path);
    void openHandle(bool create);
    // Runs the statement that sets the journal, trying again while another
    // workstation's switch refuses it.
    void chooseJournal(const QString& sql);
    // Throws FirmFileUnreachable where a journal file of the database,
    // another user's, cannot be read and written by this user: the engine
    // would only say the database is read-only, naming nothing.
    void refuseUnreachableJournal() const;
    // The engine's busy handler: sleeps while the statement's patience lasts.
    static int waitWhileBusy(void* file, int attempts);
    // BEGIN IMMEDIATE, waiting up to `patience` for other workstations;
    // false when one still writes.
    bool tryBeginWrite(std::chrono::milliseconds patience);
    // `quietlyWaited`: the quiet moment before the notice is spent already.
    void beginWrite(const void* owner, bool quietlyWaited = false);
    void beginOuter(const void* owner, bool quietlyWaited);
    // The statements that begin and end a transaction, prepared once for
    // the handle; the engine's result (SQLITE_OK when it ran).
    enum class Control { Begin, Commit, Rollback };
    int run(Control control);
    // Ends a write transaction begun on a file that was replaced meanwhile.
    void refuseIfReplaced();
    // The innermost transaction level `owner` opened; raises NoTransaction
    // when it has none open.
    int levelOf(const void* owner) const;
    void endLevelsFrom(int index);
    bool heldByOther(const void* owner) const;

    struct Level {
        const void* owner;
        int savepoint; // 0 for the outermost BEGIN
    };
    struct Cached {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
        std::shared_ptr<void> metadata;
    };

    QString path_;
    sqlite3* db_ = nullptr;
    QElapsedTimer busySince_;                           // of the statement the engine retries
    std::optional<std::chrono::milliseconds> patience_; // none: the busy wait
    const void* waitingOwner_ = nullptr;                // whose write waits for another workstation
    bool network_ = false;
    bool readOnly_ = false;
    std::unique_ptr<DatabaseFileGuard> guard_;
    QVector<Level> levels_;
    sqlite3_stmt* controls_[3] = {};
    int nextSavepoint_ = 1;
    LruCache<Cached> statements_{256};
    LruCache<std::shared_ptr<const JetStatement>> translations_{2000};
    std::unique_ptr<JetTranslator> translator_;
    std::unique_ptr<ColumnCatalogue> catalogue_;
};

// A prepared statement borrowed from a DatabaseFile for one run.
class Statement {
public:
    Statement(DatabaseFile& file, const QString& sql) : file_(file), sql_(sql), stmt_(file.acquire(sql)) {}
    Statement(DatabaseFile& file, const QString& sql, std::shared_ptr<void>* metadata)
        : file_(file), sql_(sql), stmt_(file.acquire(sql, metadata)) {}
    ~Statement() { file_.release(sql_, stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    operator sqlite3_stmt*() const { return stmt_; }
    const QString& sql() const { return sql_; }

private:
    DatabaseFile& file_;
    QString sql_;
    sqlite3_stmt* stmt_;
};
