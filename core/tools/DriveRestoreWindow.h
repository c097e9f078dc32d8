#pragma once

#include "core/tools/DriveArchiveWindow.h"

class QCheckBox;

// Extracting an archive from a removable medium: the restore of a drive
// backup and the update from a drive differ only in their words, the archive
// they look for and where it goes.
class DriveRestoreWindow : public DriveArchiveWindow {
    Q_OBJECT
public:
    QCheckBox* chkOverwrite() const { return chkOverwrite_; }
    // The folder the archive is extracted into (tests point it elsewhere).
    void setTargetFolder(const QString& folder) { target_ = folder; }
    QString targetFolder() const { return target_; }

    void clickOK() override;

protected:
    struct Words {
        QString skippedLead;  // "Folgende Dateien wurden nicht rückgesichert:"
        QString progressWord; // "wird rückgesichert!"
        QString questionTail; // after "... ersetzen?"
        QString errorSource;
        QString logText;             // "" for none
        bool releaseDatabase = true; // close windows and restore databases safely
    };
    DriveRestoreWindow(const QString& driveLabel, Words words, QWidget* parent);

    // The archive on the chosen drive; "" when there is none.
    virtual QString archiveOnDrive() const = 0;
    // Called after a run that ended with 0 or 40.
    virtual void finished() {}

private:
    Words words_;
    QCheckBox* chkOverwrite_;
    QString target_;
};
