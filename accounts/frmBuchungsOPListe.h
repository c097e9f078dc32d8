#pragma once

#include "ledger/LedgerPosting.h"

#include <QDialog>

class BookingSumsPanel;
class QTableView;
class QToolBar;
class clsBuchungsOP;

// A small list of the open-item working copy that stays above every other
// window, with the booking window's sums panel below it. Page Up and Page
// Down raise Blaettern (true for Page Up).
class frmBuchungsOPListe : public QDialog {
    Q_OBJECT
public:
    explicit frmBuchungsOPListe(QWidget* parent = nullptr);
    ~frmBuchungsOPListe() override;

    // The working copy whose list it shows; binds and fills the grid.
    void Object(clsBuchungsOP* workingCopy);
    void Topmost(bool topmost);
    // The amounts to book; the panel shows them against the marked items.
    void Buchen(const LedgerAmount& amount);

    QToolBar* toolbar = nullptr;
    QTableView* grdOP = nullptr;
    BookingSumsPanel* sums = nullptr;

Q_SIGNALS:
    void Blaettern(bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void showSums();

    clsBuchungsOP* object_ = nullptr;
    LedgerAmount toBook_{};
};
