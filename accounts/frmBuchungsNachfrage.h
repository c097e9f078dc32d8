#pragma once

#include "core/util/Cents.h"

#include <QDialog>
#include <QList>
#include <optional>

class QGroupBox;
class QLabel;
class QRadioButton;

// The question the booking asks when a payment does not match the items it
// was allocated to: what to do with the amount paid too much (dunning fee,
// credit item) or too little (allowance, discount, leave it open on the
// latest item). Left through "&OK" alone; closed otherwise it cancels the
// entry.
class frmBuchungsNachfrage : public QDialog {
    Q_OBJECT
public:
    explicit frmBuchungsNachfrage(QWidget* parent = nullptr);

    // The remainder in the display currency: positive when more was paid
    // than owed. Set it and the currency (0 national, 1 euro) before showing.
    void Differenz(Cents remainder);
    void Waehrung(int waehrung);
    // The choice of the visible group: 0 or 1; 2, 3 or 4.
    int Auswahl() const { return auswahl_; }
    // The question text as shown.
    QString Text() const;
    // The option button of a choice (0 to 4).
    QRadioButton* choice(int number) const { return choices_.value(number); }
    QGroupBox* tooMuch() const { return tooMuch_; }
    QGroupBox* tooLittle() const { return tooLittle_; }

    // Presses "&OK".
    void Ok();

    // Asks through the interaction seam; empty when the dialog was closed
    // without "&OK".
    static std::optional<int> Ask(Cents remainder, int waehrung);

private:
    void update();

    Cents differenz_{};
    int waehrung_ = 1;
    int auswahl_ = 0;
    QLabel* text_ = nullptr;
    QGroupBox* tooMuch_ = nullptr;
    QGroupBox* tooLittle_ = nullptr;
    QList<QRadioButton*> choices_;
};
