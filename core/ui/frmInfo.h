#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The modal information window: a text, a "show again" check box and OK. The
// caller sets TextToShow before showing it and reads ShowNextTime after it
// closed (see Globales::ShowInformationOnce for the whole protocol).
class frmInfo : public QDialog {
public:
    explicit frmInfo(QWidget* parent = nullptr);

    void setTextToShow(const QString& text);
    QString TextToShow() const;
    // The state of the check box when the window was last closed (checked
    // until then).
    bool ShowNextTime() const { return showNextTime_; }

    QCheckBox* chkShowAga() const { return chkShowAga_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdHelp() const { return cmdHelp_; }

    void done(int result) override;

private:
    QLabel* lblInfo_;
    QCheckBox* chkShowAga_;
    QPushButton* cmdOK_;
    QPushButton* cmdHelp_;
    bool showNextTime_ = true;
};
