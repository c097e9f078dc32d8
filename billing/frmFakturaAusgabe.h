#pragma once

#include "billing/InvoiceOutputRun.h"
#include "billing/InvoiceOutputSelection.h"
#include "billing/RemotePrintExchange.h"
#include "core/ui/RunReport.h"
#include "services/ServiceToolWindow.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

class InvoicePrinter;
class QCheckBox;
class QComboBox;
class DateInput;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// The invoice output window: the office chooses which fee invoices go out
// (customer, invoice-number and date ranges, criteria, printed state, form
// mark) and how (eleven output kinds, preview, copy, new date, PDF, mail,
// sweep dates), counts them (F7), lists them (F8), marks bank documents
// (F6) and starts the output (F4), which shows its progress and can be
// cancelled after the current invoice (F3). Several may be open.
class frmFakturaAusgabe : public ServiceToolWindow {
public:
    explicit frmFakturaAusgabe(QWidget* parent = nullptr);
    ~frmFakturaAusgabe() override;

    QList<QRadioButton*> optAusgabe;
    QList<QCheckBox*> chkOption;
    QList<QCheckBox*> chkSelektion;
    QLineEdit* txtRechVon = nullptr;
    QLineEdit* txtRechBis = nullptr;
    DateInput* dtpDatumAb = nullptr;
    DateInput* dtpDatumBis = nullptr;
    DateInput* dtpNeuesRechDatum = nullptr;
    QCheckBox* chkPDF = nullptr;
    QCheckBox* chkPDFServer = nullptr;
    QCheckBox* chkPDFOnly = nullptr;
    QCheckBox* chkKehrtermine = nullptr;
    QLineEdit* txtKehrtermine = nullptr;
    QCheckBox* chkMail = nullptr;
    QComboBox* cmbBank = nullptr;
    QGroupBox* fraFortschritt = nullptr;
    QProgressBar* pbFortschritt = nullptr;
    QLabel* lblFortschritt = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    // The remote-print receiver: the polling timer (10 s) and the log box.
    QTimer* TimerFTPCheck = nullptr;
    QPlainTextEdit* txtRSSFeed = nullptr;

    // The chosen output kind.
    int Kind() const;
    InvoiceOutputSelection Selection() const;
    // The WHERE clause of the selection (" WHERE ..."); empty when an
    // invoice-number bound is not a whole number.
    QString BildeAuswahlWhere() const;
    QString BildeAuswahlWhereStreng() const;

    void StarteAusgabe();
    // What the end message of an output run tells.
    static RunReport Report(const InvoiceOutputRun::Outcome& outcome, bool preview);
    void ZeigeAnzahlRechnungen();
    void ZeigeRechnungsliste();
    void BankbelegeAlsGedrucktMarkieren();
    void ErweiterteSelektion();
    void EinstellungenSpeichern();
    void Einstellungen();
    void SetzeFortschritt(bool enabled, bool cancelEnabled);
    // F3 and the cancel button: the run ends after the current invoice.
    void Abbrechen();
    bool CancelRequested() const { return cancel_; }
    bool Running() const { return running_; }

    // The remote-print exchange: the sender of the output kind, the
    // receiver's server pass and the print of one fetched archive.
    void FerndruckSenden(const QString& where);
    bool FerndruckServerPruefen();
    bool FerndruckDateiDrucken(const QString& archivePath);
    // "F9FTP": polling on (timer on, log box shown) or off.
    void FTPUeberwachung(bool on);
    // A tick of the polling timer: a server pass when more than 15 minutes
    // have passed since the last one.
    void TimerFTPCheckTick();
    // The exchange the window works with (tests point it at their server).
    RemotePrintExchange& Ferndruck() { return exchange_; }

    // The print job of the next runs (tests record the prints there).
    using PrinterFactory = std::function<std::unique_ptr<InvoicePrinter>()>;
    void SetPrinterFactory(PrinterFactory factory) { printerFactory_ = std::move(factory); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QWidget*> boundControls() const;
    void buildControls();
    QWidget* buildKinds();
    QWidget* buildOptions();
    QWidget* buildRanges();
    QWidget* buildExtras();
    QWidget* buildProgress();
    void connectRules();
    void applyKindRule(int kind);
    void keepOneRangeChecked(QCheckBox* cleared);
    void fillBanks();
    bool sweepYearValid();
    void appendLog(const QString& text);
    bool designArmed() const;

    bool sweepDatesAllowed_ = false;
    bool cancel_ = false;
    bool running_ = false;
    PrinterFactory printerFactory_;
    RemotePrintExchange exchange_;
    QDateTime lastServerCheck_; // invalid until the first pass
};
