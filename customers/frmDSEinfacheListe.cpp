/*
 * Lets the user tick customer fields and put them in order for a simple printed list. The list
 * widget holds the working state: row order is field order, and a check mark means the field is
 * printed. Ticked reads that state back, and confirming copies it into chosen_, from which the
 * header's getters build their texts. Storing the default uses the same reading but leaves chosen_
 * alone.
 */
#include "customers/frmDSEinfacheListe.h"

#include "core/ui/WindowHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

frmDSEinfacheListe::frmDSEinfacheListe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSEinfacheListe"));
    setWindowTitle(QStringLiteral("Einfache Kundenliste"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("OK"), this, [this] { Bestaetigen(); })->setObjectName("ENTER");
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    toolbar->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { EinstellungenSpeichern(); })
        ->setObjectName("F11");
    auto* hint =
        new QLabel(QString::fromUtf8("Bitte wählen Sie aus der folgenden Liste die gewünschten Felder aus, "
                                     "die auf dem Ausdruck angeführt sein sollen. Die Reihenfolge in der "
                                     "Liste bestimmt die Sortierung am Ausdruck."),
                   this);
    hint->setWordWrap(true);
    lstFeldnamen = new QListWidget(this);
    const QList<int> stored = SimpleCustomerList::StoredDefault();
    QList<const SimpleCustomerList::Field*> order;
    for (int number : stored)
        order << SimpleCustomerList::FieldByNumber(number);
    // Fields outside the stored default follow in catalogue order. With fields 1 to 5 and a stored
    // default of 4, 2 the list reads 4, 2, 1, 3, 5, the first two ticked.
    for (const SimpleCustomerList::Field& field : SimpleCustomerList::Catalogue())
        if (!stored.contains(field.number))
            order << &field;
    for (const SimpleCustomerList::Field* field : order) {
        auto* item = new QListWidgetItem(field->caption, lstFeldnamen);
        // The number ties a row to its field and travels with the item when it is moved; the
        // caption is for display only.
        item->setData(Qt::UserRole, field->number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(stored.contains(field->number) ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the list is filled, so setting the initial check marks does not run it. The
    // new tick is already counted here: with a limit of ten, the eleventh makes eleven and is
    // taken back. Taking it back raises the signal again, but the item is then unticked and the
    // first test ends it.
    connect(lstFeldnamen, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (item->checkState() == Qt::Checked && Ticked().size() > SimpleCustomerList::kMaxFields)
            item->setCheckState(Qt::Unchecked);
    });
    auto* up = new QPushButton(QStringLiteral("▲"), this);
    auto* down = new QPushButton(QStringLiteral("▼"), this);
    connect(up, &QPushButton::clicked, this, [this] { NachOben(); });
    connect(down, &QPushButton::clicked, this, [this] { NachUnten(); });
    auto* frame = new QGroupBox(QStringLiteral("Feldauswahl"), this);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(lstFeldnamen);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(hint);
    layout->addWidget(frame);
    Globales::RestoreWindowPos(this);
}

QList<SimpleCustomerList::Field> frmDSEinfacheListe::Ticked() const {
    QList<SimpleCustomerList::Field> ticked;
    for (int i = 0; i < lstFeldnamen->count(); ++i)
        if (lstFeldnamen->item(i)->checkState() == Qt::Checked)
            if (const auto* field =
                    SimpleCustomerList::FieldByNumber(lstFeldnamen->item(i)->data(Qt::UserRole).toInt()))
                ticked << *field;
    return ticked;
}

// Without a current row, or at either end of the list, nothing moves. The target needs no
// correction after the removal: moving row 2 down takes it out, old row 3 slips to 2, and
// inserting at 3 puts the item right behind it.
void frmDSEinfacheListe::move(int by) {
    const int row = lstFeldnamen->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= lstFeldnamen->count())
        return;
    // takeItem hands the item over to this method until insertItem gives it back to the list.
    QListWidgetItem* item = lstFeldnamen->takeItem(row);
    lstFeldnamen->insertItem(target, item);
    // Keeps the moved item current, so that repeated clicks carry the same field further.
    lstFeldnamen->setCurrentRow(target);
}

void frmDSEinfacheListe::NachOben() {
    move(-1);
}
void frmDSEinfacheListe::NachUnten() {
    move(1);
}

// Confirming with nothing ticked still closes the dialog as accepted; OK() then returns false, so
// it is OK() and not the dialog result that tells whether there is a list to print.
void frmDSEinfacheListe::Bestaetigen() {
    chosen_ = Ticked();
    ok_ = !chosen_.isEmpty();
    accept();
}

// Stores the ticks as they stand and keeps the dialog open; cancelling afterwards does not undo
// it.
void frmDSEinfacheListe::EinstellungenSpeichern() {
    SimpleCustomerList::StoreDefault(Ticked());
}

void frmDSEinfacheListe::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F11) {
        EinstellungenSpeichern();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ok_ = false;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Both accept and reject end here, so the window position is kept either way.
void frmDSEinfacheListe::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
