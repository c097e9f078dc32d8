/*
 * Ties an open database to the file that stood at its path. The constructor either obtains the use
 * lock or throws, so a guard that exists got past both refusals. Once the database is open,
 * opened() records the file's identity and enters the path in ProtectedFiles; until then
 * replaced() answers false and the destructor removes no entry. checkNotReplaced() compares that
 * record with what the path names now and throws when they differ.
 */
#include "core/db/DatabaseFileGuard.h"

#include "core/base/LangText.h"
#include "core/db/DbErrors.h"
#include "core/util/FilePlacement.h"
#include "core/util/ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// A restore replaces the file within seconds; a newcomer waits that long.
constexpr std::chrono::milliseconds kRestoreWait = std::chrono::seconds{5};

QString guardText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

} // namespace

DatabaseFileGuard::DatabaseFileGuard(const QString& path)
    : path_(path), lock_(path, DatabaseAccessLock::Kind::Use, kRestoreWait) {
    // raise() does not return, so this refusal, which carries the lock's own reason, wins over the
    // next one. An unreachable lock gets its own error number.
    if (lock_.state() == DatabaseAccessLock::State::Unsafe)
        DbError::raise(
            lock_.unreachable() ? DbError::FirmFileUnreachable : DbError::Provider,
            guardText("Die Datenbank '%1' wird nicht geöffnet. ", "Il database '%1' non viene aperto. ")
                    .arg(QDir::toNativeSeparators(path)) +
                lock_.refusalText(QString()));
    if (lock_.refused())
        DbError::raise(DbError::Provider,
                       guardText("Die Datenbank '%1' wird gerade durch eine Rücksicherung ersetzt. Bitte "
                                 "versuchen Sie es in einigen Augenblicken erneut.",
                                 "Il database '%1' è in fase di sostituzione da un ripristino. Riprovare "
                                 "tra qualche istante.")
                           .arg(QDir::toNativeSeparators(path)));
}

QString DatabaseFileGuard::linkRefusal(const QString& path) {
    // The empty suffix checks the database itself. The first refused name ends the search, and the
    // message still starts with the database's path.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString name = path + QLatin1String(suffix);
        if (const QString refusal = FilePlacement::NameRefusalText(name); !refusal.isEmpty())
            return guardText("Die Datenbank '%1' wird nicht geöffnet. ",
                             "Il database '%1' non viene aperto. ")
                       .arg(QDir::toNativeSeparators(path)) +
                   refusal;
    }
    return QString();
}

DatabaseFileGuard::~DatabaseFileGuard() {
    // Takes back only an entry that opened() made. This runs before lock_ is destroyed, so the
    // lock is still held here.
    if (protected_)
        ProtectedFiles::remove(path_);
}

void DatabaseFileGuard::opened() {
    // A repeated call takes the identity afresh but adds the entry once, matching the one removal
    // in the destructor.
    identity_ = identityOf(path_);
    if (!protected_) {
        ProtectedFiles::add(path_);
        protected_ = true;
    }
}

std::optional<DatabaseFileGuard::Identity> DatabaseFileGuard::identityOf(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Inode numbers are unique only within one device, so both are kept.
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
#else
    Q_UNUSED(path);
    return Identity{};
#endif
}

bool DatabaseFileGuard::replaced() const {
    if (!identity_)
        return false; // nothing known to compare with
    const std::optional<Identity> now = identityOf(path_);
    // A path that names nothing now counts as replaced too. Opened as inode 40 and now 41 on the
    // same device gives true.
    return !now || *now != *identity_;
}

void DatabaseFileGuard::checkNotReplaced() const {
    if (replaced())
        DbError::raise(DbError::Provider,
                       guardText("Die Datenbank '%1' wurde inzwischen durch eine andere Datei ersetzt (zum "
                                 "Beispiel durch eine Rücksicherung). Es wurde nichts gespeichert. Bitte "
                                 "schließen Sie das Fenster und öffnen Sie es erneut.",
                                 "Il database '%1' è stato nel frattempo sostituito da un altro file (ad "
                                 "esempio da un ripristino). Non è stato salvato nulla. Chiudere la "
                                 "finestra e riaprirla.")
                           .arg(QDir::toNativeSeparators(path_)));
}
