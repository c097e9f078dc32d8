#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class clsAP;

// "Ansprechpartner": the modal editor of one contact person.
class frmDSAnsprechpartner : public QDialog {
    Q_OBJECT

public:
    explicit frmDSAnsprechpartner(QWidget* parent = nullptr);
    ~frmDSAnsprechpartner() override;

    void BaseObject(clsAP* contacts);
    void Neu(bool isNew);

    // "ENTER": refuses an empty name, else saves and closes when that worked.
    void Ok();

    // txtAP(0) name ... txtAP(7) e-mail, txtAP(8) the customer's ID.
    QList<QLineEdit*> txtAP;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void load();

    clsAP* contacts_ = nullptr;
    bool neu_ = false;
    bool loaded_ = false;
};
