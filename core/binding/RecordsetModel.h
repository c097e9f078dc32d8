#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QTableView;
class Recordset;

// One column of a grid over a recordset.
struct RecordsetColumn {
    QString field{};  // the recordset's field; empty or unknown: an empty column
    QString header{}; // the column's heading
    Qt::Alignment alignment = Qt::AlignLeft;
    // A Globales::Format pattern; empty: numbers with a fraction as
    // "#,##0.00", dates in the regional short form, the rest as it is.
    QString format{};
    int width = 0; // pixels on first open; 0: fits heading and content
    bool hidden = false;
    // A computed column: its value is compute() asked with the recordset on
    // the row, which reads the fields it combines by name. field then only
    // names the field the column sorts by (empty: the column does not sort).
    // A field the function cannot read leaves the cell empty.
    std::function<QVariant(const Recordset& row)> compute{};
    // Shows the value as a check box (checked for a true or non-zero value)
    // instead of text.
    bool check = false;
    // Takes the row colour (RecordsetModel::SetRowColour) as its background.
    bool coloured = true;
};

// The program's grids over recordsets: a table model that reads the
// recordset's rows only when the view asks for them (a page of rows at a
// time, through AbsolutePosition; the recordset's current row is left where
// it was), so a grid over 20,000 rows opens as fast as one over 20.
//
// The recordset is not owned; it must outlive the model or be handed over
// again with SetRecordset. The model works on the recordset's public
// interface only: RecordCount, AbsolutePosition, Move*, Value, Sort,
// Requery, Find.
//
// Typical use:
//   auto* model = new RecordsetModel(grid);
//   model->SetColumns({{"KNR", "Nummer", Qt::AlignRight}, {"Name", "Name"}});
//   model->SetKeyField("ID");
//   model->SetRecordset(records.get());
//   RecordsetModel::ShowIn(*grid, *model);
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The background of a grid row, asked with the recordset on that row;
    // an invalid QVariant (or a colour not valid) leaves the grid's own.
    using RowColour = std::function<QVariant(const Recordset& row, int gridRow)>;

    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    void SetRecordset(Recordset* records);
    Recordset* Records() const { return records_; }
    void SetColumns(const QList<RecordsetColumn>& columns);
    const QList<RecordsetColumn>& Columns() const { return columns_; }
    // The field that tells rows apart across a requery (the table's key).
    void SetKeyField(const QString& field);
    QString KeyField() const { return keyField_; }
    void SetRowColour(RowColour colour);

    // Grid rows are the recordset's rows in its order: grid row r is the row
    // at AbsolutePosition r + 1.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the formatted text; EditRole: the raw value (of a
    // computed column: the computed one); also TextAlignmentRole,
    // BackgroundRole (the row colour) and CheckStateRole (check columns,
    // which show no text).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal: the heading, and SizeHintRole for a column of fixed width.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts through the recordset's Sort; the recordset's current row stays.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A recordset that opened with only its first rows read (AllRowsKnown
    // false) shows those; the view asks for the rest when it scrolls to
    // their end, and sorting, a requery or a key search read it first.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A field's raw value in a grid row; Null when there is none. Computed
    // columns are not fields: their sort field is read from the row.
    QVariant Value(int row, const QString& field) const;
    QVariant KeyAt(int row) const;
    // The grid row of the row with that key; -1 when there is none.
    int RowOfKey(const QVariant& key) const;
    // The grid row of the recordset's current row; -1 at BOF/EOF.
    int CurrentRow() const;
    // Makes the grid row the recordset's current row.
    bool MoveTo(int row);

    // Reads the rows again (Requery) and keeps the row with that key current
    // (the current row's key when none is given). Returns its grid row, -1
    // when it is gone (the recordset then stands on its first row).
    int Requery(const QVariant& keepKey = QVariant());
    // The recordset changed its rows on its own (AddNew, Update, Delete, a
    // Filter): shows the new row count and reads the shown rows again.
    void Refresh();
    // The values of one grid row changed (an Update of that row).
    void RefreshRow(int row);
    // The recordset gained a row at that grid row (AddNew, Update: the end).
    void RowAdded(int row);
    // The row shown at that grid row was deleted from the recordset.
    void RowDeleted(int row);

    // Binds the model to the grid: hides the hidden columns, gives the
    // columns of fixed width theirs and fits every other column to its
    // heading and its first rows. Stored widths (Globales::Load...Widths,
    // called afterwards) win over both.
    static void ShowIn(QTableView& grid, RecordsetModel& model);

    // Rows read at a time; the model keeps a bounded number of pages.
    static constexpr int PageRows = 64;
    static constexpr int KeptPages = 32;

private:
    struct Page {
        QVector<QVariant> values; // rows × fields (key last)
        QVector<QVariant> colours;
        int rows = 0;
    };

    const Page* pageOf(int row) const;
    Page readPage(int first) const;
    void resolveFields();
    QVariant computedValue(int column) const; // on the recordset's current row
    int sortFieldIndex(int column) const;     // -1: the column does not sort
    QString displayText(const QVariant& value, int column) const;
    void dropPages();
    // Shows the rows a recordset read beyond those it first knew.
    void catchUpRows();
    int fieldCount() const { return int(fieldIndex_.size()) + 1; }

    Recordset* records_ = nullptr;
    QList<RecordsetColumn> columns_;
    QString keyField_;
    RowColour rowColour_;
    int rows_ = 0;
    QVector<int> fieldIndex_; // the recordset's field index of each column; -1 none
    QVector<int> fieldTypes_; // AdoType of each column's field
    int keyIndex_ = -1;
    mutable QHash<int, Page> pages_;
    mutable QList<int> pageOrder_; // oldest first
};
