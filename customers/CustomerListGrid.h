#pragma once

#include "core/binding/FilterRowGrid.h"

#include <QPointer>

class clsDS;

// The customer list: the customer class's recordset shown through the
// program's lazy grid model (rows read when they are shown, the class's
// current customer never moved), with the filter row above the customers
// (grid row 0; customers from row 1), the header sort through the customer
// class (customer numbers sort as text), and the editor opened by
// double-click or Enter. Attach it to a clsDS with clsDS::Container.
class CustomerListGrid : public FilterRowGrid {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 26;

    explicit CustomerListGrid(QWidget* parent = nullptr);
    ~CustomerListGrid() override;

    // Called by clsDS::Container.
    void attach(clsDS* customers);
    // Shows the class's recordset anew (clsDS::FillContainer).
    void refresh();

    long selectedCustomerId() const;
    // The customer ID of a grid row (0 for the filter row or none).
    long customerIdAt(int row) const;

    // A click on a column header: sorts by the column, the same column again
    // the other way round.
    void sortByColumn(int column);
    // The editor on a customer row, unless the class's pick list is open.
    void openRow(int row);

private:
    void showRecordset();
    void applyFilterRow(const QStringList& cells);

    QPointer<clsDS> customers_;
    int sortColumn_ = -1;
    bool descending_ = false;
};
