#include "core/db/SchemaUpgrade.h"

#include "RuvolVersion.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/ColumnRulesUpgrade.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetAlterTable.h"
#include "core/db/JetTokenizer.h"
#include "core/db/SchemaUpgradeList.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"
#include "core/db/UniqueCustomerNumbers.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"

#include <QApplication>
#include <QProgressDialog>
#include <QRegularExpression>
#include <sqlite3.h>
#include <tuple>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

SchemaUpgrade::Version versionOf(const Recordset& row) {
    return {row.Value(QStringLiteral("Major")).toInt(), row.Value(QStringLiteral("Minor")).toInt(),
            row.Value(QStringLiteral("Revision")).toInt()};
}

// The hourglass for the life of the object.
class BusyPointer {
public:
    BusyPointer() { Globales::MouseBusy(); }
    ~BusyPointer() { Globales::MouseNormal(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The window that shows the statement count while the list runs, so a long
// upgrade does not look like a frozen program.
class ProgressWindow final : public SchemaUpgrade::Progress {
public:
    void start(int total) override {
        dialog_.setWindowTitle(QStringLiteral("Ruvol 7100"));
        dialog_.setCancelButton(nullptr);
        dialog_.setMinimumDuration(300);
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setRange(0, total);
        total_ = total;
        advance(0);
        // Shown at once: a progress window that appeared later by its own
        // timer would come up over a question asked during the upgrade (the
        // catalogue refresh asks one) and, being modal, take its input.
        dialog_.show();
    }
    void advance(int done) override {
        dialog_.setLabelText(
            QString::fromUtf8(Globales::Lang("Die Datenbank wird aktualisiert: Anweisung %1 von %2",
                                             "Aggiornamento della banca dati: istruzione %1 di %2"))
                .arg(done)
                .arg(total_));
        dialog_.setValue(done);
    }

private:
    QProgressDialog dialog_;
    int total_ = 0;
};

// Without a window system (benchmarks, tools) nothing is shown.
class NoProgress final : public SchemaUpgrade::Progress {
public:
    void start(int) override {}
    void advance(int) override {}
};

SchemaUpgrade::ProgressFactory& progressFactory() {
    static SchemaUpgrade::ProgressFactory factory;
    return factory;
}

std::unique_ptr<SchemaUpgrade::Progress> makeProgress() {
    if (progressFactory())
        return progressFactory()();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<ProgressWindow>();
    return std::make_unique<NoProgress>();
}

SchemaUpgrade::StatementHook& statementHook() {
    static SchemaUpgrade::StatementHook hook;
    return hook;
}

bool mentions(const QString& text, const char* phrase) {
    return text.contains(QLatin1String(phrase), Qt::CaseInsensitive);
}

// Whether a failure only says that the statement's change is there already.
bool alreadyInPlace(const UpgradeStatement& statement, const clsErrObject& error) {
    const QString& text = error.Description;
    if (!statement.isSchemaChange())
        return mentions(text, "UNIQUE constraint failed") || mentions(text, "PRIMARY KEY constraint failed");
    switch (error.Number) {
    case JetAlterTable::ColumnExists:
    case JetAlterTable::IndexExists:
    case JetAlterTable::PrimaryKeyExists:
    case JetAlterTable::ConstraintMissing:
        return true;
    case JetAlterTable::ColumnMissing: // a column that a DROP COLUMN finds gone
        return mentions(statement.sql, "DROP");
    default:
        return mentions(text, "already exists") || mentions(text, "duplicate column name");
    }
}

// "ALTER TABLE t ADD|ALTER|DROP [COLUMN] ...": the table and whether the
// statement changes or drops a column (which rebuilds the table anyway);
// an empty table for any other statement, constraints included.
struct ColumnChange {
    QString table;
    bool rebuilds = false;
};

ColumnChange columnChange(const UpgradeStatement& statement) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+\[?(\w+)\]?\s+(ADD|ALTER|DROP)\s+(?!CONSTRAINT\b))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(statement.sql);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2).compare(QLatin1String("ADD"), Qt::CaseInsensitive) != 0};
}

// Up to this many rows a table is rebuilt for a row of added columns; a
// larger one gets each column added in place, which copies no rows.
constexpr int kRowsForAddingByRebuild = 2000;

// Errors that say the database file itself cannot be used, not the statement.
bool isDatabaseFailure(int code) {
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

} // namespace

const QString SchemaUpgrade::kCollectedHeading =
    QStringLiteral("'Aktualisieren der Datenbank' meldete Folgendes:\r\n\r\n");

QString SchemaUpgrade::Version::text() const {
    return QString::number(major) + '.' + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0')) + '.' +
           QStringLiteral("%1").arg(revision, 4, 10, QLatin1Char('0'));
}

int SchemaUpgrade::Version::compare(const Version& a, const Version& b) {
    const auto left = std::tie(a.major, a.minor, a.revision);
    const auto right = std::tie(b.major, b.minor, b.revision);
    return left < right ? -1 : (right < left ? 1 : 0);
}

SchemaUpgrade::Version SchemaUpgrade::programVersion() {
    const QStringList parts = QStringLiteral(RUVOL_VERSION).split('.');
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

void SchemaUpgrade::SetProgressFactory(ProgressFactory factory) {
    progressFactory() = std::move(factory);
}

void SchemaUpgrade::SetStatementHook(StatementHook hook) {
    statementHook() = std::move(hook);
}

SchemaUpgrade::SchemaUpgrade(Version program, const QString& path) : program_(program), path_(path) {
    JetAlterTable::install();
}

QString SchemaUpgrade::databasePath() const {
    return path_.isEmpty() ? clsDatabase::CurrentCompanyDatabasePath() : path_;
}

QString SchemaUpgrade::refusalText(const Version& program, const Version& database) {
    return QStringLiteral("Die Datenbank ist auf einem aktuelleren Stand als das Programm. Sie arbeiten mit "
                          "einem alten Programmstand! Eventuell haben Sie eine alte Sicherung des Programms "
                          "wiederhergestellt!") +
           kCrLf + kCrLf + QStringLiteral("Programmversion: ") + program.text() + kCrLf +
           QStringLiteral("Datenbankversion: ") + database.text();
}

namespace {

// The version row of a company database; nullopt when it cannot be read, has
// no row or the file is no company database.
std::optional<SchemaUpgrade::Version> storedVersion(const QString& path) {
    if (CompanyDatabaseCreation::inspect(path) != CompanyDatabaseCreation::FileState::CompanyDatabase)
        return std::nullopt;
    try {
        SqliteConnection connection(path);
        RecordsetPtr row = connection.Execute(QStringLiteral("SELECT * FROM DBVersion;"));
        if (!row || !row->IsOpen() || row->Eof())
            return std::nullopt;
        return versionOf(*row);
    } catch (const AppError&) {
        return std::nullopt; // an unreadable version counts as behind
    }
}

} // namespace

bool SchemaUpgrade::databaseIsCurrent() const {
    const auto version = storedVersion(databasePath());
    return version && Version::compare(*version, program_) >= 0;
}

bool SchemaUpgrade::databaseIsNewer() const {
    const auto version = storedVersion(databasePath());
    return version && Version::compare(*version, program_) > 0;
}

void SchemaUpgrade::resetRun() {
    failures_.clear();
    listRan_ = false;
    stopReason_.clear();
    versionTableMissing_ = false;
    versionRowMissing_ = false;
}

QString SchemaUpgrade::run(const CatalogueImport& catalogueImport, Mode mode,
                           const CatalogueQuestion& catalogueQuestion) {
    resetRun();
    const BusyPointer busy;
    const QString path = databasePath();
    QString detail;
    if (CompanyDatabaseCreation::inspect(path, &detail) !=
        CompanyDatabaseCreation::FileState::CompanyDatabase) {
        stopReason_ = detail;
        collect(0, detail, false);
        return collectedText();
    }
    try {
        SqliteConnection connection(path);
        return runOpened(connection, catalogueImport, mode, catalogueQuestion);
    } catch (const AppError& e) { // the database could not be opened or written at all
        stopReason_ = e.err.Description;
        collect(0, e.err.Description, false);
    }
    return collectedText();
}

QString SchemaUpgrade::runOn(SqliteConnection& connection) {
    resetRun();
    const BusyPointer busy;
    try {
        return runOpened(connection, nullptr, Mode::Start, nullptr);
    } catch (const AppError& e) {
        stopReason_ = e.err.Description;
        collect(0, e.err.Description, false);
    }
    return collectedText();
}

QString SchemaUpgrade::runOpened(SqliteConnection& connection, const CatalogueImport& catalogueImport,
                                 Mode mode, const CatalogueQuestion& catalogueQuestion) {
    QString refusal;
    switch (decide(connection, mode, refusal)) {
    case Start::Refused:
        return refusal;
    case Start::Declined:
        return QString();
    case Start::NothingToDo:
        // A database brought to this version before the column rules
        // existed gets them once; afterwards this only reads the schema.
        applyColumnRules(connection);
        return collectedText();
    case Start::RunList:
        break;
    }
    const bool importAgreed =
        !catalogueImport || !catalogueQuestion || catalogueQuestion(catalogueVersionBefore(connection));
    runInTransaction(connection, importAgreed ? catalogueImport : nullptr, mode);
    if (stopReason_.isEmpty())
        applyColumnRules(connection);
    return collectedText();
}

void SchemaUpgrade::applyColumnRules(SqliteConnection& connection) {
    for (const QString& refused : ColumnRulesUpgrade::run(connection.file().handle()))
        collect(0, refused, false);
}

// Reads the version outside the transaction, so the question of the menu
// does not hold other workstations back while it is open.
SchemaUpgrade::Start SchemaUpgrade::decide(Connection& connection, Mode mode, QString& refusal) {
    RecordsetPtr row;
    try {
        row = connection.OpenRecordset(QStringLiteral("SELECT * FROM DBVersion;"));
    } catch (const AppError&) {
        return Start::RunList; // no version table: created by the run
    }
    if (!row || !row->IsOpen() || row->Eof())
        return Start::RunList;
    const Version database = versionOf(*row);
    const int order = Version::compare(database, program_);
    if (order > 0) {
        refusal = refusalText(program_, database);
        return Start::Refused;
    }
    if (order < 0)
        return Start::RunList;
    if (mode == Mode::Start)
        return Start::NothingToDo;
    const QString question = QStringLiteral("Die Datenbank ist auf dem aktuellsten Stand.") + kCrLf + kCrLf +
                             QStringLiteral("Programmversion: ") + program_.text() + kCrLf +
                             QStringLiteral("Datenbankversion: ") + database.text() + kCrLf + kCrLf +
                             QStringLiteral("Wollen Sie die Datenbank trotzdem aktualisieren?");
    return Globales::AskYesNoGerman(question) == 6 ? Start::RunList : Start::Declined;
}

void SchemaUpgrade::runInTransaction(SqliteConnection& connection, const CatalogueImport& catalogueImport,
                                     Mode mode) {
    DatabaseFile& file = connection.file();
    // A table rebuild inside the run's transaction needs them off.
    const ForeignKeysOff foreignKeysOff(file.handle());
    // The write lock for the whole run: another workstation starting at the
    // same moment waits here and then finds the work done.
    connection.BeginTrans();
    try {
        RecordsetPtr row;
        try {
            row = connection.OpenRecordset(QStringLiteral("SELECT * FROM DBVersion;"));
        } catch (const AppError& e) {
            // The table is missing: its creation follows, so this is expected.
            collect(0, e.err.Description, true);
            versionTableMissing_ = true;
        }
        if (row && row->IsOpen() && !row->Eof()) {
            const int order = Version::compare(versionOf(*row), program_);
            if (order > 0 || (order == 0 && mode == Mode::Start)) {
                row.reset();
                connection.RollbackTrans();
                return; // done by another workstation meanwhile
            }
        } else if (!versionTableMissing_) {
            versionRowMissing_ = true;
        }
        row.reset();
        if (versionTableMissing_) {
            for (const QString& sql :
                 {QStringLiteral("CREATE TABLE DBVersion ([ID] LONG, [Major] INTEGER, [Minor] INTEGER, "
                                 "[Revision] INTEGER);"),
                  QStringLiteral("CREATE UNIQUE INDEX [PrimaryKey] ON DBVersion (ID ASC)  WITH PRIMARY ;")})
                connection.Execute(sql);
        }
        runList(connection, catalogueImport);
        if (!stopReason_.isEmpty()) {
            rollBackQuietly(connection);
            return;
        }
        if (unexpectedFailures().isEmpty())
            recordVersion(connection);
        connection.CommitTrans();
        listRan_ = true;
    } catch (...) {
        rollBackQuietly(connection);
        throw;
    }
}

void SchemaUpgrade::recordVersion(Connection& connection) {
    if (versionTableMissing_ || versionRowMissing_) {
        connection.Execute(
            QStringLiteral("INSERT INTO DBVersion (ID, Major, Minor, Revision) VALUES (1, %1, %2, %3);")
                .arg(program_.major)
                .arg(program_.minor)
                .arg(program_.revision));
        return;
    }
    connection.Execute(QStringLiteral("UPDATE DBVersion SET Major = %1, Minor = %2, Revision = %3;")
                           .arg(program_.major)
                           .arg(program_.minor)
                           .arg(program_.revision));
}

void SchemaUpgrade::runList(SqliteConnection& connection, const CatalogueImport& catalogueImport) {
    const QList<UpgradeStatement>& list = SchemaUpgradeList::statements();
    const std::unique_ptr<Progress> progress = makeProgress();
    progress->start(int(list.size()));
    QSet<int> succeeded;
    bool seedCode2 = true;
    for (int i = 0; i < list.size() && stopReason_.isEmpty();) {
        const UpgradeStatement& statement = list[i];
        const int number = statement.number;
        if (number == SchemaUpgradeList::kFirstCode2Seed)
            seedCode2 = code2Empty(connection);
        const int creator = SchemaUpgradeList::firstValueOf(number);
        int done = 1;
        if (SchemaUpgradeList::isCode2Seed(number) && !seedCode2) {
            // written only into an empty DSCODE2
        } else if (creator != 0 && !succeeded.contains(creator)) {
            // the column or table was there before: its values stay as they are
        } else if (number == SchemaUpgradeList::kUniqueCustomerNumber) {
            // Old data may hold a number twice: then the start names them,
            // and the index follows once they are renumbered.
            if (runUniqueCustomerNumberIndex(connection))
                succeeded.insert(number);
        } else if (const int group = runColumnGroup(connection, list, i, succeeded); group > 0) {
            done = group;
        } else if (runStatement(connection, statement)) {
            succeeded.insert(number);
        }
        for (int k = i; k < i + done && statementHook(); ++k)
            statementHook()(list[k].number);
        i += done;
        progress->advance(i);
        if (number == SchemaUpgradeList::kCatalogueImportAfter && catalogueImport && stopReason_.isEmpty()) {
            const qint16 version = catalogueVersion(connection);
            try {
                catalogueImport(version, &connection);
            } catch (const AppError& e) {
                collect(0, e.err.Description, false);
            } catch (const std::exception& e) {
                collect(0, QString::fromUtf8(e.what()), false);
            }
        }
    }
}

// What a savepoint of the run has written so far: the schema's version and
// the count of changed rows.
class SchemaUpgrade::WriteMark {
public:
    explicit WriteMark(sqlite3* db)
        : db_(db), schema_(schemaVersion(db)), rows_(sqlite3_total_changes64(db)) {}
    bool wroteSince() const { return schemaVersion(db_) != schema_ || sqlite3_total_changes64(db_) != rows_; }

private:
    static int schemaVersion(sqlite3* db) {
        sqlite3_stmt* statement = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

    sqlite3* db_;
    int schema_;
    sqlite3_int64 rows_;
};

// Consecutive statements adding, changing or dropping columns of one table
// run as one rebuild of the table instead of one change of the schema each.
// Returns how many statements it ran (0 when the statement at `first` starts
// no such row, or when the row has to run statement by statement: one of
// them fails, and each then reports for itself).
int SchemaUpgrade::runColumnGroup(SqliteConnection& connection, const QList<UpgradeStatement>& list,
                                  int first, QSet<int>& succeeded) {
    const ColumnChange start = columnChange(list[first]);
    if (start.table.isEmpty() || SchemaUpgradeList::firstValueOf(list[first].number) != 0)
        return 0;
    QStringList statements{list[first].sql};
    bool rebuilds = start.rebuilds;
    for (int i = first + 1; i < list.size(); ++i) {
        const ColumnChange next = columnChange(list[i]);
        if (next.table.compare(start.table, Qt::CaseInsensitive) != 0 ||
            SchemaUpgradeList::firstValueOf(list[i].number) != 0 ||
            list[i - 1].number == SchemaUpgradeList::kCatalogueImportAfter)
            break;
        statements << list[i].sql;
        rebuilds = rebuilds || next.rebuilds;
    }
    if (statements.size() < 2 || (!rebuilds && !holdsFewRows(connection.file().handle(), start.table)))
        return 0;
    DatabaseFile& file = connection.file();
    connection.BeginTrans();
    const WriteMark mark(file.handle());
    try {
        JetAlterTable(file.handle()).alterInOneRebuild(start.table, statements);
        connection.CommitTrans();
    } catch (const AppError&) {
        const bool transactionLost = sqlite3_get_autocommit(file.handle());
        endFailedStep(connection, mark);
        file.schemaChanged();
        if (transactionLost)
            throw;
        return 0;
    }
    file.schemaChanged();
    for (int k = 0; k < statements.size(); ++k)
        succeeded.insert(list[first + k].number);
    return int(statements.size());
}

bool SchemaUpgrade::holdsFewRows(sqlite3* db, const QString& table) {
    const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                               .arg(TableDefinition::quoted(table))
                               .arg(kRowsForAddingByRebuild + 1)
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    bool few = false; // no count to be had: the statements run one by one and report for themselves
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        few = sqlite3_column_int(statement, 0) <= kRowsForAddingByRebuild;
    sqlite3_finalize(statement);
    return few;
}

bool SchemaUpgrade::runStatement(SqliteConnection& connection, const UpgradeStatement& statement) {
    UpgradeStatement effective = statement;
    if (statement.number == SchemaUpgradeList::kJourneymanPath)
        effective.sql = SchemaUpgradeList::journeymanPathStatement(Globales::AppPath());
    // Each statement is a savepoint of the run, so a statement that fails
    // half-way leaves nothing behind.
    connection.BeginTrans();
    const WriteMark mark(connection.file().handle());
    try {
        connection.Execute(effective.sql);
        connection.CommitTrans();
        return true;
    } catch (const AppError& e) {
        const int code = sqlite3_extended_errcode(connection.file().handle());
        const bool transactionLost = sqlite3_get_autocommit(connection.file().handle());
        endFailedStep(connection, mark);
        if (transactionLost || isDatabaseFailure(code)) {
            stop(e.err.Description);
            return false;
        }
        collect(statement.number, e.err.Description, alreadyInPlace(effective, e.err));
        return false;
    }
}

bool SchemaUpgrade::runUniqueCustomerNumberIndex(SqliteConnection& connection) {
    connection.BeginTrans();
    try {
        const bool added = UniqueCustomerNumbers::AddIndexWhenPossible(connection);
        connection.CommitTrans();
        return added;
    } catch (const AppError& e) {
        const bool transactionLost = sqlite3_get_autocommit(connection.file().handle());
        rollBackQuietly(connection);
        if (transactionLost)
            stop(e.err.Description);
        else
            collect(SchemaUpgradeList::kUniqueCustomerNumber, e.err.Description, false);
        return false;
    }
}

void SchemaUpgrade::stop(const QString& description) {
    stopReason_ = description;
    collect(0, description, false);
}

// A failed step that wrote nothing releases its savepoint instead of rolling
// it back: the same outcome, but once the run has changed the schema SQLite
// answers every rollback to a savepoint by reading the whole schema again,
// and in a repeated run most statements fail before they write anything.
void SchemaUpgrade::endFailedStep(Connection& connection, const WriteMark& mark) {
    if (connection.TransactionInProgress() && !mark.wroteSince()) {
        try {
            connection.CommitTrans();
            return;
        } catch (const AppError&) {
            // rolled back below
        }
    }
    rollBackQuietly(connection);
}

void SchemaUpgrade::rollBackQuietly(Connection& connection) {
    if (!connection.TransactionInProgress())
        return;
    try {
        connection.RollbackTrans(); // ends this level even when the database took it back already
    } catch (const AppError&) {
        // the failure that made the rollback necessary is the one to report
    }
}

bool SchemaUpgrade::code2Empty(Connection& connection) {
    try {
        RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT * FROM DSCODE2;"));
        return !rows || rows->RecordCount() < 1;
    } catch (const AppError& e) {
        collect(0, e.err.Description, false);
        return true; // no count to be had: the seeds run
    }
}

qint16 SchemaUpgrade::catalogueVersion(Connection& connection) {
    try {
        RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT VERSION FROM KesaVersion;"));
        if (rows && rows->IsOpen() && !rows->Eof())
            return static_cast<qint16>(rows->Value(0).toInt());
    } catch (const AppError& e) {
        collect(0, e.err.Description, false);
    }
    return 0;
}

qint16 SchemaUpgrade::catalogueVersionBefore(Connection& connection) {
    try {
        RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT VERSION FROM KesaVersion;"));
        if (rows && rows->IsOpen() && !rows->Eof())
            return static_cast<qint16>(rows->Value(0).toInt());
    } catch (const AppError&) {
        // no catalogue copy yet
    }
    return 0;
}

void SchemaUpgrade::collect(int number, const QString& description, bool inPlace) {
    failures_.append({number, description, inPlace});
}

QString SchemaUpgrade::collectedText() const {
    if (failures_.isEmpty())
        return QString();
    QString text = kCollectedHeading;
    for (const Failure& failure : failures_)
        text += failure.description + kCrLf;
    return text;
}

QStringList SchemaUpgrade::unexpectedFailures() const {
    QStringList lines;
    for (const Failure& failure : failures_) {
        if (failure.alreadyInPlace)
            continue;
        lines << (failure.number > 0 ? QStringLiteral("#%1: %2").arg(failure.number).arg(failure.description)
                                     : failure.description);
    }
    return lines;
}
