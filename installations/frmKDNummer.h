#pragma once

#include <QDialog>

class QLineEdit;

// "Neue Anlagennummer": asks for an installation's new number (1 to 999999).
// "ENTER" takes the box's number and closes; "ESC" and Esc close and leave
// the number as it was.
class frmKDNummer : public QDialog {
    Q_OBJECT
public:
    explicit frmKDNummer(QWidget* parent = nullptr);

    long Kesselnummer() const { return number_; }
    void Kesselnummer(long number);
    QLineEdit* Box() const { return box_; }

    // "ENTER": false (the dialog stays) when the box holds no valid number.
    bool Uebernehmen();

private:
    QLineEdit* box_;
    long number_ = 0;
};
