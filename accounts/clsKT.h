#pragma once

#include "accounts/AccountSheetLine.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QString>
#include <memory>

class Connection;
class JournalPage;
class clsDatabase;

// The account sheet of one customer: its lines newest first, the line the
// user selected, and the customer's balance in euro and schilling. From a
// selected invoice line it displays the invoice again or cancels it.
class clsKT {
public:
    clsKT();
    ~clsKT();
    clsKT(const clsKT&) = delete;
    clsKT& operator=(const clsKT&) = delete;

    // Sets the customer and loads his lines; the first line becomes the
    // selected one. False when the lines could not be read (reported).
    bool KundeID(long customerId);
    long KundeID() const { return customerId_; }
    // Sets the customer without loading (for the balance alone).
    void KundeIDOhneInit(long customerId);
    void KundeText(const QString& text) { kundeText_ = text; }
    QString KundeText() const { return kundeText_; }
    // 0 schilling, 1 euro: the currency of the amount columns.
    void Waehrung(int waehrung) { waehrung_ = waehrung; }
    int Waehrung() const { return waehrung_; }
    // The firm's user code that prints sweep dates with a fee invoice.
    static constexpr int SweepDatesUserCode = 88;

    // "Konto von '…'" in the firm's language.
    QString Titel() const;

    const QList<AccountSheetLine>& Lines() const { return lines_; }

    // The selected line, counted from 1 as the grid's rows under its title
    // row; 0 or less: none. Returns whether an invoice can be displayed or
    // cancelled from it.
    bool SelectRow(int row);
    int SelectedRow() const { return row_; }
    // The document type of the line selected last.
    QString Belegart() const { return belegart_; }
    const AccountSheetLine* SelectedLine() const;
    // Invoices of every kind ("R…") with a document number can be displayed
    // and cancelled; payments and other lines cannot.
    static bool InvoiceActionsAllowed(const QString& belegArt, const QVariant& belegNr);

    // The balance: the plain sum of every line of the customer, cancelled
    // lines and cancellation lines included; 0 without lines.
    Cents Saldo();
    Cents SaldoATS();
    struct Balances {
        Cents euro{};
        Cents schilling{};
    };
    Balances Salden();
    // The balance of a customer read on a connection of the caller; no
    // balance when it cannot be read.
    static Balances SaldenOf(Connection& connection, long customerId);

    // Billing period start of the fee invoice of the selected line: month
    // and year, each -1 when unknown; unchanged after a failure (reported).
    void RechnungVon(long& monat, long& jahr);

    // Cancels the invoice of the selected line with the reason; the window's
    // journal page is drawn by its first cancellation and kept for the next.
    // False when nothing was cancelled.
    bool RechnungsStorno(JournalPage& page, const QString& begruendung);

    // Displays the invoice of the selected line again: the designer instead
    // when `design` is set (and clears it), by e-mail when asked; `year` is
    // the year of the sweep dates printed with user code 88.
    bool Preview(bool& design, bool eMail, int year);

private:
    std::unique_ptr<clsDatabase> db_;
    long customerId_ = 0;
    QString kundeText_;
    int waehrung_ = 1;
    QList<AccountSheetLine> lines_;
    int row_ = 0;
    QString belegart_;
    InstanceRegistration registration_{QStringLiteral("clsKT")};
};
