/*
 * Carries an update from the version list to the installed files. The first showing fetches the
 * list and fills the rows, each with its version line at the same index in lines_. Starting the
 * download walks the ticked rows, keeps the files whose digest matches, asks once whether to
 * install them and hands their lines to install(). That step stages the program package or
 * replaces single files, and ends the program when a package was staged. The list has to be loaded
 * first, because without rows the download stops at once.
 */
#include "shell/frmInternetUpdate.h"

#include "core/base/Clock.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/FileNames.h"
#include "shell/ProgramUpdate.h"
#include "shell/UpdateDownload.h"
#include "shell/UpdateSignature.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kUpdateTitle = QStringLiteral("Ruvol 7100");

// The static is built on first use and handed out by reference, so setEndProgram() replaces the
// very routine that install() calls later. It is shared by all instances of the window, and quits
// the application until something else is set.
std::function<void()>& endProgramRoutine() {
    static std::function<void()> routine = [] { QApplication::quit(); };
    return routine;
}

QLabel* updateValueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("0,0 KB"), parent);
    label->setObjectName(name);
    return label;
}

// Replaces a file of the program folder by a downloaded one in one step.
bool updateReplaceFile(const QString& downloaded, const QString& target) {
    // QSaveFile collects the data in a temporary file and puts it in place of the target at
    // commit(). Every early return skips the commit, so the old target stays whole when a read
    // cannot start or a write fails.
    QFile in(downloaded);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // Copies in blocks of 64 KB to keep memory use small: a file of 150,000 bytes takes three
    // reads of 65,536, 65,536 and 18,928 bytes.
    while (!in.atEnd())
        if (out.write(in.read(65536)) < 0)
            return false;
    return out.commit();
}

} // namespace

frmInternetUpdate::frmInternetUpdate(QWidget* parent) : QDialog(parent) {
    // The update exists in German only, its messages and their buttons too.
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmInternetUpdate"));
    setWindowTitle(QStringLiteral("Automatisches Internet-Update"));
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    Globales::AddToolbarButtons(toolbar_, this,
                                {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
                                 KeyButton("ESC", "Abbrechen", [this] { reject(); }),
                                 KeyButton("ENTER", "Download starten", [this] { startDownload(); })});
    auto* listFrame = new QGroupBox(QStringLiteral("Liste"), this);
    list_ = new QListWidget(listFrame);
    list_->setObjectName(QStringLiteral("List1"));
    auto* hint =
        new QLabel(QStringLiteral("Die angehakten Dateien sind auf Ihrem PC nicht am aktuellsten Stand und "
                                  "sollten vom Server heruntergeladen werden!"),
                   listFrame);
    hint->setWordWrap(true);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(list_);
    listLayout->addWidget(hint);

    auto* infoFrame = new QGroupBox(QStringLiteral("Information"), this);
    information_ = new QLabel(infoFrame);
    information_->setObjectName(QStringLiteral("lblInformation"));
    progressLabel_ = new QLabel(QStringLiteral("Fortschritt aktuelle Datei"), infoFrame);
    progressLabel_->setObjectName(QStringLiteral("lblProgress"));
    progress_ = new QProgressBar(infoFrame);
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setValue(0);
    size_ = updateValueLabel(QStringLiteral("lblSize"), infoFrame);
    receive_ = updateValueLabel(QStringLiteral("lblReceive"), infoFrame);
    speed_ = updateValueLabel(QStringLiteral("lblSpeed"), infoFrame);
    auto* infoLayout = new QGridLayout(infoFrame);
    infoLayout->addWidget(information_, 0, 0, 1, 2);
    infoLayout->addWidget(progressLabel_, 1, 0, 1, 2);
    infoLayout->addWidget(progress_, 2, 0, 1, 2);
    // The rows 0 to 2 hold the text lines and the bar across both columns, so the caption and
    // value pairs take rows 3, 4 and 5.
    int row = 3;
    for (const auto& [caption, value] : {std::pair{"Grösse:", size_}, std::pair{"Bereits geladen:", receive_},
                                         std::pair{"Geschwindigkeit:", speed_}}) {
        infoLayout->addWidget(new QLabel(QString::fromUtf8(caption), infoFrame), row, 0);
        infoLayout->addWidget(value, row++, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar_);
    layout->addWidget(listFrame);
    layout->addWidget(infoFrame);

    ProgramUpdate::DownloadPath();
    Globales::RestoreWindowPos(this);
}

frmInternetUpdate::~frmInternetUpdate() = default;

void frmInternetUpdate::setEndProgram(std::function<void()> endProgram) {
    // An empty function restores the default of quitting the application, so the stored routine
    // can be called without a check.
    endProgramRoutine() = endProgram ? std::move(endProgram) : [] { QApplication::quit(); };
}

void frmInternetUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the window again after it was hidden keeps the rows and the user's ticks instead of
    // fetching once more.
    if (!loaded_)
        loadList();
}

// accept() and reject() both end here, so the window position is saved whichever way the dialog
// closes.
void frmInternetUpdate::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}

void frmInternetUpdate::loadList() {
    // Set before the fetch, so a show event that arrives while a message is open does not start a
    // second load. It also means that a failed fetch is not repeated by showing the window again;
    // that takes a direct call of loadList().
    loaded_ = true;
    list_->clear();
    lines_.clear();
    QString error;
    if (!ProgramUpdate::FetchVersionList(&error)) {
        Globales::ShowMessage(QStringLiteral("Die Versionsliste konnte nicht geladen werden: ") + error,
                              MsgStyle::Exclamation, kUpdateTitle);
        // The rows and lines_ were emptied together above, so after a failed fetch startDownload()
        // finds nothing ticked and returns.
        return;
    }
    const VersionList list =
        VersionList::read(ProgramUpdate::DownloadPath() + QStringLiteral("download.txt"));
    if (!list.badLines().isEmpty())
        Globales::ShowMessage(
            QStringLiteral("Folgende Zeilen der Versionsliste können nicht gelesen werden und "
                           "werden übergangen:\r\n") +
                list.badLines().join(QStringLiteral("\r\n")),
            MsgStyle::Exclamation, kUpdateTitle);
    // Giving list_ as the parent appends the item, and lines_ grows in the same pass. Row n
    // therefore belongs to lines_[n], which startDownload() relies on; sorting, inserting or
    // skipping in just one of the two would download the wrong file.
    for (const VersionLine& line : list.newestVersionLines()) {
        auto* item = new QListWidgetItem(line.name + QStringLiteral(": ") + line.fileName +
                                             QStringLiteral(" (Stand ") + line.dateText + QStringLiteral(")"),
                                         list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick is a proposal from the comparison with the local file; the user can change it,
        // and startDownload() goes by the tick alone.
        item->setCheckState(ProgramUpdate::IsOutOfDate(line) ? Qt::Checked : Qt::Unchecked);
        lines_.append(line);
    }
}

// Returns true only for a file that was fetched and whose SHA-256 equals the one in its version
// line. The row's text serves as the heading above the progress bar.
bool frmInternetUpdate::download(const VersionLine& line, const QString& entryText) {
    progressLabel_->setText(QStringLiteral("Fortschritt ") + entryText);
    information_->setText(QStringLiteral("Lade ") + line.fileName);
    started_ = Clock::now();
    const QDateTime startSecond = started_;
    auto progress = [this, startSecond](qint64 received, qint64 total) {
        // Without a known total, the size label and the bar's range stay as they were. The bar
        // counts in int, so a total of 3,000,000,000 bytes is capped at 2,147,483,647.
        if (total > 0) {
            size_->setText(Globales::FormatFileSize(double(total)));
            progress_->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        }
        receive_->setText(Globales::FormatFileSize(double(received)));
        const qint64 seconds = startSecond.secsTo(Clock::now());
        // secsTo() gives whole seconds, so this also keeps the division from dividing by zero
        // during the first second. After 4 seconds, 3,000,000 received bytes show as a speed of
        // 750,000 bytes per second.
        if (seconds > 0) {
            speed_->setText(Globales::FormatFileSize(double(received / seconds)) + QStringLiteral("/s"));
            // QProgressBar ignores a value outside its range, hence the cap at the current
            // maximum.
            progress_->setValue(int(qMin<qint64>(received, progress_->maximum())));
            // The download runs in the window's own thread; the labels and the bar are repainted
            // during it because pending events are handled here.
            QApplication::processEvents();
        }
        return true;
    };
    const QString target = ProgramUpdate::DownloadPath() + line.fileName;
    QString error;
    if (!UpdateDownload::fetch(ProgramUpdate::ServerAddress() + line.fileName, target, progress, &error))
        return false;
    // A version line without a digest counts as a mismatch. The file is deleted in both cases, so
    // no unchecked copy stays under the name that install() reads.
    if (line.sha256.isEmpty() || UpdateSignature::sha256OfFile(target) != line.sha256) {
        QFile::remove(target);
        return false;
    }
    return true;
}

void frmInternetUpdate::startDownload() {
    // Events are handled while a file loads, so the ticks are locked to keep the loop below from
    // seeing them change halfway.
    list_->setEnabled(false);
    QList<VersionLine> downloaded;
    QStringList refused;
    bool anyTicked = false;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->checkState() != Qt::Checked)
            continue;
        anyTicked = true;
        // One refused file does not stop the others: with three ticked and one refused, the
        // message names that one and the question afterwards concerns the remaining two.
        if (download(lines_[row], list_->item(row)->text()))
            downloaded.append(lines_[row]);
        else
            refused.append(lines_[row].fileName);
    }
    if (!anyTicked) {
        list_->setEnabled(true);
        return;
    }
    if (!refused.isEmpty())
        Globales::ShowMessage(
            QStringLiteral("Folgende Dateien konnten nicht geladen werden oder stimmen nicht mit "
                           "der Versionsliste überein; sie werden nicht installiert:\r\n") +
                refused.join(QStringLiteral("\r\n")),
            MsgStyle::Exclamation, kUpdateTitle);
    if (downloaded.isEmpty()) {
        list_->setEnabled(true);
        return;
    }
    if (Globales::AskYesNo(
            QStringLiteral("Der Download wurde abgeschlossen. Sollen die Dateien nun aktualisiert "
                           "werden?\r\nWenn Sie auch das Ruvol-Update ausgewählt haben wird Ruvol7100 "
                           "automatisch beendet um das Update durchführen zu können. Starten Sie bitte "
                           "nach dem Update Ruvol7100 erneut.")) != MsgResult::Yes) {
        // Declining closes the window and leaves the checked files in the download folder.
        reject();
        return;
    }
    install(downloaded);
}

void frmInternetUpdate::install(const QList<VersionLine>& lines) {
    bool programStaged = false;
    QStringList failed;
    for (const VersionLine& line : lines) {
        const QString file = ProgramUpdate::DownloadPath() + line.fileName;
        const QString name = line.upperName();
        // The program package is only staged, since the running program has to end before it can
        // be updated. The names compared are in upper case, and the two prefixes end in a space,
        // so a further word must follow.
        if (name == QLatin1String("RUVOL7100")) {
            QString error;
            if (ProgramUpdate::StageProgramPackage(file, &error))
                programStaged = true;
            else
                failed.append(line.fileName + QStringLiteral(": ") + error);
        } else if (name.startsWith(QLatin1String("EDIFACT ")) ||
                   name.startsWith(QLatin1String("RESSOURCE DATEI "))) {
            // The download is removed only after the replacement was committed; after a failure it
            // stays in the download folder.
            if (updateReplaceFile(file, ProgramUpdate::LocalFileFor(line)))
                QFile::remove(file);
            else
                failed.append(line.fileName);
        }
    }
    if (!failed.isEmpty())
        Globales::ShowMessage(QStringLiteral("Folgende Dateien konnten nicht installiert werden:\r\n") +
                                  failed.join(QStringLiteral("\r\n")),
                              MsgStyle::Exclamation, kUpdateTitle);
    // Failures were reported above, before the program can end. accept() comes first so that
    // done() saves the window position before the end routine runs.
    if (programStaged) {
        accept();
        endProgramRoutine()();
        return;
    }
    if (failed.isEmpty())
        Globales::ShowMessage(QStringLiteral("Die Updatedateien wurden erfolgreich installiert!"),
                              MsgStyle::Information, kUpdateTitle);
    accept();
}
