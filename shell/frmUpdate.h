#pragma once

#include "core/tools/DriveRestoreWindow.h"

// "Update einlesen": extracts update.zip from a removable medium or CD into
// the program folder.
class frmUpdate : public DriveRestoreWindow {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);

protected:
    QString archiveOnDrive() const override;
    ZipArchive::Placer placer() const override;
    void finished() override;
};
