/*
 * Handles the flat rates of a range of customers in one run: it prices them for a year, prints
 * their contracts if wanted and books the totals as annual flat rates if wanted. The constructor
 * builds the option frames and loads their stored state; Ausgeben reads the controls and drives a
 * FlatRateBatch through pricing, printing and booking in that order. batch_ points to that batch
 * during the run and is null otherwise, which is how the cancel button, closeEvent and a second
 * start recognise a run in progress.
 */
#include "tariff/frmPauschalvertragDruck.h"

#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/Format.h"
#include "tariff/FlatRateBatch.h"
#include "tariff/FlatRateContractPrint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kBatchSettings = QStringLiteral("Controls\\PauvertrDruck");

// Creates a radio button whose tag ties it to a stored setting. Option13, for example, gets
// "RG;Controls\PauvertrDruck;NichtRunden;-1", that is section, key and default, with -1 for
// checked. Radio buttons with the same parent exclude each other, so the frame forms the group,
// and each group needs exactly one button with fallback true.
QRadioButton* batchOption(QWidget* frame, QLayout* layout, const char* name, LangText text, const char* key,
                          bool fallback) {
    auto* button = new QRadioButton(text.text(), frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", QStringLiteral("RG;%1;%2;%3")
                                   .arg(kBatchSettings, QString::fromLatin1(key),
                                        fallback ? QStringLiteral("-1") : QStringLiteral("0")));
    button->setChecked(fallback);
    layout->addWidget(button);
    return button;
}

} // namespace

frmPauschalvertragDruck::frmPauschalvertragDruck(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmPauschalvertragDruck"),
                        LangText{"Pauschalvertrag Berechnung/Druck", "contratto forfettario"}.text(), 180,
                        parent) {
    addToolbar(
        {{"ENTER", "Ausgeben/Berechnen", [this] { Ausgeben(); }, "Stampare/Calcolare"},
         {"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
         {"F5", "Erweiterte Selektion", [this] { Kriterien(); }, "Selezione estesa"},
         {"ESC", "Abbrechen", [this] { close(); }, "Annulla"},
         {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }, "Salvare impostazioni"}});
    setPlainKeys({QStringLiteral("F5"), QStringLiteral("F11")});

    auto* year = new QGroupBox(LangText{"Für das Jahr", "Per l'anno"}.text(), this);
    txtJahr = new QLineEdit(year);
    txtJahr->setObjectName(QStringLiteral("txtJahr"));
    // The validator restricts typing but lets unfinished input such as 19 stand in the field, so
    // Ausgeben checks the range again.
    txtJahr->setValidator(new QIntValidator(1900, 2999, txtJahr));
    txtJahr->setProperty("tag", QStringLiteral("RG;%1;Jahr;").arg(kBatchSettings));
    (new QFormLayout(year))->addRow(LangText{"&Jahr", "&Anno"}.text(), txtJahr);

    auto* customers = new QGroupBox(LangText{"Kundenauswahl", "Selezione clienti"}.text(), this);
    auto* customerForm = new QFormLayout(customers);
    // the caption above the range keeps the three columns of frames narrow
    // enough to sit beside the docking panes at 1024x768
    customerForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    customerForm->addRow(
        LangText{"Kundennummer &von", "Numero cliente &da"}.text(),
        customerRangeRow(kBatchSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));

    auto* rounding = new QGroupBox(LangText{"Runden", "Arrotondare"}.text(), this);
    auto* roundingLayout = new QVBoxLayout(rounding);
    Option13 = batchOption(rounding, roundingLayout, "Option13",
                           {"Nicht &runden (142,57)", "&Non arrotondare (142,57)"}, "NichtRunden", true);
    Option6 = batchOption(rounding, roundingLayout, "Option6", {"0,1 (143,30)"}, "Runden01", false);
    Option7 = batchOption(rounding, roundingLayout, "Option7", {"0,5 (143,50)"}, "Runden05", false);
    Option10 = batchOption(rounding, roundingLayout, "Option10", {"&1 (143,00)"}, "Runden1", false);
    Option12 = batchOption(rounding, roundingLayout, "Option12", {"&5 (145,00)"}, "Runden5", false);
    Option11 = batchOption(rounding, roundingLayout, "Option11", {"1&0 (150,00)"}, "Runden10", false);

    auto* total = new QGroupBox(LangText{"Endbetrag ", "Importo finale "}.text(), this);
    auto* totalLayout = new QVBoxLayout(total);
    Option9 = batchOption(total, totalLayout, "Option9", {"&Endbetrag speichern", "&Salvare importo finale"},
                          "EndbetragSpeichern", true);
    Option8 = batchOption(total, totalLayout, "Option8",
                          {"Endbetrag &nicht speichern", "Non sal&vare importo finale"},
                          "EndbetragNichtSpeichern", false);

    auto* output = new QGroupBox(LangText{"Ausgabe auf", "Stampa su"}.text(), this);
    auto* outputLayout = new QVBoxLayout(output);
    Option3 = batchOption(output, outputLayout, "Option3", {"Bild&schirm", "Sc&hermo"}, "Bildschirm", true);
    Option4 = batchOption(output, outputLayout, "Option4", {"&Drucker", "Stam&pante"}, "Drucker", false);
    Option5 = batchOption(output, outputLayout, "Option5", {"&Keine Ausgabe", "Nessuna &uscita"},
                          "KeineAusgabe", false);

    auto* texts = new QGroupBox(LangText{"Textierung", "Testi"}.text(), this);
    auto* textLayout = new QVBoxLayout(texts);
    Option2 =
        batchOption(texts, textLayout, "Option2", {"&Preislistentexte verwenden", "Usare testi del &listino"},
                    "Preislistentext", false);
    Option1 = batchOption(texts, textLayout, "Option1", {"&Bauartentexte verwenden", "Usare testi dei &tipi"},
                          "Bauartentext", true);
    chkProzente = new QCheckBox(LangText{"% &ausweisen?", "Indicare &%?"}.text(), texts);
    chkProzente->setObjectName(QStringLiteral("chkProzente"));
    chkProzente->setProperty("tag", QStringLiteral("RG;%1;ProzenteAusweisen;0").arg(kBatchSettings));
    textLayout->addWidget(chkProzente);
    // The box is created for every firm and merely hidden outside Bundesland 8, so the pointer is
    // valid in either case.
    chkProzente->setVisible(clsFS().Bundesland() == 8);

    auto* criteria = new QGroupBox(LangText{"Kriterien", "Criteri"}.text(), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    frmFortschritt = new QGroupBox(LangText{"Fortschritt", "Avanzamento"}.text(), this);
    frmFortschritt->setObjectName(QStringLiteral("frmFortschritt"));
    pbFortschritt = new QProgressBar(frmFortschritt);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    pbFortschritt->setRange(0, 100);
    lblFortschritt =
        new QLabel(LangText{"Bearbeite Kunde...", "Elaborazione cliente..."}.text(), frmFortschritt);
    lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    cmdAbbrechen = new QPushButton(LangText{"Abbrechen", "Annulla"}.text(), frmFortschritt);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    // The null check covers clicks outside a run. Cancel only asks the batch to stop; Ausgeben
    // learns of it through pricing.Abgebrochen.
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        if (batch_)
            batch_->Cancel();
    });
    auto* progressLayout = new QGridLayout(frmFortschritt);
    progressLayout->addWidget(lblFortschritt, 0, 0, 1, 2);
    progressLayout->addWidget(pbFortschritt, 1, 0);
    progressLayout->addWidget(cmdAbbrechen, 1, 1);
    // Ausgeben enables the frame for the length of a run; until then the cancel button inside it
    // is locked too.
    frmFortschritt->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(year, 0, 0);
    grid->addWidget(customers, 1, 0);
    grid->addWidget(criteria, 2, 0, 2, 1);
    grid->addWidget(rounding, 0, 1, 2, 1);
    grid->addWidget(total, 2, 1);
    grid->addWidget(output, 0, 2);
    grid->addWidget(texts, 1, 2, 2, 1);
    mainLayout()->addLayout(grid);
    mainLayout()->addWidget(frmFortschritt);

    Globales::RestoreWindowPos(this);
    // Has to follow the creation of the controls, since it works on those found in the window at
    // this moment.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Placed after the load so that the firm's billing year replaces a stored one.
    txtJahr->setText(QString::number(clsFS().Abrechnungsjahr()));
    enableDesignerChord();
}

frmPauschalvertragDruck::~frmPauschalvertragDruck() = default;

void frmPauschalvertragDruck::closeEvent(QCloseEvent* event) {
    // The batch is a local object of Ausgeben, which is still on the call stack, so the window
    // must not go away beneath it. The close request therefore becomes a cancel request, and the
    // user has to close again once the run has ended.
    if (batch_) {
        batch_->Cancel(); // ends after the current customer; the window stays
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}

void frmPauschalvertragDruck::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

int frmPauschalvertragDruck::roundingStep() const {
    // The steps are in cents: the 0,5 option gives 50 and the 10 option 1000. FunktionVerbuchen in
    // frmPauschalvertrag takes currency units instead, so the two kinds of value must not be
    // mixed. Option13 is not listed and falls through to 0, meaning no rounding.
    const QList<std::pair<QRadioButton*, int>> steps{{Option6, 10}, {Option7, 50}, {Option10, 100},
                                                     {Option12, 500}, {Option11, 1000}};
    for (const auto& [button, step] : steps)
        if (button->isChecked())
            return step;
    return 0;
}

Cents frmPauschalvertragDruck::Ausgeben() {
    // Keeps a second start from replacing batch_ while the first run is still using it.
    if (batch_)
        return {};
    bool isNumber = false;
    const int jahr = txtJahr->text().toInt(&isNumber);
    if (!isNumber || jahr < 1900 || jahr > 2999) {
        Globales::ShowMessage(QStringLiteral("Bitte geben Sie ein Jahr zwischen 1900 und 2999 ein."),
                              MsgStyle::Information, QString());
        return {};
    }
    // Built once and used for pricing, printing and booking, so the three steps address the same
    // customers even if the fields change in between.
    const QString selection = FlatRateBatch::Selection(txtKNRVon->text(), txtKNRBis->text(), KriterienBedingungen());
    frmFortschritt->setEnabled(true);
    lblFortschritt->clear();
    pbFortschritt->setValue(0);
    clsDatabase db;
    FlatRateBatch batch(db);
    // batch_ points to a local variable and must be null again before the method returns. Each
    // exit below calls finish for this; a new return path has to do the same.
    batch_ = &batch;
    connect(&batch, &FlatRateBatch::Kunde, this, [this](int n, int m, const QString& text) {
        lblFortschritt->setText(LangText{"Berechne Tarif für Kunde ", "Calcolo tariffa per cliente "}.text() +
                                text);
        // Counts only the customers before n as done: n = 3 of m = 8 gives 2 * 100 / 8 = 25, and
        // the first customer shows 0. The bar reaches 100 after Price has returned. std::max
        // prevents a division by zero.
        pbFortschritt->setValue((n - 1) * 100 / std::max(m, 1));
    });
    const auto finish = [this] {
        batch_ = nullptr;
        frmFortschritt->setEnabled(false);
    };
    FlatRateBatch::Pricing pricing;
    try {
        pricing = batch.Price(selection, jahr);
    } catch (const AppError& error) {
        // A pricing error that gets this far ends the run before anything is printed or booked;
        // errors of single customers come back in pricing.Fehler instead.
        clsErrHandler::Report(error);
        finish();
        return {};
    }
    pbFortschritt->setValue(100);
    // A cancelled pricing skips both printing and booking, so the customers already priced are not
    // booked on their own. finish runs before the message, so the window is no longer in a run
    // while the box is open.
    if (pricing.Abgebrochen) {
        finish();
        Globales::ShowMessage(QStringLiteral("Abgebrochen: es wurde nichts gedruckt und nichts verbucht."),
                              MsgStyle::Information, QString());
        return {};
    }
    if (!Option5->isChecked()) {
        lblFortschritt->setText(LangText{"Starte Druck ...", "Avvio stampa ..."}.text());
        // Read before and cleared after the print, so an armed chord serves this one print only.
        const bool design = designer()->Armed();
        // Prints the same selection with the fixed months 1 to 12, whereas frmPauschalvertrag
        // passes the months chosen by the user.
        FlatRateContractPrint::Print(FlatRateBatch::PrintStatement(selection),
                                     {.Preislistentext = Option1->isChecked(),
                                      .MonatVon = 1,
                                      .MonatBis = 12,
                                      .Jahr = txtJahr->text()},
                                     design);
        if (design)
            designer()->Disarm();
    }
    Cents booked;
    if (Option9->isChecked()) {
        lblFortschritt->setText(
            LangText{"Verbuche Jahrespauschalen", "Registrazione forfait annuali"}.text());
        const std::optional<Field> rounding = clsFS().FeldByName(QStringLiteral("Code_Runden"));
        const int codeRunden = rounding && !rounding->Value.isNull() ? rounding->Value.toInt() : 0;
        // The failed customers are handed over so that their old flat rate stays as it is, which
        // the closing message tells the user. A booking without a result counts as zero.
        booked = batch.VerbucheJahrespauschalen(selection, roundingStep(), codeRunden, pricing.Fehlgeschlagen)
                     .value_or(Cents());
    }
    finish();
    QString summary;
    // The two parts are independent: the sum appears only if it is not zero, the error list only
    // if there are entries, with a blank line between them. With neither, the run ends without a
    // message.
    if (!booked.isZero())
        summary = QStringLiteral("Die Jahrespauschale wurde bei den gewählten Kunden verbucht. Die Summe aller "
                                 "verbuchten Jahrespauschalen beträgt ") +
                  Globales::Format(booked.toDouble(), QStringLiteral("0.00"));
    if (!pricing.Fehler.isEmpty())
        summary += (summary.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) +
                   QStringLiteral("Nicht berechnet (Fehler), Jahrespauschale unverändert:\r\n") +
                   pricing.Fehler.join(QStringLiteral("\r\n"));
    if (!summary.isEmpty())
        Globales::ShowGermanMessage(summary, MsgStyle::Information, QString());
    // Zero is also what the early exits and a run with Option8 return, so a caller cannot take it
    // as a sign of an error.
    return booked;
}
