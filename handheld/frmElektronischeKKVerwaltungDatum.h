#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;

// "Neues Plandatum": asks for the new appointment of a customer.
class frmElektronischeKKVerwaltungDatum : public QDialog {
public:
    explicit frmElektronischeKKVerwaltungDatum(QWidget* parent = nullptr);

    QDateTime Plandatum() const { return plandatum_; }
    void SetPlandatum(const QDateTime& value);
    // The user confirmed the date.
    bool OK() const { return ok_; }

    QDateTimeEdit* dtpPlandatum = nullptr;

protected:
    void done(int result) override;

private:
    QDateTime plandatum_;
    bool ok_ = false;
};
