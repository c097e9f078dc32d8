#pragma once

#include "core/db/ColumnLayout.h"
#include "core/db/Recordset.h"
#include "core/db/RowWindow.h"

#include <QVector>
#include <memory>

class DatabaseFile;
class Statement;

// A read-only recordset that only moves forward, as ADO's forward-only
// cursor: the query runs as the caller walks, and the values of the current
// row are read from it when asked for. Nothing is kept of the rows passed,
// so a loop over any number of rows costs no memory. A query with computed
// columns reads its first rows ahead (a batch) to tell their types, as a
// keyset recordset of the same query does. RecordCount and
// AbsolutePosition are unknown (-1); moving back, bookmarks, Filter, Sort
// and writes are refused; MoveFirst and Requery run the query again.
class ForwardRecordset final : public Recordset {
public:
    struct Options {
        QString source;           // the SQL text as the caller gave it
        QString sql;              // the SQLite query
        bool hiddenRowid = false; // column 0 is a rowid the caller does not see
        QString table;            // the table of that rowid
        QVector<QVariant> parameters;
        QStringList columnSources; // JetStatement::columnSources
    };

    // Runs the query up to its first row; throws AppError.
    ForwardRecordset(std::shared_ptr<DatabaseFile> file, Options options);
    ~ForwardRecordset() override;

    bool Eof() const override;
    bool Bof() const override;
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    void Move(int rows) override;
    int RecordCount() const override;
    int AbsolutePosition() const override;
    void SetAbsolutePosition(int position) override;
    int FieldCount() const override;
    Field FieldAt(int index) const override;
    int FieldIndex(const QString& name) const override;
    QStringList FieldNames() const override;
    QVariant Value(const QString& name) const override;
    QVariant Value(int index) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    void AddNew() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    bool EditMode() const override;
    bool Find(const QString& criteria, int skipRows = 0, bool forward = true) override;
    void SetFilter(const QString& criteria) override;
    QString Filter() const override;
    void SetSort(const QString& orderBy) override;
    QString Sort() const override;
    void Requery() override;
    QVariant Bookmark() const override;
    void SetBookmark(const QVariant& bookmark) override;
    void Close() override;
    bool IsOpen() const override;
    QString Source() const override;

private:
    void run();
    void step();
    // Reads the first rows ahead and works out the types of computed columns.
    void readAhead();
    bool onRowReadAhead() const { return aheadAt_ < aheadRows_; }
    void requireOpen() const;
    void requireRow() const;
    [[noreturn]] void notSupported(const char* what) const;

    std::shared_ptr<DatabaseFile> file_;
    Options options_;
    std::unique_ptr<Statement> statement_;
    std::shared_ptr<const ColumnLayout> layout_;
    QVector<QueryColumn> columns_; // the layout's, with the types of computed columns worked out
    bool row_ = false;             // the recordset stands on a row
    bool statementRow_ = false;    // the statement stands on a row (after those read ahead)
    bool moved_ = false;           // MoveNext was called since the query ran
    RowWindow ahead_;              // the first rows, when read ahead
    int aheadRows_ = 0;
    int aheadAt_ = 0;
};
