/*
 * Collects the databases or the program folder into one zip archive on the chosen drive or folder.
 * The constructor restores the stored choices and closes the window again if others are at work or
 * no target is found. clickOK drives the run: it closes the windows that use the databases, clears
 * the medium if asked, lets entriesToStore gather the files, writes the archive and reads it back
 * for the listing. Databases go in as snapshots from a temporary folder, which has to outlive the
 * writing. done stores the choices and the window position for the next time.
 */
#include "core/tools/frmLWSicherung.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsOption.h"
#include "core/tools/ConnectionCheck.h"
#include "core/tools/DatabaseRelease.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsLogging.h"
#include "core/util/DateHelpers.h"
#include "core/util/FileNames.h"
#include "core/util/OwnTemporaryFiles.h"
#include "core/util/ProtectedFiles.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {

const QString kDriveBackupTitle = QStringLiteral("Ruvol 7100");

// Files beside a database that belong to the open file, not to a backup,
// and our own temporary files.
bool isDatabaseCompanion(const QString& path) {
    // The first three endings are SQLite's side files. They belong to the live database at one
    // moment and would not fit the snapshot that is stored in its place. The ".users/" test looks
    // at the whole path, so it also drops whatever lies below such a folder.
    return path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm")) ||
           path.endsWith(QLatin1String("-journal")) || path.contains(QLatin1String(".users/")) ||
           OwnTemporaryFiles::isOurs(path);
}

} // namespace

frmLWSicherung::frmLWSicherung(QWidget* parent)
    : DriveArchiveWindow(QStringLiteral("Auf &Laufwerk sichern"), parent) {
    setObjectName(QStringLiteral("frmLWSicherung"));
    Globales::SetHelpTopic(this, 135);
    chkFormat_ = new QCheckBox(
        QStringLiteral("Datenträger formatieren (löscht alle vorherigen Daten vom Datenträger!)"), this);
    chkFormat_->setObjectName(QStringLiteral("chkFormat"));
    // The tags must be set before the controls are loaded further down, and they are needed again
    // when done() saves them.
    chkFormat_->setProperty("tag", QStringLiteral("RG;Controls\\Sicherung;DTFormatieren;0"));
    chkDaten_ = new QCheckBox(QStringLiteral("Nur Datenbank(en) sichern"), this);
    chkDaten_->setObjectName(QStringLiteral("chkDaten"));
    chkDaten_->setProperty("tag", QStringLiteral("RG;Controls\\Sicherung;NurDB"));
    chkRecurse_ = new QCheckBox(QStringLiteral("Untergeordnete Verzeichnisse mitsichern"), this);
    chkRecurse_->setObjectName(QStringLiteral("chkRecurse"));
    chkRecurse_->setProperty("tag", QStringLiteral("RG;Controls\\Sicherung;UnterVerzeichnisse"));
    icmbLW()->setProperty("tag", QStringLiteral("RG;Controls\\Sicherung;Laufwerk"));
    for (QCheckBox* box : {chkFormat_, chkDaten_, chkRecurse_})
        optionsLayout()->addWidget(box);
    frmStatus()->setTitle(QStringLiteral("Sicherung läuft..."));
    cmdOK()->setText(QStringLiteral("&Sichern!"));
    connect(chkDaten_, &QCheckBox::toggled, this, &frmLWSicherung::databasesOnlyChanged);

    Globales::RestoreWindowPos(this);
    const ConnectionCheck check = ConnectionCheck::run();
    if (check.othersAtWork) {
        Globales::ShowMessage(check.message(), MsgStyle::Information, kDriveBackupTitle);
        setUsable(false);
    } else if (!fillDrives(false, false) &&
               !offerFolder(
                   LangText{"Sie haben keine Laufwerke mit entfernbaren Datenträgern. Wenn Sie auf "
                            "einen USB-Stick oder eine Speicherkarte (CF, SD-Card,...) sichern "
                            "möchten, stellen Sie sicher, dass der USB-Stick bzw. die Karte "
                            "eingesteckt und vom System eingebunden ist.\r\n\r\n"
                            "Möchten Sie stattdessen in einen Ordner sichern?",
                            "Non ci sono unità con supporti rimovibili. Per salvare su una chiavetta "
                            "USB o una scheda di memoria, assicurarsi che sia inserita e montata dal "
                            "sistema.\r\n\r\nSalvare invece in una cartella?"}
                       .text(),
                   LangText{"Ordner für die Sicherung wählen", "Scegliere la cartella per il "
                                                               "salvataggio"}
                       .text())) {
        setUsable(false);
    } else {
        // toggled is emitted only when the state changes. If chkDaten stays unchecked after
        // loading, the slot would not run, so it is called once by hand to bring chkRecurse in
        // line.
        Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
        databasesOnlyChanged();
        // Clearing the medium would empty the chosen folder.
        if (folderChosen()) {
            chkFormat_->setChecked(false);
            chkFormat_->setEnabled(false);
        }
        Globales::LocalizeControls(Globales::ControlsOf(this));
    }
    setWindowTitle(QString::fromUtf8(Globales::Lang("Sicherung auf Datenträger", "salvare su dischetto")));
    // Closing waits for the event loop, since a reject() during construction would be lost before
    // the dialog is shown.
    if (!usable())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmLWSicherung::databasesOnlyChanged() {
    // The two boxes exclude each other: with databases only there is no folder to descend into, so
    // chkRecurse is cleared and locked. Unchecking chkDaten ticks it again, and the user may then
    // clear it.
    chkRecurse_->setChecked(!chkDaten_->isChecked());
    chkRecurse_->setEnabled(!chkDaten_->isChecked());
}

// Deletes what lies in the root, hidden entries included, but keeps the root itself; the medium is
// not formatted in the technical sense. The result is false as soon as one entry could not be
// removed.
bool frmLWSicherung::clearMedium(const QString& root) {
    bool cleared = true;
    for (const QFileInfo& info :
         QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A link to a folder is removed as a link; going into it would delete files outside the
        // medium. The removal stands left of && so that it still runs after an earlier failure:
        // with "cleared && remove" the first failure would leave the rest untouched.
        if (info.isDir() && !info.isSymLink())
            cleared = QDir(info.absoluteFilePath()).removeRecursively() && cleared;
        else
            cleared = QFile::remove(info.absoluteFilePath()) && cleared;
    }
    return cleared;
}

// Returns pairs of source file and archive name. A database that cannot be copied adds its error
// to failures and the loop goes on, so the caller can report them together and must check that
// list before using the result.
QList<ZipArchive::Entry> frmLWSicherung::entriesToStore(const QString& snapshotFolder,
                                                        QStringList* failures) {
    const QStringList databases =
        clsOption().GetDatabaseFilenames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList files;
    if (chkDaten_->isChecked()) {
        files = databases;
    } else {
        // Without chkRecurse only files directly in the program folder are found. The iterator
        // promises no order, hence the sort, which gives the archive the same sequence on each
        // run.
        QDirIterator it(Globales::AppPath(), QDir::Files | QDir::Hidden,
                        chkRecurse_->isChecked() ? QDirIterator::Subdirectories
                                                 : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!isDatabaseCompanion(path))
                files.append(path);
        }
        files.sort();
    }
    QList<ZipArchive::Entry> entries;
    int serial = 0;
    for (const QString& file : std::as_const(files)) {
        // Both sides are made absolute first, so a relative path in the settings still matches the
        // full path found by the folder walk. A missed match would send a database down the plain
        // file route.
        const bool database = std::any_of(databases.cbegin(), databases.cend(), [&](const QString& db) {
            return QFileInfo(db).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
        });
        // Only SQLite opens a database this program has open (ProtectedFiles).
        if (!database && !ProtectedFiles::contains(file)) {
            entries.append({file, entryNameOf(file)});
            continue;
        }
        // A database is stored as a checked copy of its last committed state.
        const QString snapshot = snapshotFolder + QStringLiteral("/db") + QString::number(++serial);
        QString error;
        const bool copied = BackgroundWork::run(
            QStringLiteral("Sicherung auf Datenträger"),
            QStringLiteral("Die Datenbank ") + QDir::toNativeSeparators(file) +
                QStringLiteral(" wird für die Sicherung kopiert..."),
            [&](BackgroundWork::Control& control) {
                return DatabaseSnapshot::copy(file, snapshot, &error, DatabaseSnapshot::reportingTo(control));
            });
        if (copied)
            entries.append({snapshot, entryNameOf(file)});
        else
            failures->append(error);
    }
    return entries;
}

void frmLWSicherung::clickOK() {
    frmStatus()->show();
    DatabaseRelease::closeWindows();
    // The guard reopens the panes on each way out of this method, including the early returns for
    // a refusal or a failure.
    const auto reopen = qScopeGuard([] { DatabaseRelease::reopenPanes(); });
    const QString root = chosenDrive();
    if (chkFormat_->isChecked()) {
        // Nothing has been deleted yet at this point, so any answer but Yes leaves the medium as
        // it was.
        if (Globales::ShowMessage(
                QStringLiteral("Alle Daten auf dem Datenträger ") + QDir::toNativeSeparators(root) +
                    QStringLiteral(" werden gelöscht. Soll das Sichern fortgesetzt werden?"),
                MsgStyle::YesNo | MsgStyle::Question, kDriveBackupTitle) != MsgResult::Yes)
            return;
        // Clearing has to come before the archive is created, as it would otherwise delete the new
        // backup too.
        clearMedium(root);
    }
    // These are the two names the restore window looks for; a change here must be made there as
    // well.
    const QString archive =
        root + (chkDaten_->isChecked() ? QStringLiteral("/ruvolmdb.zip") : QStringLiteral("/ruvolall.zip"));
    // The folder and the snapshots in it are deleted when this object goes out of scope. It must
    // therefore live until create() has read them.
    QTemporaryDir snapshots;
    QStringList failures;
    const QList<ZipArchive::Entry> entries = entriesToStore(snapshots.path(), &failures);
    // One failed copy stops the run before an archive is written, so no backup lacks a database
    // unnoticed.
    if (!failures.isEmpty()) {
        Globales::ShowMessage(failures.join(QStringLiteral("\r\n")), MsgStyle::Critical, failureTitle());
        return;
    }
    const ZipArchive::Result result =
        ZipArchive::create(archive, entries, callbacks(QStringLiteral("wurde gesichert!"), true));
    // Skipped files still count as a backup made: they are listed, and the run goes on to record
    // the day. Other results end here, and the day of the last backup stays as it was.
    if (result.code != ZipArchive::Done && result.code != ZipArchive::SomeSkipped) {
        reportFailure(result, QStringLiteral("Sicherung auf Datenträger"));
        return;
    }
    if (result.code == ZipArchive::SomeSkipped)
        Globales::ShowMessage(QStringLiteral("Folgende Dateien wurden nicht gesichert:\r\n") +
                                  ZipArchive::skippedText(result.skipped),
                              MsgStyle::Information, kDriveBackupTitle);
    Registry::setValue(QStringLiteral("Optionen"), QStringLiteral("Letzte Sicherung"),
                       QString::number(Globales::TodayAsLong()));
    showDone();
    listing_.clear();
    // The listing comes from the finished archive, not from the entries handed in, so it shows
    // what was really stored.
    for (const ZipArchive::ListedEntry& entry : ZipArchive::list(archive)) {
        // The ratio is the share saved: 1000 bytes packed into 250 give 100 - 25 = 75 percent. A
        // file that grows from 100 to 112 bytes gives -12. Empty files are set to 0 to avoid
        // dividing by zero.
        const int ratio =
            entry.size > 0
                ? int(std::lround(100.0 - 100.0 * double(entry.compressedSize) / double(entry.size)))
                : 0;
        listing_ += entry.name + QStringLiteral("  (") + Globales::FormatFileSize(double(entry.size)) +
                    QStringLiteral(" -> ") + Globales::FormatFileSize(double(entry.compressedSize)) +
                    QStringLiteral(" [") + QString::number(ratio) + QStringLiteral("%]) \r\n");
    }
    Globales::ShowMessage(QStringLiteral("Folgende Dateien wurden gesichert: \r\n") + listing_,
                          MsgStyle::Information, kDriveBackupTitle);
    clsLogging().LogEvent(QStringLiteral("Sicherung auf Datenträger!"), 4);
}

void frmLWSicherung::done(int result) {
    // An unusable window never loaded its stored choices; saving it would overwrite them with the
    // bare defaults.
    if (usable()) {
        QList<QWidget*> kept = Globales::ControlsOf(this);
        // The constructor unticked chkFormat for a folder, and saving that forced state would
        // replace what the user chose for a drive.
        if (folderChosen())
            kept.removeAll(chkFormat_); // the medium's choice stays for the next medium
        Globales::SaveControlsToRegistry(kept);
        Globales::SaveWindowPos(this);
    }
    DriveArchiveWindow::done(result);
}
