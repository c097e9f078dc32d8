#pragma once

#include <QStringList>
#include <QTableView>

class FilterRowModel;
class RecordsetModel;

// A list grid over a recordset with the search row above its rows: row 0
// takes the typed conditions, the rows of the RecordsetModel follow from
// row 1. The grid tells its owner when a search cell was changed (once the
// cell's editor has closed; the cursor then returns to that cell), when a
// row is opened (double-click, or Enter without shift keys) and when a
// column title is clicked; the owner filters, sorts and opens.
class FilterRowGrid : public QTableView {
    Q_OBJECT

public:
    explicit FilterRowGrid(QWidget* parent = nullptr);

    // The grid's model: the search row, then the rows.
    FilterRowModel* listModel() const { return list_; }
    // The rows alone (row r of it is grid row r + 1).
    RecordsetModel* recordsModel() const { return records_; }
    // The key of a grid row; Null for the search row or none.
    QVariant keyAt(int row) const;
    // The grid row of the current row or the first selected one below the
    // search row; the current row when none is selected.
    int selectedRow() const;

    // Keeps the search row at the top while the rows scroll beneath it: a
    // second view of the same model shows row 0 over the top of the rows,
    // and the rows scroll by pixels so that none hides behind it.
    void FreezeSearchRow();
    // The view that shows the frozen search row; null until frozen.
    QTableView* frozenSearchRow() const { return frozen_; }
    // A row brought into view with a frozen search row stops below it.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void searchRowEdited(const QStringList& cells, int column);
    void rowOpened(int row);
    void titleClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;

private:
    void takeSearchEdit(const QStringList& cells, int column);
    bool editing() const;
    void placeFrozenRow();

    RecordsetModel* records_ = nullptr;
    FilterRowModel* list_ = nullptr;
    QTableView* frozen_ = nullptr;
};
