#pragma once

#include <QPointer>
#include <QTableView>

class CustomerListFilterRow;
class RecordsetModel;
class clsDS;

// The customer list: the customer class's recordset shown through the
// program's lazy grid model (rows read when they are shown, the class's
// current customer never moved), with the filter row above the customers
// (grid row 0; customers from row 1), the header sort through the customer
// class (customer numbers sort as text), and the editor opened by
// double-click or Enter. Attach it to a clsDS with clsDS::Container.
class CustomerListGrid : public QTableView {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 26;

    explicit CustomerListGrid(QWidget* parent = nullptr);
    ~CustomerListGrid() override;

    // Called by clsDS::Container.
    void attach(clsDS* customers);
    // Shows the class's recordset anew (clsDS::FillContainer).
    void refresh();

    // The grid's model: the filter row, then the customers.
    CustomerListFilterRow* listModel() const { return list_; }
    // The customers alone (row r of it is grid row r + 1).
    RecordsetModel* recordsModel() const { return records_; }
    long selectedCustomerId() const;
    // The customer ID of a grid row (0 for the filter row or none).
    long customerIdAt(int row) const;

    // A click on a column header: sorts by the column, the same column again
    // the other way round.
    void sortByColumn(int column);
    // The editor on a customer row, unless the class's pick list is open.
    void openRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRecordset();
    void applyFilterRow(const QStringList& cells, int column);

    RecordsetModel* records_ = nullptr;
    CustomerListFilterRow* list_ = nullptr;
    QPointer<clsDS> customers_;
    int sortColumn_ = -1;
    bool descending_ = false;
};
