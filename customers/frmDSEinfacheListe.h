#pragma once

#include "customers/SimpleCustomerList.h"

#include <QDialog>

class QListWidget;

// "Einfache Kundenliste": the user ticks up to ten customer fields and
// orders them; the stored default stands first, ticked.
class frmDSEinfacheListe : public QDialog {
public:
    explicit frmDSEinfacheListe(QWidget* parent = nullptr);

    bool OK() const { return ok_; }
    QString Feldliste() const { return SimpleCustomerList::Feldliste(chosen_); }
    QString Sortierung() const { return SimpleCustomerList::Sortierung(chosen_); }
    QString Feldnamen() const { return SimpleCustomerList::Feldnamen(chosen_); }
    const QList<SimpleCustomerList::Field>& Gewaehlt() const { return chosen_; }

    // The ticked fields in list order.
    QList<SimpleCustomerList::Field> Ticked() const;
    void NachOben();
    void NachUnten();
    void Bestaetigen();            // "ENTER"
    void EinstellungenSpeichern(); // "F11"

    QListWidget* lstFeldnamen = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void move(int by);
    bool ok_ = false;
    QList<SimpleCustomerList::Field> chosen_;
};
