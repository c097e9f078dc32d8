#pragma once

#include "services/ServiceToolWindow.h"

#include <memory>

class QAbstractItemModel;
class QLabel;
class QTableView;
class clsDL_Ist;

// "IST-Datumsüberprüfung": the customers who require a date on every
// performed service but have tariff-calculated, not invoiced done entries
// without one; a double click (or Enter on one selected row) opens the
// customer in the performed-services editor.
class frmDL_IstTermin : public ServiceToolWindow {
public:
    explicit frmDL_IstTermin(QWidget* parent = nullptr);
    ~frmDL_IstTermin() override;

    QLabel* lblDescription = nullptr;
    QTableView* CoolGrid1 = nullptr;

    // Opens the editor on the customer of the row (from 0); false for no row.
    bool KundeOeffnen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<clsDL_Ist> services_;
    std::unique_ptr<QAbstractItemModel> model_;
};
