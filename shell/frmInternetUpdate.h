#pragma once

#include "shell/VersionList.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QProgressBar;
class QToolBar;

// "Automatisches Internet-Update": shows the packages of the newest version
// on the signed version list, downloads the ticked ones, checks each against
// the list's digest and installs them.
class frmInternetUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmInternetUpdate(QWidget* parent = nullptr);
    ~frmInternetUpdate() override;

    // Fetches the list and fills the package list (done on first showing).
    void loadList();
    // The toolbar's "ENTER": download and install.
    void startDownload();

    QListWidget* List1() const { return list_; }
    QLabel* lblInformation() const { return information_; }
    QLabel* lblSize() const { return size_; }
    QLabel* lblReceive() const { return receive_; }
    QLabel* lblSpeed() const { return speed_; }
    QProgressBar* pbProgress() const { return progress_; }

    // How the window ends the program after staging a new program version
    // (the main window's exit routine; tests record it).
    static void setEndProgram(std::function<void()> endProgram);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool download(const VersionLine& line, const QString& entryText);
    void install(const QList<VersionLine>& lines);

    QToolBar* toolbar_;
    QListWidget* list_;
    QLabel* information_;
    QLabel* progressLabel_;
    QLabel* size_;
    QLabel* receive_;
    QLabel* speed_;
    QProgressBar* progress_;
    QList<VersionLine> lines_;
    bool loaded_ = false;
    QDateTime started_;
};
