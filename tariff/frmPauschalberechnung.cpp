/*
 * Runs the flat-rate calculation for a range of customers up to a chosen month and shows a summary
 * of it. The keys ENTER and F5 reach command, which starts BerechnePauschalen or opens the
 * selection of criteria. BerechnePauschalen asks for a backup, counts the customers, asks for
 * confirmation and then lets a local FlatRateRun work while the inputs are locked. For that time
 * the base window holds a callback that cancels the run; it has to be taken back before the run
 * object is gone.
 */
#include "tariff/frmPauschalberechnung.h"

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
#include "tariff/FlatRateRun.h"
#include "tariff/TariffSettingsCheck.h"
#include "tariff/RunWindowParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

constexpr int kFlatRateRunHelp = 179;

void informFlatRateRun(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, QString());
}

} // namespace

frmPauschalberechnung::frmPauschalberechnung(QWidget* parent) : CustomerRunWindow(parent) {
    setObjectName(QStringLiteral("frmPauschalberechnung"));
    setWindowTitle(LangText{"Pauschalberechnung", "contratto forfettario"}.text());
    Globales::SetHelpTopic(this, kFlatRateRunHelp);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The actions are kept by key so that enableCommands can find them again by the same names.
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"ENTER", "Tarifberechnung starten"},
                                        {"ESC", "Abbrechen"},
                                        {"F5", "Selektion"}},
                                       [this](const QString& key) { press(key); });

    auto* criteria = new QGroupBox(LangText{"Kriterien", "criteri"}.text(), this);
    lstKrit = new QListWidget(criteria);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    // A double-click takes the same way as the F5 button, through press, instead of opening the
    // selection directly.
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { press(QStringLiteral("F5")); });
    (new QVBoxLayout(criteria))->addWidget(lstKrit);

    auto* settings = new QWidget(this);
    Check1 = new QCheckBox(LangText{"Wenn vorhanden, Gesellen aus Kundenstamm verwenden",
                                    "Se disponibile, usare l'operaio dell'anagrafica clienti"}
                               .text(),
                           settings);
    Check1->setObjectName(QStringLiteral("Check1"));
    cmbGeselle = new QComboBox(settings);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    const QDate today = Clock::today();
    // Starts on the first of the current month: opened on 17 March 2025 it holds 2025-03-01. Year
    // and month are shown, but the whole date goes into the run as BisMonat.
    dtpDatum = new TypedDateEdit(QDate(today.year(), today.month(), 1), settings);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setDisplayFormat(QStringLiteral("yyyy/MM"));
    chk2wie1 = new QCheckBox(
        LangText{"Im &Monat 12 Tarifberechung durchführen?", "Calcolo tariffe nel &mese 12?"}.text(), settings);
    chk2wie1->setObjectName(QStringLiteral("chk2wie1"));
    // Set for every firm, also where the box is hidden below: BerechnePauschalen reads the hidden
    // box too, so there the December settlement stays switched on.
    chk2wie1->setChecked(true);
    // Only the firms that settle in December may switch the settlement off.
    chk2wie1->setVisible(clsFS().IsUserCode(60));
    // If the user leaves these texts alone, they go into the run's Settings unchanged, as the
    // bounds of the customer range.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), settings);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), settings);
    txtKNRBis->setObjectName(QStringLiteral("txtKNRBis"));
    Globales::AddCustomerNumberPicker(txtKNRVon);
    Globales::AddCustomerNumberPicker(txtKNRBis);
    // The text is an anchor so that the label sends linkActivated on a click. The handler ignores
    // the target and copies the start of the range to its end, which makes it quick to choose a
    // single customer.
    auto* bis = new QLabel(QStringLiteral("<a href=\"bis\">") + LangText{"bis", "fino"}.text() +
                               QStringLiteral("</a>"),
                           settings);
    bis->setObjectName(QStringLiteral("Label2"));
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });

    auto* grid = new QGridLayout(settings);
    grid->addWidget(new QLabel(LangText{"Kunde", "cliente"}.text(), settings), 0, 0);
    grid->addWidget(txtKNRVon, 0, 1);
    grid->addWidget(bis, 0, 2);
    grid->addWidget(txtKNRBis, 0, 3);
    grid->addWidget(Check1, 1, 0, 1, 4);
    grid->addWidget(new QLabel(LangText{"Geselle", "operaio"}.text(), settings), 2, 0);
    grid->addWidget(cmbGeselle, 2, 1, 1, 3);
    auto* untilLabel = new QLabel(LangText{"Bis Jahr/&Monat", "fino anno/&mese"}.text(), settings);
    // A QLabel treats the & in its text as a shortcut mark only when it has a buddy; without one
    // the character would be displayed.
    untilLabel->setBuddy(dtpDatum);
    grid->addWidget(untilLabel, 3, 0);
    grid->addWidget(dtpDatum, 3, 1);
    grid->addWidget(chk2wie1, 4, 0, 1, 4);

    auto* progress = RunWindowParts::ProgressFrame(this, ProgressBar1, lblFortschritt);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    auto* middle = new QHBoxLayout;
    middle->addWidget(settings);
    middle->addWidget(criteria);
    layout->addLayout(middle);
    layout->addWidget(progress);
    layout->addStretch();

    // Needed just for filling the box. BerechnePauschalen later reads the journeyman's id from the
    // data of the current item, so the filling has to store it there.
    clsGS journeymen;
    journeymen.SetContainer(cmbGeselle);
    journeymen.FillContainer();
}

frmPauschalberechnung::~frmPauschalberechnung() = default;

// Other keys, ESC among them, do nothing here.
void frmPauschalberechnung::command(const QString& key) {
    if (key == QLatin1String("F5"))
        Globales::SelectCriteria(fragments_, texts_, lstKrit);
    else if (key == QLatin1String("ENTER"))
        BerechnePauschalen();
}

// The member backupAsked_ is handed over with the question, so its state lasts beyond a single
// call. False makes BerechnePauschalen stop before it opens a database.
bool frmPauschalberechnung::askForBackup() {
    return RunWindowParts::AskForBackup(backupAsked_,
                                        LangText{
                "Sie sollten vor dem Berechnen der Pauschalen eine Sicherung durchführen. Um eine Schnellsicherung "
                "durchzuführen beantworten Sie diese Frage bitte mit 'Ja'. Wenn Sie keine Sicherung durchführen "
                "wollen (Achtung: Damit handeln Sie fahrlässig!) oder gerade eben schon eine Sicherung gemacht "
                "haben beantorten Sie die Frage mit 'Nein'. Wenn Sie nicht fortfahren wollen und selbst eine "
                "andere Sicherung durchführen wollen, wählen Sie bitte 'Abbrechen'.",
                "Prima di fare il calcolo complessivo dovrebbe salvare i dati. Per fare un salvaggio immediato dei "
                "dati risponda di 'sí' a questa domanda. Se non vuole salvare i dati (ATTENZIONE: Lei agisce in "
                "modo irresponsabile) oppure ha appena salvato i dati risponda di 'no' a questa domanda. Se non "
                "voule continuare e voule fare un' altra copia scelga 'annulla'."});
}

// ESC is not in the list and so stays usable during a run. A key without an action gives a null
// pointer, which is skipped.
void frmPauschalberechnung::enableCommands(bool enabled) {
    for (const char* key : {"ENTER", "F5"})
        if (QAction* action = buttons_.value(QString::fromLatin1(key)))
            action->setEnabled(enabled);
    for (QWidget* control :
         std::initializer_list<QWidget*>{lstKrit, Check1, cmbGeselle, dtpDatum, chk2wie1, txtKNRVon, txtKNRBis})
        control->setEnabled(enabled);
}

void frmPauschalberechnung::BerechnePauschalen() {
    if (!askForBackup())
        return;
    // Read once, before the confirmation, and used for both Count and Run, so the number the user
    // agrees to belongs to the same selection. Without a current journeyman the id becomes 0.
    const FlatRateRun::Settings settings{.KNRVon = txtKNRVon->text(),
                                         .KNRBis = txtKNRBis->text(),
                                         .Kriterien = fragments_.Values(),
                                         .BisMonat = dtpDatum->date(),
                                         .Geselle = cmbGeselle->currentData().toLongLong(),
                                         .GesellenAusKundenstamm = Check1->isChecked(),
                                         .Dezemberabrechnung = chk2wie1->isChecked()};
    clsDatabase db;
    FlatRateRun run(db);
    const long found = run.Count(settings);
    // A negative count ends the call without a question or a summary. Zero goes on: the user is
    // asked, and the run may then report that nothing was due.
    if (found < 0)
        return;
    if (Globales::ShowMessage(LangText{"Die Berechnung betrifft %1 Kunden (max). Soll die Pauschalberechnung "
                                       "jetzt durchgeführt werden?",
                                       "Il calcolo riguarde %1 clienti (max). Vuole fare adesso il calcolo "
                                       "complessivo?"}
                                  .text()
                                  .arg(found),
                              MsgStyle::YesNo, QString()) != MsgResult::Yes)
        return;
    // The callback holds a reference to the local run, so it is valid only until this function
    // ends. Both this and the locking come after the last early return, so each way that gets here
    // also reaches the lines that undo them.
    setRunning([&run] { run.Cancel(); });
    enableCommands(false);
    ProgressBar1->setValue(0);
    QElapsedTimer sinceBar;
    sinceBar.start();
    // The label and KundeBegonnen follow every customer, but the bar is redrawn at most every 100
    // ms, which keeps short customers from being slowed by painting. n counts from 1, so the bar
    // shows finished customers: number 51 of 200 gives 50 * 100 / 200 = 25.
    connect(&run, &FlatRateRun::Kunde, this, [this, &sinceBar](int n, int m, const QString& text) {
        lblFortschritt->setText(text);
        if (sinceBar.elapsed() >= 100) {
            ProgressBar1->setValue((n - 1) * 100 / m);
            sinceBar.restart();
        }
        emit KundeBegonnen(n, m);
    });
    const FlatRateRun::Result result = run.Run(settings);
    // Brings the bar to the real end, since the time limit above may have left out the last steps.
    // After a cancel it shows the share reached: 45 of 60 customers give 75. The check avoids a
    // division by zero.
    if (found > 0)
        ProgressBar1->setValue(static_cast<int>(result.Kunden.size() * 100 / found));
    // Taken back before the summary is shown, while the run still exists; otherwise a later cancel
    // would call into a destroyed object.
    setRunning({});
    enableCommands(true);

    RunReport report({"Pauschalberechnung", "Calcolo complessivo"});
    if (result.Abgebrochen)
        report.Line(LangText{"Abgebrochen nach %1 Kunden.", "Interrotto dopo %1 clienti."}.text().arg(
            result.Kunden.size()));
    int withLines = 0;
    int lines = 0;
    Cents sum;
    for (const FlatRateRun::CustomerResult& customer : result.Kunden) {
        withLines += customer.Zeilen > 0 ? 1 : 0;
        lines += customer.Zeilen;
        sum += customer.Summe;
    }
    report.Count({"Kunden mit neuen Teilzahlungs- oder Endabrechnungszeilen", "Clienti con nuove righe"},
                 withLines);
    report.Count({"Zeilen", "Righe"}, lines);
    report.Amount({"Summe", "Totale"}, sum);
    const QStringList failed = result.failedNumbers();
    report.Errors({"Nicht berechnet (Fehler), unverändert", "Non calcolati (errore)"}, failed);
    // Missing settings are explained once for the whole run. Otherwise each failed customer gets a
    // line with its number and its own error.
    if (!result.FehlendeEinstellungen.isEmpty())
        report.Line(TariffSettingsCheck::RefusalText(
            LangText{"Die Tarifberechnung der Endabrechnung", "Il calcolo delle tariffe del conguaglio"}.text(),
            result.FehlendeEinstellungen));
    else
        for (const FlatRateRun::CustomerResult& customer : result.Kunden)
            if (customer.Fehlgeschlagen)
                report.Line(customer.KNR + QStringLiteral(": ") + customer.Fehler);
    // Said only after a run that went through without failures. After a cancel or an error, zero
    // lines would not prove that nothing was due.
    if (lines == 0 && failed.isEmpty() && !result.Abgebrochen)
        report.NothingToDo(
            LangText{"Für keinen der %1 ausgewählten Kunden ist bis %2 eine Teilzahlung oder Endabrechnung fällig.",
                     "Per nessuno dei %1 clienti selezionati è dovuta fino a %2 una rata o un conguaglio."}
                .text()
                .arg(result.Kunden.size())
                .arg(dtpDatum->date().toString(QStringLiteral("MM.yyyy"))));
    // Cancelled runs and runs with failures end here as well; the lines collected above tell them
    // apart from a full one.
    informFlatRateRun(report.Text(LangText{"Die Berechnung der Pauschalbeträge wurde abgeschlossen!",
                                           "Il calcolo complessivo é concluso."}
                                      .text()));
}
