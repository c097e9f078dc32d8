/*
 * Provides the frame of a dialog that works with archives on a removable drive or in a folder.
 * fillDrives() or offerFolder() fills the box, and chosenDrive() returns the path behind the
 * entry. The OK button runs clickOK() in the window's own thread; callbacks() connects that work
 * to the status display and to cancel_, and its calls to processEvents() let a click on Cancel
 * arrive while the work is going on.
 */
#include "core/tools/DriveArchiveWindow.h"

#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/ArchiveCodes.h"
#include "core/util/FileNames.h"
#include "core/util/Format.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

DriveArchiveWindow::DriveArchiveWindow(const QString& driveLabel, QWidget* parent) : QDialog(parent) {
    auto* label = new QLabel(driveLabel, this);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("icmbLW"));
    label->setBuddy(drives_);
    // Left empty here; it keeps a place for further controls between the drive box and the status
    // group.
    options_ = new QVBoxLayout;
    status_ = new QGroupBox(this);
    status_->setObjectName(QStringLiteral("frmStatus"));
    progress_ = new QProgressBar(status_);
    progress_->setObjectName(QStringLiteral("prbSicherung"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    fileProgress_ = new QLabel(status_);
    fileProgress_->setObjectName(QStringLiteral("lblDateifortschritt"));
    fileName_ = new QLabel(status_);
    fileName_->setObjectName(QStringLiteral("lblDateiName"));
    auto* statusLayout = new QVBoxLayout(status_);
    statusLayout->addWidget(fileName_);
    statusLayout->addWidget(progress_);
    statusLayout->addWidget(fileProgress_);
    // Hidden widgets take no room in the layout, so the dialog stays small until the group is
    // shown.
    status_->hide();
    cmdOK_ = new QPushButton(this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdFertig_ = new QPushButton(QStringLiteral("&Fertig"), this);
    cmdFertig_->setObjectName(QStringLiteral("cmdFertig"));
    cmdFertig_->hide();
    cmdCancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdFertig_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(drives_);
    layout->addLayout(options_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        // Marks the time in which clickOK() is on the stack. cancel_ is cleared as well, so that
        // an earlier cancel does not stop the new run at once.
        running_ = true;
        cancel_ = false;
        clickOK();
        running_ = false;
    });
    connect(cmdFertig_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &DriveArchiveWindow::cancelClicked);
}

// May run inside clickOK(), from the processEvents() of the progress callback. The flag is
// therefore set before the dialog closes: the work goes on when this returns and learns of the
// cancel through the `cancelled` callback.
void DriveArchiveWindow::cancelClicked() {
    cancel_ = true;
    QApplication::processEvents();
    reject();
}

// Gives the path relative to the root of its file system, so it holds no drive letter or mount
// point: "E:/Daten/a.txt" becomes "Daten/a.txt". Links are resolved first, so that a linked file
// is measured from the file system it really lies on.
QString DriveArchiveWindow::entryNameOf(const QString& path) {
    const QFileInfo info(path);
    QString absolute = info.canonicalFilePath();
    if (absolute.isEmpty()) // a file that is not there (yet)
        absolute = Globales::ResolvedPath(path);
    // The file system is that of the nearest folder that exists.
    QString existing = QFileInfo(absolute).absolutePath();
    // Goes up folder by folder, as the storage query needs a path that exists. A root is its own
    // parent, which ends the loop even when the root is missing.
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    return QDir(QStorageInfo(existing).rootPath()).relativeFilePath(absolute);
}

// Reads the entry's data, not its text: the root of a drive or the folder from offerFolder().
// Empty when the box has no entry.
QString DriveArchiveWindow::chosenDrive() const {
    return drives_->currentData().toString();
}

bool DriveArchiveWindow::fillDrives(bool withCd, bool updateStyle) {
    drives_->clear();
    for (const RemovableDrive& drive : RemovableDrives::list(withCd)) {
        const QString name = QDir::toNativeSeparators(drive.root);
        QString text;
        if (updateStyle)
            text = QString::fromUtf8(Globales::Lang("Laufwerk ", "drive ")) + name + QStringLiteral(" (") +
                   name + QStringLiteral(")");
        else
            text = (drive.label.isEmpty() ? QStringLiteral("Wechseldatenträger") : drive.label) +
                   QStringLiteral(" (") + name + QStringLiteral(")");
        drives_->addItem(text, drive.root);
    }
    if (drives_->count() > 0)
        drives_->setCurrentIndex(0);
    return drives_->count() > 0;
}

// Puts a folder in the place of the drives, as the only entry, so chosenDrive() returns it like a
// drive's root. After a No or a closed picker the box keeps its entries and folderChosen_ its
// value.
bool DriveArchiveWindow::offerFolder(const QString& question, const QString& pickerCaption) {
    if (Globales::ShowMessage(question, MsgStyle::YesNo | MsgStyle::Question, QStringLiteral("Ruvol 7100")) !=
        MsgResult::Yes)
        return false;
    const QString folder = Interaction::current().folderName(pickerCaption, QDir::homePath());
    if (folder.isEmpty())
        return false;
    drives_->clear();
    drives_->addItem(LangText{"Ordner", "Cartella"}.text() + QStringLiteral(" (") +
                         QDir::toNativeSeparators(folder) + QStringLiteral(")"),
                     QDir::cleanPath(folder));
    drives_->setCurrentIndex(0);
    folderChosen_ = true;
    return true;
}

void DriveArchiveWindow::showDone() {
    cmdOK_->hide();
    cmdFertig_->show();
}

// The functions returned hold a pointer to this window, so they must not be used after it is gone;
// the words are captured by value and outlive the call.
ZipArchive::Callbacks DriveArchiveWindow::callbacks(const QString& doneWord, bool blankBeforeKB) {
    ZipArchive::Callbacks callbacks;
    callbacks.cancelled = [this] { return cancel_; };
    callbacks.progress = [this, doneWord, blankBeforeKB](const ZipArchive::Progress& p) {
        // A report without a file name leaves the last one standing. The size is shown in units of
        // 1024 bytes, so 1536 bytes count as 1.5.
        if (!p.fileName.isEmpty())
            fileName_->setText(p.fileName + QStringLiteral(" (") +
                               Globales::Format(double(p.fileSize) / 1024.0, QStringLiteral("##,##0.00")) +
                               (blankBeforeKB ? QStringLiteral(" KB)") : QStringLiteral("KB)")));
        // Avoids a division by zero while the total is unknown. Multiplying first keeps the
        // fraction: 512 of 2048 bytes give 51200 / 2048 = 25.
        if (p.bytesTotal > 0)
            progress_->setValue(int(p.bytesDone * 100 / p.bytesTotal));
        // blankBeforeKB thus decides more than the blank: only with it does a run without a
        // finished file show the preparing text.
        if (p.filesDone == 0 && blankBeforeKB)
            fileProgress_->setText(QStringLiteral("Sicherung wird vorbereitet..."));
        else
            fileProgress_->setText(QStringLiteral("Datei ") + QString::number(p.filesDone) +
                                   QStringLiteral(" von ") + QString::number(p.filesTotal) +
                                   QLatin1Char(' ') + doneWord + QStringLiteral(" (") +
                                   QString::number(p.percent) + QStringLiteral(" %)"));
        // Repaints the labels and delivers a waiting click on Cancel, which would otherwise be
        // handled only after the work.
        QApplication::processEvents();
    };
    return callbacks;
}

// Returns the answer as it is, so the caller can tell No from Cancel. The tail is joined directly
// to the question mark and has to bring its own blank.
int DriveArchiveWindow::askReplace(const QString& targetPath, const QString& questionTail) {
    return Globales::ShowMessage(QStringLiteral("Wollen Sie die Datei '") +
                                     QDir::toNativeSeparators(targetPath) + QStringLiteral("' ersetzen?") +
                                     questionTail,
                                 MsgStyle::YesNoCancel | MsgStyle::Question, QStringLiteral("Ruvol 7100"));
}

QString DriveArchiveWindow::failureTitle() {
    return LangText{"Sicherungs-Fehler", "Errore di salvataggio"}.text();
}

// A message that is empty or just the standard text of its code adds nothing, so such a failure
// goes to the error handler, together with the source it concerns.
void DriveArchiveWindow::reportFailure(const ZipArchive::Result& result, const QString& source) {
    // Our own reason (a damaged or unsafe archive, a medium that cannot be
    // written) says more than the code; it speaks the firm's language, and
    // so does its title.
    if (!result.message.isEmpty() && result.message != ArchiveCodes::ZipResultText(result.code))
        Globales::ShowMessage(result.message, MsgStyle::Critical, failureTitle());
    else
        clsErrHandler::Report(AppError(result.code, result.message, clsErrHandler::ArchiveSource(source)));
}
