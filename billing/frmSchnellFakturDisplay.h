#pragma once

#include "core/util/Cents.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class LeaveCheck;
class QAction;
class DateInput;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolBar;

// What a quick invoice is about to bill: the tariff engine's summary of the
// customer's priced, not yet invoiced services and their total, for the
// user to confirm or cancel. A cash payer of a firm with user code 65 can
// also book the cash received into the cash-payer batch here; that booking
// stands on its own and stays when the user then cancels.
class frmSchnellFakturDisplay : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool UserCodePirkhoff MEMBER userCodePirkhoff_)
    Q_PROPERTY(bool Barzahler MEMBER barzahler_)
    Q_PROPERTY(bool BruttoTarif MEMBER bruttoTarif_)
    Q_PROPERTY(qint64 Geselle MEMBER geselle_)
    Q_PROPERTY(qint64 KundeID MEMBER kundeId_)
    Q_PROPERTY(double MwSt MEMBER mwSt_)
    Q_PROPERTY(QObject* ParentObject READ ParentObject WRITE setParentObject)
    Q_PROPERTY(bool result READ result)

public:
    explicit frmSchnellFakturDisplay(QWidget* parent = nullptr);
    ~frmSchnellFakturDisplay() override;

    bool result() const { return result_; }
    QObject* ParentObject() const { return parentObject_; }
    void setParentObject(QObject* engine) { parentObject_ = engine; }
    // "ENTER" confirms, "ESC" cancels, "F1" opens the help.
    void press(const QString& key);
    // Fills the grid and the total from the engine and sets up the cash
    // frame; runs once, when the window is first shown.
    void Laden();
    // Books the amount shown as cash payment; true when the batch took it.
    bool ZahlungBuchen();
    // Whether the cash frame is in use (user code 65 and a cash payer).
    bool BarzahlungAktiv() const { return userCodePirkhoff_ && barzahler_; }

    QToolBar* Toolbar1 = nullptr;
    QTableView* cgFakturDisplay = nullptr;
    QFrame* fraGesamtbetrag = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblGesamtbetrag = nullptr;
    QGroupBox* fraBarzahlung = nullptr;
    QLineEdit* txtZahlbetrag = nullptr;
    DateInput* dtpZahlDatum = nullptr;
    QLineEdit* txtBelegnummer = nullptr;
    QPushButton* cmdZahlung = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void buildCashFrame();
    void growToItsColumns();
    bool amountLeft(QLineEdit& box);
    Cents proposedAmount(Cents total) const;

    bool userCodePirkhoff_ = false;
    bool barzahler_ = false;
    bool bruttoTarif_ = false;
    qint64 geselle_ = 0;
    qint64 kundeId_ = 0;
    double mwSt_ = 0;
    QPointer<QObject> parentObject_;
    bool result_ = false;
    bool loaded_ = false;
    QStandardItemModel* model_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
    QHash<QString, QAction*> buttons_;
};
