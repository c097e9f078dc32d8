/*
 * Opens the database of the current company or one given by path, and runs queries and
 * transactions on it. Those methods catch AppError, report it to the user and return false or
 * null, so callers test results instead of catching. Impl owns the connection and the presence
 * entry that goes with it. When opening fails the connection stays null, and GetConnection hands
 * out a ClosedConnection whose statements raise DbError::Closed.
 */
#include "core/db/clsDatabase.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/CompanyNumber.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/UserPresence.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FirmFileRights.h"
#include "core/util/InstanceList.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

const QString kOptions = QStringLiteral("Options\\TextBox_Values");

// Company 7 gives DBDatenquelle07; numbers of more than two digits keep them all.
QString dataSourceKey(int companyNumber) {
    return QStringLiteral("DBDatenquelle") + QStringLiteral("%1").arg(companyNumber, 2, 10, QLatin1Char('0'));
}

// A connection whose every use fails: what an instance holds when opening failed.
class ClosedConnection final : public Connection {
public:
    RecordsetPtr Execute(const QString&, long*) override { fail(); }
    RecordsetPtr OpenRecordset(const QString&) override { fail(); }
    RecordsetPtr OpenWithValues(const QString&, const QVector<QVariant>&) override { fail(); }
    void BeginTrans() override { fail(); }
    void CommitTrans() override { fail(); }
    void RollbackTrans() override { fail(); }
    // Questions about the state are answered rather than failed, so they can be asked of a
    // connection that never opened.
    bool TransactionInProgress() const override { return false; }
    bool IsOpen() const override { return false; }
    QString FileName() const override { return QString(); }

private:
    // Because this never returns, the overrides that promise a RecordsetPtr need no return
    // statement.
    [[noreturn]] static void fail() {
        DbError::raise(DbError::Closed,
                       QString::fromUtf8(Globales::Lang("Die Verbindung zur Datenbank ist nicht geöffnet.",
                                                        "La connessione al database non è aperta.")));
    }
};

// Runs a step whose failure is reported to the user and gives false.
template <typename Step> bool succeeds(Step step) {
    // Only AppError is turned into false; any other exception passes through to the caller.
    try {
        step();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

} // namespace

// Members are destroyed in reverse order, so the presence entry is removed before the connection
// goes.
struct clsDatabase::Impl {
    InstanceRegistration registration{QStringLiteral("clsDatabase")};
    std::unique_ptr<SqliteConnection> connection;
    std::unique_ptr<UserPresence> presence;
    ClosedConnection closed;

    void open(const QString& path) {
        // The connection comes first: if it throws, no entry is made for a database that did not
        // open. The entry uses the file name as the connection gives it, the same one UserRoster
        // and Komprimieren look up later.
        connection = std::make_unique<SqliteConnection>(path);
        presence = std::make_unique<UserPresence>(connection->FileName());
    }
};

clsDatabase::clsDatabase() : d(std::make_unique<Impl>()) {
    // Every new connection follows the company number last stored.
    Globales::ReadCompanyNumber();
    try {
        const int company = Globales::AktuelleFirmennummer;
        const QString path = CompanyDatabasePath(company);
        if (path.trimmed().isEmpty())
            DbError::raise(DbError::Provider,
                           QStringLiteral("Kein Datenbankpfad für Firma %1 eingetragen (%2).")
                               .arg(company)
                               .arg(dataSourceKey(company)));
        d->open(path);
        // Written only after the file has opened, so a path that failed does not replace the
        // setting, while a default path that worked is recorded.
        Registry::setValue(kOptions, dataSourceKey(company),
                           QDir::toNativeSeparators(d->connection->FileName()));
    } catch (const AppError& error) {
        // The failure may have come after the connection was made; without the reset IsOpen would
        // still answer true.
        d->connection.reset();
        clsErrHandler::Report(error);
    }
}

clsDatabase::clsDatabase(const QString& filePath) : d(std::make_unique<Impl>()) {
    try {
        d->open(filePath);
    } catch (const AppError& error) {
        d->connection.reset();
        clsErrHandler::Report(error);
    }
}

clsDatabase::~clsDatabase() = default;

namespace {

QString defaultCompanyDatabasePath(int companyNumber) {
    // Company 3 gives Rv710003.db.
    return Globales::AppFile(QStringLiteral("Rv7100%1.db").arg(companyNumber, 2, 10, QLatin1Char('0')));
}

} // namespace

// What the program makes beside the firm's database takes that file's group
// and rights: the current company's, as it stands (no setting read again).
const bool firmDatabaseNamedForFileRights = [] {
    // Runs while statics are initialised. It hands over a function instead of a path, so each call
    // answers for the company current at that moment. kOptions, which the function needs, stands
    // earlier in this file and is therefore initialised before it.
    FirmFileRights::SetFirmDatabase(
        [] { return clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer); });
    return true;
}();

QString clsDatabase::CompanyDatabasePath(int companyNumber) {
    return Registry::value(kOptions, dataSourceKey(companyNumber), defaultCompanyDatabasePath(companyNumber));
}

QString clsDatabase::CurrentCompanyDatabasePath() {
    // Reads the stored company number again, as the default constructor does, so the path matches
    // what a new instance would open.
    Globales::ReadCompanyNumber();
    return CompanyDatabasePath(Globales::AktuelleFirmennummer);
}

bool clsDatabase::IsDefaultCompanyDatabasePath(int companyNumber, const QString& path) {
    // Both sides are made absolute and cleaned, so a spelling with ".." in it still matches. The
    // comparison is of text and does not resolve links.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(defaultCompanyDatabasePath(companyNumber)).absoluteFilePath());
}

bool clsDatabase::CreateDatabaseFile(const QString& filePath) {
    try {
        // Checked first, so that an existing database is reported as an error and left alone.
        if (QFileInfo::exists(filePath))
            DbError::raise(DbError::Provider,
                           QStringLiteral("Die Datenbank '%1' besteht bereits.").arg(filePath));
        // Lives only until the function returns; no presence entry is made for it.
        SqliteConnection connection(filePath, true);
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Gives a usable reference even when opening failed; the caller then learns of it from the error
// its first statement raises. This object owns both connections, so the reference must not outlive
// it.
Connection& clsDatabase::GetConnection() {
    if (d->connection)
        return *d->connection;
    return d->closed;
}

bool clsDatabase::IsOpen() const {
    return d->connection != nullptr;
}

QString clsDatabase::FileName() const {
    return d->connection ? d->connection->FileName() : QString();
}

// Both pointers may be null. The error number is set to 0 at the start, so a value from an earlier
// call is not mistaken for a new error, while recordsAffected is written only on success. After an
// error the result is null and must be tested before use.
RecordsetPtr clsDatabase::ADORecordset(const QString& sql, long* errorNumber, long* recordsAffected) {
    if (errorNumber)
        *errorNumber = 0;
    try {
        long affected = 0;
        RecordsetPtr rs = GetConnection().Execute(sql, &affected);
        if (recordsAffected)
            *recordsAffected = affected;
        return rs;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        if (errorNumber)
            *errorNumber = error.err.Number;
        return nullptr;
    }
}

RecordsetPtr clsDatabase::ADORecordsetForwardOnly(const QString& sql, long* errorNumber) {
    if (errorNumber)
        *errorNumber = 0;
    try {
        return GetConnection().OpenForwardOnly(sql);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        if (errorNumber)
            *errorNumber = error.err.Number;
        return nullptr;
    }
}

bool clsDatabase::BeginTrans() {
    return succeeds([this] { GetConnection().BeginTrans(); });
}

bool clsDatabase::CommitTrans() {
    return succeeds([this] { GetConnection().CommitTrans(); });
}

bool clsDatabase::RollbackTrans() {
    return succeeds([this] { GetConnection().RollbackTrans(); });
}

bool clsDatabase::TransactionInProgress() const {
    return d->connection && d->connection->TransactionInProgress();
}

// Returns 0 alike for an empty table, an invalid value and a failed query; only the failure is
// reported.
long clsDatabase::DBVersion() {
    try {
        RecordsetPtr rs = GetConnection().Execute(QStringLiteral("SELECT * FROM default;"));
        if (rs->Eof())
            return 0;
        const QVariant version = rs->Value(QStringLiteral("DBVersion"));
        return version.isValid() ? long(version.toLongLong()) : 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

// Lists tables first and then views, each group by name without regard to case, as "name;kind". A
// table Kunden gives Kunden;TABLE, a view Offen gives Offen;2, and SQLite's own tables are marked
// SYSTEM TABLE. Errors are not caught here, unlike in the query methods.
QStringList clsDatabase::Structure() {
    QStringList entries;
    QStringList queries;
    if (!d->connection)
        GetConnection().Execute(QString()); // fails: errors reach the caller here
    DatabaseFile& file = d->connection->file();
    Statement stmt(file,
                   QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                                  "ORDER BY name COLLATE NOCASE"));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite keeps this text only until the next step, so it is copied into a QString at once.
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        if (type == QLatin1String("view"))
            queries.append(name + QStringLiteral(";2"));
        else if (name.startsWith(QLatin1String("sqlite_")))
            entries.append(name + QStringLiteral(";SYSTEM TABLE"));
        else
            entries.append(name + QStringLiteral(";TABLE"));
    }
    return entries + queries;
}

void clsDatabase::UserRoster(QString& text, int& count) {
    text.clear();
    count = 0;
    if (!d->connection)
        return;
    // Reading the entries also deletes those of this machine whose process has ended, so asking
    // for the roster can change the folder.
    for (const UserPresence::Entry& entry : UserPresence::entries(d->connection->FileName())) {
        text += entry.rosterText() + QStringLiteral("\r\n");
        ++count;
    }
}

double clsDatabase::KomprimierbareGroesse() {
    if (!d->connection)
        return 0;
    DatabaseFile& file = d->connection->file();
    auto pragma = [&file](const char* name) {
        Statement stmt(file, QStringLiteral("PRAGMA ") + QLatin1String(name));
        return sqlite3_step(stmt) == SQLITE_ROW ? double(sqlite3_column_int64(stmt, 0)) : 0.0;
    };
    // Bytes in wholly unused pages: 250 free pages of 4096 bytes give 1024000. Space inside partly
    // filled pages is not counted, so VACUUM may gain more.
    return pragma("freelist_count") * pragma("page_size");
}

bool clsDatabase::Komprimieren() {
    try {
        if (!d->connection)
            DbError::raise(DbError::Closed, QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet."));
        const QList<UserPresence::Entry> users = UserPresence::entries(d->connection->FileName());
        // The list includes this instance's own entry, hence more than one. A second clsDatabase
        // in the same process counts as well, and so does an entry another workstation left
        // behind, since entries() clears only those of this machine.
        if (users.size() > 1)
            DbError::raise(DbError::Provider,
                           QString::fromUtf8(Globales::Lang(
                               "Die Datenbank ist noch von anderen Fenstern oder Arbeitsplätzen geöffnet (%1 "
                               "Verbindungen). Schließen Sie diese und versuchen Sie es erneut.",
                               "La banca dati è ancora aperta da altre finestre o postazioni (%1 connessioni). "
                               "Chiudetele e riprovate.")).arg(users.size()));
        DatabaseFile& file = d->connection->file();
        char* message = nullptr;
        // SQLite refuses VACUUM while a transaction is open on the connection; that arrives here
        // as an error like any other.
        if (sqlite3_exec(file.handle(), "VACUUM", nullptr, nullptr, &message) != SQLITE_OK) {
            // Copied and freed before the raise, which leaves by exception and would otherwise
            // leak SQLite's message. The word VACUUM stands in when SQLite gives no text.
            const QString text = QString::fromUtf8(message ? message : "VACUUM");
            sqlite3_free(message);
            DbError::raise(DbError::Provider, text);
        }
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}
