#include "core/db/DatabaseFile.h"

#include "core/base/ProcessValues.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFileGuard.h"
#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/db/JetTranslator.h"
#include "core/ui/WaitForOtherWorkstation.h"
#include "core/util/FileNames.h"
#include "core/util/FirmFileRights.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QScopedValueRollback>
#include <sqlite3.h>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// How long a statement waits for the locks of other workstations, as Jet's
// lock retry did; tests shorten it.
std::chrono::milliseconds busyWait{20000};

// A write of another workstation mostly ends within moments: a transaction
// waits this long for it before it says so and lets the windows paint.
constexpr std::chrono::milliseconds kQuietWait{300};
// How long the windows paint between two attempts of a waiting transaction.
constexpr std::chrono::milliseconds kPaintBetweenAttempts{100};

// Files open in this process, by their absolute path.
QMap<QString, std::weak_ptr<DatabaseFile>>& openFiles() {
    static QMap<QString, std::weak_ptr<DatabaseFile>> files;
    return files;
}

QString fileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Files this process opens for reading only: by fileKey, the file that was
// there when the office was promised it stays as it is. A file put there
// later is another one, even where the file system gives it the freed inode
// number again.
struct KeptFile {
    DatabaseFileGuard::Identity identity;
    QDateTime changed;
    bool operator==(const KeptFile&) const = default;
};

std::optional<KeptFile> keptFileAt(const QString& path) {
    const auto identity = DatabaseFileGuard::identityOf(path);
    if (!identity)
        return std::nullopt;
    return KeptFile{*identity, QFileInfo(path).metadataChangeTime()};
}

QHash<QString, KeptFile>& filesKeptUnchanged() {
    static QHash<QString, KeptFile> files;
    return files;
}

bool keptUnchanged(const QString& key) {
    const auto found = filesKeptUnchanged().constFind(key);
    return found != filesKeptUnchanged().cend() && keptFileAt(key) == *found;
}

// Writable for this user, and not marked read-only for everybody (which an
// administrator's account would otherwise pass over).
bool writableEntry(const QFileInfo& info) {
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

// WAL needs shared memory between the processes, which network file systems
// do not give; there the rollback journal is used.
bool isNetworkPath(const QString& path) {
#if defined(Q_OS_LINUX)
    struct statfs info;
    if (statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x564CUL:     // NCP
    case 0x73757245UL: // Coda
    case 0x47504653UL: // GPFS
    case 0x0BD00BD0UL: // Lustre
        return true;
    default:
        return false;
    }
#elif defined(Q_OS_WIN)
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return true;
    const std::wstring root = native.left(3).toStdWString();
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

std::shared_ptr<DatabaseFile> DatabaseFile::open(const QString& path, bool create) {
    // A database is opened only where its name is the file itself: a link
    // there would have this workstation work in (and write its journal and
    // locks beside) whatever file it names.
    if (!create)
        if (const QString refusal = DatabaseFileGuard::linkRefusal(path); !refusal.isEmpty())
            DbError::raise(DbError::Provider, refusal);
    // A file to be made is named as it stands in its folder: a link planted
    // at its name is refused by the open (SQLITE_OPEN_NOFOLLOW), never
    // resolved to the file it names.
    const QString key = create ? Globales::ResolvedPath(path) : fileKey(path);
    // A handle on a file that was replaced serves its holders no more; a new
    // connection gets the file that is there now.
    if (auto existing = openFiles().value(key).lock(); existing && !existing->replaced())
        return existing;
    std::shared_ptr<DatabaseFile> file(new DatabaseFile(key));
    file->openHandle(create);
    openFiles().insert(key, file);
    return file;
}

bool DatabaseFile::isOpen(const QString& path) {
    return !openFiles().value(fileKey(path)).expired();
}

QStringList DatabaseFile::rollBackAbandoned(const std::function<bool(const void* owner)>& keep) {
    QStringList rolledBack;
    // A copy: a file whose last user lets it go leaves the registry.
    const QList<std::weak_ptr<DatabaseFile>> files = openFiles().values();
    for (const std::weak_ptr<DatabaseFile>& open : files) {
        const std::shared_ptr<DatabaseFile> file = open.lock();
        // One owner holds all levels of a file: the others' BeginTrans is refused.
        if (!file || file->levels_.isEmpty() || keep(file->levels_.first().owner))
            continue;
        file->endLevelsFrom(0);
        if (!sqlite3_get_autocommit(file->db_))
            sqlite3_exec(file->db_, "ROLLBACK", nullptr, nullptr, nullptr);
        rolledBack.append(file->path_);
    }
    return rolledBack;
}

std::shared_ptr<DatabaseFile> DatabaseFile::scratch() {
    static std::weak_ptr<DatabaseFile> shared;
    if (auto existing = shared.lock())
        return existing;
    std::shared_ptr<DatabaseFile> file(new DatabaseFile(QString()));
    // An empty name: SQLite's private temporary file, removed at the close.
    const int rc = sqlite3_open_v2("", &file->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(file->db_ ? sqlite3_errmsg(file->db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(file->db_);
        file->db_ = nullptr;
        DbError::raise(DbError::Provider, message);
    }
    sqlite3_extended_result_codes(file->db_, 1);
    // Nothing of it outlives the process: no journal, no waiting for the disk.
    file->exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    file->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    file->exec(QStringLiteral("PRAGMA cache_size = -2048"));
    shared = file;
    return file;
}

bool DatabaseFile::writable(const QString& path) {
    const QFileInfo file(path);
    return writableEntry(file) && writableEntry(QFileInfo(file.absolutePath()));
}

void DatabaseFile::keepUnchanged(const QString& path) {
    if (const auto kept = keptFileAt(path))
        filesKeptUnchanged().insert(fileKey(path), *kept);
}

DatabaseFile::DatabaseFile(const QString& path) : path_(path) {}

DatabaseFile::~DatabaseFile() {
    for (const Cached& cached : statements_.takeAll())
        sqlite3_finalize(cached.statement);
    for (sqlite3_stmt* control : controls_)
        sqlite3_finalize(control);
    if (db_) {
        if (!levels_.isEmpty())
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // SQLite deletes the journal files of the last handle by their names,
        // which belong to the new file once this one was replaced.
        if (replaced()) {
            int keep = 1;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        }
        sqlite3_close_v2(db_);
    }
    const auto found = path_.isEmpty() ? openFiles().end() : openFiles().find(path_);
    if (found != openFiles().end() && found->expired())
        openFiles().erase(found);
}

void DatabaseFile::openHandle(bool create) {
    if (!create && !QFileInfo::exists(path_))
        DbError::raise(DbError::Provider,
                       QString::fromUtf8(Globales::Lang("Die Datenbank '%1' wurde nicht gefunden.",
                                                        "Il database '%1' non è stato trovato."))
                           .arg(QDir::toNativeSeparators(path_)));
    // An empty file would become a database at the first write (setting the
    // journal mode writes its header); it is no database of ours, so it is
    // left as it is.
    if (!create && QFileInfo(path_).isFile() && QFileInfo(path_).size() == 0)
        DbError::raise(DbError::Provider,
                       QString::fromUtf8(Globales::Lang("Die Datei '%1' ist leer und keine Datenbank.",
                                                        "Il file '%1' è vuoto e non è un database."))
                           .arg(QDir::toNativeSeparators(path_)));
    if (!create)
        guard_ = std::make_unique<DatabaseFileGuard>(path_);
    readOnly_ = !create && (keptUnchanged(path_) || !writable(path_));
    const int flags = (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      (create ? SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString cause = DbError::openCauseText(db_, rc, path_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        DbError::raise(DbError::Provider,
                       QString::fromUtf8(Globales::Lang("Die Datenbank '%1' kann nicht geöffnet werden: %2",
                                                        "Il database '%1' non può essere aperto: %2"))
                           .arg(QDir::toNativeSeparators(path_), cause));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Other workstations hold the file for short moments: wait for them as
    // Jet's lock retry did.
    sqlite3_busy_handler(db_, &DatabaseFile::waitWhileBusy, this);
    JetFunctions::registerAll(db_);
    network_ = isNetworkPath(path_);
    try {
        // Choosing the journal writes to the file: a file opened for reading
        // keeps the one it has.
        if (!readOnly_)
            chooseJournal(network_ ? QStringLiteral("PRAGMA journal_mode = DELETE")
                                   : QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // Reading the schema proves the file is a database.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const AppError& error) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        refuseUnreachableJournal();
        if (!readOnly_)
            throw;
        DbError::raise(
            DbError::Provider,
            QString::fromUtf8(Globales::Lang("Die Datenbank '%1' ist schreibgeschützt und kann auch "
                                             "nicht gelesen werden: %2",
                                             "Il database '%1' è protetto da scrittura e non può "
                                             "nemmeno essere letto: %2"))
                .arg(QDir::toNativeSeparators(path_), error.err.Description));
    }
    // The engine made its journal files with the database's rights but the
    // group of this user: another user of the firm's group could not use
    // them.
    if (!readOnly_)
        for (const char* journal : {"-wal", "-shm"})
            FirmFileRights::ShareJournalGroup(path_ + QLatin1String(journal), path_);
    if (guard_)
        guard_->opened();
    catalogue_ = std::make_unique<ColumnCatalogue>(db_);
    translator_ = std::make_unique<JetTranslator>(catalogue_.get());
}

namespace {

DatabaseFile::JournalRetryHook journalRetryHook = nullptr;

} // namespace

void DatabaseFile::SetJournalRetryHook(JournalRetryHook hook) {
    journalRetryHook = hook;
}

std::chrono::milliseconds DatabaseFile::SetBusyWait(std::chrono::milliseconds wait) {
    return std::exchange(busyWait, wait);
}

// Sleeps between the engine's attempts, briefly at first, until the
// patience of the statement running is spent.
int DatabaseFile::waitWhileBusy(void* data, int attempts) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* file = static_cast<DatabaseFile*>(data);
    if (attempts == 0)
        file->busySince_.start();
    const qint64 patience = file->patience_ ? file->patience_->count() : busyWait.count();
    const qint64 left = patience - file->busySince_.elapsed();
    if (left <= 0)
        return 0;
    const int delay = attempts < int(std::size(kDelays)) ? kDelays[attempts] : 100;
    sqlite3_sleep(int(qMin<qint64>(delay, left)));
    return 1;
}

int DatabaseFile::run(Control control) {
    static const char* const kTexts[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"};
    sqlite3_stmt*& statement = controls_[int(control)];
    if (!statement) {
        const int rc = sqlite3_prepare_v3(db_, kTexts[int(control)], -1, SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            return rc;
        }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool DatabaseFile::tryBeginWrite(std::chrono::milliseconds patience) {
    patience_ = patience;
    const int rc = run(Control::Begin);
    patience_.reset();
    if (rc == SQLITE_OK)
        return true;
    if ((rc & 0xff) == SQLITE_BUSY)
        return false;
    DbError::throwSqlite(db_, rc, QStringLiteral("BEGIN IMMEDIATE"));
}

// Another workstation that writes for more than a moment is waited for with
// the windows painting and a notice saying so, up to the busy wait; then the
// write is refused in the office's words. Meanwhile no other operation of
// this workstation begins a write of its own on the file.
void DatabaseFile::beginWrite(const void* owner, bool quietlyWaited) {
    QElapsedTimer timer;
    timer.start();
    const qint64 quiet = std::min(kQuietWait, busyWait).count();
    if (!quietlyWaited && tryBeginWrite(std::chrono::milliseconds(quiet)))
        return;
    // The quiet moment a single write spent in its statement counts too.
    const auto waited = [&] { return timer.elapsed() + (quietlyWaited ? quiet : 0); };
    const QScopedValueRollback<const void*> waiting(waitingOwner_, owner);
    WaitForOtherWorkstation wait;
    while (waited() < busyWait.count()) {
        wait.pause(kPaintBetweenAttempts);
        const std::chrono::milliseconds left{qMax<qint64>(1, busyWait.count() - waited())};
        if (tryBeginWrite(std::min(left, kPaintBetweenAttempts)))
            return;
    }
    DbError::raise(DbError::OtherWorkstationWrites, DbError::otherWorkstationWritesText(true));
}

// A journal file of the firm this user cannot read and write (another user
// made it outside the firm's group) is named with what it needs, instead of
// the engine's bare refusal.
void DatabaseFile::refuseUnreachableJournal() const {
#if defined(Q_OS_UNIX)
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const QString name = path_ + QLatin1String(journal);
        const QByteArray native = QFile::encodeName(name);
        if (QFileInfo(name).isFile() && ::access(native.constData(), R_OK | W_OK) != 0 &&
            (errno == EACCES || errno == EPERM))
            DbError::raise(DbError::FirmFileUnreachable,
                           QString::fromUtf8(Globales::Lang("Die Datenbank '%1' kann nicht geöffnet werden. ",
                                                            "Il database '%1' non può essere aperto. "))
                                   .arg(QDir::toNativeSeparators(path_)) +
                               FirmFileRights::NeedsText(name, path_));
    }
#endif
}

// A file in the rollback journal (a new database, a restored one) is
// switched to the log by the first connection of each workstation: the
// switch reads the header under a read lock, then asks for the write lock.
// Where several workstations open the file at once, each holds its read lock
// while asking, and SQLite answers one of them "locked" at once instead of
// letting them wait for each other. That one has let go of its read lock by
// then: it tries again, as long as it would wait for any other lock, and
// finds the file switched by the other.
void DatabaseFile::chooseJournal(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xff) != SQLITE_BUSY || waited.elapsed() >= busyWait.count())
            DbError::throwSqlite(db_, rc, sql);
        if (journalRetryHook)
            journalRetryHook();
        sqlite3_sleep(10);
    }
}

void DatabaseFile::exec(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        DbError::throwSqlite(db_, rc, sql);
}

bool DatabaseFile::heldByOther(const void* owner) const {
    // Beneath a write waiting for another workstation (the windows paint
    // meanwhile) no other write begins, not even one of its owner.
    if (waitingOwner_)
        return true;
    return !levels_.isEmpty() && levels_.first().owner != owner;
}

void DatabaseFile::requireWriteAccess(const void* writer) const {
    if (heldByOther(writer))
        DbError::raise(
            DbError::LockedByOtherOperation,
            QString::fromUtf8(Globales::Lang(
                "Die Datenbank wird gerade von einem anderen Vorgang dieses Arbeitsplatzes geändert. "
                "Bitte nach dessen Ende erneut versuchen.",
                "Il database è in fase di modifica da parte di un'altra operazione di questa "
                "postazione. Riprovare al termine di tale operazione.")));
}

void DatabaseFile::begin(const void* owner) {
    requireWriteAccess(owner);
    if (levels_.isEmpty()) {
        beginOuter(owner, false);
        return;
    }
    const int savepoint = nextSavepoint_++;
    exec(QStringLiteral("SAVEPOINT jet_level_") + QString::number(savepoint));
    levels_.append({owner, savepoint});
}

void DatabaseFile::beginOuter(const void* owner, bool quietlyWaited) {
    beginWrite(owner, quietlyWaited);
    refuseIfReplaced();
    levels_.append({owner, 0});
}

bool DatabaseFile::beginRead(const void* owner) {
    // Beneath a write waiting for another workstation the reads go on
    // without a transaction of their own, which would keep the waiting
    // one from beginning.
    if (!levels_.isEmpty() || waitingOwner_)
        return false;
    exec(QStringLiteral("BEGIN"));
    levels_.append({owner, 0});
    try {
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master")); // the state is fixed by the first read
    } catch (...) {
        rollback(owner);
        throw;
    }
    return true;
}

bool DatabaseFile::replaced() const {
    return guard_ && guard_->replaced();
}

void DatabaseFile::checkNotReplaced() const {
    if (guard_)
        guard_->checkNotReplaced();
}

void DatabaseFile::beforeWrite() const {
    if (levels_.isEmpty())
        checkNotReplaced();
}

// The check follows BEGIN IMMEDIATE: with the write lock held, a restore that
// comes later waits for this transaction, and one that came earlier has
// renamed its file in place already.
void DatabaseFile::refuseIfReplaced() {
    try {
        checkNotReplaced();
    } catch (...) {
        run(Control::Rollback);
        throw;
    }
}

int DatabaseFile::levelOf(const void* owner) const {
    for (int i = levels_.size() - 1; i >= 0; --i)
        if (levels_[i].owner == owner)
            return i;
    DbError::raise(DbError::NoTransaction, QString::fromUtf8(Globales::Lang("Es ist keine Transaktion aktiv.",
                                                                            "Nessuna transazione attiva.")));
}

void DatabaseFile::commit(const void* owner) {
    const int index = levelOf(owner);
    if (index > 0) {
        exec(QStringLiteral("RELEASE jet_level_") + QString::number(levels_[index].savepoint));
        endLevelsFrom(index);
        return;
    }
    const int rc = run(Control::Commit);
    if (rc != SQLITE_OK) {
        const QString message = DbError::faultText(db_, rc);
        if (!sqlite3_get_autocommit(db_))
            run(Control::Rollback);
        endLevelsFrom(0);
        DbError::raise(DbError::Provider, QString::fromUtf8(Globales::Lang(
                                              "Die Transaktion konnte nicht abgeschlossen werden und wurde "
                                              "zurückgesetzt: ",
                                              "Impossibile completare la transazione, è stata annullata: ")) +
                                              message);
    }
    endLevelsFrom(0);
}

void DatabaseFile::rollback(const void* owner) {
    const int index = levelOf(owner);
    if (index > 0) {
        const QString name = QStringLiteral("jet_level_") + QString::number(levels_[index].savepoint);
        endLevelsFrom(index);
        exec(QStringLiteral("ROLLBACK TO ") + name);
        exec(QStringLiteral("RELEASE ") + name);
        return;
    }
    endLevelsFrom(0);
    if (!sqlite3_get_autocommit(db_))
        if (const int rc = run(Control::Rollback); rc != SQLITE_OK)
            DbError::throwSqlite(db_, rc, QStringLiteral("ROLLBACK"));
}

void DatabaseFile::endLevelsFrom(int index) {
    levels_.resize(index);
    if (levels_.isEmpty())
        nextSavepoint_ = 1;
}

DatabaseFile::SingleWrite::SingleWrite(DatabaseFile& file) : file_(file) {
    if (file_.anyTransaction())
        return;
    file_.checkNotReplaced();
    alone_ = true;
}

namespace {

int stepThrough(sqlite3_stmt* statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    return rc;
}

} // namespace

// A write the engine refused as busy was undone whole (in the log the write
// lock comes before any change; where a commit finds the file busy, the
// engine rolls the statement back): it may run again.
int DatabaseFile::SingleWrite::step(sqlite3_stmt* statement) {
    if (!alone_ || begun_)
        return stepThrough(statement);
    file_.patience_ = std::min(kQuietWait, busyWait);
    const int rc = stepThrough(statement);
    file_.patience_.reset();
    if ((rc & 0xff) != SQLITE_BUSY || !sqlite3_get_autocommit(file_.db_))
        return rc;
    sqlite3_reset(statement);
    file_.requireWriteAccess(this);
    file_.beginOuter(this, true);
    begun_ = true;
    return stepThrough(statement);
}

DatabaseFile::SingleWrite::~SingleWrite() {
    if (!begun_ || !file_.inTransaction(this))
        return;
    try {
        file_.rollback(this);
    } catch (const AppError&) {
        // the statement that failed says why
    }
}

void DatabaseFile::SingleWrite::commit() {
    if (begun_)
        file_.commit(this);
}

bool DatabaseFile::inTransaction(const void* owner) const {
    for (const Level& level : levels_)
        if (level.owner == owner)
            return true;
    return false;
}

JetTranslator& DatabaseFile::translator() {
    return *translator_;
}

ColumnCatalogue& DatabaseFile::catalogue() {
    return *catalogue_;
}

void DatabaseFile::schemaChanged() {
    catalogue_->invalidate();
    translator_->clearCache();
    translations_.takeAll();
    statements_.forEach([](Cached& cached) { cached.metadata.reset(); });
}

sqlite3_stmt* DatabaseFile::acquire(const QString& sql, std::shared_ptr<void>* metadata) {
    Cached* found = statements_.find(sql);
    if (found && !found->inUse) {
        found->inUse = true;
        if (metadata)
            *metadata = found->metadata;
        return found->statement;
    }
    if (metadata)
        metadata->reset();
    sqlite3_stmt* statement = nullptr;
    const QByteArray bytes = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, bytes.constData(), bytes.size(), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        DbError::throwSqlite(db_, rc, sql);
    }
    if (!found) {
        const auto dropped =
            statements_.insert(sql, Cached{statement, true, {}}, [](const Cached& c) { return !c.inUse; });
        for (const Cached& cached : dropped)
            sqlite3_finalize(cached.statement);
    }
    return statement;
}

void DatabaseFile::release(const QString& sql, sqlite3_stmt* statement) {
    if (!statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    Cached* found = statements_.find(sql);
    if (found && found->statement == statement)
        found->inUse = false;
    else
        sqlite3_finalize(statement);
}

void DatabaseFile::setMetadata(const QString& sql, sqlite3_stmt* statement, std::shared_ptr<void> metadata) {
    Cached* found = statements_.find(sql);
    if (found && found->statement == statement)
        found->metadata = std::move(metadata);
}

std::shared_ptr<const JetStatement> DatabaseFile::cachedTranslation(const QString& key) {
    const auto* found = translations_.find(key);
    return found ? *found : nullptr;
}

void DatabaseFile::cacheTranslation(const QString& key, std::shared_ptr<const JetStatement> statement) {
    translations_.insert(key, std::move(statement));
}
