#include "core/tools/DriveRestoreWindow.h"

#include "core/settings/clsOption.h"
#include "core/tools/DatabaseRelease.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsLogging.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QScopeGuard>

DriveRestoreWindow::DriveRestoreWindow(const QString& driveLabel, Words words, QWidget* parent)
    : DriveArchiveWindow(driveLabel, parent), words_(std::move(words)) {
    chkOverwrite_ = new QCheckBox(QStringLiteral("Vor dem Überschreiben nachfragen"), this);
    chkOverwrite_->setObjectName(QStringLiteral("chkOverwrite"));
    optionsLayout()->addWidget(chkOverwrite_);
}

void DriveRestoreWindow::clickOK() {
    frmStatus()->show();
    const QString archive = archiveOnDrive();
    if (archive.isEmpty())
        return;
    QStringList databases;
    if (words_.releaseDatabase) {
        DatabaseRelease::closeWindows();
        databases = clsOption().GetDatabaseFilenames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    const auto reopen = qScopeGuard([this] {
        if (words_.releaseDatabase)
            DatabaseRelease::reopenPanes();
    });
    ZipArchive::Callbacks callbacks = this->callbacks(words_.progressWord, false);
    if (chkOverwrite_->isChecked()) {
        const QString tail = words_.questionTail;
        callbacks.replaceQuestion = [tail](const QString& path) { return askReplace(path, tail); };
    }
    const ZipArchive::Result result = ZipArchive::extract(archive, target_, callbacks, databases);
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
