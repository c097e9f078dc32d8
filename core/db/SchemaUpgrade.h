#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class clsDatabase;
class Connection;
struct UpgradeStatement;

// The schema upgrade of the current company's database: the version check
// and the run of the upgrade list with its control points. Every step is
// attempted; a failing step is recorded and the run goes on. Each failure is
// judged: a change already in place (table, column, index or constraint that
// exists or is already gone, a seed row whose key exists) is expected on a
// database that ran the list before; any other failure is not, and callers
// report those.
class SchemaUpgrade {
public:
    struct Version {
        int major = 0;
        int minor = 0;
        int revision = 0;
        // "2.02.0030": major plain, minor two digits, revision four digits.
        QString text() const;
    };

    struct Failure {
        int number = 0;      // the statement; 0 for a step outside the list
        QString description; // as the database layer gives it
        bool alreadyInPlace = false;
    };

    // The program's own version (the build's version number).
    static Version programVersion();

    // The catalogue import run between #138 and #139; gets the version of the
    // catalogue copy (0 when it has none).
    using CatalogueImport = std::function<void(qint16 version)>;

    explicit SchemaUpgrade(Version program = programVersion());

    // True when the database's version is equal to or higher than the
    // program's; false when lower, unreadable or without a row.
    bool databaseIsCurrent() const;

    // Runs the upgrade and returns the text to show: the refusal text when the
    // database is newer than the program, the empty text when the user
    // declines, otherwise the collected error text.
    QString run(const CatalogueImport& catalogueImport);

    const QList<Failure>& failures() const { return failures_; }
    // The failures that are not changes already in place, one line each.
    QStringList unexpectedFailures() const;

    static const QString kCollectedHeading;

private:
    enum class Start { RunList, Refused, Declined };

    Start recordVersion(Connection& connection, QString& refusal);
    void runList(Connection& connection, const CatalogueImport& catalogueImport);
    bool runStatement(Connection& connection, const UpgradeStatement& statement);
    bool code2Empty(Connection& connection);
    qint16 catalogueVersion(Connection& connection);
    void insertVersion(Connection& connection);
    void collect(int number, const QString& description, bool alreadyInPlace);
    QString collectedText() const;

    Version program_;
    QList<Failure> failures_;
};
