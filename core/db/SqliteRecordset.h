#pragma once

#include "core/db/ColumnLayout.h"
#include "core/db/JetTypes.h"
#include "core/db/Recordset.h"
#include "core/db/RowWindow.h"

#include <QHash>
#include <QVector>
#include <memory>

class DatabaseFile;
class Statement;
class RecordCriteria;
class ScratchResult;

// A recordset over the rows of one SQLite query, as ADO's keyset cursor.
// Opening it reads the keys of its rows (the keyset, which RecordCount,
// AbsolutePosition, bookmarks, Filter, Sort and Find work on); the values of
// a row are read by its key when it is visited (a window of rows is kept), so
// memory does not grow with the rows:
//  - a query over one table carries the rowid of each row (hidden); AddNew /
//    Update / Delete write through by that rowid;
//  - a join carries the rowids of its tables (JoinKeyset), read only;
//  - any other query (GROUP BY, UNION, DISTINCT, crosstabs) runs once: a
//    small result is kept in memory, a larger one is copied into the
//    process's scratch database (ScratchResult) and read from there by
//    position.
class SqliteRecordset final : public Recordset {
public:
    struct Options {
        QString source;           // the SQL text as the caller gave it
        QString sql;              // the SQLite query
        bool hiddenRowid = false; // column 0 is the rowid of `table`
        QString table;
        QVector<QVariant> parameters; // bound to ?1, ?2 ... of `sql`
        QStringList columnSources;    // JetStatement::columnSources
        const void* owner = nullptr;  // the connection whose writes these are (see DatabaseFile)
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
    bool ResyncCurrent() override;
    QVariant Bookmark() const override;
    void SetBookmark(const QVariant& bookmark) override;
    void Close() override;
    bool IsOpen() const override;
    QString Source() const override;
    const void* WritingConnection() const override { return options_.owner; }

    using Column = QueryColumn;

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
    void readKeyset(Statement& query);
    void readJoinKeyset();
    // Keeps the rows in memory, or in the scratch database once they are
    // more than a few.
    void readAllRows(Statement& query);
    void keepInScratch(Statement& query);
    void inferComputedTypes();
    // The value of a column of a row, read when the row is visited.
    QVariant cell(int physical, int column) const;
    // The slot of a row of a keyset in window_, read when it is not held.
    int fetchRow(int physical) const;
    // Reads the rows around a physical row that is not held: the next rows
    // of the order when the caller walks it forward (or backward), the row
    // alone otherwise.
    void readWindow(int physical) const;
    QVector<QVariant> rowValues(int physical) const;
    // The values of some fields of some rows, row after row (fields.size()
    // values per row): read together.
    QVector<QVariant> readColumns(const QVector<int>& fields, const QVector<int>& physicalRows) const;
    // The same, through the row window, a batch of rows at a time.
    QVector<QVariant> readColumnsInBatches(const QVector<int>& fields,
                                           const QVector<int>& physicalRows) const;
    // The rank of each row's value of field `field` (of `width` read per
    // row) among all of them, into ranks (width per row, as rows).
    static void rankValues(const QVector<QVariant>& rows, int field, int width, QVector<int>& ranks);
    // Reads the rows (at most a batch) into the window.
    void readIntoWindow(const int* physicalRows, int count) const;
    // The parameters the row statements bind (the query's literals; none for
    // a scratch copy).
    const QVector<QVariant>& readParameters() const;
    // Find by an index of the table, where the criteria allow it; false when
    // they do not (the rows are searched then).
    bool findByIndex(const RecordCriteria& test, int from, bool forward, bool* found);
    int positionOfRowid(qint64 rowid);    // index into order_, -1 when not visible (one table)
    int positionOfPhysical(int physical); // the same for a physical row
    void orderChanged();
    void writeRow(int physical, bool adding);
    void rereadRow(int physical, qint64 rowid);
    QString writeSql(const QVector<int>& fields, bool adding);

    std::shared_ptr<DatabaseFile> file_;
    Options options_;
    bool open_ = true;
    bool writable_ = false;

    std::shared_ptr<const ColumnLayout> layout_;
    QVector<Column> columns_;  // the layout's, with the types of computed columns worked out
    bool keyset_ = false;      // rows are read by their keys when visited; else values_ holds them
    QVector<QVariant> values_; // row after row (rows read when it opened)
    QVector<qint64> rowids_;   // keyWidth_ per row: the rowids that name it
    int keyWidth_ = 1;
    // Where visited rows are read from: the query's file and layout, or the
    // scratch copy's.
    std::unique_ptr<ScratchResult> scratch_;
    std::shared_ptr<const ColumnLayout> reading_;
    std::shared_ptr<DatabaseFile> readFile_;
    mutable RowWindow window_;       // rows read by rowid
    mutable qint64 cacheStamp_ = -1; // the file's count of changes when the rows were read
    QHash<int, int> positions_;      // physical row -> index into order_, when positionsValid_
    bool positionsValid_ = false;
    QHash<qint64, int> physicalOfRowid_; // one table: rowid -> physical row (empty until needed)
    QVector<bool> alive_;
    int rows_ = 0;
    int loadedRows_ = 0; // rows read by the last load; those after them were added here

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
