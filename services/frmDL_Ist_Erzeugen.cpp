/*
 * Runs the generation of performed services for one year and reports the outcome. press() takes
 * toolbar clicks and keys alike and starts generate(), which works in the GUI thread: clsDL_Soll
 * sends progress signals, and showProgress() lets waiting events through so that the window reacts
 * during the run. For that reason running_ guards against a second start and against closing, and
 * run_ points to the object that a stop request has to reach. When the run ends, Report() and
 * Headline() turn its counts into the closing message.
 */
#include "services/frmDL_Ist_Erzeugen.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "services/clsDL_Soll.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kGenerationWindowTitle = QStringLiteral("Ruvol 7100");
constexpr int kHelpTopic = 174;

} // namespace

frmDL_Ist_Erzeugen::frmDL_Ist_Erzeugen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDL_Ist_Erzeugen"));
    setWindowTitle(LangText{"Ist-Leistungen erzeugen", "creare prestazioni rese"}.text());
    Globales::SetHelpTopic(this, kHelpTopic);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbIstLeistungen"));
    buttons_ = Globales::AddKeyButtons(
        toolbar, this, {{"F1", "Hilfe"}, {"ESC", "Abbrechen"}, {"ENTER", "Leistungen erzeugen"}},
        [this](const QString& key) { press(key); });

    // The display format shows the year alone, and generate() uses just the year part of this
    // date.
    DTPicker1 = new TypedDateEdit(Clock::today(), this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy"));
    chkUeberschreiben = new QCheckBox(LangText{"Bereits bestehende Leistungen überschreiben?",
                                               "Sovrascrivere le prestazioni già esistenti?"}
                                          .text(),
                                      this);
    chkUeberschreiben->setObjectName(QStringLiteral("chkUeberschreiben"));

    auto* choice = new QGridLayout;
    choice->addWidget(
        new QLabel(LangText{"Ist-Leistungen erzeugen für Jahr", "creare prestazioni rese per l'anno"}.text(),
                   this),
        0, 0);
    choice->addWidget(DTPicker1, 0, 1);
    choice->addWidget(chkUeberschreiben, 1, 0, 1, 2);

    auto* progress = new QGroupBox(LangText{"Fortschritt", "Progresso"}.text(), this);
    pbLeistung = new QProgressBar(progress);
    pbLeistung->setObjectName(QStringLiteral("pbLeistung"));
    pbLeistung->setRange(0, 100);
    pbLeistung->setValue(0);
    lblKNR = new QLabel(LangText{"Kundennummer", "codice cliente"}.text(), progress);
    lblKNR->setObjectName(QStringLiteral("lblKNR"));
    lblLNR = new QLabel(QStringLiteral("LNR"), progress);
    lblLNR->setObjectName(QStringLiteral("lblLNR"));
    auto* progressLayout = new QGridLayout(progress);
    progressLayout->addWidget(pbLeistung, 0, 0, 1, 3);
    progressLayout->addWidget(new QLabel(LangText{"Kunde:", "Cliente:"}.text(), progress), 1, 0);
    progressLayout->addWidget(lblKNR, 1, 1);
    progressLayout->addWidget(lblLNR, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(choice);
    layout->addWidget(progress);
    layout->addStretch();
}

frmDL_Ist_Erzeugen::~frmDL_Ist_Erzeugen() = default;

void frmDL_Ist_Erzeugen::showEvent(QShowEvent* event) {
    // Later show events, such as after the window was hidden, keep the place the user has given
    // it.
    if (!placed_) {
        placed_ = true;
        Globales::RestoreWindowPos(this);
    }
    QWidget::showEvent(event);
}

void frmDL_Ist_Erzeugen::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run ends after the current customer; the window closes then.
        if (run_)
            run_->StopGeneration();
        // generate() is still on the call stack and goes on using the controls, so the window must
        // not close under it.
        event->ignore();
        return;
    }
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

void frmDL_Ist_Erzeugen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        press(QStringLiteral("F1"));
        return;
    case Qt::Key_Escape:
        press(QStringLiteral("ESC"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(QStringLiteral("ENTER"));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmDL_Ist_Erzeugen::press(const QString& key) {
    if (key == QLatin1String("F1")) {
        Globales::ShowHelp();
    } else if (key == QLatin1String("ESC")) {
        // While a run is active, ESC asks it to stop and leaves the window open. Once run_ is null
        // again but running_ still holds, while the result is being reported, ESC does nothing.
        if (running_ && run_)
            run_->StopGeneration();
        else if (!running_)
            close();
    } else if (key == QLatin1String("ENTER")) {
        // Events are processed during a run, so a second ENTER can arrive here and must not start
        // another one.
        if (!running_)
            generate();
    }
}

void frmDL_Ist_Erzeugen::showProgress(int percent) {
    // Values outside the range of the bar are dropped, and the last progress stays visible.
    if (percent < 0 || percent > 100)
        return;
    pbLeistung->setValue(percent);
    lblLNR->setText(QString::number(percent) + QLatin1Char('%'));
    // Without this the window would not repaint or take ESC until the run is over, because the
    // generation blocks the event loop. It also means that press() and closeEvent() can run in the
    // middle of generate().
    QCoreApplication::processEvents();
}

QString frmDL_Ist_Erzeugen::Headline(const ServiceGeneration::BatchResult& result) {
    // Errors come first: a run with done 3, total 10 and failed 1 gets the error headline, not the
    // one for a stopped run.
    if (result.failed > 0)
        return LangText{"Fertig! Es sind Fehler aufgetreten! Siehe Fehlerlog!",
                        "Terminato! Sono subentrati degli errori! Vedi registrazione errori!"}
            .text();
    // Without errors, fewer customers done than planned means that the run was stopped; done 3 of
    // total 10 fills the text with 3 and 10.
    if (result.done < result.total)
        return LangText{"Abgebrochen! Die Leistungen von %1 der %2 Kunden wurden erzeugt. Ein neuer "
                        "Lauf für dasselbe Jahr erzeugt die übrigen.",
                        "Interrotto! Le prestazioni di %1 dei %2 clienti sono state create. Una nuova "
                        "elaborazione per lo stesso anno crea le altre."}
            .text()
            .arg(result.done)
            .arg(result.total);
    return LangText{"Fertig! Es sind keine Fehler aufgetreten!",
                    "Terminato! Non si é verificato alcun errore!"}
        .text();
}

RunReport frmDL_Ist_Erzeugen::Report(const ServiceGeneration::BatchResult& result, int year, bool overwrite) {
    RunReport report({"Ist-Leistungen erzeugen", "Creare prestazioni rese"});
    report.Count({"Kunden bearbeitet", "Clienti elaborati"}, result.done);
    report.Count({"Kunden mit erzeugten Leistungen", "Clienti con prestazioni create"},
                 result.customersWritten);
    report.Count({"Leistungsmonate erzeugt oder neu geschrieben", "Mesi di prestazione creati o riscritti"},
                 result.months.monthsWritten);
    // With 12 months due and 9 written this line reports 3; when nothing was left out it is
    // missing from the report.
    if (result.months.monthsDue > result.months.monthsWritten)
        report.Count({"Fällige Soll-Monate nicht übernommen", "Mesi previsti dovuti non ripresi"},
                     result.months.monthsDue - result.months.monthsWritten);
    // The reasons below suit a completed run without errors that wrote no month; after a failure
    // or a stop they could be wrong.
    if (result.failed > 0 || result.done < result.total || result.months.monthsWritten > 0)
        return report;
    // The tests go from the widest reason to the narrowest: no customer, no month due, months held
    // back because overwriting is off, and last the months that even overwriting leaves alone. The
    // order matters, because each later text relies on the earlier cases being ruled out; the last
    // two name a number of due months that must not be 0.
    if (result.total == 0)
        report.NothingToDo(LangText{"Es gibt keinen Kunden, dessen Leistungen erzeugt werden (Ratenzahler "
                                    "ausgenommen).",
                                    "Non esiste nessun cliente di cui creare le prestazioni (esclusi i "
                                    "pagatori a rate)."}
                               .text());
    else if (result.months.monthsDue == 0)
        report.NothingToDo(LangText{"Keiner der %1 Kunden hat eine Soll-Leistung, die %2 fällig ist.",
                                    "Nessuno dei %1 clienti ha una prestazione prevista dovuta nel %2."}
                               .text()
                               .arg(result.total)
                               .arg(year));
    else if (!overwrite)
        report.NothingToDo(
            LangText{"Ohne \"Bereits bestehende Leistungen überschreiben?\" werden nur Soll-Monate "
                     "erzeugt, die zuletzt für ein früheres Jahr erzeugt wurden; die %1 für %2 "
                     "fälligen sind schon erzeugt oder wurden noch nie erzeugt.",
                     "Senza \"Sovrascrivere le prestazioni già esistenti?\" si creano solo i mesi "
                     "previsti creati l'ultima volta per un anno precedente; i %1 dovuti nel %2 "
                     "sono già creati o non sono mai stati creati."}
                .text()
                .arg(result.months.monthsDue)
                .arg(year));
    else
        report.NothingToDo(
            LangText{"Die %1 für %2 fälligen Soll-Monate sind schon tarifberechnet oder "
                     "fakturiert und bleiben unverändert.",
                     "I %1 mesi previsti dovuti nel %2 sono già calcolati o fatturati e restano "
                     "invariati."}
                .text()
                .arg(result.months.monthsDue)
                .arg(year));
    return report;
}

void frmDL_Ist_Erzeugen::generate() {
    const int year = DTPicker1->date().year();
    const bool overwrite = chkUeberschreiben->isChecked();
    // Set before the first event can be processed, so that closing, ESC and ENTER see the run from
    // the start.
    running_ = true;
    for (QAction* action : {buttons_.value(QStringLiteral("ENTER")), buttons_.value(QStringLiteral("F1"))})
        if (action)
            action->setEnabled(false);
    DTPicker1->setEnabled(false);
    chkUeberschreiben->setEnabled(false);

    Globales::WriteLog(QStringLiteral("IST LEISTUNGEN ERZEUGEN: \r\nJAHR: ") + QString::number(year) +
                           QStringLiteral("\r\nÜBERSCHREIBEN: ") +
                           (overwrite ? QStringLiteral("JA") : QStringLiteral("NEIN")),
                       4);
    // Lives on the stack for this call; run_ must be cleared before it goes out of scope,
    // otherwise a later ESC would use a dangling pointer.
    clsDL_Soll services;
    run_ = &services;
    // Both connections have to stand before the generation starts, as the signals are sent while
    // it runs.
    connect(&services, &clsDL_Soll::BearbeiteKundeKNR, this, [this](const QString& knr) {
        lblKNR->setText(knr);
        emit KundeBearbeitet(knr);
    });
    connect(&services, &clsDL_Soll::BearbeiteLeistungFortschritt, this,
            [this](int percent) { showProgress(percent); });
    services.UeberpruefePLIDs();
    services.Erzeuge_Ist_Saetze_Alle_Kunden(year, overwrite);
    run_ = nullptr;

    // A reference into services, so it is used while that object still exists.
    const ServiceGeneration::BatchResult& result = services.LastGeneration();
    Report(result, year, overwrite).Show(Headline(result), kGenerationWindowTitle);
    pbLeistung->setValue(0);
    for (QAction* action : {buttons_.value(QStringLiteral("ENTER")), buttons_.value(QStringLiteral("F1"))})
        if (action)
            action->setEnabled(true);
    DTPicker1->setEnabled(true);
    chkUeberschreiben->setEnabled(true);
    // Cleared last, so no new run can begin while the report is shown and the controls are still
    // disabled.
    running_ = false;
}
