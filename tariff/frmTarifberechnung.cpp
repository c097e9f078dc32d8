/*
 * Shows the settings of a tariff run, starts the run and reports its outcome. A key or button
 * passes through press() to command(), which opens the criteria, counts the matching customers or
 * enters calculate(). There the run has to pass the settings check, the backup question and a
 * customer count before the controls are locked and TariffRun starts. While it works, its signals
 * move the label and the bar in this window, and its result then goes to report(), which builds
 * the closing text. The window keeps no copy of its settings: count(), calculate() and report()
 * read them from the controls and from the chosen criteria when they are called.
 */
#include "tariff/frmTarifberechnung.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "reference/clsGS.h"
#include "tariff/RunWindowParts.h"
#include "tariff/TariffRun.h"
#include "tariff/TariffSettingsCheck.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kHelpTopic = 101;
// These words are values as well as captions: an untouched range hands them to TariffRun as KNRVon
// and KNRBis, just as a typed number would be. That is why they are plain strings and do not
// change with the language as the LangText captions do.
const QString kFirst = QStringLiteral("[Erster]");
const QString kLast = QStringLiteral("[Letzter]");

void inform(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, QString());
}

const LangText kNoCustomer{
    "Sie haben keine Kunden mit Detailabrechnung, die mit Ihrer Selektion übereinstimmen! "
    "Die Tarifberechnung wurde NICHT durchgeführt!",
    "Non esiste alcun cliente con conteggi dettagliati che corrisponde a quanto "
    "selezionato! Non é stato possibile procedere al calcolo delle tariffe!"};

// The name stands once bare, as the title of the report, and once with its article, for the
// refusal text about missing settings.
const LangText kRunName{"Tarifberechnung", "Calcolo delle tariffe"};
const LangText kTheRun{"Die Tarifberechnung", "Il calcolo delle tariffe"};

} // namespace

// Each control gets a Qt parent, so the window deletes them all and the destructor has nothing to
// do. The object names repeat the member names, which lets a control be found by name from
// outside.
frmTarifberechnung::frmTarifberechnung(QWidget* parent) : CustomerRunWindow(parent) {
    setObjectName(QStringLiteral("frmTarifberechnung"));
    const QString state = clsFS().BundeslandString();
    setWindowTitle(LangText{"Tarifberechnung - ", "calcolo tariffe - "}.text() + state);
    Globales::SetHelpTopic(this, kHelpTopic);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The actions are kept by key because enableCommands() looks them up again under the same
    // words, "ENTER", "F5" and "F7". A key renamed here must be renamed there and in command()
    // too.
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"ENTER", "Tarifberechnung starten"},
                                        {"F1", "Hilfe"},
                                        {"F5", "Kriterien"},
                                        {"F7", "Kunden zählen"},
                                        {"ESC", "Schließen"}},
                                       [this](const QString& key) { press(key); });

    auto* frame = new QGroupBox(LangText{"Tarifberechnung", "calcolo tariffe"}.text(), this);
    auto* criteria = new QGroupBox(LangText{"Kriterien", "criteri"}.text(), frame);
    lstKrit = new QListWidget(criteria);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    // A double click takes the same way through press() as the F5 key, so the criteria dialog has
    // a single way in.
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { press(QStringLiteral("F5")); });
    (new QVBoxLayout(criteria))->addWidget(lstKrit);

    auto* journeymen = new QGroupBox(LangText{"Gesellenzuordnung", "assegnazione operaio"}.text(), frame);
    Check1 = new QCheckBox(LangText{"Wenn vorhanden, Gesellen aus Kundenstamm verwenden",
                                    "Se disponibile, usare l'operaio dell'anagrafica clienti"}
                               .text(),
                           journeymen);
    Check1->setObjectName(QStringLiteral("Check1"));
    cmbGeselle = new QComboBox(journeymen);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    auto* journeymenLayout = new QGridLayout(journeymen);
    journeymenLayout->addWidget(Check1, 0, 0, 1, 2);
    journeymenLayout->addWidget(new QLabel(LangText{"Geselle", "operaio"}.text(), journeymen), 1, 0);
    journeymenLayout->addWidget(cmbGeselle, 1, 1);

    auto* period = new QGroupBox(LangText{"Zeitraum", "periodo"}.text(), frame);
    const QDate today = Clock::today();
    // The field shows year and month alone, so its hidden day is set to the first: opened on 17
    // May, it starts with 1 May. calculate() passes the whole date on as BisMonat, day included.
    dtpDatum = new TypedDateEdit(QDate(today.year(), today.month(), 1), period);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setDisplayFormat(QStringLiteral("yyyy/MM"));
    auto* periodLayout = new QHBoxLayout(period);
    auto* untilLabel = new QLabel(LangText{"Bis Jahr/&Monat", "fino anno/&mese"}.text(), period);
    // The letter marked with & in the caption moves the focus only through this buddy; without it
    // the label would have nothing to activate.
    untilLabel->setBuddy(dtpDatum);
    periodLayout->addWidget(untilLabel);
    periodLayout->addWidget(dtpDatum);

    auto* customers = new QGroupBox(LangText{"Kunden", "clienti"}.text(), frame);
    txtKNRVon = new QLineEdit(kFirst, customers);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    txtKNRBis = new QLineEdit(kLast, customers);
    txtKNRBis->setObjectName(QStringLiteral("txtKNRBis"));
    Globales::AddCustomerNumberPicker(txtKNRVon);
    Globales::AddCustomerNumberPicker(txtKNRBis);
    // A click on "bis" copies the range start into the range end.
    auto* bis = new QLabel(QStringLiteral("<a href=\"bis\">") + LangText{"bis", "fino"}.text() +
                               QStringLiteral("</a>"),
                           customers);
    bis->setObjectName(QStringLiteral("Label2"));
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* customerLayout = new QHBoxLayout(customers);
    auto* fromLabel = new QLabel(LangText{"Kundennummer &von", "codice cliente &da"}.text(), customers);
    fromLabel->setBuddy(txtKNRVon);
    customerLayout->addWidget(fromLabel);
    customerLayout->addWidget(txtKNRVon);
    customerLayout->addWidget(bis);
    customerLayout->addWidget(txtKNRBis);

    auto* frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(criteria, 0, 0, 2, 1);
    frameLayout->addWidget(journeymen, 0, 1);
    frameLayout->addWidget(period, 1, 1);
    frameLayout->addWidget(customers, 2, 0, 1, 2);

    auto* progress = RunWindowParts::ProgressFrame(this, ProgressBar1, lblFortschritt);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(frame);
    layout->addWidget(progress);
    layout->addStretch();

    // The list object is needed just for the filling and ends with the constructor. The entries
    // stay in the combo box, and calculate() takes the journeyman's number from the data of the
    // current one.
    clsGS journeymenList;
    journeymenList.SetContainer(cmbGeselle);
    journeymenList.FillContainer();
}

frmTarifberechnung::~frmTarifberechnung() = default;

// Called with the key words given to the toolbar. ESC has no branch here, so by itself this method
// neither stops a run nor closes the window, and an unknown key is ignored.
void frmTarifberechnung::command(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("F5"))
        Globales::SelectCriteria(fragments_, texts_, lstKrit);
    else if (key == QLatin1String("F7"))
        count();
    else if (key == QLatin1String("ENTER"))
        calculate();
}

// Tells how many customers a run would meet, without pricing anything. It hands over the range and
// the criteria and leaves month and journeyman at their defaults, so the number does not follow
// those two controls.
void frmTarifberechnung::count() {
    clsDatabase db;
    TariffRun run(db);
    Globales::MouseBusy();
    const long found = run.Count(
        {.KNRVon = txtKNRVon->text(), .KNRBis = txtKNRBis->text(), .Kriterien = fragments_.Values()});
    // The normal pointer comes back before the result is looked at, so it is restored on the early
    // return as well and no message box opens under the busy one.
    Globales::MouseNormal();
    // A value below zero is no number of customers, so no count is shown for it; 0 has its own
    // text below.
    if (found < 0)
        return;
    if (found == 0)
        inform(kNoCustomer.text());
    else
        inform(LangText{"Sie haben %1 Kunden mit Detailabrechnung, die mit Ihrer Selektion übereinstimmen.",
                        "Esiste %1 cliente con conteggi dettagliati che corrisponde a quanto selezionato."}
                   .text()
                   .arg(found));
}

// A false answer ends calculate() before a customer is counted or priced. backupAsked_ is a member
// and not a local variable, so what is noted in it outlasts a single run.
bool frmTarifberechnung::askForBackup() {
    return RunWindowParts::AskForBackup(backupAsked_,
                                        LangText{
                "Sie sollten vor dem Tarifberechnen eine Sicherung durchführen. Um eine Schnellsicherung "
                "durchzuführen beantworten Sie diese Frage bitte mit 'Ja'. Wenn Sie keine Sicherung durchführen "
                "wollen (Achtung: Damit handeln Sie fahrlässig!) oder gerade eben schon eine Sicherung gemacht "
                "haben beantorten Sie die Frage mit 'Nein'. Wenn Sie nicht fortfahren wollen und selbst eine "
                "andere Sicherung durchführen wollen, wählen Sie bitte 'Abbrechen'.",
                "Prima di fare il calcolo delle tariffe dovrebbe salvare i dati. Per fare una copia dei dati "
                "risponda di 'sí' a questa domanda. Se non vuole salvare i dati (ATTENZIONE: Lei agisce in modo "
                "irresponsabile) oppure ha appena salvato i dati risponda di 'no' a questa domanda. Se non voule "
                "continuare e voule fare un' altra copia scelga 'annulla'."});
}

// Locks the window for the length of a run and frees it afterwards. F1 and ESC are left out on
// purpose: help stays open to the user, and ESC must still work because it is the key that stops a
// run.
void frmTarifberechnung::enableCommands(bool enabled) {
    for (const char* key : {"ENTER", "F5", "F7"})
        if (QAction* action = buttons_.value(QString::fromLatin1(key)))
            action->setEnabled(enabled);
    // The element type has to be written out, since the controls are pointers to different classes
    // and the compiler could not deduce a common one from the bare list.
    for (QWidget* control :
         std::initializer_list<QWidget*>{lstKrit, Check1, cmbGeselle, dtpDatum, txtKNRVon, txtKNRBis})
        control->setEnabled(enabled);
}

// Each refusal returns before setRunning() and enableCommands(false), so a run that does not start
// leaves nothing to undo. From there on the two calls have to be taken back in this same method
// once Run() is over.
void frmTarifberechnung::calculate() {
    if (const QStringList missing = TariffSettingsCheck::Missing(clsFS()); !missing.isEmpty()) {
        inform(TariffSettingsCheck::RefusalText(kTheRun.text(), missing));
        return;
    }
    if (!askForBackup())
        return;
    // The controls are read once, after the backup question and before the count, so the customers
    // counted and the customers priced come from the same values. Without a current journeyman the
    // item data is empty and Geselle becomes 0.
    const TariffRun::Settings settings{.KNRVon = txtKNRVon->text(),
                                       .KNRBis = txtKNRBis->text(),
                                       .Kriterien = fragments_.Values(),
                                       .BisMonat = dtpDatum->date(),
                                       .Geselle = cmbGeselle->currentData().toLongLong(),
                                       .GesellenAusKundenstamm = Check1->isChecked()};
    clsDatabase db;
    TariffRun run(db);
    if (run.Count(settings) <= 0) {
        inform(kNoCustomer.text());
        return;
    }
    // The stored function refers to the local run, so it must not outlive this call;
    // setRunning({}) below takes it away while run still exists.
    setRunning([&run] { run.Cancel(); });
    enableCommands(false);
    // The bar shows the share of customers done: a customer takes about a
    // millisecond, too short for the share of its own lines to be seen. It
    // repaints at once when its value changes, so a few times a second.
    int total = 0;
    QElapsedTimer sinceBar;
    sinceBar.start();
    // The function refers to total and sinceBar on the stack. That holds because the sender, run,
    // is local too and the connection ends with it. total stays 0 until the first customer is
    // announced.
    connect(&run, &TariffRun::Kunde, this, [this, &total, &sinceBar](int n, int m, const QString& text) {
        total = m;
        lblFortschritt->setText(QStringLiteral("%1/%2  ").arg(n).arg(m) + text);
        if (sinceBar.elapsed() >= 100) {
            // The signal comes before customer n is worked on, so n - 1 are done: at customer 3 of
            // 8 the bar shows 2 * 100 / 8 = 25. The label above changes with each customer, the
            // bar only when 100 ms have passed since its last change.
            ProgressBar1->setValue((n - 1) * 100 / m);
            sinceBar.restart();
        }
        emit KundeBegonnen(n, m);
    });
    connect(&run, &TariffRun::Fehler, this, [](const AppError& error) {
        inform(LangText{"Fehler in Tarifberechnung!", "Errore nel calcolo delle tariffe!"}.text() +
               QStringLiteral("\r\n") + error.err.Description);
    });
    const TariffRun::Result result = run.Run(settings);
    // Sets the bar to the true end state, because the time limit above may have skipped the last
    // customers. A run stopped after 30 of 120 customers stays at 25; if no customer was
    // announced, total is 0 and the test avoids dividing by it.
    ProgressBar1->setValue(total == 0 ? 0 : static_cast<int>(result.Kunden.size() * 100 / total));
    setRunning({});
    enableCommands(true);

    report(result, total).Show(
        LangText{"Die Tarif-Berechnung wurde abgeschlossen!", "Il calcolo delle tariffe é stato terminato!"}
            .text());
}

// Turns the result of a run into the text shown to the user, from the most general line to the
// details. total is the number of customers announced during the run and serves the line about a
// stopped run; the number reached comes from the size of result.Kunden.
RunReport frmTarifberechnung::report(const TariffRun::Result& result, int total) const {
    RunReport report(kRunName);
    // The run can name missing settings of its own even though calculate() has asked before. In
    // that case the refusal is the whole report, and the counts are left out.
    if (!result.FehlendeEinstellungen.isEmpty()) {
        report.NothingToDo(TariffSettingsCheck::RefusalText(kTheRun.text(), result.FehlendeEinstellungen));
        return report;
    }
    const int priced = result.count(TariffOutcome::Priced);
    QStringList failed;
    // Failed customers are listed by number and not just counted, so that the office can look them
    // up.
    for (const TariffRun::CustomerResult& customer : result.Kunden)
        if (customer.Outcome == TariffOutcome::Failed)
            failed << customer.KNR;
    if (result.Abgebrochen)
        report.Line(LangText{"Abgebrochen nach %1 von %2 Kunden.", "Interrotto dopo %1 di %2 clienti."}
                        .text()
                        .arg(result.Kunden.size())
                        .arg(total));
    report.Count({"Kunden berechnet", "Clienti calcolati"}, priced);
    report.Count({"Kunden ohne zu berechnende Leistung", "Clienti senza prestazioni da calcolare"},
                 result.count(TariffOutcome::NothingToPrice));
    // Months and sum belong to the priced customers; with none of them the two lines are dropped
    // and no zero amount is shown.
    if (priced > 0) {
        report.Count({"Berechnete, noch nicht fakturierte Leistungsmonate dieser Kunden",
                      "Mesi calcolati e non ancora fatturati di questi clienti"},
                     result.BereiteMonate);
        report.Amount({"Summe", "Totale"}, result.BereiteSumme);
    }
    report.Errors({"Nicht berechnet (Fehler), Tarifmonat unverändert",
                   "Non calcolati (errore), mese tariffario invariato"},
                  failed);
    // Done months the run met and could not price, so the office learns why
    // instead of finding them unbilled.
    QStringList notPriced;
    // Two tallies are kept because a customer's count of unpriced months can be higher than the
    // number of months described in its list.
    int notPricedMonths = 0;
    int namedMonths = 0;
    for (const TariffRun::CustomerResult& customer : result.Kunden) {
        notPricedMonths += customer.NichtBerechneteMonate;
        namedMonths += int(customer.NichtBerechnet.size());
        if (!customer.NichtBerechnet.isEmpty())
            notPriced << customer.Text + QStringLiteral(": ") + customer.NichtBerechnet.join(QStringLiteral("; "));
    }
    // With 7 months counted and 5 described, this line adds that there are 2 more. It goes into
    // notPriced, so the list is not empty even when months were counted and none was described.
    if (notPricedMonths > namedMonths)
        notPriced << LangText{"... und %1 weitere nicht berechnete Leistungsmonate",
                              "... e altri %1 mesi di prestazioni non calcolati"}
                         .text()
                         .arg(notPricedMonths - namedMonths);
    if (!notPriced.isEmpty())
        report.Line(LangText{"Nicht berechnete Leistungsmonate:", "Mesi di prestazioni non calcolati:"}.text() +
                    QStringLiteral("\r\n") + notPriced.join(QStringLiteral("\r\n")));
    if (!result.LogText.isEmpty())
        report.Line(LangText{"Folgende Probleme wurden dabei aufgezeichnet: ",
                             "Sono stati registrati i seguenti problemi: "}
                        .text() +
                    QStringLiteral("\r\n\r\n") + result.LogText);
    // The explanation is given only if no customer was priced, none failed and the run was not
    // stopped; otherwise the lines above already say what happened. The reasons are tried in
    // order: no tariff rules for the state, then months that could not be priced, and last no open
    // service at all. The first one has to lead, since without rules the other two would point the
    // user to the wrong cause.
    if (priced == 0 && failed.isEmpty() && !result.Abgebrochen) {
        const QString month = dtpDatum->date().toString(QStringLiteral("MM.yyyy"));
        report.NothingToDo(
            result.OhneTarifregeln
                ? LangText{"Für das Bundesland der Firma (%1) gibt es keine Tarifregeln; es wird nichts berechnet.",
                           "Per la regione della ditta (%1) non esistono regole tariffarie; non viene calcolato "
                           "nulla."}
                      .text()
                      .arg(clsFS().BundeslandString())
                : !notPriced.isEmpty()
                ? LangText{"Keiner der %1 ausgewählten Kunden hat bis %2 einen Leistungsmonat, der berechnet "
                           "werden konnte.",
                           "Nessuno dei %1 clienti selezionati ha fino a %2 un mese di prestazioni che si è "
                           "potuto calcolare."}
                      .text()
                      .arg(result.Kunden.size())
                      .arg(month)
                : LangText{"Keiner der %1 ausgewählten Kunden hat bis %2 eine durchgeführte, noch nicht "
                           "berechnete Leistung.",
                           "Nessuno dei %1 clienti selezionati ha fino a %2 una prestazione eseguita e non "
                           "ancora calcolata."}
                      .text()
                      .arg(result.Kunden.size())
                      .arg(month));
    }
    return report;
}
