/*
 * Carries out a restore from the archive found on the chosen drive, driven by clickOK(). The
 * derived window supplies the archive and the placer, Words supplies the texts and decides whether
 * databases are involved. A RestoreSession holds the affected databases during extraction, and the
 * program's own windows are closed before it begins and reopened on the way out.
 */
#include "core/tools/DriveRestoreWindow.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseRelease.h"
#include "core/tools/RestoreSession.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsLogging.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QScopeGuard>

DriveRestoreWindow::DriveRestoreWindow(const QString& driveLabel, Words words, QWidget* parent)
    : DriveArchiveWindow(driveLabel, parent), words_(std::move(words)) {
    chkOverwrite_ = new QCheckBox(QStringLiteral("Vor dem Überschreiben nachfragen"), this);
    chkOverwrite_->setObjectName(QStringLiteral("chkOverwrite"));
    optionsLayout()->addWidget(chkOverwrite_);
}

// Runs the archive's entry names through the same placer that the extraction uses, so the files
// locked are the ones that would be replaced. The order matters to RestoreSession, which takes its
// locks in list order.
QStringList DriveRestoreWindow::databasesIn(const QString& archive, const ZipArchive::Placer& placer) {
    const QString current = QFileInfo(clsDatabase::CurrentCompanyDatabasePath()).absoluteFilePath();
    QStringList databases;
    for (const ZipArchive::ListedEntry& entry : ZipArchive::list(archive)) {
        // Unsafe names are dropped before the placer sees them.
        if (!ZipArchive::isSafeEntryName(entry.name))
            continue;
        const ZipArchive::Placement placement = placer(entry.name);
        if (placement.kind != ZipArchive::Placement::Kind::Database)
            continue;
        // Both sides are compared as absolute paths, so a relative spelling of the current
        // company's file still matches.
        if (QFileInfo(placement.target).absoluteFilePath() == current)
            databases.prepend(placement.target);
        else
            databases.append(placement.target);
    }
    return databases;
}

void DriveRestoreWindow::clickOK() {
    frmStatus()->show();
    const QString archive = archiveOnDrive();
    if (archive.isEmpty())
        return;
    // The placer and the database list are both worked out while the windows are still open.
    // Without releaseDatabase the session gets an empty list and has nothing to lock.
    const ZipArchive::Placer place = placer();
    RestoreSession session(words_.releaseDatabase ? databasesIn(archive, place) : QStringList());
    if (words_.releaseDatabase)
        DatabaseRelease::closeWindows();
    // Covers each return below, including a refused session and a failed extraction.
    const auto reopen = qScopeGuard([this] {
        if (words_.releaseDatabase)
            DatabaseRelease::reopenPanes();
    });
    if (!session.begin())
        return;
    ZipArchive::Callbacks callbacks = this->callbacks(words_.progressWord, false);
    if (chkOverwrite_->isChecked()) {
        const QString tail = words_.questionTail;
        callbacks.replaceQuestion = [tail](const QString& path) { return askReplace(path, tail); };
    }
    const ZipArchive::Result result = ZipArchive::extract(archive, place, Globales::AppPath(), callbacks);
    // Must come before the scope guard runs: the guard is declared after session and is therefore
    // destroyed first, so the panes would otherwise reopen while the restore locks are still held.
    session.end();
    // SomeSkipped counts as success: the skipped files are listed, and logging and finished()
    // still follow.
    if (result.code != ZipArchive::Done && result.code != ZipArchive::SomeSkipped) {
        reportFailure(result, words_.errorSource);
        return;
    }
    if (result.code == ZipArchive::SomeSkipped)
        Globales::ShowMessage(words_.skippedLead + QStringLiteral("\r\n") +
                                  ZipArchive::skippedText(result.skipped),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
    if (!words_.logText.isEmpty())
        clsLogging().LogEvent(words_.logText, 4);
    prbSicherung()->setValue(prbSicherung()->maximum());
    showDone();
    finished();
}
