#pragma once

#include "billing/ImmediateInvoiceVouchers.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class QComboBox;
class DateInput;
class QRadioButton;

// The bank vouchers of printed immediate invoices: payment slips, a
// direct-debit file with the bookings of what it collects, and in Italy a
// payment request for the invoices of one bank.
class frmARDruck : public ServiceToolWindow {
public:
    explicit frmARDruck(QWidget* parent = nullptr);

    QLineEdit* txtRechNRVon = nullptr;
    QLineEdit* txtRechNRBis = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QCheckBox* chkUngedruckte = nullptr; // "Nur bisher ungedruckte Zahlscheine drucken"
    QCheckBox* chkFormularKZ = nullptr;  // "Nur für Kunden mit passendem Formularkennzeichen"
    QRadioButton* optZahlschein = nullptr;
    QRadioButton* optBankeinzug = nullptr;
    QRadioButton* optZahlungsaufforderung = nullptr; // Italy only
    QComboBox* cmbBank = nullptr;

    ImmediateInvoiceVouchers::Kind Ausgabeart() const;
    void WaehleAusgabeart(ImmediateInvoiceVouchers::Kind kind);
    ImmediateInvoiceVouchers::Selection Auswahl() const;
    void ZeigeAnzahlSofortfakturen();
    // The output of the chosen kind; the number of documents given a voucher.
    int StarteBelegausgabe();
    void EinstellungenSpeichern();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int druckeKarten(ImmediateInvoiceVouchers::Kind kind);
    void ausgabeartGewaehlt();

    bool hintShown_ = false;
};
