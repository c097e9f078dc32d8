#pragma once

#include <QWidget>
#include <memory>

class QCheckBox;
class QPushButton;
class clsDL_Soll;

// "Tarif Tirol 2005 Hilfmittel": four steps that take the "B" and "C"
// services of 2002 out again, generate the performed services of 2005 anew
// and link the services to the price list again.
class frmTirolHelp2005 : public QWidget {
    Q_OBJECT

public:
    explicit frmTirolHelp2005(QWidget* parent = nullptr);
    ~frmTirolHelp2005() override;

    QPushButton* Command1 = nullptr;
    QCheckBox* chkKoepfe = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<clsDL_Soll> plan_;
};
