/*
 * Gathers the entries for a billing run, checks them, and hands them to a clsFakturierung object
 * that counts the customers or bills them. Counting and billing both fill that object through
 * handOver, so they work on the same selection. A start passes the date and bonus checks, the
 * journal number, the backup question and an optional ledger step before the run itself. The
 * journal number and the backup answer are kept in the window and serve later starts. During a run
 * the progress handlers process pending events, so busy_ has to keep a second start, a count or a
 * close from cutting in.
 */
#include "billing/frmFakturierung.h"

#include "billing/BillingFirm.h"
#include "billing/clsFakturierung.h"
#include "core/base/LangText.h"
#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/tools/Schnellsicherung.h"
#include "core/ui/Interaction.h"
#include "core/ui/DateInput.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/ValueReading.h"
#include "core/util/clsMousepointer.h"
#include "ledger/LedgerReconciliation.h"
#include "reference/clsBanken.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Forms the middle part of the registry tags and is also passed to the customer range row. Under a
// changed section, settings stored so far would no longer be found.
const QString kSection = QStringLiteral("Controls\\Fakturierung");
const QString kBillingTitle = QStringLiteral("Ruvol 7100");
constexpr int kBillingHelpTopic = 103;

// Selects the widget in createControl. Check also changes the layout: the box carries its own
// text, so buildControls gives it no separate label.
enum class BillingFieldKind { Year, Date, Text, Combo, Check };

// The window's plain fields: name, label, kind and registry tag (section
// "Controls\Fakturierung"; none for the values that start afresh).
struct ControlSpec {
    // Becomes the object name, by which buildControls looks the widget up again. A name changed
    // here alone leaves the matching member null.
    const char* name;
    const char* label; // UTF-8
    BillingFieldKind kind;
    // Without a key the control gets no tag, so it is neither loaded from nor saved to the
    // registry.
    const char* key;
    // Serves twice: as the first text of a text field and as the last part of the tag.
    const char* fallback;
};

// The order of the entries is the order of the rows in the form.
const ControlSpec kControls[] = {
    {"dtpJahr", "Fakturieren für &Jahr", BillingFieldKind::Year, nullptr, nullptr},
    {"cmbBanken", "&Bank", BillingFieldKind::Combo, "Bank", nullptr},
    {"dtpRechnungsdatum", "&Rechnungsdatum", BillingFieldKind::Date, nullptr, nullptr},
    {"dtpRueckstand", "R&ückstand berücksichtigen bis", BillingFieldKind::Date, nullptr, nullptr},
    {"txtBonus", "Bonus", BillingFieldKind::Text, "Bonus", "0"},
    {"txtZusatz1", "Zusatztext Zeile &1", BillingFieldKind::Text, "Zusatzzeile1", nullptr},
    {"txtZusatz2", "Zusatztext Zeile &2", BillingFieldKind::Text, "Zusatzzeile2", nullptr},
    {"cmbTextierung", "&Textierung", BillingFieldKind::Combo, "Textierung", nullptr},
    {"cmbDruckTermin", "Termine der &Leistungen", BillingFieldKind::Combo, "Termine", nullptr},
    {"chkHauptUeberpruefung", "&Hauptüberprüfungs- gebühr ausweisen?", BillingFieldKind::Check, nullptr,
     nullptr},
};

// The code travels as item data of the combo box, so what the run receives depends neither on the
// position in the list nor on the language.
struct CodeItem {
    LangText text;
    int code;
};

// The texting list has no third entry in Italian: the tariff text cannot be
// chosen there.
const CodeItem kTextierung[] = {
    {{"B -Bauartentext", "tipo di costruzione"}, 0},
    {{"P -Preislistentext", "listino prezzi"}, 1},
    {{"T -Tariftext", nullptr}, 2},
};
// fill() takes arrays of exactly three entries; a fourth one needs a change to its signature too.
const CodeItem kDruckTermin[] = {
    {{"N - Nicht berücksichtigen", "0 - non stampare"}, 0},
    {{"j -Berücksichtigen", "1 - stampare"}, 1},
    {{"M - Nur Monat der Leistung", "2 - stampare mese"}, 2},
};

const LangText kBackupQuestion{
    "Sie sollten vor dem Fakturieren eine Sicherung durchführen. Um eine Schnellsicherung durchzuführen "
    "beantworten Sie diese Frage bitte mit 'Ja'. Wenn Sie keine Sicherung durchführen wollen (Achtung: Damit "
    "handeln Sie fahrlässig!) oder gerade eben schon eine Sicherung gemacht haben beantorten Sie die Frage mit "
    "'Nein'. Wenn Sie nicht fortfahren wollen und selbst eine andere Sicherung durchführen wollen, wählen Sie "
    "bitte 'Abbrechen'.",
    "Prima di fare il fatturazione dovrebbe salvare i dati. Per fare una copia dei dati risponda di 'sí' a questa "
    "domanda. Se non vuole salvare i dati (ATTENZIONE: Lei agisce in modo irresponsabile) oppure ha appena salvato "
    "i dati risponda di 'no' a questa domanda. Se non voule continuare e voule fare un' altra copia scelga "
    "'annulla'."};
const LangText kNoBank{"Sie haben noch keine Banken angelegt! Legen Sie zuerst eine Bank (unter "
                       "Extras-Stammdaten-Banken) an!",
                       "Nessuna banca é stata ancora inserita! Inserire prima una banca (in Extra- dati "
                       "principali-banche)!"};
const LangText kFinished{"Die Fakturierung wurde fertiggestellt!", "La fatturazione é stata terminata!"};
const LangText kLastCustomer{"Letzter bearbeiteter Kunde: ", "ultimo cliente: "};

// Returns a widget owned by parent. The caller still has to place it in a layout.
QWidget* createControl(const ControlSpec& spec, QWidget* parent) {
    QWidget* control = nullptr;
    switch (spec.kind) {
    case BillingFieldKind::Year: {
        // The editor shows just the year but holds a full date; handOver reads the year alone.
        auto* year = new TypedDateEdit(parent);
        year->setDisplayFormat(QStringLiteral("yyyy"));
        control = year;
        break;
    }
    case BillingFieldKind::Date: {
        auto* date = new DateInput(parent);
        // An empty date is not accepted, since both date fields feed a value the run needs.
        date->setAllowEmpty(false);
        control = date;
        break;
    }
    case BillingFieldKind::Text:
        control = new QLineEdit(spec.fallback ? QString::fromUtf8(spec.fallback) : QString(), parent);
        break;
    case BillingFieldKind::Combo:
        control = new QComboBox(parent);
        break;
    case BillingFieldKind::Check:
        control = new QCheckBox(QString::fromUtf8(spec.label), parent);
        break;
    }
    control->setObjectName(QString::fromLatin1(spec.name));
    // For the bonus this gives "RG;Controls\Fakturierung;Bonus;0", for the bank, which has no
    // fallback, "RG;Controls\Fakturierung;Bank".
    if (spec.key)
        control->setProperty("tag", QString(QStringLiteral("RG;") + kSection + QLatin1Char(';') +
                                            QString::fromLatin1(spec.key) +
                                            (spec.fallback ? QLatin1Char(';') + QString::fromUtf8(spec.fallback)
                                                           : QString())));
    return control;
}

// In Italian (language 1) an entry without Italian text is left out, so the texting list then
// holds two entries with the codes 0 and 1. The list is emptied first and ends on its first entry.
void fill(QComboBox* combo, const CodeItem (&items)[3]) {
    combo->clear();
    for (const CodeItem& item : items)
        if (item.text.it || Globales::AktuelleSprache != 1)
            combo->addItem(item.text.text(), item.code);
    combo->setCurrentIndex(0);
}

// With nothing selected (index -1) the first entry is chosen, and the combo box shows that choice
// as well. An empty list yields 0, because the missing item data converts to 0.
int selectedCode(QComboBox* combo) {
    if (combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
    return combo->currentData().toInt();
}

} // namespace

frmFakturierung::frmFakturierung(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmFakturierung"),
                        Globales::AktuelleSprache == 1 ? QStringLiteral("fatturazione")
                                                       : QStringLiteral("Fakturierung"),
                        kBillingHelpTopic, parent) {
    addToolbar({{"ENTER", "Fakturierung starten", [this] { FakturierungStarten(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F5", "Selektionskriterien", [this] { KriterienWaehlen(); }},
                {"F7", "Anzahl der Kunden für Fakturierung ermitteln", [this] { KundenZaehlen(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F5"), QStringLiteral("F7"), QStringLiteral("F11")});
    Globales::RestoreWindowPos(this);
    buildControls();

    const clsFS firm;
    // Day and month are mere filler, as the field displays and hands over just the year.
    dtpJahr->setDate(QDate(firm.Abrechnungsjahr(), 1, 1));
    dtpRechnungsdatum->setDate(Clock::today());
    // With 14 days set for the firm, a window opened on 20 March proposes 6 March.
    dtpRueckstand->setDate(Clock::today().addDays(-firm.RueckstandTage()));
    // The box belongs to one value of Bundesland; handOver ignores it while it is hidden.
    chkHauptUeberpruefung->setVisible(firm.Bundesland() == 6);
    chkHauptUeberpruefung->setChecked(false);

    clsBanken banks;
    banks.SetContainer(cmbBanken);
    banks.FillContainer();
    hasBanks_ = cmbBanken->count() > 0;
    if (!hasBanks_) {
        Globales::ShowMessage(kNoBank.text(), MsgStyle::Information, kBillingTitle);
        // The close is queued because the constructor is still running; it takes effect once
        // control is back in the event loop. The return leaves the code lists unfilled and the
        // saved settings unread.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    cmbBanken->setCurrentIndex(0);
    // The word in brackets comes from an option; with the default the label reads "Bonus
    // (Skonto)".
    lblBonus->setText(QStringLiteral("Bonus (") +
                      clsOption().TextBoxRegistryValue(QStringLiteral("TextSkonto"), QStringLiteral("Skonto")) +
                      QLatin1Char(')'));
    // Must come before the settings are loaded: fill() empties the lists and selects the first
    // entry, which would throw away a restored choice.
    fillCodeLists();
    Globales::LoadControlsFromRegistry(boundControls());
    Globales::LocalizeControls(findChildren<QWidget*>());
}

frmFakturierung::~frmFakturierung() = default;

// Creates the widgets and sets the public pointers; the constructor uses these right afterwards,
// so this has to run before any value is set.
void frmFakturierung::buildControls() {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer &von"), customerRangeRow(kSection, QStringLiteral("KundeVon"),
                                                                        QStringLiteral("KundeBis")));
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    for (const ControlSpec& spec : kControls) {
        QWidget* control = createControl(spec, this);
        if (spec.kind == BillingFieldKind::Check) {
            form->addRow(control);
        } else {
            auto* label = new QLabel(QString::fromUtf8(spec.label), this);
            label->setBuddy(control);
            form->addRow(label, control);
            if (QLatin1String(spec.name) == QLatin1String("txtBonus"))
                lblBonus = label;
        }
    }
    // findChild matches type and object name and returns null when either differs, so these lines
    // must stay in step with the kControls table.
    dtpJahr = findChild<QDateEdit*>(QStringLiteral("dtpJahr"));
    cmbBanken = findChild<QComboBox*>(QStringLiteral("cmbBanken"));
    dtpRechnungsdatum = findChild<DateInput*>(QStringLiteral("dtpRechnungsdatum"));
    dtpRueckstand = findChild<DateInput*>(QStringLiteral("dtpRueckstand"));
    txtBonus = findChild<QLineEdit*>(QStringLiteral("txtBonus"));
    txtZusatz1 = findChild<QLineEdit*>(QStringLiteral("txtZusatz1"));
    txtZusatz2 = findChild<QLineEdit*>(QStringLiteral("txtZusatz2"));
    cmbTextierung = findChild<QComboBox*>(QStringLiteral("cmbTextierung"));
    cmbDruckTermin = findChild<QComboBox*>(QStringLiteral("cmbDruckTermin"));
    chkHauptUeberpruefung = findChild<QCheckBox*>(QStringLiteral("chkHauptUeberpruefung"));

    auto* period = new QGroupBox(QStringLiteral("Abrechnungs&zeitraum"), this);
    auto* periodLayout = new QHBoxLayout(period);
    // Both buttons share the group box as parent, which makes them exclude each other.
    optVKZKunde = new QRadioButton(QStringLiteral("laut Verarbeitungskennzeichen des Kunden"), period);
    optVKZOder = new QRadioButton(QStringLiteral("oder"), period);
    txtVKZ = new QLineEdit(period);
    optVKZKunde->setObjectName(QStringLiteral("optVKZKunde"));
    optVKZOder->setObjectName(QStringLiteral("optVKZOder"));
    txtVKZ->setObjectName(QStringLiteral("txtVKZ"));
    // The period text is tagged, the two radio buttons are not: the text can come back from the
    // registry while the choice is set to the customer's own code below.
    txtVKZ->setProperty("tag", QString(QStringLiteral("RG;") + kSection + QStringLiteral(";Abrechnungszeitraum")));
    optVKZKunde->setChecked(true);
    periodLayout->addWidget(optVKZKunde);
    periodLayout->addWidget(optVKZOder);
    periodLayout->addWidget(txtVKZ);

    fraFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    auto* progress = new QGridLayout(fraFortschritt);
    pbFaktura = new QProgressBar(fraFortschritt);
    // Matches the percentage that BearbeiteProzent delivers, which is written to the bar
    // unchanged.
    pbFaktura->setRange(0, 100);
    pbFaktura->setValue(0);
    Label3 = new QLabel(QStringLiteral("Bearbeite..."), fraFortschritt);
    Label4 = new QLabel(QStringLiteral("Kunde von..."), fraFortschritt);
    Label5 = new QLabel(QStringLiteral("...bis Kunde"), fraFortschritt);
    Label6 = new QLabel(QStringLiteral("%"), fraFortschritt);
    progress->addWidget(Label3, 0, 0, 1, 3);
    progress->addWidget(Label4, 1, 0);
    progress->addWidget(Label5, 1, 1);
    progress->addWidget(Label6, 1, 2);
    progress->addWidget(pbFaktura, 2, 0, 1, 3);
    fraFortschritt->setEnabled(false);

    mainLayout()->addLayout(form);
    mainLayout()->addWidget(criteria);
    mainLayout()->addWidget(period);
    mainLayout()->addWidget(fraFortschritt);
}

void frmFakturierung::fillCodeLists() {
    fill(cmbTextierung, kTextierung);
    fill(cmbDruckTermin, kDruckTermin);
}

// Searches the widget tree on every call, so it must run after buildControls to find anything.
QList<QWidget*> frmFakturierung::boundControls() const {
    QList<QWidget*> bound;
    for (QWidget* control : findChildren<QWidget*>())
        if (control->property("tag").toString().startsWith(QLatin1String("RG;")))
            bound << control;
    return bound;
}

void frmFakturierung::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(boundControls());
}

// The criteria stay fixed while a run or a count is under way, even if this is called by a way
// other than the F5 button.
void frmFakturierung::KriterienWaehlen() {
    if (busy_)
        return;
    Kriterien();
}

// Copies the present entries into the run, so later edits in the fields do not reach it. A count
// passes 0 as journal number, a start passes the drawn one. The main inspection percentage is not
// set here; the start adds it itself.
void frmFakturierung::handOver(clsFakturierung& run, qint32 journalnummer) {
    run.Jahr(qint16(dtpJahr->date().year()));
    run.KundeVon(txtKNRVon->text());
    run.KundeBis(txtKNRBis->text());
    run.BankNr(cmbBanken->currentData().toInt());
    // The short code is the first two characters of the displayed bank entry: "AB Beispiel" gives
    // "AB". The display text of the list therefore has to begin with the code.
    run.BankKuerzel(cmbBanken->currentText().left(2));
    run.Rechnungsdatum(dtpRechnungsdatum->date());
    run.Journalnummer(journalnummer);
    run.RueckstandDatum(dtpRueckstand->date());
    // A refused bonus falls back to 0. This matters for the count, which does not check the bonus;
    // a start has turned such an entry away before it gets here.
    run.BonusProzent(TypedSingle(bonusPercent().value.value_or(0.0)));
    run.AbrechnungszeitraumLtVKZ(optVKZKunde->isChecked());
    run.AbrechnungszeitraumText(txtVKZ->text());
    run.Zusatztext1(txtZusatz1->text());
    run.Zusatztext2(txtZusatz2->text());
    run.Textierung(qint16(selectedCode(cmbTextierung)));
    run.Termine(qint16(selectedCode(cmbDruckTermin)));
    // isHidden asks about the box itself. isVisible would also be false while the whole window is
    // not shown, and a ticked box would then be lost.
    run.Hauptueberpruefung(!chkHauptUeberpruefung->isHidden() && chkHauptUeberpruefung->isChecked());
    run.ColWhere(KriterienBedingungen());
}

// An empty field means 0 percent and is no error. Otherwise the entry must lie between 0 and 100
// with two decimals; 120, for example, yields no value but a refusal text, which the start shows
// to the user.
TypedAmount::Reading frmFakturierung::bonusPercent() const {
    if (txtBonus->text().trimmed().isEmpty())
        return {0.0, QString()};
    return TypedAmount::Read(txtBonus->text(),
                             {.name = QStringLiteral("Bonus"), .decimals = 2, .min = 0, .max = 100});
}

// Locks the actions that could disturb a run, together with the criteria list. Help (F1) and
// saving the settings (F11) stay available. The flag itself is what the methods and closeEvent
// check, as a disabled button does not stop a direct call.
void frmFakturierung::setBusy(bool busy) {
    busy_ = busy;
    for (const char* key : {"ENTER", "ESC", "F5", "F7"})
        if (QAction* action = button(QString::fromLatin1(key)))
            action->setEnabled(!busy);
    lstKrit->setEnabled(!busy);
}

// Fills a run object but does not start it, so no journal number is drawn and no backup question
// appears.
void frmFakturierung::KundenZaehlen() {
    if (busy_)
        return;
    setBusy(true);
    clsMousepointer pointer;
    pointer.Hourglass();
    clsFakturierung run;
    handOver(run, 0);
    // Two separate counts make up the figure: 120 customers and 3 from the second count are
    // reported as 123.
    const long anzahl = run.AnzahlKunden() + run.AnzahlKundenGrossrechnung();
    // Pointer and buttons are restored before the message opens, so the user does not answer it
    // under an hourglass.
    pointer.Normal();
    setBusy(false);
    const QString text = anzahl == 0
                             ? QStringLiteral("Es konnten keine Kunden gefunden werden, die Ihrer Selektion entsprechen")
                             : QStringLiteral("Es konnten ") + QString::number(anzahl) +
                                   QStringLiteral(" Kunden gefunden werden, die Ihrer Selektion entsprechen");
    Globales::ShowGermanMessage(text, MsgStyle::Information | MsgStyle::OKCancel, kBillingTitle);
}

bool frmFakturierung::journalNumberForStart() {
    // One journal page per invoice date and window: a later start with the
    // same date books onto it.
    const QDate datum = dtpRechnungsdatum->date();
    // Just the date of the last draw is compared. Two starts dated 1 March share a number, a start
    // dated 2 March draws the next one, and going back to 1 March draws again.
    if (lastStartDate_.isValid() && datum == lastStartDate_)
        return true;
    clsFS firm;
    const clsFS::DrawnNumber number = firm.IncrementJournalNummer();
    // On a failed draw the remembered number and date stay as they were, so the next start tries
    // again.
    if (!number)
        return false;
    journalNummer_ = *number;
    lastStartDate_ = datum;
    return true;
}

// Returns true when billing may go on. "Yes" counts once the quick backup has succeeded, "No"
// counts at once; anything else stops the start. Just a positive outcome is remembered, so after a
// cancel or a failed backup the next start asks again.
bool frmFakturierung::backupAnswered() {
    if (backupAnswered_)
        return true;
    const int answer = Globales::ShowMessage(kBackupQuestion.text(), MsgStyle::YesNoCancel | MsgStyle::Question, kBillingTitle);
    if (answer == MsgResult::Yes) {
        if (!Globales::Schnellsicherung())
            return false;
    } else if (answer != MsgResult::No) {
        return false;
    }
    backupAnswered_ = true;
    return true;
}

// Must be called before the run starts, or its first signals are missed. Each handler processes
// pending events so that the labels and the bar repaint while the run holds the thread. Clicks and
// keys get through at the same moment, so busy_ has to be set by then. The connections end with
// the run object.
void frmFakturierung::connectProgress(clsFakturierung& run) {
    connect(&run, &clsFakturierung::VorbereitungAufFakturierung, this, [this](const QString& status) {
        Label3->setText(status);
        QCoreApplication::processEvents();
    });
    connect(&run, &clsFakturierung::BearbeiteKunde, this, [this](const QString& knr, const QString& name) {
        Label3->setText(kLastCustomer.text() + knr + QStringLiteral("  ") + name);
        QCoreApplication::processEvents();
    });
    connect(&run, &clsFakturierung::BearbeiteProzent, this, [this](qint16 prozent) {
        pbFaktura->setValue(prozent);
        Label6->setText(QString::number(prozent) + QLatin1Char('%'));
        QCoreApplication::processEvents();
    });
}

// The checks that need no stored data come first, so a bad entry leaves no trace. From the journal
// number on, each step may end the start by returning early.
void frmFakturierung::FakturierungStarten() {
    if (busy_)
        return;
    // A typed date that is no date starts nothing (and draws no number).
    for (DateInput* date : {dtpRechnungsdatum, dtpRueckstand})
        if (!date->acceptInput())
            return;
    // A bonus that cannot be meant is refused before anything is billed.
    if (const TypedAmount::Reading bonus = bonusPercent(); !bonus.value) {
        Globales::ShowMessage(bonus.refusal, MsgStyle::Exclamation, kBillingTitle);
        txtBonus->setFocus();
        return;
    }
    setBusy(true);
    // Releases the window on every way out below, the early returns included. It fires when the
    // method ends, so the window is still busy while the closing message is built and shown.
    const auto done = qScopeGuard([this] { setBusy(false); });
    // A number drawn here survives a cancelled backup question: the next start with the same
    // invoice date takes it over instead of drawing another.
    if (!journalNumberForStart())
        return;
    // Stays 0 when the field is missing, null or not readable as a number; billing goes on in that
    // case.
    double hauptgebuehr = 0;
    {
        const clsFS firm;
        if (const std::optional<Field> field = firm.FeldByName(QStringLiteral("Hauptgebuehr"));
            field && !field->Value.isNull())
            hauptgebuehr = Globales::ReadNumber(field->Value).value_or(0.0);
    }
    if (!backupAnswered())
        return;
    // On unless the option switches it off. It comes after the backup question, so a quick backup
    // chosen there is taken before this step.
    if (clsOption().OptionBoxRegistryValue(QStringLiteral("KTOPFakturierung"), true))
        Globales::KTOPDifferenzAusgleichen(true);

    clsFakturierung run;
    clsMousepointer pointer;
    pointer.Hourglass();
    handOver(run, journalNummer_);
    run.HauptueberpruefungProzent(hauptgebuehr);
    connectProgress(run);
    fraFortschritt->setEnabled(true);
    // Clears what an earlier run left in the progress box; the two customer labels show the chosen
    // range, not the customer being worked on.
    Label3->clear();
    Label4->setText(txtKNRVon->text());
    Label5->setText(txtKNRBis->text());
    Label6->setText(QStringLiteral("0"));
    QCoreApplication::processEvents();

    // Returns when the run has ended, so the summary can be read directly below. The progress
    // handlers are called from inside this line.
    run.StarteFakturierung(false);

    fraFortschritt->setEnabled(false);
    Label4->setText(txtKNRVon->text());
    Label5->setText(txtKNRBis->text());
    pointer.Normal();
    if (!run.Summary().NichtBegonnen)
        Report(run.Summary()).Show(kFinished.text(), kBillingTitle);
    else
        Globales::ShowMessage(kFinished.text(), MsgStyle::Information, kBillingTitle);
}

// Works from the summary alone and touches no window state, so it can be used without an open
// window.
RunReport frmFakturierung::Report(const clsFakturierung::RunSummary& summary) {
    RunReport report({"Fakturierung", "Fatturazione"});
    if (summary.Abgebrochen)
        report.Line(LangText{"Die Fakturierung wurde abgebrochen.", "La fatturazione è stata interrotta."}.text());
    report.Count({"Ausgewählte Kunden", "Clienti selezionati"}, summary.Kunden);
    report.Count({"Rechnungen geschrieben und gebucht", "Fatture scritte e registrate"}, summary.Rechnungen);
    report.Numbers({"Rechnungsnummern", "Numeri di fattura"}, summary.NummerVon, summary.NummerBis);
    // Without an invoice there is no total, and the line is left out instead of showing zero.
    if (summary.Rechnungen > 0)
        report.Amount({"Summe brutto", "Totale lordo"}, summary.Brutto);
    // Both languages use the placeholders in the same order, so one chain of arg calls fits both.
    // With 4, 2 and 1 the text names 4 not due, 2 without services and 1 below the minimum amount.
    const QString skipped = LangText{"%1 nicht fällig (Tarifberechnung nicht weiter als die letzte Fakturierung), "
                                     "%2 ohne berechnete, noch nicht fakturierte Leistungen, %3 unter dem "
                                     "Bagatellbetrag",
                                     "%1 non dovuti (calcolo tariffe non oltre l'ultima fatturazione), %2 senza "
                                     "prestazioni calcolate e non fatturate, %3 sotto l'importo minimo"}
                                .text()
                                .arg(summary.NichtFaellig)
                                .arg(summary.OhneLeistungen)
                                .arg(summary.Entfallen);
    // Shown as soon as one of the three counts is above zero; the other two then appear as 0.
    if (summary.NichtFaellig + summary.OhneLeistungen + summary.Entfallen > 0)
        report.Line(LangText{"Ohne Rechnung: ", "Senza fattura: "}.text() + skipped);
    if (summary.Fehler)
        report.Line(LangText{"Ein Fehler hat die Fakturierung beendet; die Kunden davor sind fakturiert.",
                             "Un errore ha terminato la fatturazione; i clienti precedenti sono fatturati."}
                        .text());
    // Speaks of nothing to do just when the run ended by itself. After an error or a cancel, zero
    // invoices have another reason, which the lines above already give. An empty selection and
    // customers without open services get different texts.
    if (summary.Rechnungen == 0 && !summary.Fehler && !summary.Abgebrochen)
        report.NothingToDo(summary.Kunden == 0
                               ? LangText{"Die Auswahl enthält keinen Kunden.",
                                          "La selezione non contiene alcun cliente."}
                                     .text()
                               : LangText{"Keiner der ausgewählten Kunden hat etwas zu fakturieren.",
                                          "Nessuno dei clienti selezionati ha qualcosa da fatturare."}
                                     .text());
    return report;
}

// Return takes the way of the toolbar's ENTER entry instead of calling the start directly;
// FakturierungStarten checks busy_ again in any case.
void frmFakturierung::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        press(QStringLiteral("ENTER"));
        return;
    }
    ServiceToolWindow::keyPressEvent(event);
}

void frmFakturierung::closeEvent(QCloseEvent* event) {
    // A run or a count finishes first; each customer commits on its own.
    if (busy_) {
        // A close request can arrive in the middle of a run, because the progress handlers process
        // events. Accepting it could take away the window whose labels those handlers still write
        // to.
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}
