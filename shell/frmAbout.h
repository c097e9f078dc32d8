#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: program version, operating system, report engine, the
// program's description and the copying notice, and a button that starts the
// system-information program named in the settings.
class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblSysVer() const { return lblSysVer_; }
    QLabel* lblLLVersion() const { return lblLLVersion_; }
    QPushButton* cmdSysInfo() const { return cmdSysInfo_; }
    QPushButton* cmdOK() const { return cmdOK_; }

    // The system-information program as a command line: the setting
    // "SystemInfoProgramm" of section "Options", "hardinfo" when missing.
    static QString SystemInfoCommand();
    // Starts it; shows "Systeminformationsprogramm zur Zeit nicht
    // verfügbar." when it is not set or does not start.
    static void StartSysInfo();

private:
    QLabel* lblVersion_;
    QLabel* lblSysVer_;
    QLabel* lblLLVersion_;
    QPushButton* cmdOK_;
    QPushButton* cmdSysInfo_;
};
