#pragma once

#include "core/db/Connection.h"

#include <QVector>
#include <memory>

class DatabaseFile;
struct JetStatement;

// The Connection of one clsDatabase (or of a caller that opened a file by
// path): runs Jet SQL text, translated, on the process's shared handle of
// the file. Its transaction levels are its own; see DatabaseFile.
class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(std::shared_ptr<DatabaseFile> file);
    // Opens (or shares) the database file at path; throws AppError.
    explicit SqliteConnection(const QString& path, bool create = false);
    // Rolls back what this connection left open: ending an object does not
    // commit its transaction.
    ~SqliteConnection() override;

    RecordsetPtr Execute(const QString& sql, long* recordsAffected = nullptr) override;
    RecordsetPtr OpenRecordset(const QString& sql) override;
    RecordsetPtr OpenForwardOnly(const QString& sql) override;
    RecordsetPtr OpenWithValues(const QString& sql, const QVector<QVariant>& values) override;
    long CountRows(const QString& sql) override;
    // A SELECT's rows without their columns, for counting them: "SELECT 1"
    // over the same FROM and WHERE, the ORDER BY left off. Empty where the
    // column list or a clause decides how many rows there are (DISTINCT, TOP,
    // any call in the column list, GROUP BY, HAVING, UNION ...).
    static QString rowsOnlyForm(const QString& sql);
    void BeginTrans() override;
    // Reads until RollbackTrans see one state of the file, without the
    // write lock; false (nothing begun) inside an open transaction.
    bool BeginReadTrans();
    void CommitTrans() override;
    void RollbackTrans() override;
    bool TransactionInProgress() const override;
    bool IsOpen() const override;
    QString FileName() const override;

    DatabaseFile& file() const { return *file_; }
    const std::shared_ptr<DatabaseFile>& fileShared() const { return file_; }

private:
    long countSelected(const QString& sql);
    struct Translation {
        std::shared_ptr<const JetStatement> statement;
        QVector<QVariant> parameters; // the literals taken out of the text, ?1 first
    };
    // The translation of Jet text, its literals as parameters where they can be.
    Translation translate(const QString& sql);
    // The translation of a SELECT with ?s, kept by its text, and the values for them.
    Translation translateWithValues(const QString& sql, const QVector<QVariant>& values);
    RecordsetPtr run(const QString& sql, long* recordsAffected);
    RecordsetPtr run(const QString& sql, const Translation& translation, long* recordsAffected);
    long runSteps(const JetStatement& statement);
    long runStep(const QString& sql);
    // source: the caller's text, for messages.
    RecordsetPtr runCrosstab(const JetStatement& statement, const QString& source);
    long runSelectInto(const JetStatement& statement);
    void runAlterTable(const JetStatement& statement);

    std::shared_ptr<DatabaseFile> file_;
    QVector<QVariant> parameters_; // of the statement being run
};
