#pragma once

#include "core/db/Recordset.h"

#include <QVector>

// A connection to one database file, as callers of clsDatabase::Connection()
// use it: SQL text in the Jet dialect (translated before it runs), recordsets
// and transactions. All Connection objects on one file in this process share
// one SQLite handle, but a transaction belongs to the connection that began
// it: its first BeginTrans starts BEGIN IMMEDIATE, its nested ones are
// savepoints of its own. While it is open the other connections of the
// process read (its uncommitted rows too); their writes and BeginTrans are
// refused at once (DbError::LockedByOtherOperation). A helper that writes
// inside a caller's transaction works on the caller's connection.
//
// Failures throw AppError with the error's number and text.
class Connection {
public:
    virtual ~Connection() = default;

    // Runs a statement; returns the rows it produced (an empty, closed-for-
    // writing recordset for statements without rows) and the number of rows
    // a write touched.
    virtual RecordsetPtr Execute(const QString& sql, long* recordsAffected = nullptr) = 0;
    // Opens a recordset that can write back (single-table queries).
    virtual RecordsetPtr OpenRecordset(const QString& sql) = 0;
    // Opens a read-only recordset that only moves forward, for loops that
    // read each row once: its rows are read as the loop walks, none kept.
    virtual RecordsetPtr OpenForwardOnly(const QString& sql) { return Execute(sql); }
    // Opens the rows of a SELECT whose values stand as ? in its text, bound
    // in their order (the recordset Execute gives): a query run for every
    // record of a loop (a customer's lines in a print) is translated once,
    // by its text, and not read again for each value.
    virtual RecordsetPtr OpenWithValues(const QString& sql, const QVector<QVariant>& values) = 0;
    // The number of rows a query gives, none of them kept (a forward-only
    // walk that needs its length: a print's progress).
    virtual long CountRows(const QString& sql) { return Execute(sql)->RecordCount(); }

    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0; // on failure rolls back, then throws
    virtual void RollbackTrans() = 0;
    virtual bool TransactionInProgress() const = 0;

    virtual bool IsOpen() const = 0;
    virtual QString FileName() const = 0;
};
