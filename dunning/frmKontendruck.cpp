/*
 * Lets the user pick a period, a customer range, a bank, extra criteria, a print form, a content
 * and an order, and prints, exports or purges customer account sheets from that. The controls are
 * the only state of the selection: Choice() copies them into an AccountPrintChoice,
 * AccountPrintStatement turns that copy into SQL and report variables, and SelectionPrint or
 * AccountExport carries it out. The constructor builds the controls first, then loads stored
 * values into them, and only then adapts the dates and captions to the restored print form.
 * Settings are written back only by Speichern(); closing the window keeps just its position.
 */
#include "dunning/frmKontendruck.h"

#include "accounts/SelectionCriteria.h"
#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/settings/InformationOnce.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "dunning/AccountExport.h"
#include "dunning/LedgerPurge.h"
#include "reference/clsBanken.h"
#include "reports/clsLLVariablen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kAccountPrintHelpContext = 182;
// Shared by the period, the customer range and the bank box, so that their values lie under one
// section. Changing the text makes the window look for its saved values in another place.
const QString kAccountPrintSection = QStringLiteral("Controls\\KTDruck");

// The print forms, contents and orders by the index of their option.
constexpr int kKontenform = 0, kListenform = 1, kSaldenliste = 5, kListenformSumme = 13;
// The constants are indexes into optForm, and the three groups together use each index from 0 to
// 13 exactly once, which fills optForm[14]. A further option needs a larger array, and a button
// built in buildControls() before Choice() reads it.
constexpr int kRechnungen = 2, kZahlungen = 3, kAlles = 4, kBarzahlungen = 6, kNachlaesse = 7, kRfk = 11,
              kSofort = 12;
constexpr int kNachBetrag = 8, kNachName = 9, kNachNummer = 10;

// The options kept through clsOption, with their keys and defaults.
struct StoredAccountOption {
    // Index into optForm, not a position in the table.
    int index;
    const char* key;
    bool fallback;
};
// restoreOptions() reads this table and Speichern() writes it, so a new row is both loaded and
// saved. Within one frame the order counts when several rows read true: the later row wins,
// because checking a radio button clears the others beside it.
constexpr StoredAccountOption kStoredAccountOptions[] = {
    {kKontenform, "KD_Kontenform", false}, {kListenform, "KD_Listenform", true},
    {kRechnungen, "KD_Rechnungen", false}, {kZahlungen, "KD_Zahlungen", false},
    {kAlles, "KD_Alles", false},           {kBarzahlungen, "KD_Barzahlung", false},
};
// Check-box values as the settings keep them: 0 off, 1 on, 2 grey.
Qt::CheckState accountCheckState(int stored) {
    // A stored number other than 1 or 2 gives an unchecked box, so an unexpected value cannot
    // leave the box in an undefined state.
    return stored == 1 ? Qt::Checked : stored == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}
// Inverse of accountCheckState(): a box restored from 2 is saved as 2 again. The two functions
// must change together, or a setting would alter on each save and reopening.
int accountCheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Restoring and saving both use these two keys; they are kept apart from the table because check
// boxes have three states and radio buttons two.
const char* const kAddressKey = "OPML_KundenadresseDrucken";
const char* const kBankKey = "KDBank";

// Shown through QString::fromUtf8, so the umlauts come out right only while this source is stored
// as UTF-8.
const char* const kAccountPrintInformation =
    "In diesem Fenster drucken Sie die Kontenblätter der Kunden als Kontenform, Listenform, Summenliste oder "
    "Saldenliste für einen Kundennummern- und Buchungsdatumsbereich. Mit \"Export\" (F8) schreiben Sie "
    "dieselbe "
    "Auswahl in eine Textdatei, mit \"Konten löschen\" kürzen Sie die Kontenblätter bis zum Bis-Datum.\n\n"
    "Mit \"Speichern\" (F11) merkt sich das Fenster Zeitraum, Kundenbereich, Bank, Druckform und Druckinhalt "
    "für das nächste Öffnen.";

} // namespace

// The order of the steps matters: the controls must exist before anything is loaded into them, and
// the print form must be restored before the content frame and the date labels are set from it.
frmKontendruck::frmKontendruck(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKontendruck"));
    // ErsteAktivierung() reads this property back and passes it on to identify the information
    // text of this window.
    setProperty("Tag", QStringLiteral("Kontendruck"));
    buildControls();
    // A failure to read the banks is reported and the window still opens; the bank box may then be
    // empty, which the count check below allows for.
    try {
        clsBanken banks;
        banks.SetContainer(cmbBank);
        banks.FillContainer();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    if (cmbBank->count() > 0)
        cmbBank->setCurrentIndex(0);
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kAccountPrintHelpContext);
    // Runs after the bank box has been filled and set to its first entry, so that default cannot
    // overwrite anything restored here.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    restoreOptions();
    // restoreOptions() checks the buttons with setChecked(), which does not emit clicked(), so
    // druckformGewaehlt() has not run and its settings are made here. With nothing stored,
    // KD_Listenform falls back to true: button 1 is checked, takesContent is true, the from-date
    // is visible and the label reads "bis".
    const bool takesContent = optForm[kKontenform]->isChecked() || optForm[kListenform]->isChecked();
    fraDruckinhalt->setEnabled(takesContent);
    dtDatumVon->setVisible(takesContent);
    lblDatumBis->setText(takesContent ? QStringLiteral("&bis") : QStringLiteral("&per"));
    // Whatever period came back: every line up to today.
    dtDatumVon->setDate(QDate(1899, 12, 30));
    dtDatumBis->setDate(Clock::today());
    Globales::LocalizeControls(Globales::ControlsOf(this));
    setWindowTitle(LangText{"Kontendruck", "stampa conti"}.text());
    designer_ = new DesignerChord(*this);
    // handleKey() uses the controls and criteria_, so the key handler is installed only once all
    // of them exist.
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

// Defined here and not in the header because the header only forward-declares SelectionCriteria,
// and the unique_ptr needs the complete type to delete it.
frmKontendruck::~frmKontendruck() = default;

void frmKontendruck::buildControls() {
    auto* periodFrame = new QGroupBox(QStringLiteral("Zeitraum"), this);
    dtDatumVon = new DateInput(periodFrame);
    dtDatumVon->setObjectName(QStringLiteral("dtDatumVon"));
    dtDatumBis = new DateInput(periodFrame);
    dtDatumBis->setObjectName(QStringLiteral("dtDatumBis"));
    period_ = new SelectionPeriod(periodFrame, dtDatumVon, dtDatumBis,
                                  SelectionPeriod::Captions::AccountPrint, {0, 1, 2, 3, 6, 5, 4});
    // The lambda makes the value name from the number it is given: 3 becomes "optZeitraum3_1".
    // Another pattern would no longer match the values already saved.
    period_->BindToRegistry(kAccountPrintSection,
                            [](int i) { return QStringLiteral("optZeitraum%1_1").arg(i); });
    auto* periodLayout = new QGridLayout(periodFrame);
    // Counts on while the options are placed, each across all four columns, so afterwards it is
    // the first free row and takes the date labels and fields.
    int row = 0;
    for (QRadioButton* option : period_->options())
        periodLayout->addWidget(option, row++, 0, 1, 4);
    auto* lblDatumVon = new QLabel(QStringLiteral("&Buchungsdatum von"), periodFrame);
    lblDatumVon->setBuddy(dtDatumVon);
    lblDatumBis = new QLabel(QStringLiteral("&bis"), periodFrame);
    lblDatumBis->setObjectName(QStringLiteral("lblDatumBis"));
    lblDatumBis->setBuddy(dtDatumBis);
    periodLayout->addWidget(lblDatumVon, row, 0);
    periodLayout->addWidget(dtDatumVon, row, 1);
    periodLayout->addWidget(lblDatumBis, row, 2);
    periodLayout->addWidget(dtDatumBis, row, 3);
    // A to-date before the from-date would select nothing.
    DateInput::KeepOrdered(dtDatumVon, dtDatumBis);

    auto* customerFrame = new QGroupBox(QStringLiteral("Kunden"), this);
    // The range object creates its own fields and label; this method only puts them into the
    // layout.
    range_ = new SelectionCustomerRange(customerFrame);
    range_->BindToRegistry(kAccountPrintSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    auto* customerLayout = new QHBoxLayout(customerFrame);
    auto* lblKNRVon = new QLabel(QStringLiteral("Kundennummer &von"), customerFrame);
    lblKNRVon->setBuddy(range_->txtKNRVon);
    customerLayout->addWidget(lblKNRVon);
    customerLayout->addWidget(range_->txtKNRVon);
    customerLayout->addWidget(range_->lblBis);
    customerLayout->addWidget(range_->txtKNRBis);

    // Gives each group of options its own QGroupBox as parent. Radio buttons are exclusive among
    // those with the same parent, so one form, one content and one order can be checked side by
    // side, although all of them live in the single array optForm. Putting two groups into one
    // frame would let a content clear the print form.
    const auto optionFrame = [this](const char* title,
                                    std::initializer_list<std::pair<int, const char*>> options) {
        auto* frame = new QGroupBox(QString::fromUtf8(title), this);
        auto* layout = new QVBoxLayout(frame);
        for (const auto& [index, caption] : options) {
            optForm[index] = new QRadioButton(QString::fromUtf8(caption), frame);
            optForm[index]->setObjectName(QStringLiteral("optForm%1").arg(index));
            layout->addWidget(optForm[index]);
        }
        return frame;
    };
    auto* formFrame = optionFrame("Druckform", {{kKontenform, "&Kontenform"},
                                                {kListenform, "&Listenform"},
                                                {kSaldenliste, "&Saldenliste"},
                                                {kListenformSumme, "Listenform nur &Summe"}});
    fraDruckinhalt = optionFrame("Druckinhalt", {{kRechnungen, "nur &Rechnungen (alle)"},
                                                 {kZahlungen, "nur &Zahlungen (Bank)"},
                                                 {kAlles, "&Alles"},
                                                 {kBarzahlungen, "nur &Barzahlungen"},
                                                 {kNachlaesse, "nur &Nachlässe"},
                                                 {kRfk, "nur Rf&k-Rechnungen"},
                                                 {kSofort, "nur &Sofortfakturen"}});
    fraDruckinhalt->setObjectName(QStringLiteral("fraDruckinhalt"));
    auto* orderFrame = optionFrame("Sortierung", {{kNachNummer, "nach &Kundennummer"},
                                                  {kNachName, "nach Kunden&name"},
                                                  {kNachBetrag, "nach &Betrag"}});
    // Only the print forms are connected, as neither content nor order changes which controls
    // apply. The signal clicked() comes from the user, not from setChecked(), so code that checks
    // a form must adapt the other controls itself.
    for (int index : {kKontenform, kListenform, kSaldenliste, kListenformSumme})
        connect(optForm[index], &QRadioButton::clicked, this, [this] { druckformGewaehlt(); });

    auto* bankFrame = new QGroupBox(QStringLiteral("Bankselektion"), this);
    chkBank = new QCheckBox(QStringLiteral("nur eine Bank"), bankFrame);
    chkBank->setObjectName(QStringLiteral("chkBank"));
    cmbBank = new QComboBox(bankFrame);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    // The text becomes "RG;Controls\KTDruck;Bank", naming section and value in one property.
    cmbBank->setProperty("tag",
                         QString(QStringLiteral("RG;") + kAccountPrintSection + QStringLiteral(";Bank")));
    auto* bankLayout = new QVBoxLayout(bankFrame);
    bankLayout->addWidget(chkBank);
    bankLayout->addWidget(cmbBank);

    chkAdresseDrucken = new QCheckBox(QStringLiteral("Kunden&adresse drucken?"), this);
    chkAdresseDrucken->setObjectName(QStringLiteral("chkAdresseDrucken"));

    auto* criteriaFrame = new QGroupBox(QStringLiteral("Kriterien"), this);
    lstKrit = new QListWidget(criteriaFrame);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    (new QVBoxLayout(criteriaFrame))->addWidget(lstKrit);
    // The list must exist first, as the criteria object works on it. As a member, criteria_ is
    // destroyed before the QWidget base class deletes its child widgets, so the list outlives it.
    criteria_ = std::make_unique<SelectionCriteria>(lstKrit);
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });

    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(3); // three columns fit beside the docking panes
    columns->addWidget(periodFrame, 0, 0);
    columns->addWidget(customerFrame, 1, 0);
    columns->addWidget(bankFrame, 2, 0);
    columns->addWidget(chkAdresseDrucken, 3, 0);
    columns->addWidget(formFrame, 0, 1);
    // Spans two rows, since the seven contents need about the height of the print forms and the
    // orders together.
    columns->addWidget(fraDruckinhalt, 0, 2, 2, 1);
    columns->addWidget(orderFrame, 1, 1);
    columns->addWidget(criteriaFrame, 2, 1, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildToolbar());
    layout->addLayout(columns);
    layout->addStretch(1);
}

QWidget* frmKontendruck::buildToolbar() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDS"));
    // The string of each entry is the key under which button() finds its action. The deletion has
    // the key "F6" but an empty key sequence, and handleKey() has no case for it, so pressing F6
    // does not start a purge from here.
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kAccountPrintHelpContext); }),
         KeyButton("F4", "Drucken", [this] { Drucken(); }),
         ToolbarButton("F6", QStringLiteral("Konten löschen"), QKeySequence(), [this] { KontenLoeschen(); }),
         KeyButton("F8", "Export", [this] { Exportieren(); }),
         KeyButton("F11", "Speichern", [this] { Speichern(); }),
         KeyButton("F5", "Selektion", [this] { Kriterien(); }),
         KeyButton("ESC", "Abbrechen", [this] { close(); })});
    return toolbar;
}

bool frmKontendruck::handleKey(QKeyEvent& key) {
    // Only a key press classed as Plain is handled, so F4 in a combination does not start a print
    // here.
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F4:
        Drucken();
        return true;
    case Qt::Key_F5:
        Kriterien();
        return true;
    case Qt::Key_F8:
        Exportieren();
        return true;
    case Qt::Key_F11:
        Speichern();
        return true;
    default:
        return false;
    }
}

// All reads share one try block: the first AppError is reported and ends the restoring, and the
// controls not yet reached keep the state they had.
void frmKontendruck::restoreOptions() {
    try {
        clsOption options;
        chkAdresseDrucken->setCheckState(
            accountCheckState(options.CheckBoxRegistryValue(QLatin1String(kAddressKey), 1)));
        chkBank->setCheckState(accountCheckState(options.CheckBoxRegistryValue(QLatin1String(kBankKey), 0)));
        // A stored true checks the button, while a stored false leaves it alone and does not clear
        // it. If no row of the contents reads true, none is checked, and Drucken() later falls
        // back to "Alles".
        for (const StoredAccountOption& stored : kStoredAccountOptions)
            if (options.OptionBoxRegistryValue(QLatin1String(stored.key), stored.fallback))
                optForm[stored.index]->setChecked(true);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// By the time clicked() arrives the buttons already show the new form. Choosing the Saldenliste
// greys the content frame, hides the from-date and turns "bis" into "per"; each other form
// reverses this. Hiding and greying keep the values, so returning to a list form brings back the
// earlier content and from-date.
void frmKontendruck::druckformGewaehlt() {
    const bool takesContent = !optForm[kSaldenliste]->isChecked();
    fraDruckinhalt->setEnabled(takesContent);
    dtDatumVon->setVisible(takesContent);
    lblDatumBis->setText(takesContent ? QStringLiteral("&bis") : QStringLiteral("&per"));
}

// Returns a copy, so later changes to the controls do not affect a print or export already under
// way. Values of hidden or greyed controls are included: for a Saldenliste the from-date and the
// checked content are still passed on, and it is left to the statement to use them or not.
AccountPrintChoice frmKontendruck::Choice() const {
    using Form = AccountPrintChoice::Form;
    using Content = AccountPrintChoice::Content;
    using Order = AccountPrintChoice::Order;
    AccountPrintChoice choice;
    // The first chosen form in this order counts.
    choice.form = optForm[kKontenform]->isChecked()        ? Form::Kontenform
                  : optForm[kListenform]->isChecked()      ? Form::Listenform
                  : optForm[kListenformSumme]->isChecked() ? Form::ListenformSumme
                  : optForm[kSaldenliste]->isChecked()     ? Form::Saldenliste
                                                           : Form::None;
    // The seven contents share one frame, so at most one is checked and the order of this list
    // does not matter. With none checked, content keeps its initial value.
    const std::pair<int, Content> contents[] = {{kZahlungen, Content::Zahlungen},
                                                {kBarzahlungen, Content::Barzahlungen},
                                                {kNachlaesse, Content::Nachlaesse},
                                                {kRechnungen, Content::Rechnungen},
                                                {kRfk, Content::RfkRechnungen},
                                                {kSofort, Content::Sofortfakturen},
                                                {kAlles, Content::Alles}};
    for (const auto& [index, content] : contents)
        if (optForm[index]->isChecked())
            choice.content = content;
    choice.order = optForm[kNachBetrag]->isChecked()   ? Order::Betrag
                   : optForm[kNachName]->isChecked()   ? Order::Kundenname
                   : optForm[kNachNummer]->isChecked() ? Order::Kundennummer
                                                       : Order::None;
    choice.datumVon = dtDatumVon->date();
    choice.datumBis = dtDatumBis->date();
    choice.knrVon = range_->txtKNRVon->text();
    choice.knrBis = range_->txtKNRBis->text();
    choice.criteriaWhere = criteria_->WhereText();
    choice.criteriaTexts = criteria_->Texts();
    // In Qt isChecked() is also true for a partially checked box, so a grey box counts as on here,
    // although it is saved as 2 and not as 1.
    choice.nurEineBank = chkBank->isChecked();
    // Filled even when the restriction to one bank is off; nurEineBank says whether it counts.
    choice.bankText = cmbBank->currentText();
    choice.adresseDrucken = chkAdresseDrucken->isChecked();
    return choice;
}

void frmKontendruck::Drucken() {
    AccountPrintChoice choice = Choice();
    // The choice was copied before the button is checked, so both have to be set: the button to
    // show the user what is printed, and the copy because the statement is built from it.
    if (choice.content == AccountPrintChoice::Content::None) {
        optForm[kAlles]->setChecked(true);
        choice.content = AccountPrintChoice::Content::Alles;
    }
    const std::optional<AccountPrintPlan> plan = AccountPrintStatement::Print(choice);
    // Without a plan for this choice nothing is printed, and this method gives no message of its
    // own.
    if (!plan)
        return;
    // Handed to Print by address, so it must live until that call returns.
    clsLLVariablen variables;
    AccountPrintStatement::AddVariables(variables, choice);
    SelectionPrint::Print(
        {.formKey = plan->formKey, .sql = plan->sql, .dataset = plan->dataset, .variables = &variables},
        designer_);
}

void frmKontendruck::Exportieren() {
    // Unlike Drucken(), this does not replace a missing content; the choice goes to the statement
    // as the controls give it.
    const AccountPrintChoice choice = Choice();
    const std::optional<QString> sql = AccountPrintStatement::Export(choice);
    if (!sql) {
        Globales::ShowGermanMessage(
            QStringLiteral("Exportiert werden können die Kontenform, die Listenform und die "
                           "Saldenliste. Wählen Sie bitte eine dieser Druckformen."),
            MsgStyle::Information, QString());
        return;
    }
    // Decides both the proposed file name and the way the rows are written, so the two always
    // agree.
    const bool balances = choice.form == AccountPrintChoice::Form::Saldenliste;
    clsLLVariablen variables;
    AccountPrintStatement::AddVariables(variables, choice);
    const QString path = Interaction::current().saveFileName(QStringLiteral("Exportdatei festlegen"),
                                                             AccountExport::ProposedPath(balances),
                                                             QStringLiteral("Text (*.txt)"));
    // An empty path means that no file was chosen; the method ends before the cursor changes or a
    // database object is created.
    if (path.isEmpty())
        return;
    Globales::MouseBusy();
    // The AppError is caught here so that the busy cursor is reset after a failed export as well.
    try {
        clsDatabase db;
        AccountExport::Write(db.GetConnection(), *sql, variables, balances, path);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Globales::MouseNormal();
}

void frmKontendruck::KontenLoeschen() {
    // Only the to-date and the customer number range are passed on. The from-date, the bank, the
    // criteria, the content and the print form do not narrow the deletion, so it can reach more
    // lines than a print with the same settings shows.
    LedgerPurge::KontenLoeschen(dtDatumBis->date(), range_->KNRBereichSQL());
}

void frmKontendruck::Kriterien() {
    criteria_->Select();
}

// Uses two stores: the address and bank check boxes and the options in the table go through
// clsOption, the remaining saved controls through SaveControlsToRegistry. The constructor reads
// both, so a control moved from one to the other must move there as well.
void frmKontendruck::Speichern() {
    try {
        clsOption options;
        options.LetCheckBoxRegistryValue(accountCheckValue(chkAdresseDrucken), QLatin1String(kAddressKey));
        options.LetCheckBoxRegistryValue(accountCheckValue(chkBank), QLatin1String(kBankKey));
        for (const StoredAccountOption& stored : kStoredAccountOptions)
            options.LetOptionBoxRegistryValue(optForm[stored.index]->isChecked(), QLatin1String(stored.key));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    Globales::ShowGermanMessage(QStringLiteral("Die Einstellungen für den Kontendruck wurden gespeichert."),
                                MsgStyle::Information, QString());
}

void frmKontendruck::ErsteAktivierung() {
    if (informationHandled_)
        return;
    // Set before the text is shown, so a second call that arrives while it is open returns at
    // once. It is also set when the language rules the text out, so a later change of language
    // does not bring it up in this window.
    informationHandled_ = true;
    if (Globales::AktuelleSprache == 1)
        return;
    Globales::ShowInformationOnce(property("Tag").toString(), QString::fromUtf8(kAccountPrintInformation));
}

// A show event can come more than once in the life of a window. The zero timer waits until control
// is back in the event loop, and passing this as context drops the call if the window is destroyed
// before then. Should two calls be queued, the flag in ErsteAktivierung() stops the second.
void frmKontendruck::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the window stands on the screen.
    if (!informationHandled_)
        QTimer::singleShot(0, this, [this] { ErsteAktivierung(); });
}

// Escape and the toolbar button arrive here too, through close(). The selection is not saved, so
// changes made since the last Speichern() are lost without a question.
void frmKontendruck::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
