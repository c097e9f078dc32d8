#pragma once

#include <QDialog>

class LeaveCheck;
class PriceChangeChoice;
class DateInput;
class QLineEdit;

// "Preisliste - Preise umrechnen": computes the new prices of the entries of
// a service-number range from their current prices and gives them a
// valid-from date; the current prices stay until they are taken over.
class frmPreislisteNeuBerechnen : public QDialog {
    Q_OBJECT

public:
    explicit frmPreislisteNeuBerechnen(QWidget* parent = nullptr);

    // ENTER: runs the change; true when the statement ran.
    bool Starten();

    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    DateInput* DTPicker1 = nullptr;
    PriceChangeChoice* Change() const { return change_; }

protected:
    void done(int result) override;

private:
    bool leaving(QLineEdit& box);

    PriceChangeChoice* change_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
};
