#pragma once

#include "core/tools/DriveRestoreWindow.h"

// "Rücksicherung von Datenträger": extracts ruvolmdb.zip (or else
// ruvolall.zip) from a removable medium back to where its files came from.
class frmLWRueckSicherung : public DriveRestoreWindow {
    Q_OBJECT
public:
    explicit frmLWRueckSicherung(QWidget* parent = nullptr);

protected:
    QString archiveOnDrive() const override;
};
