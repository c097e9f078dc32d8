#pragma once

#include "ledger/JournalPage.h"

#include <QDialog>
#include <QHash>
#include <memory>

class AccountSheetModel;
class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTableView;
class clsKT;

// The account sheet of one customer, modal: its lines newest first with
// the balance below; displays and cancels the invoice of the selected line,
// and pages between customers through its opener. The customer comes as
// the properties "KundenID" and "KundeText" (and optionally "Waehrung").
class frmKTKunde : public QDialog {
    Q_OBJECT
public:
    explicit frmKTKunde(QWidget* parent = nullptr);
    ~frmKTKunde() override;

    clsKT& Object() { return *object_; }
    // The toolbar button of a key ("F8", "F9", "PGUP", …).
    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord& designer() { return *designer_; }
    JournalPage& journalPage() { return page_; }

    // "F8": displays the invoice of the selected line.
    void Rechnungsdisplay();
    // "F9": cancels the invoice of the selected line, with the billing reset
    // when asked.
    void RechnungStornieren();
    // Sets the customer's billing back from the month of the date on.
    bool FakturierungRuecksetzen(int jahr, int monat);

    QTableView* VSFlexGridKTKunde = nullptr;
    QGroupBox* Frame2 = nullptr;
    QDateEdit* dtpJahrRW = nullptr;
    QCheckBox* chkeMail = nullptr;
    QLabel* lblSaldoEUR = nullptr;
    QLabel* lblSaldoATS = nullptr;

Q_SIGNALS:
    // 1 previous, 0 next customer.
    void KundeChange(int direction);

public Q_SLOTS:
    // Reads the customer from the properties, reloads the lines, the caption
    // and the balance.
    void RefreshWindow();

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    void buildToolbar(QWidget* bar);
    bool handleKey(QKeyEvent& key);
    void page(int direction);
    void fill();
    void selectionChanged();
    void showBalance();
    void updateCaption();
    bool askToPostBatch();

    std::unique_ptr<clsKT> object_;
    AccountSheetModel* model_ = nullptr;
    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
    JournalPage page_;
    bool loaded_ = false;
};
