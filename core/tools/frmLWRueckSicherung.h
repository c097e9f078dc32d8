#pragma once

#include "core/tools/DriveRestoreWindow.h"

// "Rücksicherung von Datenträger": extracts ruvolmdb.zip (or else
// ruvolall.zip) from a removable medium back to where its files came from.
// Only the places a backup takes files from are written: the company and
// journeyman databases where the settings keep them, and the program folder;
// any other entry is refused.
class frmLWRueckSicherung : public DriveRestoreWindow {
    Q_OBJECT
public:
    explicit frmLWRueckSicherung(QWidget* parent = nullptr);

protected:
    QString archiveOnDrive() const override;
    ZipArchive::Placer placer() const override;
};
