#pragma once

#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "core/util/Cents.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// One entry of the booking window for one customer.
struct EntryValues {
    long KundenNr = 0;   // 0: no customer chosen
    int BookingType = 4; // 0 B, 1 M, 2 N, 3 R, 4 Z, 5 K, 6 S
    QDate BuchungsDatum{};
    QDate BelegDatum{};
    qint64 BelegNr = 0;
    QString BuchungsText{};
    QString KundenFeld{}; // the customer field as typed or filled in
    qint32 BankNr = 0;    // 0 with a booking identifier
    QString BK{};         // booking circle
    Cents Betrag{};       // as typed, in the display currency

    // The customer's accounts and payment term.
    qint32 KontoForderungen = 0;
    qint32 KontoErloese = 0;
    qint32 KontoForderungenArtikel = 0;
    qint32 KontoErloeseArtikel = 0;
    int NettoTage = 0;
    int SkontoTage = 0;
    double Skonto = 0;
};

// The firm's side of every entry, read once by the window.
struct EntryFirm {
    int Waehrung = 1; // 0 national currency, 1 euro
    double EuroFaktor = 1;
    qint32 KontoMahnung = 0;
    qint32 KontoMwSt = 0;
};

// Books one entry into the booking batch and the working copy (nothing
// reaches OP, KT or Journal before the batch is posted): a charge becomes a
// new item; a payment, cash receipt, allowance or discount is allocated to
// the marked items, or, after asking, to all items from the oldest on, or
// becomes a credit item. A remainder is resolved through the booking
// inquiry, asked with no transaction open. An entry's lines and working-copy
// changes are written in one transaction: all of it or, on an error, a
// cancelled inquiry or items changed meanwhile, nothing.
//
// The batch and the working copy must work on one database object.
class BookingEntry {
public:
    // The booking inquiry: given the remainder (positive: more paid than
    // owed) and the display currency, the choice 0 to 4; empty when the
    // user closed it without OK.
    using Inquiry = std::function<std::optional<int>(Cents remainder, int waehrung)>;

    enum class Outcome {
        Booked,    // written; the entry ends
        Returned,  // nothing written, the user goes on editing the entry
        Cancelled, // the inquiry was closed: nothing written
        Failed,    // an error (reported): nothing written
    };
    struct Result {
        Outcome outcome = Outcome::Returned;
        // The amount handed to the control total (display currency):
        // positive for a charge, negative for a payment; 0 unless booked.
        Cents controlTotal{};
    };

    BookingEntry(clsBuchungen& batch, clsBuchungsOP& workingCopy, const EntryFirm& firm, Inquiry inquiry);

    // "Buchen! (F3)": the entry against the current customer's items.
    Result Book(const EntryValues& entry);
    // "OP aufbauen" (F9): a credit item of the amount typed.
    Result CreditItem(const EntryValues& entry);

    // The line code of a booking type: B and K "BZ", M "M", N "N", R "R",
    // Z and S "Z".
    static QString LineCode(int bookingType);

private:
    struct Item {
        qint64 idbop = 0;
        QString belegNr;
        bool article = false;
    };
    struct Accounts {
        qint32 receivables = 0;
        qint32 revenue = 0;
    };
    // What an allocation leaves: the remainder and the last item it reached.
    struct Allocation {
        Cents remainder{};
        std::optional<Item> last{};
    };

    LedgerAmount both(Cents displayAmount) const;
    Cents converted(Cents displayAmount) const;
    Accounts accountsOf(const EntryValues& entry, const Item& item) const;
    BookingLine lineOf(const EntryValues& entry, int type, const QString& code, const LedgerAmount& amount,
                       const QString& rechNr, qint64 idbop, const Accounts& accounts) const;
    WorkingItem itemOf(const EntryValues& entry, const QString& code, const LedgerAmount& amount,
                       const LedgerAmount& paid) const;
    bool refuseWithoutCustomer(const EntryValues& entry) const;
    QList<Item> items(const QList<int>& rows) const;

    // The steps, inside the entry's transaction; false: cancel the entry.
    void bookCharge(const EntryValues& entry, const LedgerAmount& payment);
    void bookCreditItem(const EntryValues& entry, const LedgerAmount& payment, const QString& code);
    Allocation allocate(const EntryValues& entry, const LedgerAmount& payment, const QList<Item>& items);
    // The allocation written and taken back: its remainder; nullopt after a
    // reported error.
    std::optional<Allocation> tryAllocation(const EntryValues& entry, const LedgerAmount& payment,
                                            const QList<Item>& items);
    bool resolveRemainder(const EntryValues& entry, const Item& last, Cents remainder, int choice);

    template <typename Steps> Result inTransaction(Steps steps, Cents controlTotal);

    clsBuchungen& batch_;
    clsBuchungsOP& workingCopy_;
    EntryFirm firm_;
    Inquiry inquiry_;
};
