/*
 * Creates services from a text file of register lines, once the user has settled what happens to
 * lines already taken over and lines that cannot be used. LeistungenErzeugen() reads the file into
 * memory, has ServicesFromRegisterFile check it, puts its questions from the counts found, and
 * only then lets the same object write. The file path can be kept in the registry between
 * sessions; the choice to add to existing services is not kept. The window deletes itself when it
 * is closed.
 */
#include "findings/frmLNRAusTVLErzeugen.h"

#include "core/base/Registry.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "findings/BusyPointer.h"
#include "findings/ServicesFromRegisterFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kRegisterFileSection = QStringLiteral("Controls\\LNRTVL");
// Where older versions kept the checksums of the files this user read; still
// asked, since those files were read before the firm kept the marks.
const QString kReadFilesKey = QStringLiteral("EingeleseneDateien");
const QString kTitle = QStringLiteral("Ruvol 7100");
const QString kCrLf = QStringLiteral("\r\n");
// Faulty lines named in one message; the rest are counted.
constexpr int kFaultsShown = 20;

// The stored value is one string of checksums separated by semicolons. Empty parts are skipped, so
// a missing or empty value gives an empty list and matches no file.
QStringList readFilesOfOlderVersions() {
    return Registry::value(kRegisterFileSection, kReadFilesKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Lists at most kFaultsShown lines so that the message stays readable. With 23 faults, 20 are
// named and the last row counts 3 more; with exactly 20 no such row is added. The fault text is
// filled in last, so a percent sign followed by a digit in it is not taken for a placeholder.
QString faultList(const QList<ServicesFromRegisterFile::Fault>& faults) {
    QStringList lines;
    for (int i = 0; i < faults.size() && i < kFaultsShown; ++i)
        lines.append(QStringLiteral("Zeile %1: %2").arg(faults[i].line).arg(faults[i].text));
    if (faults.size() > kFaultsShown)
        lines.append(QStringLiteral("... und %1 weitere Zeilen").arg(faults.size() - kFaultsShown));
    return lines.join(kCrLf);
}

void information(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, kTitle);
}

// The second button, No, is preselected, so pressing Enter without reading does not agree. Any
// result other than Yes counts as a refusal.
bool askYesNo(const QString& text) {
    return Globales::ShowMessage(text, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, kTitle) ==
           MsgResult::Yes;
}

} // namespace

frmLNRAusTVLErzeugen::frmLNRAusTVLErzeugen() {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmLNRAusTVLErzeugen"));
    // Qt deletes the window once a close is accepted, so it must be created with new, and a
    // pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IST-Leistungen aus TVL-Evidenz erzeugen"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Globales::AddToolbarButtons(toolbar, this,
                                {{"ENTER", "Leistungsnummern erzeugen", {}, [this] { LeistungenErzeugen(); }},
                                 {"ESC", "Abbrechen", {}, [this] { close(); }},
                                 {"F11", "Einstellungen speichern", {}, [this] { EinstellungenSpeichern(); }},
                                 {"F1", "Hilfe", {}, [] {}}});
    layout->addWidget(toolbar);

    auto* grid = new QGridLayout;
    auto* label = new QLabel(QStringLiteral("Dateiname:"), this);
    txtDatei_ = new QLineEdit(this);
    txtDatei_->setObjectName(QStringLiteral("txtDatei"));
    // The tag names the section and value under which the path is stored. It has to be set before
    // LoadControlsFromRegistry() runs at the end of the constructor.
    txtDatei_->setProperty("tag", QString(QStringLiteral("RG;") + kRegisterFileSection + QStringLiteral(";Dateiname")));
    label->setBuddy(txtDatei_);
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(QStringLiteral("cmdDatei"));
    connect(pick, &QPushButton::clicked, this, [this] { DateiWaehlen(); });
    // This box has no registry tag and is not passed to the load or save calls, so it starts
    // unticked in each new window.
    chkAddieren_ = new QCheckBox(QStringLiteral("Zu bestehenden Leistungen addieren?"), this);
    chkAddieren_->setObjectName(QStringLiteral("chkAddieren"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtDatei_, 0, 1);
    grid->addWidget(pick, 0, 2);
    grid->addWidget(chkAddieren_, 1, 1, 1, 2);
    layout->addLayout(grid);
    layout->addStretch(1);

    new KeyPreview(*this, [this](QKeyEvent& key) {
        // Key presses with Ctrl, Alt or Shift are left to the controls. Qt reports the main Enter
        // key as Key_Return and the one on the number pad as Key_Enter, so both are listed below.
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return false;
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            LeistungenErzeugen();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_F11:
            EinstellungenSpeichern();
            return true;
        default:
            return false;
        }
    });
    Globales::RestoreWindowPos(this);
    Globales::LoadControlsFromRegistry({txtDatei_});
}

frmLNRAusTVLErzeugen::~frmLNRAusTVLErzeugen() = default;

void frmLNRAusTVLErzeugen::DateiWaehlen() {
    // The dialog starts in the folder of the path now in the field. Cancelling gives an empty
    // string and leaves the field as it was.
    const QString chosen = Interaction::current().openFileName(
        QStringLiteral("TVL-Evidenzdatei öffnen"), QFileInfo(txtDatei_->text()).absolutePath(),
        QStringLiteral("Textdateien (*.txt)"));
    if (!chosen.isEmpty())
        txtDatei_->setText(chosen);
}

void frmLNRAusTVLErzeugen::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry({txtDatei_});
}

// Returns the number of services created or changed, and 0 for each early stop: unreadable file,
// refused question, nothing usable, lines taken over meanwhile, or an AppError.
long frmLNRAusTVLErzeugen::LeistungenErzeugen() {
    const QString path = txtDatei_->text().trimmed();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        information(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(path));
        return 0;
    }
    // The whole content is read and the file closed before any question appears, so the file is
    // not held open while the user decides, and later changes to it do not affect this run.
    const QByteArray bytes = file.readAll();
    file.close();

    long total = 0;
    try {
        clsDatabase database;
        ServicesFromRegisterFile run(database);
        {
            // The inner block ends the busy pointer as soon as the check is done, before the
            // questions below are shown.
            BusyPointer busy;
            run.Check(bytes);
        }
        // With "add" ticked the same lines would count their months once more.
        const int takenBefore = run.TakenOverBefore();
        // With 40 good lines, 40 taken before means the whole file was read, while 12 leads to the
        // three-way question below. The test for more than 0 keeps a file without good lines from
        // counting as read, as 0 would equal 0. A checksum in the user's old list also marks the
        // whole file.
        const bool wholeFileBefore = (takenBefore > 0 && takenBefore == run.GoodLines()) ||
                                     readFilesOfOlderVersions().contains(run.Checksum());
        bool again = true;
        if (wholeFileBefore) {
            if (!askYesNo(QStringLiteral("Die Datei '%1' wurde bereits eingelesen. Sollen ihre Leistungen trotzdem "
                                         "noch einmal erzeugt werden?")
                              .arg(path)))
                return 0;
        } else if (takenBefore > 0) {
            // With 12 of 40 lines taken before, Yes writes 40, No writes the 28 new ones, and
            // Cancel, the preselected button, writes nothing. The path is filled in last, so a
            // percent sign followed by a digit in a file name cannot disturb the numbers.
            const int answer = Globales::ShowMessage(
                QStringLiteral("%1 der %2 Zeilen der Datei '%3' wurden bereits übernommen. Sollen diese Zeilen "
                               "trotzdem noch einmal erzeugt werden?")
                        .arg(takenBefore)
                        .arg(run.GoodLines())
                        .arg(path) +
                    kCrLf + kCrLf +
                    QStringLiteral("Ja: alle Zeilen erzeugen") + kCrLf +
                    (run.GoodLines() - takenBefore == 1
                         ? QStringLiteral("Nein: nur die neue Zeile erzeugen")
                         : QStringLiteral("Nein: nur die %1 neuen Zeilen erzeugen").arg(run.GoodLines() - takenBefore)) +
                    kCrLf + QStringLiteral("Abbrechen: nichts erzeugen"),
                MsgStyle::YesNoCancel | MsgStyle::Question | MsgStyle::DefaultButton3, kTitle);
            // Anything but a clear Yes or No stops the run, so an unexpected result never writes.
            if (answer != MsgResult::Yes && answer != MsgResult::No)
                return 0;
            again = answer == MsgResult::Yes;
        }
        // This number only words the question about the remaining lines; Write() gets again and
        // takenBefore and does its own selecting.
        const int toWrite = again ? run.GoodLines() : run.GoodLines() - takenBefore;
        const auto& faults = run.Faults();
        // No good line, no unknown customer and no fault together mean that nothing in the file
        // was recognised. If one of them is present, the more exact messages further down apply.
        if (run.GoodLines() == 0 && run.MissingCustomers().isEmpty() && faults.isEmpty()) {
            information(QStringLiteral("Diese Datei ist keine Ruvol7100-Evidenzdatei von Tervalo!"));
            return 0;
        }
        if (!faults.isEmpty()) {
            const QString list = QStringLiteral("Diese Zeilen der Datei '%1' können nicht übernommen werden:")
                                     .arg(path) +
                                 kCrLf + kCrLf + faultList(faults) + kCrLf + kCrLf;
            // Without good lines there is nothing left to agree to, so the list of faults is shown
            // as plain information and the run ends.
            if (run.GoodLines() == 0) {
                information(list + QStringLiteral("Es wurden keine Leistungen angelegt."));
                return 0;
            }
            const QString rest = toWrite == 1
                                     ? QStringLiteral("Soll die übrige Zeile trotzdem übernommen werden?")
                                     : QStringLiteral("Sollen die übrigen %1 Zeilen trotzdem übernommen werden?")
                                           .arg(toWrite);
            if (!askYesNo(list + rest))
                return 0;
        }
        // A file whose lines name only unknown customers has no good lines; it skips the writing
        // and goes on to the list of those customers.
        if (run.GoodLines() > 0) {
            BusyPointer busy;
            // The count found by the check is handed over with the answer. An empty result means
            // that lines were taken over at another workstation since then, so the user's answer
            // no longer fits and the run has to be started again.
            const std::optional<long> written = run.Write(chkAddieren_->isChecked(), again, takenBefore);
            if (!written) {
                information(QStringLiteral("Zeilen der Datei '%1' wurden inzwischen an einem anderen Arbeitsplatz "
                                           "übernommen. Es wurden keine Leistungen angelegt.")
                                .arg(path));
                return 0;
            }
            total = *written;
        }
        // Unknown customers do not stop the good lines; they are named after the writing, so that
        // they can be dealt with separately.
        if (!run.MissingCustomers().isEmpty())
            information(QStringLiteral("Folgende Kunden konnten nicht gefunden werden: ") + kCrLf + kCrLf +
                        run.MissingCustomers().join(kCrLf));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        information(QStringLiteral("Aus der Datei '%1' wurden keine Leistungen angelegt.").arg(path));
        return 0;
    }
    // A total of 0 brings no success message, for instance when the file held only unknown
    // customers.
    if (total > 0)
        information(QStringLiteral("Es wurden insgesamt %1 IST-Leistungen angelegt/geändert!").arg(total));
    return total;
}

// The position is stored while the window still exists, since an accepted close also leads to its
// deletion. The file path is not stored here, only by F11 or its button.
void frmLNRAusTVLErzeugen::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
