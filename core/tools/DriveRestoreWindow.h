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
    // Where each entry of the archive goes; asked before the program's
    // windows let go of the database (finding the journeymen reads it).
    virtual ZipArchive::Placer placer() const = 0;
    // Called after a run that ended with 0 or 40.
    virtual void finished() {}

private:
    // The databases the archive would replace, the current company's first.
    static QStringList databasesIn(const QString& archive, const ZipArchive::Placer& placer);

    Words words_;
    QCheckBox* chkOverwrite_;
};
