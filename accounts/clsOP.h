#pragma once

#include "core/lookup/ListeParent.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class OpenItemListModel;
class QTableView;
class Recordset;
class clsDatabase;

// The open items (table OP) of one customer: shown in a grid of their own
// window or of another window, settled against each other, their dunning
// level lowered, their collection flag toggled; free selections over all
// items for the booking window's search by amount; and the firm-wide open,
// dunnable and collection totals.
//
// The list operations work on the IDs of the grid's selected rows.
class clsOP : public QObject, public ListeParent {
    Q_OBJECT
public:
    // Grid columns of the plain layout, as the pick list reads them: column
    // 1 the item's ID, column 2 its date. The customer layout puts the
    // customer number, name, first name, street and place in columns 2 to 6
    // and moves the rest five to the right.
    static constexpr int ColumnID = 1;
    static constexpr int PlainColumnCount = 14;
    static constexpr int CustomerColumns = 5;

    clsOP();
    ~clsOP() override;

    // Shows the customer's unsettled items, newest first.
    void KundeID(long id);
    long KundeID() const { return kundeId_; }
    void KundeText(const QString& text) { kundeText_ = text; }
    QString KundeText() const { return kundeText_; }
    // "Offene-Posten-Liste von '…'" in the firm's language.
    QString Titel() const;

    // Opens the customer's open-item window, modal; kept above all windows
    // when asked.
    void Show(bool topmost = false);

    void Container(QTableView* grid);
    void ContainerKunde(QTableView* grid);
    void FillContainer() override;
    void FillContainerKunde() override;
    void SetContainer(QTableView* grid) override { Container(grid); }
    void SetContainerKunde(QTableView* grid) override { ContainerKunde(grid); }
    void ListeSearch(const QString&, int) override {}
    // Re-reads the items of the current customer into the bound grid.
    void RefreshWindow();

    // Runs a selection; with no row found the previous statement runs again
    // and the result is false.
    bool Selection(const QString& sql);
    QString SQL() const { return sql_; }
    // The search by amount: unsettled items (with their customer) whose
    // amount or open amount in the display currency (0 national, 1 euro)
    // is the amount.
    static QString AmountSearchSql(Cents amount, int waehrung);
    // The pick list over the current rows with customer columns; afterwards
    // Parameter1 holds the chosen customer number and Parameter2 the item's
    // ID, both empty without a choice.
    void ShowListe();
    QVariant Parameter1() const { return parameter1_; }
    QVariant Parameter2() const { return parameter2_; }

    // The operations on the selected items; each returns the message for
    // the user.
    QString OPsLoeschen();
    QString Inkasso();
    QString MahnstufeSenken();

    // Open amount of all customers' unsettled items, of those without
    // collection flag due longer than the firm's overdraft days, and of
    // those handed to collection; each item's amount and payment rounded to
    // cents (half away from zero), an item without payment left out; 0 on
    // error.
    Cents GesamtSummeAktuell();
    Cents GesamtSummeMahnbar();
    Cents GesamtSummeInkasso();
    // The three at once, in one pass over the items (the information pane).
    struct Totals {
        Cents open;
        Cents dunnable;
        Cents collection;
    };
    static Totals GesamtSummen();

    OpenItemListModel& Model() { return *model_; }
    QTableView* Grid() const { return grid_; }
    // The IDs of the grid's selected rows, from the top.
    QList<qint64> SelectedIDs() const;

Q_SIGNALS:
    // 1 previous, 0 next customer.
    void ChangeKunde(int direction);

private:
    void open(const QString& sql);
    void reopen();
    void bind(QTableView* grid, bool withCustomer);
    void fill();
    // Runs one list operation in a transaction; the failure text, two line
    // breaks and the error's description when it fails.
    // `rollBack`, when set by the write, takes the write back instead of
    // committing it (its answer is still the result).
    template <typename Write>
    QString change(Write write, const QString& success, const QString& failure,
                   const bool* rollBack = nullptr);

    InstanceRegistration registration_{QStringLiteral("clsOP")};
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> records_;
    QString sql_;
    OpenItemListModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    bool withCustomer_ = false;
    long kundeId_ = 0;
    QString kundeText_;
    QVariant parameter1_;
    QVariant parameter2_;
};
