#pragma once

#include <QWidget>

class CustomerListGrid;
class clsDS;

// "Kundenübersicht": the customer list of the whole company with its filter
// row; the customer list window's commands build on it.
class frmDS : public QWidget {
    Q_OBJECT

public:
    explicit frmDS(QWidget* parent = nullptr);
    ~frmDS() override;

    clsDS& customers() const { return *customers_; }
    CustomerListGrid* grid() const { return grid_; }

private:
    clsDS* customers_ = nullptr;
    CustomerListGrid* grid_ = nullptr;
};
