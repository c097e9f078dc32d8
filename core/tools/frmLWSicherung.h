#pragma once

#include "core/tools/DriveArchiveWindow.h"

class QCheckBox;

// "Sicherung auf Datenträger": writes the company and journeyman databases
// (ruvolmdb.zip) or the program folder (ruvolall.zip) to a removable medium.
class frmLWSicherung : public DriveArchiveWindow {
    Q_OBJECT
public:
    explicit frmLWSicherung(QWidget* parent = nullptr);

    QCheckBox* chkFormat() const { return chkFormat_; }
    QCheckBox* chkDaten() const { return chkDaten_; }
    QCheckBox* chkRecurse() const { return chkRecurse_; }
    // The archive listing of the last run.
    QString listing() const { return listing_; }

    void clickOK() override;

protected:
    void done(int result) override;

private:
    void databasesOnlyChanged();
    bool clearMedium(const QString& root);
    QList<ZipArchive::Entry> entriesToStore(const QString& snapshotFolder, QStringList* failures);

    QCheckBox* chkFormat_;
    QCheckBox* chkDaten_;
    QCheckBox* chkRecurse_;
    QString listing_;
};
