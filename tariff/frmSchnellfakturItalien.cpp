/*
 * Prices one customer for one month and hands that month to the Italian billing step, all from a
 * single ENTER. The customer, month, year and journal number arrive as Qt properties after
 * construction and start at 0 or empty, so they have to be set before the run.
 * StarteSchnellFakturierung keeps a fixed order of confirming, pricing, marking the customer row
 * and billing, and a stage that stops the run keeps the later ones from starting. Afterwards
 * HasChanged and JournalnummerVerwendet tell the opener what the run left behind.
 */
#include "tariff/frmSchnellfakturItalien.h"

#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/db/Connection.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "services/SqlValue.h"
#include "tariff/BankAndTermsBoxes.h"
#include "tariff/ItalyBillingStep.h"
#include "tariff/clsTarifberechnung.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

frmSchnellfakturItalien::frmSchnellfakturItalien(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSchnellfakturItalien"));
    setWindowTitle(LangText{"Schnell-Faktur (1 Monat)", "fattura (1 mese)"}.text());
    Globales::SetHelpTopic(this, 87);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddKeyButtons(toolbar, this, {{"ENTER", "Starten"}, {"ESC", "Abbrechen"}},
                                       [this](const QString& key) { press(key); });

    txtRechNummer = new QLineEdit(this);
    txtRechNummer->setObjectName(QStringLiteral("txtRechNummer"));
    // Accepts up to eight digits. The empty text passes too, because an empty number is what
    // selects a new invoice. The validator guards typing only; setText from code bypasses it.
    txtRechNummer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), txtRechNummer));
    connect(txtRechNummer, &QLineEdit::textChanged, this, &frmSchnellfakturItalien::numberChanged);
    const QDate today = Clock::today();
    dtpRechDatum = new DateInput(today, this);
    dtpRechDatum->setObjectName(QStringLiteral("dtpRechDatum"));
    dtpWiederholungsrechnungDatum = new DateInput(today, this);
    dtpWiederholungsrechnungDatum->setObjectName(QStringLiteral("dtpWiederholungsrechnungDatum"));
    cmbBanken = new QComboBox(this);
    cmbBanken->setObjectName(QStringLiteral("cmbBanken"));
    lblOriginaldatum = new QLabel(LangText{"&Originaldatum", "data &originale"}.text(), this);
    lblOriginaldatum->setBuddy(dtpWiederholungsrechnungDatum);

    auto* terms = new QGroupBox(LangText{"Zahlungsbedingung", "condizione di pagamento"}.text(), this);
    Option1 = new QRadioButton(LangText{"Zahlungsbedingung vom Kunden", "condizione di pagamento del cliente"}.text(),
                               terms);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(LangText{"abweichende Zahlungsbedingung", "condizione di pagamento diversa"}.text(),
                               terms);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setChecked(true);
    cmbZB = new QComboBox(terms);
    cmbZB->setObjectName(QStringLiteral("cmbZB"));
    auto* termsLayout = new QVBoxLayout(terms);
    termsLayout->addWidget(Option1);
    termsLayout->addWidget(Option2);
    termsLayout->addWidget(cmbZB);

    auto* form = new QFormLayout;
    form->addRow(LangText{"Rechnungs&nummer", "&numero fattura"}.text(), txtRechNummer);
    form->addRow(lblOriginaldatum, dtpWiederholungsrechnungDatum);
    form->addRow(LangText{"&Rechnungsdatum", "data &fattura"}.text(), dtpRechDatum);
    form->addRow(LangText{"&Bank", "&banca"}.text(), cmbBanken);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    layout->addWidget(terms);
    layout->addWidget(StatusBar1);

    // The boxes get their entries before the settings are loaded, so that a restored choice has a
    // list to be found in.
    BankAndTermsBoxes::Fill(cmbBanken, cmbZB);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    Globales::RestoreWindowPos(this);
    // textChanged reports changes only, so the state for a still empty number is set once by hand;
    // otherwise the original date would start out enabled.
    numberChanged();
}

frmSchnellfakturItalien::~frmSchnellfakturItalien() = default;

void frmSchnellfakturItalien::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event also arrives when a minimised window is restored, so checked_ limits the test
    // for empty boxes to the first one.
    if (checked_)
        return;
    checked_ = true;
    BankAndTermsBoxes::CloseWhenEmpty(this, cmbBanken, cmbZB,
                                      LangText{"Sie haben keine Bank angelegt. Legen Sie bitte unter Extras-Stammdaten-Banken eine Bank "
                           "an!",
                           "Nessuna banca é stata inserita. Inserire per favore una banca in Extra-dati "
                           "principali-banche!"},
                                      LangText{"Sie haben keine Zahlungsbedingung angelegt. Legen Sie bitte unter "
                           "Extras-Stammdaten-Zahlungsbedingungen eine Zahlungsbedingung an!",
                           "Nessuna condizione di pagamento é stata inserita. Inserire per favore una condizione "
                           "di pagamento in Extra- dati principali- condizioni di pagamento!"});
}

// ESC gets here through close(), so that way out stores the window position as well.
void frmSchnellfakturItalien::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QDialog::closeEvent(event);
}

// Typing 1203 enables the original date and clearing the field disables it again. The run applies
// the same empty test to choose between rebuild and new invoice, so the two have to stay in step.
void frmSchnellfakturItalien::numberChanged() {
    const bool repeat = !txtRechNummer->text().isEmpty();
    lblOriginaldatum->setEnabled(repeat);
    dtpWiederholungsrechnungDatum->setEnabled(repeat);
}

void frmSchnellfakturItalien::press(const QString& key) {
    const QString upper = key.toUpper();
    if (upper == QLatin1String("ENTER"))
        StarteSchnellFakturierung();
    else if (upper == QLatin1String("ESC"))
        close();
}

// The progress texts are German and are left out when AktuelleSprache is 1. Status() then returns
// whatever the bar held before, so it cannot serve as a sign of success there; use the return
// value of the run.
void frmSchnellfakturItalien::status(const QString& text) {
    if (Globales::AktuelleSprache != 1)
        StatusBar1->showMessage(text);
}

QString frmSchnellfakturItalien::Status() const {
    return StatusBar1->currentMessage();
}

bool frmSchnellfakturItalien::StarteSchnellFakturierung() {
    // The question comes up only for a filled number. Any answer but Yes leaves before prices or
    // database are touched.
    if (!txtRechNummer->text().isEmpty() &&
        Globales::AskYesNo(QString::fromUtf8("Wenn die Rechnungsnummer ausgefüllt wurde, wird die alte Rechnung "
                                             "überschrieben. Wollen Sie das wirklich?")) != MsgResult::Yes)
        return false;
    Globales::MouseBusy();
    // The destructor ends the busy cursor on every return below, and also when an exception leaves
    // the method.
    struct NormalCursor {
        ~NormalCursor() { Globales::MouseNormal(); }
    } cursor;
    status(QStringLiteral("Starte Tarifberechnung"));
    {
        // The engine has its own block, so it is destroyed before the customer row is updated and
        // billing starts.
        clsTarifberechnung engine;
        // This connection only informs the user; whether the run stops is decided by lastOutcome
        // further down.
        connect(&engine, &clsTarifberechnung::TarifFehler, this,
                [](const AppError& error) { clsErrHandler::Report(error); });
        engine.KundeID(long(kundenId_));
        engine.NurDiesesJahr(true);
        engine.Jahr(jahr_);
        // The same value at both ends makes a range of one month: with monat_ 3 and jahr_ 2024
        // only March 2024 is priced.
        engine.MonatVon(monat_);
        engine.MonatBis(monat_);
        engine.Permanent(true);
        engine.VerwendeSoll(false);
        engine.UseGeselleAlways(false);
        engine.Geselle(long(geselle_));
        engine.Bundesland(long(bundesland_));
        engine.BerechneTarifFuerKunden(0, 0);
        // Billing a month whose pricing failed would invoice it incompletely.
        if (engine.lastOutcome() == TariffOutcome::Failed) {
            status(QStringLiteral("Tarifberechnung fehlgeschlagen - keine Fakturierung"));
            return false;
        }
        status(QStringLiteral("Tarifberechnung beendet"));
    }
    status(QStringLiteral("Tarifberechnung geschlossen"));
    try {
        clsDatabase db;
        status(QStringLiteral("Aktualisiere Kunden Verarbeitungskennzeichen"));
        // For customer 17 and March 2024 this sends UPDATE DS SET TarifBerJahr = 2024,
        // TarifBerMonat = 3 WHERE DS.ID = 17; and it has to stay behind the outcome test, or a
        // failed pricing would be recorded as done.
        db.GetConnection().Execute(QStringLiteral("UPDATE DS SET TarifBerJahr = ") + SqlValue::Whole(jahr_) +
                                   QStringLiteral(", TarifBerMonat = ") + SqlValue::Whole(monat_) +
                                   QStringLiteral(" WHERE DS.ID = ") + SqlValue::Whole(kundenId_) +
                                   QLatin1Char(';'));
        status(QStringLiteral("Kunden aktualisiert"));
    } catch (const AppError& error) {
        // A failed update ends the run here, so no invoice is made for a month that the customer
        // row does not show as priced.
        clsErrHandler::Report(error);
        return false;
    }
    // Without a billing step the run still counts as complete, since prices and month are stored.
    // journalnummerVerwendet_ is left alone because nothing was booked.
    if (!tariff::HasItalyBillingStep()) {
        status(QString::fromUtf8("Fakturierung noch nicht verfügbar"));
        Globales::ShowMessage(LangText{"Die Tarifberechnung wurde durchgeführt. Die Fakturierung ist in dieser "
                                       "Version noch nicht verfügbar.",
                                       "Il calcolo delle tariffe é stato eseguito. La fatturazione non è ancora "
                                       "disponibile in questa versione."}
                                  .text(),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        hasChanged_ = true;
        return true;
    }
    status(QStringLiteral("Starte Fakturierung"));
    // Designated initialisers must follow the declaration order of the fields. Equal KundeVon and
    // KundeBis restrict billing to one customer, and the year has to fit 16 bits, at most 32767.
    // The terms box counts only with Option2; otherwise -1 is passed and the customer's own terms
    // apply.
    const tariff::ItalyBillingOutcome outcome = tariff::RunItalyBillingStep(
        {.WiederholungsRechnung = !txtRechNummer->text().isEmpty(),
         .Rechnungsnummer = txtRechNummer->text(),
         .WiederholungsRechnungsDatum = dtpWiederholungsrechnungDatum->date(),
         .Jahr = qint16(jahr_),
         .AbrechnungszeitraumText = QString::number(monat_),
         .Journalnummer = qint32(journalnummer_),
         .KundeVon = kundenNr_,
         .KundeBis = kundenNr_,
         .BankNr = cmbBanken->currentData().toInt(),
         .Rechnungsdatum = dtpRechDatum->date(),
         .Zahlungsbedingung = Option2->isChecked() ? cmbZB->currentData().toInt() : -1});
    // These messages do not alter the result: the run still reaches its end and returns true.
    for (const QString& text : outcome.WiederholungsrechnungFehler)
        Globales::ShowMessage(text, MsgStyle::Information, QStringLiteral("Ruvol 7100"));
    // The flag is set but not cleared in this class, so after one booked invoice it stays true for
    // later runs of the same dialog.
    if (outcome.RechnungVerbucht)
        journalnummerVerwendet_ = true;
    status(QStringLiteral("Fertig!"));
    hasChanged_ = true;
    return true;
}
