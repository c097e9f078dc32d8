#pragma once

#include "core/db/JetTypes.h"
#include "core/db/Recordset.h"

#include <QHash>
#include <QVector>
#include <memory>

class DatabaseFile;

// A recordset over the rows of one SQLite query, read when it opens (or is
// requeried): a static client-side cursor as ADO gave one. A query over one
// table carries the rowid of each row (hidden), by which AddNew / Update /
// Delete write through.
class SqliteRecordset final : public Recordset {
public:
    struct Options {
        QString source;           // the SQL text as the caller gave it
        QString sql;              // the SQLite query
        bool hiddenRowid = false; // column 0 is the rowid of `table`
        QString table;
    };

    SqliteRecordset(std::shared_ptr<DatabaseFile> file, Options options);
    ~SqliteRecordset() override;

    // A recordset without fields or rows (the result of a statement that
    // returns none).
    static RecordsetPtr empty(const QString& source);

    // Runs the query and reads its rows; throws AppError.
    void load();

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

    struct Column {
        QString name;
        JetColumnType jet;
        AdoType type = AdoType::Empty;
        int size = 0;
        QString table;  // the table the column comes from; empty when computed
        QString origin; // its name there
    };

private:
    SqliteRecordset() = default;
    int physicalRow() const; // of the current row; throws without one
    void requireOpen() const;
    void requireWritable() const;
    void finishPendingEdit();
    void rebuildOrder();
    // Sets the filter or sort text and rebuilds the row order; a text that
    // fails leaves the previous one in force.
    void reorder(QString& setting, const QString& text);
    void applySort();
    void inferComputedTypes();
    void writeRow(int physical, bool adding);
    void rereadRow(int physical, qint64 rowid);
    QString writeSql(const QVector<int>& fields, bool adding);

    std::shared_ptr<DatabaseFile> file_;
    Options options_;
    bool open_ = true;
    bool writable_ = false;

    QVector<Column> columns_;
    QHash<QString, int> byName_;      // exact names
    QHash<QString, int> byLowerName_; // lower-case names
    QVector<QVariant> values_;        // row after row
    QVector<qint64> rowids_;
    QVector<bool> alive_;
    int rows_ = 0;

    QVector<int> order_; // physical rows visible under filter and sort
    int pos_ = 0;        // index into order_; -1 BOF, order_.size() EOF
    bool currentDeleted_ = false;

    enum class Edit { None, Changing, Adding } edit_ = Edit::None;
    QVector<QVariant> pending_;
    QVector<bool> changed_;

    QString filter_;
    QString sort_;

    int rowidColumn_ = -1; // the column that is the table's rowid, if any
    QString lastWriteSql_;
    QVector<int> lastWriteFields_;
    bool lastWriteAdding_ = false;
};
