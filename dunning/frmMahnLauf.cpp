/*
 * Gathers the choices for a dunning run, hands them to DunningRun as one request and reports the
 * outcome. MahnlaufStarten checks the dates and calls MahnlaufDurchfuehren, which locks the
 * window, runs with progress as the callback and copies the results into done_, failures_ and
 * stopped_; runReport reads those members, so it has to come after the run. The run works in the
 * window's own thread, and progress lets events through, so key, button and close handlers can be
 * entered while a run is still on the call stack. running_ tells these handlers that a run is
 * under way, and cancel_ carries their wish to stop back to it.
 */
#include "dunning/frmMahnLauf.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "dunning/frmInkassomeldung.h"
#include "reference/clsBanken.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Tags and the customer range row both place their saved values under this section, so a new text
// here would no longer find values stored under the old one.
const QString kRunSection = QStringLiteral("Controls\\Mahnlauf");
const QString kRunTitle = QStringLiteral("Ruvol 7100");
constexpr int kRunHelpTopic = 183;
// The window repaints and answers its cancel button this often during a run.
constexpr qint64 kRunEventIntervalMs = 25;

const LangText kRunNoBank{"Sie müssen vor dem Durchführen des Mahnlaufs mindestens eine Bank angelegt haben!",
                          nullptr};
const LangText kRunNone{
    "Es gab keine Kunden mit Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig "
    "waren/sind.",
    "Non c'erano clienti con partite aperte, che scadeveno nel periodo indicato da lei."};
// Has no Italian text, so runReport uses it only when the language is not 1; in Italian a single
// customer is told with the two "many" texts below.
const LangText kRunOne{
    "Es gab einen Kunden mit Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig "
    "waren/sind.",
    nullptr};
const LangText kRunManyStart{"Es gab ", "C'erano "};
const LangText kRunManyEnd{
    " Kunden mit Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig waren/sind.",
    " clienti con partite aperte, che scadeveno nel periodo indicato da lei."};

// Joins the parts with semicolons: runTag("AbMahnstufe", "0") gives
// "RG;Controls\Mahnlauf;AbMahnstufe;0". The key is read as UTF-8 because one of the keys,
// "MahnstufeErhöhen", has an umlaut; the fallback is read as Latin-1 and must stay within it.
QString runTag(const char* key, const char* fallback) {
    return QStringLiteral("RG;") + kRunSection + QLatin1Char(';') + QString::fromUtf8(key) +
           QLatin1Char(';') + QString::fromLatin1(fallback);
}

// The one flag sets both the starting tick and the fallback in the tag, so a box looks the same
// whether or not a saved value exists for it.
QCheckBox* runCheckBox(QWidget* parent, const char* name, const char* caption, const char* key, bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    box->setProperty("tag", runTag(key, on ? "1" : "0"));
    return box;
}

// An empty date is switched off because Auswahl passes both dates straight on as the limits of the
// due period.
DateInput* runDateField(QWidget* parent, const char* name) {
    auto* date = new DateInput(parent);
    date->setObjectName(QString::fromLatin1(name));
    date->setAllowEmpty(false);
    return date;
}

} // namespace

frmMahnLauf::frmMahnLauf(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmMahnLauf"), LangText{"Mahnungen erstellen", "sollecito"}.text(),
                        kRunHelpTopic, parent) {
    // Esc has two meanings: during a run it only asks for a stop, otherwise it closes the window.
    // The conditional casts close() to void because both branches must have the same type.
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ENTER", "Mahnlauf durchführen", [this] { MahnlaufStarten(); }},
                {"ESC", "Abbrechen", [this] { running_ ? Abbrechen() : void(close()); }},
                {"F8", "&Inkassomeldung", [this] { Inkassomeldung(); }},
                {"F5", "Erweiterte Selektion",
                 [this] {
                     // Inkassomeldung and MahnlaufStarten test running_ themselves; Kriterien is
                     // called directly, so its test stands here.
                     if (!running_)
                         Kriterien();
                 }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F5"), QStringLiteral("F8"), QStringLiteral("F11")});
    Globales::RestoreWindowPos(this);
    buildControls();

    // The bank list has to be filled before it is counted below. hasBanks_ then decides whether
    // the window stays open, and MahnlaufDurchfuehren refuses to start without it.
    clsBanken banks;
    banks.SetContainer(cmbBank);
    banks.FillContainer();
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    hasBanks_ = cmbBank->count() > 0;
    if (!hasBanks_) {
        Globales::ShowMessage(kRunNoBank.text(), MsgStyle::Information, kRunTitle);
        // The close is queued because the constructor is still at work; it takes effect once the
        // event loop is back in control and the window is complete.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Auswahl takes the bank from the current entry, so one is selected from the start.
    cmbBank->setCurrentIndex(0);
    // Set after the saved values are loaded, so the period ends today whenever the window opens.
    dtDatumBis->setDate(Clock::today());
    Globales::LocalizeControls(findChildren<QWidget*>());
}

frmMahnLauf::~frmMahnLauf() = default;

// Creates the widgets that the constructor then fills, loads and translates, so it has to run
// before those steps. Object names and tags are set here because the loading and saving helpers
// work on the controls as a whole.
void frmMahnLauf::buildControls() {
    auto* selection = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(selection);
    cmbBank = new QComboBox(selection);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    form->addRow(QStringLiteral("&Bank"), cmbBank);
    dtDatumVon = runDateField(selection, "dtDatumVon");
    // The same day as the fallback in the tag on the next line; the two should be changed
    // together.
    dtDatumVon->setDate(QDate(1980, 1, 1));
    dtDatumVon->setProperty("tag", runTag("DatumVon", "01.01.1980"));
    dtDatumBis = runDateField(selection, "dtDatumBis");
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDatumVon);
    dates->addWidget(new QLabel(QStringLiteral("bis"), selection));
    dates->addWidget(dtDatumBis);
    form->addRow(QStringLiteral("&Datum von"), dates);
    form->addRow(QStringLiteral("&Kundennummer von"),
                 customerRangeRow(kRunSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionsLayout = new QGridLayout(options);
    chkAbMahnstufe =
        runCheckBox(options, "chkAbMahnstufe", "Nur OPs ab Mahnstufe mahnen:", "AbMahnstufe", false);
    txtAbMahnstufe = new QLineEdit(QStringLiteral("1"), options);
    txtAbMahnstufe->setObjectName(QStringLiteral("txtAbMahnstufe"));
    txtAbMahnstufe->setMaximumWidth(60);
    chkDatumLetzteMahnung =
        runCheckBox(options, "chkDatumLetzteMahnung", "\"Datum der letzten Mahnung\" beim Kunden vermerken",
                    "DatumLetzteMahnung", true);
    chkMahnstufe = runCheckBox(options, "chkMahnstufe", "Mahnstufe erhöhen", "MahnstufeErhöhen", true);
    optionsLayout->addWidget(chkAbMahnstufe, 0, 0);
    optionsLayout->addWidget(txtAbMahnstufe, 0, 1);
    optionsLayout->addWidget(chkDatumLetzteMahnung, 1, 0, 1, 2);
    optionsLayout->addWidget(chkMahnstufe, 2, 0, 1, 2);
    // levelValid turns the validator's answer round and this callback turns it back, so LeaveCheck
    // gets the validator's own result, true for a text that is refused.
    auto* leave = new LeaveCheck(this, [this](QLineEdit&) { return !levelValid(); });
    leave->watch(txtAbMahnstufe);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    fraFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    auto* progressLayout = new QHBoxLayout(fraFortschritt);
    pbFortschritt = new QProgressBar(fraFortschritt);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    lblFortschritt = new QLabel(fraFortschritt);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), fraFortschritt);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { Abbrechen(); });
    progressLayout->addWidget(pbFortschritt, 1);
    progressLayout->addWidget(lblFortschritt);
    progressLayout->addWidget(cmdAbbrechen);
    // Greyed out until setRunning opens it, so the cancel button can be clicked only while there
    // is a run to stop.
    fraFortschritt->setEnabled(false);

    mainLayout()->addWidget(selection);
    mainLayout()->addWidget(options);
    mainLayout()->addWidget(criteria, 1);
    mainLayout()->addWidget(fraFortschritt);
}

// Accepts whole numbers from 0 to 99 and no empty field. The validator answers true when it
// refuses the text, hence the negation.
bool frmMahnLauf::levelValid() {
    LineEditBox box(*txtAbMahnstufe);
    return !Globales::ValidateIntegerField(
        box, {.allowEmpty = false, .min = 0.0, .max = 99.0, .pattern = QStringLiteral("0")});
}

// Reads every control once into a request of its own. It is built before the run starts, so later
// changes in the window do not reach a run in progress.
DunningRun::Request frmMahnLauf::Auswahl() const {
    DunningRun::Request request{.BankID = cmbBank->currentData().toInt(),
                                .DatumVon = dtDatumVon->date(),
                                .DatumBis = dtDatumBis->date()};
    DunningRules& rules = request.rules;
    rules.customers = DunningRun::KundennummerBedingung(txtKNRVon->text(), txtKNRBis->text());
    // Each fragment is put between " AND " and a blank, so it cannot run into its neighbour: "A"
    // and "B" append " AND A  AND B ".
    for (const QString& fragment : KriterienBedingungen())
        rules.customers += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    // Without the tick, fromLevel keeps the value the request starts with. toInt gives 0 for a
    // text that is no number, so MahnlaufDurchfuehren checks the field with levelValid first.
    if (chkAbMahnstufe->isChecked())
        rules.fromLevel = txtAbMahnstufe->text().trimmed().toInt();
    rules.raiseLevels = chkMahnstufe->isChecked();
    rules.stampLastDunning = chkDatumLetzteMahnung->isChecked();
    // Comes from the program's options, not from a control in this window, and is read again for
    // each request.
    rules.reconcileFirst = clsOption().OptionBoxRegistryValue(QStringLiteral("KTOPMahnlauf"), true);
    return request;
}

// Called back by the run with the customers done and their total; returning false asks the run to
// stop.
bool frmMahnLauf::progress(int done, int total) {
    pbFortschritt->setMaximum(total);
    pbFortschritt->setValue(done);
    lblFortschritt->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    // Events are let through on the very first call, when the timer has not started, then once 25
    // ms have passed, and at the end so the full bar is painted. With calls 10, 20 and 30 ms after
    // the last pass, only the third processes events.
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= kRunEventIntervalMs || done == total) {
        QCoreApplication::processEvents();
        sinceEvents_.restart();
    }
    // Read after the events, so a click handled in this very call already stops the run.
    return !cancel_;
}

// Called at both ends of a run. Clearing cancel_ each time keeps an Esc pressed in one run from
// stopping the next.
void frmMahnLauf::setRunning(bool running) {
    running_ = running;
    cancel_ = false;
    // Esc is missing from this list on purpose: it has to stay usable as the way to stop.
    for (const char* key : {"ENTER", "F5", "F8", "F11"})
        if (QAction* action = button(QString::fromLatin1(key)))
            action->setEnabled(!running);
    fraFortschritt->setEnabled(running);
    lstKrit->setEnabled(!running);
}

int frmMahnLauf::MahnlaufDurchfuehren() {
    // running_ keeps a second run from starting out of the events that progress processes. The
    // level matters only while its box is ticked, so a bad text in an unused field does not block
    // the run.
    if (running_ || !hasBanks_ || (chkAbMahnstufe->isChecked() && !levelValid()))
        return 0;
    setRunning(true);
    // The guards restore the window however the function is left, by return or by exception. They
    // act in reverse order: the mouse pointer first, then the controls.
    const auto done = qScopeGuard([this] { setRunning(false); });
    pbFortschritt->setValue(0);
    lblFortschritt->clear();
    Globales::MouseBusy();
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    clsDatabase db;
    // The journal page belongs to the window and is only lent to the run, so it outlives this
    // object and is there for the next run.
    DunningRun run(db, page_);
    const int letters =
        run.MahnlaufDurchfuehren(Auswahl(), [this](int n, int total) { return progress(n, total); });
    // Copied because run ends with this function, while runReport needs the results afterwards.
    done_ = run.Done();
    failures_ = run.Failures();
    stopped_ = run.Stopped();
    return letters;
}

// Three letters give "Es gab 3 Kunden mit ..."; one letter has its own German sentence, and none
// has a sentence in both languages.
QString frmMahnLauf::runReport(int letters) const {
    const QString headline = letters == 0 ? kRunNone.text()
                             : letters == 1 && Globales::AktuelleSprache != 1
                                 ? kRunOne.text()
                                 : kRunManyStart.text() + QString::number(letters) + kRunManyEnd.text();
    RunReport report({"Mahnlauf", "Esecuzione solleciti"});
    for (auto level = done_.lettersByLevel.cbegin(); level != done_.lettersByLevel.cend(); ++level)
        report.Line(LangText{"Mahnungen der Stufe %1: %2", "Solleciti del livello %1: %2"}
                        .text()
                        .arg(level.key())
                        .arg(level.value()));
    if (letters > 0)
        report.Count({"Offene Posten um eine Mahnstufe erhöht", "Partite aperte alzate di un livello"},
                     done_.raisedItems);
    const QString currency = clsFS().Waehrung() == 0 ? QStringLiteral("ATS") : QStringLiteral("EUR");
    // Fees and interest are reported as a pair: if either is not zero, both go into the report.
    // The amounts not booked form a second pair with its own test, so a run can show both pairs.
    if (!done_.feesBooked.isZero() || !done_.interestBooked.isZero()) {
        report.Amount({"Mahnspesen gebucht", "Spese di sollecito registrate"}, done_.feesBooked, currency);
        report.Amount({"Verzugszinsen gebucht", "Interessi di mora registrati"}, done_.interestBooked,
                      currency);
    }
    if (!done_.feesNotBooked.isZero() || !done_.interestNotBooked.isZero()) {
        report.Amount({"Mahnspesen auf den Mahnungen, nicht gebucht", "Spese di sollecito nei solleciti, non "
                                                                      "registrate"},
                      done_.feesNotBooked, currency);
        report.Amount({"Verzugszinsen auf den Mahnungen, nicht gebucht",
                       "Interessi di mora nei solleciti, non "
                       "registrati"},
                      done_.interestNotBooked, currency);
    }
    if (failures_ > 0)
        report.Count({"Kunden wegen eines Fehlers nicht gemahnt", "Clienti non sollecitati per un errore"},
                     failures_);
    if (stopped_)
        report.Line(LangText{"Der Mahnlauf wurde abgebrochen; die übrigen Kunden wurden nicht gemahnt.",
                             "L'esecuzione è stata interrotta; gli altri clienti non sono stati sollecitati."}
                        .text());
    if (letters > 0)
        report.Line(LangText{"Gedruckt werden die Mahnungen unter 'Buchhaltung' - 'Ausgabe Mahnungen'.",
                             "I solleciti si stampano in 'Buchhaltung' - 'Ausgabe Mahnungen'."}
                        .text());
    return report.Text(headline);
}

void frmMahnLauf::MahnlaufStarten() {
    // A typed text that is no date runs nothing.
    if (running_ || !dtDatumVon->acceptInput() || !dtDatumBis->acceptInput())
        return;
    const int letters = MahnlaufDurchfuehren();
    Globales::ShowMessage(runReport(letters), MsgStyle::Information, kRunTitle);
}

void frmMahnLauf::Inkassomeldung() {
    if (running_)
        return;
    // The report window lives on the stack, so it must be finished with when runModal returns.
    frmInkassomeldung report(this);
    Interaction::current().runModal(report);
}

void frmMahnLauf::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

void frmMahnLauf::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter together with Shift, Ctrl or Alt is not taken as a start and goes on to the base
    // class.
    if (enter && event->modifiers() == Qt::NoModifier) {
        press(QStringLiteral("ENTER"));
        return;
    }
    ServiceToolWindow::keyPressEvent(event);
}

void frmMahnLauf::closeEvent(QCloseEvent* event) {
    // A run stops after its current customer first (Esc or the cancel button).
    if (running_) {
        // The close request came in through progress, so the run is still on the call stack here.
        // The request is dropped, not postponed: the window has to be closed again once the run
        // has ended.
        Abbrechen();
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}
