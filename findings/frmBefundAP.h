#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class clsBefundAP;

// "Befund Adresse": the modal editor of one addressee. A name is required.
class frmBefundAP : public QDialog {
    Q_OBJECT
public:
    frmBefundAP(clsBefundAP& base, bool neu);
    ~frmBefundAP() override;

    QLineEdit* Box(int index) const { return boxes_.value(index); }
    // "OK": stores the addressee and closes; stays open when the name is
    // missing or the save failed.
    void Speichern();

protected:
    void done(int result) override;

private:
    clsBefundAP& base_;
    bool neu_;
    QList<QLineEdit*> boxes_;
};
