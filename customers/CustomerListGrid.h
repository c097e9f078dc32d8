#pragma once

#include <QPointer>
#include <QTableView>

class CustomerListModel;
class clsDS;

// The customer list: a table over CustomerListModel with the filter row
// under the headers, the header sort through the customer class (customer
// numbers sort as text), and the editor opened by double-click or Enter.
// Attach it to a clsDS with clsDS::Container.
class CustomerListGrid : public QTableView {
    Q_OBJECT

public:
    explicit CustomerListGrid(QWidget* parent = nullptr);
    ~CustomerListGrid() override;

    // Called by clsDS::Container.
    void attach(clsDS* customers);
    // Shows the class's recordset anew (clsDS::FillContainer).
    void refresh();

    CustomerListModel* listModel() const { return model_; }
    long selectedCustomerId() const;
    long customerIdAt(int row) const;

    // A click on a column header: sorts by the column, the same column again
    // the other way round.
    void sortByColumn(int column);
    // The editor on a customer row, unless the class's pick list is open.
    void openRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumnVisibility();

    CustomerListModel* model_ = nullptr;
    QPointer<clsDS> customers_;
    int sortColumn_ = -1;
    bool descending_ = false;
};
