#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class clsDatabase;
class Connection;
class SqliteConnection;
struct UpgradeStatement;
struct sqlite3;

// The schema upgrade of a company database: the version check and the run of
// the upgrade list with its control points.
//
// The whole run is one transaction, so a run that is interrupted (a crash, a
// lost connection) leaves the database as it was and runs again at the next
// start. Inside it every statement is attempted on its own; a failing step is
// recorded and the run goes on. Each failure is judged: a change already in
// place (table, column, index or constraint that exists or is already gone, a
// seed row whose key exists) is expected on a database that ran the list
// before; any other failure is not. The version row is written only after a
// run without such other failures; until then the next start runs the list
// again and reports them again. A failure of the database itself (damaged,
// unreachable, full, read-only) stops the run at once and changes nothing.
//
// A file that is not a company database (no table FS, not an SQLite file) is
// never upgraded, and a database of a newer program is never changed.
class SchemaUpgrade {
public:
    struct Version {
        int major = 0;
        int minor = 0;
        int revision = 0;
        // "2.02.0030": major plain, minor two digits, revision four digits.
        QString text() const;
        // Orders by the numbers (10.00.0000 is newer than 9.99.9999).
        static int compare(const Version& a, const Version& b);
    };

    struct Failure {
        int number = 0;      // the statement; 0 for a step outside the list
        QString description; // as the database layer gives it
        bool alreadyInPlace = false;
    };

    // The program's own version (the build's version number).
    static Version programVersion();

    // The catalogue import run between #138 and #139; gets the version of the
    // catalogue copy (0 when it has none) and the upgrade's connection, which
    // it writes through so its rows belong to the upgrade's transaction.
    using CatalogueImport = std::function<void(qint16 version, Connection* connection)>;
    // Asked before the upgrade's transaction begins, with the copy's version
    // as it is then (0 when it has none or its table is not there yet):
    // whether the catalogue import is to run. The office is asked here, so
    // no workstation waits on the upgrade's write lock while it decides.
    using CatalogueQuestion = std::function<bool(qint16 version)>;

    // The menu asks whether to run the list again on a current database; the
    // start runs it only on an older one.
    enum class Mode { Menu, Start };

    // Shows how far the run is: a window with the statement count in the
    // program, something headless in tests.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void start(int total) = 0;
        virtual void advance(int done) = 0;
    };
    using ProgressFactory = std::function<std::unique_ptr<Progress>()>;
    // Replaces the progress window; an empty factory restores it.
    static void SetProgressFactory(ProgressFactory factory);

    // Called after each statement of the list was attempted, with its number;
    // lets tests stop a run at a chosen point.
    using StatementHook = std::function<void(int number)>;
    static void SetStatementHook(StatementHook hook);

    // Upgrades the current company's database, or the file at `path`.
    explicit SchemaUpgrade(Version program = programVersion(), const QString& path = QString());

    // True when the database's version is equal to or higher than the
    // program's; false when lower, unreadable, without a row or not a company
    // database.
    bool databaseIsCurrent() const;
    // True when the database's version is higher than the program's.
    bool databaseIsNewer() const;

    // Runs the upgrade and returns the text to show: the refusal text when the
    // database is newer than the program, the empty text when the user
    // declines or (at start) nothing was to be done, otherwise the collected
    // error text.
    QString run(const CatalogueImport& catalogueImport, Mode mode = Mode::Menu,
                const CatalogueQuestion& catalogueQuestion = nullptr);
    // The same at a start, on a database this process is making and holds
    // open: the file is not opened again by its name, which another process
    // could meanwhile have given to another file.
    QString runOn(SqliteConnection& connection);

    const QList<Failure>& failures() const { return failures_; }
    // The failures that are not changes already in place, one line each.
    QStringList unexpectedFailures() const;
    // Whether the list ran to its end in this run and was kept.
    bool listRan() const { return listRan_; }
    // The failure that stopped the run (empty when none did).
    QString stopReason() const { return stopReason_; }

    // The text refusing to touch a database of a newer program.
    static QString refusalText(const Version& program, const Version& database);

    static const QString kCollectedHeading;

private:
    enum class Start { RunList, Refused, Declined, NothingToDo };
    class WriteMark;

    QString databasePath() const;
    void resetRun();
    QString runOpened(SqliteConnection& connection, const CatalogueImport& catalogueImport, Mode mode,
                      const CatalogueQuestion& catalogueQuestion);
    Start decide(Connection& connection, Mode mode, QString& refusal);
    void applyColumnRules(SqliteConnection& connection);
    void runInTransaction(SqliteConnection& connection, const CatalogueImport& catalogueImport, Mode mode);
    void runList(SqliteConnection& connection, const CatalogueImport& catalogueImport);
    int runColumnGroup(SqliteConnection& connection, const QList<UpgradeStatement>& list, int first,
                       QSet<int>& succeeded);
    static bool holdsFewRows(sqlite3* db, const QString& table);
    void endFailedStep(Connection& connection, const WriteMark& mark);
    bool runStatement(SqliteConnection& connection, const UpgradeStatement& statement);
    bool runUniqueCustomerNumberIndex(SqliteConnection& connection);
    void recordVersion(Connection& connection);
    bool code2Empty(Connection& connection);
    qint16 catalogueVersion(Connection& connection);
    // The same read quietly: before the list ran the table may be missing.
    static qint16 catalogueVersionBefore(Connection& connection);
    void collect(int number, const QString& description, bool alreadyInPlace);
    QString collectedText() const;
    // Stops the run: the database itself failed.
    void stop(const QString& description);
    static void rollBackQuietly(Connection& connection);

    Version program_;
    QString path_;
    QList<Failure> failures_;
    bool versionTableMissing_ = false;
    bool versionRowMissing_ = false;
    bool listRan_ = false;
    QString stopReason_;
};
