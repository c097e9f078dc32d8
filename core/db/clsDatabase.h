#pragma once

#include "core/db/Connection.h"
#include "core/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <memory>

// The only way the program reaches the current company's database (or, by
// path, any other SQLite file: the journeyman databases). Each instance has
// its own Connection and its own transactions (see Connection); instances on
// one file share the process's SQLite handle. Ending an instance rolls back
// what it left open.
// Errors of opening, ADORecordset, DBVersion and the transaction calls are
// reported through clsErrHandler.
class clsDatabase {
public:
    // Opens the database of AktuelleFirmennummer (re-read from the settings).
    clsDatabase();
    // Opens the given database file.
    explicit clsDatabase(const QString& filePath);
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    Connection& GetConnection();
    bool IsOpen() const;
    QString FileName() const;

    // A read-only recordset that only moves forward (see
    // Connection::OpenForwardOnly), for loops that read each row once;
    // errors as ADORecordset.
    RecordsetPtr ADORecordsetForwardOnly(const QString& sql, long* errorNumber = nullptr);
    // Runs SQL text; nullptr on failure, which was reported and whose number
    // is put into *errorNumber (0 on success).
    RecordsetPtr ADORecordset(const QString& sql, long* errorNumber = nullptr,
                              long* recordsAffected = nullptr);

    // The transaction calls report a failure and return false; a failed
    // commit has rolled back.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    bool TransactionInProgress() const;

    long DBVersion();
    QStringList Structure();                    // "TABLE;TYPE" entries, then "QUERY;TYPE"
    void UserRoster(QString& text, int& count); // one line per open instance
    double KomprimierbareGroesse();             // bytes a VACUUM would free
    // Rebuilds the file without its free pages (VACUUM). Refused, reported
    // and false while any other connection (this program's or another
    // workstation's) is in the roster.
    bool Komprimieren();

    // The file of company NN: setting "DBDatenquelle" + NN, else
    // AppPath/Rv7100NN.db.
    static QString CompanyDatabasePath(int companyNumber);
    // The file of the current company (the number re-read from the settings).
    static QString CurrentCompanyDatabasePath();
    // Whether a path is the default one of the company (the program folder)
    // rather than one the office configured.
    static bool IsDefaultCompanyDatabasePath(int companyNumber, const QString& path);
    // Creates an empty database file (a new company or journeyman database);
    // false, reported, when it exists already or cannot be created.
    static bool CreateDatabaseFile(const QString& filePath);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
