/*
 * Posts the payments of a CREMUL file for the chosen bank. DateiEinlesen loads a file into reader_
 * and shows its details; the checks, the run and the report all work on that reader. Ausbuchen
 * makes sure that the box's path is the loaded file, tries the posting lock, asks its questions,
 * reads the file in, takes the lock for good and lets BankImportRun post. The texts gathered from
 * the run pass through members to showReport, which speaks once the lock is free.
 */
#include "accounts/frmAutomatischesAusbuchen.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/BankFileCheck.h"
#include "accounts/BankImportRun.h"
#include "accounts/CremulDatentraeger.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "reference/clsBanken.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using AutomaticPosting::CrLf;

QLineEdit* displayBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

frmAutomatischesAusbuchen::frmAutomatischesAusbuchen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAutomatischesAusbuchen"));
    setWindowTitle(QStringLiteral("Automatisches Ausbuchen EDIFACT V3"));
    // The window speaks German only, its keys' names and its messages too.
    const WindowLanguage::Speaks german(this, Globales::German);
    buildControls();
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, 231);
    clsBanken banks;
    banks.SetContainer(cmbBank);
    banks.FillContainer();
    // Comes after the banks are filled in, since a stored bank can only be selected from entries
    // that are already in the list.
    Globales::LoadControlsFromRegistry(storedControls());
    if (cmbBank->count() == 0) {
        AutomaticPosting::Tell(QStringLiteral("Sie haben keine Banken angelegt. Bitte legen Sie zuerst Banken unter "
                               "Extras-Stammdaten-Banken an!"),
                MsgStyle::Information);
        // A close here would run before the caller has shown the window, so it waits for the event
        // loop.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (cmbBank->currentIndex() < 0)
        cmbBank->setCurrentIndex(0);
    // A stored path is read at once, so the details appear without a click. If the file cannot be
    // read, the user gets the message, reader_ stays null and the path stays in the box.
    const QString stored = txtDateiname->text();
    if (!stored.isEmpty())
        DateiEinlesen(stored);
}

frmAutomatischesAusbuchen::~frmAutomatischesAusbuchen() = default;

void frmAutomatischesAusbuchen::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbGS"));
    Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(Qt::Key_F1), [] { Globales::ShowHelpTopic(231); }},
         {"ENTER", "Automatisches Ausbuchen starten", QKeySequence(Qt::Key_Return), [this] { Ausbuchen(); }},
         {"ESC", "Abbrechen", QKeySequence(Qt::Key_Escape), [this] { close(); }},
         {"F11", "Einstellungen speichern", QKeySequence(Qt::Key_F11), [this] { EinstellungenSpeichern(); }}});

    auto* frame = new QGroupBox(QStringLiteral("Datenträger-Details"), this);
    txtDateiname = new QLineEdit(frame);
    txtDateiname->setObjectName(QStringLiteral("txtDateiname"));
    // A stored control needs both a tag like this one and a place in storedControls; the bank list
    // and the closing box follow the same pattern.
    txtDateiname->setProperty("tag", QStringLiteral("RG;Controls\\AutomatischesAusbuchen;Dateiname"));
    cmdOeffnen = new QPushButton(QStringLiteral("..."), frame);
    cmdOeffnen->setObjectName(QStringLiteral("cmdOeffnen"));
    connect(cmdOeffnen, &QPushButton::clicked, this, [this] { openFile(); });
    // A path typed into the box is read when the box is left, as a picked
    // one is.
    connect(txtDateiname, &QLineEdit::editingFinished, this, [this] {
        if (txtDateiname->isModified()) {
            // Cleared before reading: a message about an unreadable file takes the focus from the
            // box, which can fire editingFinished again, and the flag would then start a second
            // reading.
            txtDateiname->setModified(false);
            readTypedFile();
        }
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtDateiname, 1);
    fileRow->addWidget(cmdOeffnen);

    txtDatentraegerAbsender = displayBox(frame, "txtDatentraegerAbsender");
    txtDatentraegerEmpfaenger = displayBox(frame, "txtDatentraegerEmpfaenger");
    txtAnzahlZeilen = displayBox(frame, "txtAnzahlZeilen");
    txtDatum = displayBox(frame, "txtDatum");
    txtUhrzeit = displayBox(frame, "txtUhrzeit");
    txtSumme = displayBox(frame, "txtSumme");
    txtInterchange = displayBox(frame, "txtInterchange");
    txtReferenz = displayBox(frame, "txtReferenz");
    cmbBank = new QComboBox(frame);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    cmbBank->setProperty("tag", QStringLiteral("RG;Controls\\AutomatischesAusbuchen;BankID"));
    chkCloseWindow = new QCheckBox(QStringLiteral("Fenster nach erfolgreichem Ausbuchen schliessen?"), frame);
    chkCloseWindow->setObjectName(QStringLiteral("chkCloseWindow"));
    chkCloseWindow->setProperty("tag", QStringLiteral("RG;Controls\\AutomatischesAusbuchen;FensterSchliessen"));

    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("&Dateiname CREMUL-Datei (Edifact V3)"), fileRow);
    form->addRow(QStringLiteral("Datenträger Absender"), txtDatentraegerAbsender);
    form->addRow(QStringLiteral("Datenträger Empfänger"), txtDatentraegerEmpfaenger);
    form->addRow(QStringLiteral("Datenträger Buchungszeilen"), txtAnzahlZeilen);
    form->addRow(QStringLiteral("Datenträger Datum"), txtDatum);
    form->addRow(QStringLiteral("Datenträger Uhrzeit"), txtUhrzeit);
    form->addRow(QStringLiteral("Datenträger Gesamtsumme"), txtSumme);
    form->addRow(QStringLiteral("Datenträger Interchange-Nr."), txtInterchange);
    form->addRow(QStringLiteral("Datenträger Bankreferenz"), txtReferenz);
    form->addRow(QStringLiteral("Buchen für Bank"), cmbBank);
    form->addRow(chkCloseWindow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(frame);
    layout->addStretch(1);
}

// Loading and saving use this one list and so cover the same controls. The read-only boxes are
// left out because their content comes from the file.
QList<QWidget*> frmAutomatischesAusbuchen::storedControls() const {
    return {txtDateiname, cmbBank, chkCloseWindow};
}

void frmAutomatischesAusbuchen::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

void frmAutomatischesAusbuchen::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(storedControls());
}

void frmAutomatischesAusbuchen::openFile() {
    // The dialog starts in the folder of the file in the box, or in the documents folder when the
    // box is empty or that folder does not exist. An empty answer below means no choice and leaves
    // the loaded file as it is.
    QString folder = QFileInfo(txtDateiname->text()).absolutePath();
    if (txtDateiname->text().isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = Interaction::current().openFileName(
        QStringLiteral("CREMUL-Datei öffnen"), folder,
        QStringLiteral("CREMUL-Dateien (*.edi *.EDI *.txt *.csv *.asc *.dat);;Alle Dateien (*)"));
    if (!path.isEmpty())
        DateiEinlesen(path);
}

bool frmAutomatischesAusbuchen::DateiEinlesen(const QString& path) {
    const WindowLanguage::SpeakingFor speaking(this);
    // The file is loaded into a reader of its own, and reader_ is replaced only on success. An
    // unreadable file thus leaves the earlier reader and the displayed details untouched.
    auto reader = std::make_unique<CremulDatentraeger>();
    if (!reader->Laden(path)) {
        AutomaticPosting::Tell(reader->Fehler(), MsgStyle::Information);
        return false;
    }
    reader_ = std::move(reader);
    // Setting the text by program clears the box's modified flag, so the editingFinished handler
    // does not read the same file again.
    txtDateiname->setText(path);
    txtDatentraegerAbsender->setText(reader_->Absender());
    txtAnzahlZeilen->setText(QString::number(reader_->AnzahlBuchungszeilen()));
    txtDatum->setText(reader_->Datum());
    txtDatentraegerEmpfaenger->setText(reader_->Empfaenger());
    txtSumme->setText(Globales::Format(reader_->Gesamtsumme().toDouble(), QStringLiteral("#,##0.00;-#,##0.00;0;0")));
    txtInterchange->setText(reader_->InterchangeNr());
    txtReferenz->setText(reader_->Bankreferenz());
    txtUhrzeit->setText(reader_->Uhrzeit());
    return true;
}

// The box names the file the run posts: a path typed there that is not the
// file read last is read first. True when the box's file is read.
bool frmAutomatischesAusbuchen::readTypedFile() {
    const QString typed = txtDateiname->text().trimmed();
    if (typed.isEmpty())
        return false;
    if (reader_ && reader_->Pfad() == typed)
        return true;
    return DateiEinlesen(typed);
}

// Expects a loaded reader, which Ausbuchen has checked before. An AppError is reported here and
// counts as a no, so the run does not start.
bool frmAutomatischesAusbuchen::DatentraegerPruefen() {
    try {
        clsDatabase db;
        return BankFileCheck::MayPost(db.GetConnection(), *reader_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Read under the posting lock: whether another workstation posted the
// whole file since the questions were answered (a file stopped meanwhile is
// gone on with where it stopped).
bool frmAutomatischesAusbuchen::postedMeanwhile(clsDatabase& db) const {
    return BankFileRecords::Of(db.GetConnection(), *reader_).postedOn.has_value();
}

namespace {

// The lock of a posting run; null, after saying who posts, while another
// workstation holds it.
std::unique_ptr<DatabaseAccessLock> postingAlone() {
    // Both calls in Ausbuchen come through here and so ask for the same lock name; the lock lasts
    // as long as the returned pointer.
    return AutomaticPosting::PostingAlone(
        QStringLiteral("bankdatentraeger"),
        QStringLiteral("Ein anderer Arbeitsplatz%1 bucht gerade einen Bankdatenträger aus. Bitte starten Sie "
                       "das Ausbuchen erneut, wenn er fertig ist."),
        QStringLiteral("Es wurde nichts gebucht."));
}

} // namespace

bool frmAutomatischesAusbuchen::Ausbuchen() {
    // A second start while the run goes (a second click, Enter under its
    // progress) is no run of its own: the run holds the posting lock, and a
    // refusal under its progress would hold it up.
    if (running_)
        return false;
    // Resets running_ on each way out, the early returns and exceptions included.
    const QScopedValueRollback<bool> running(running_, true);
    // The window speaks German only: its questions' buttons and the causes
    // the lower layers give are German too, whatever the firm's language.
    const WindowLanguage::SpeakingFor speaking(this);
    // Stops here when the typed file cannot be read, since reader_ may still hold an earlier file
    // that would otherwise be posted in its place.
    if (!txtDateiname->text().trimmed().isEmpty() && !readTypedFile())
        return false;
    if (!reader_ || txtDateiname->text().trimmed().isEmpty()) {
        AutomaticPosting::Tell(QStringLiteral("Wählen Sie bitte zuerst eine gültige Edifact-CREMUL (V3) Datei aus!"),
                MsgStyle::Critical);
        return false;
    }
    // While another workstation posts, the office is told so at once and
    // asked nothing: the lock is only tried here and taken again below.
    if (!postingAlone())
        return false;
    // The lock tried above is free again by now, as the temporary pointer ended with its
    // condition. A no from the file check skips the second check.
    if (!DatentraegerPruefen() || !AutomaticPosting::BookingBatchPostedFirst())
        return false;
    // Loading was enough for the details and the questions; this further reading waits until the
    // run is going ahead. A failure ends here, before the lock is taken again.
    if (!reader_->Einlesen()) {
        AutomaticPosting::Tell(reader_->Fehler(), MsgStyle::Critical);
        return false;
    }
    // Taken once the questions are answered, so a question left open keeps
    // nobody out; the file's records are read again under it, since another
    // workstation may have posted it meanwhile.
    auto alone = postingAlone();
    if (!alone)
        return false;
    // Both outlive the try block because showReport needs them; handled stays 0 if the run ends
    // before its first progress call.
    bool completed = false;
    int handled = 0;
    try {
        clsDatabase db;
        if (postedMeanwhile(db)) {
            alone.reset();
            AutomaticPosting::Tell(QStringLiteral("Dieser Datenträger (") + reader_->InterchangeNr() +
                                       QStringLiteral(") wurde inzwischen an einem anderen Arbeitsplatz "
                                                      "ausgebucht. Es wurde nichts gebucht."),
                                   MsgStyle::Information);
            return false;
        }
        BankImportRun run(db, *reader_, qint32(cmbBank->currentData().toLongLong()));
        ProgressWithCancel progress(this, QStringLiteral("Zahlungen werden ausgebucht ..."));
        // The callback notes the count before it passes on the progress window's answer, so an
        // aborted run can still be reported as, say, 12 of 40.
        completed = run.Run([&](int done, int total) {
            handled = done;
            return progress.step(done, total);
        });
        errors_ = run.Fehlertext();
        postedSummary_ = postedSummary(run);
        // Built up by appending, so it starts empty. Sums of zero are skipped and an empty key is
        // shown as a question mark; 12.5 under an empty key gives a line beginning with "Summe
        // Fehlbetrag ?:".
        missingSums_.clear();
        const auto& sums = run.Fehlbetraege();
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            if (!it.value().isZero())
                missingSums_ += QStringLiteral("Summe Fehlbetrag ") + (it.key().isEmpty() ? QStringLiteral("?") : it.key()) +
                                QStringLiteral(": ") + Globales::Format(it.value().toDouble(), QStringLiteral("#,##0.00")) +
                                CrLf;
        // Also done after an aborted run, which may have handled some payments by then, and still
        // under the lock.
        AutomaticPosting::RebuildWorkingCopy(db);
    } catch (const AppError& error) {
        alone.reset(); // the message may stay open: the others may post meanwhile
        clsErrHandler::Report(error);
        return false;
    }
    alone.reset(); // the report may stay open: the others may post meanwhile
    showReport(completed, handled);
    errors_.clear();
    missingSums_.clear();
    postedSummary_.clear();
    // completed means that the run reached its end, not that each payment was posted. The close is
    // left to the event loop, so this function finishes first.
    if (completed && chkCloseWindow->isChecked())
        QTimer::singleShot(0, this, &QWidget::close);
    return completed;
}

// What the run posted, one line each. The window speaks German only, and so
// do the lines the program adds to it.
QString frmAutomatischesAusbuchen::postedSummary(const BankImportRun& run) const {
    RunReport posted(LangText{"Automatisches Ausbuchen"});
    if (reader_->AnzahlBuchungszeilen() == 0) {
        posted.NothingToDo(QStringLiteral("Der Datenträger enthält keine Zahlung."));
        return posted.Text();
    }
    posted.Count(LangText{"Zahlungen gebucht"}, run.PostedLines());
    // One sum line per key of the map, with no total across the keys; an empty key shows as a
    // question mark.
    for (auto it = run.Gebucht().cbegin(); it != run.Gebucht().cend(); ++it)
        posted.Amount(LangText{"Summe"}, it.value(), it.key().isEmpty() ? QStringLiteral("?") : it.key());
    posted.Count(LangText{"Nicht gebucht"}, run.NotPostedLines());
    if (run.PostedBeforeLines() > 0)
        posted.Count(LangText{"Bereits mit einem früheren Datenträger gebucht (unten aufgelistet)"},
                     run.PostedBeforeLines());
    // Accounts for what an earlier, unfinished run had handled: 40 skipped lines with 3 not posted
    // read as "40 Zahlungen, davon 3 nicht gebucht". The text tells the user that those 3 are part
    // of the count of unposted payments above.
    if (run.SkippedLines() > 0)
        posted.Line(QStringLiteral("Beim früheren, nicht beendeten Ausbuchen verarbeitet: %1 Zahlungen, davon %2 "
                                   "nicht gebucht (oben unter „Nicht gebucht“ mitgezählt)")
                        .arg(run.SkippedLines())
                        .arg(run.NotPostedBefore()));
    return posted.Text();
}

// The interchange date as a date: the file gives it as YYMMDD.
QString frmAutomatischesAusbuchen::interchangeDate() const {
    const QString delivered = reader_->Datum();
    // Qt reads a two-digit year as 19xx, so 240315 first becomes 1924 and is moved by 100 years to
    // 15.03.2024, while 991231 stays 31.12.1999.
    const QDate date = QDate::fromString(delivered, QStringLiteral("yyMMdd"));
    // Text that is not six characters long or not a valid date is returned as delivered, so the
    // report still shows what the file said.
    if (delivered.size() != 6 || !date.isValid())
        return delivered;
    // Two-digit years: 00 to 29 are this century's, as Windows reads them.
    return date.addYears(date.year() < 1930 ? 100 : 0).toString(QStringLiteral("dd.MM.yyyy"));
}

// Gives up to two messages: an aborted run first says how far it came, and if there were errors or
// missing sums the full report follows.
void frmAutomatischesAusbuchen::showReport(bool completed, int handled) {
    if (!completed)
        AutomaticPosting::Tell(QStringLiteral("Das Ausbuchen wurde abgebrochen: ") + QString::number(handled) + QStringLiteral(" von ") +
                    QString::number(reader_->AnzahlBuchungszeilen()) +
                    QStringLiteral(" Zahlungen sind verarbeitet. Starten Sie das Ausbuchen erneut, um die übrigen "
                                   "auszubuchen."),
                MsgStyle::Information);
    // Without errors the posted summary is shown only after a completed run; for an aborted one
    // the message above is all.
    if (errors_.isEmpty() && missingSums_.isEmpty()) {
        if (completed)
            AutomaticPosting::Tell(postedSummary_ + CrLf + CrLf +
                                       QStringLiteral("Es sind KEINE Fehler beim Ausbuchen aufgetreten. Tipp: Drucken "
                                                      "Sie das Buchungsjournal aus um die verbuchten Beträge zu "
                                                      "kontrollieren."),
                                   MsgStyle::Information);
        return;
    }
    const QString report =
        QStringLiteral("Es sind Fehler beim Ausbuchen (") + Clock::today().toString(QStringLiteral("dd.MM.yyyy")) +
        QStringLiteral(") aufgetreten: ") + CrLf + CrLf + QStringLiteral("Datenträgerdaten: ") + CrLf +
        QStringLiteral("Datei: ") + txtDateiname->text() + CrLf + QStringLiteral("Bank: ") + cmbBank->currentText() +
        CrLf + QStringLiteral("Interchange-Nummer: ") + reader_->InterchangeNr() + CrLf + QStringLiteral("Datum: ") +
        interchangeDate() + CrLf + CrLf + postedSummary_ + CrLf + CrLf + CrLf + errors_ + CrLf + CrLf + missingSums_;
    AutomaticPosting::Tell(report, MsgStyle::Information | AutomaticPosting::PrintButtonDefault);
}
