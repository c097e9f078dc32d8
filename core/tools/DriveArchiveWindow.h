#pragma once

#include "core/tools/RemovableDrives.h"
#include "core/tools/ZipArchive.h"

#include <QDialog>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// What the drive backup, the drive restore and the update from a drive have
// in common: the drive list, the status frame with its progress, the buttons
// and the states ready and done.
class DriveArchiveWindow : public QDialog {
    Q_OBJECT
public:
    QComboBox* icmbLW() const { return drives_; }
    QGroupBox* frmStatus() const { return status_; }
    QProgressBar* prbSicherung() const { return progress_; }
    QLabel* lblDateifortschritt() const { return fileProgress_; }
    QLabel* lblDateiName() const { return fileName_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdFertig() const { return cmdFertig_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Whether the window found a drive (and other users allow the run); a
    // window that has not closes itself after its message.
    bool usable() const { return usable_; }
    // The root folder of the chosen drive.
    QString chosenDrive() const;

    virtual void clickOK() = 0;

    // The name a file has in a drive archive: its path below the root of the
    // file system it lies on (links resolved), so that a restore finds its
    // place again.
    static QString entryNameOf(const QString& path);

protected:
    DriveArchiveWindow(const QString& driveLabel, QWidget* parent);

    // Lists the drives; false when there is none.
    bool fillDrives(bool withCd, bool updateStyle);
    // Without a removable drive a folder can take its place: asks with
    // `question` whether to choose one, then lets the user pick it. False
    // when the user wants none.
    bool offerFolder(const QString& question, const QString& pickerCaption);
    // Whether the chosen place is a folder the user picked, not a medium.
    bool folderChosen() const { return folderChosen_; }
    void setUsable(bool usable) { usable_ = usable; }
    QBoxLayout* optionsLayout() const { return options_; }
    void showDone();
    bool cancelRequested() const { return cancel_; }
    ZipArchive::Callbacks callbacks(const QString& doneWord, bool blankBeforeKB);
    // The replace question for one file, in the given words.
    static int askReplace(const QString& targetPath, const QString& questionTail);
    // Reports an archive result other than 0 and 40 as a backup error.
    static void reportFailure(const ZipArchive::Result& result, const QString& source);
    // The title of a backup's or restore's failure, in the firm's language.
    static QString failureTitle();

private:
    void cancelClicked();

    QComboBox* drives_;
    QBoxLayout* options_;
    QGroupBox* status_;
    QProgressBar* progress_;
    QLabel* fileProgress_;
    QLabel* fileName_;
    QPushButton* cmdOK_;
    QPushButton* cmdFertig_;
    QPushButton* cmdCancel_;
    bool usable_ = true;
    bool folderChosen_ = false;
    bool running_ = false;
    bool cancel_ = false;
};
