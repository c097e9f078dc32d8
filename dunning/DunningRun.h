#pragma once

#include "dunning/DunningFirm.h"
#include "dunning/DunningLetter.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>

class clsDatabase;
class JournalPage;
class LedgerPosting;

// The dunning engine: selects the unsettled open items of the customers that
// may be dunned which fell due in a period, and turns each customer's items
// into one letter (tables Mahnung and MahnungDetail) as the rules say. Each
// letter is computed in memory and written only when it is kept, in one
// transaction with its lines, its raised levels, the customer's date of
// last dunning and the booking of fee and interest: a failure rolls back
// that customer alone, is reported, and the next customer follows. So the
// run may stop between any two customers.
class DunningRun {
public:
    struct Request {
        qint32 BankID = 0;
        // The due period as chosen; the grace days come off its end.
        QDate DatumVon{};
        QDate DatumBis{};
        DunningRules rules{};
    };

    // Told once the selection is read (done 0) and after each customer;
    // false stops the run before the next one.
    using Progress = std::function<bool(int done, int total)>;

    // Writes on the caller's database; books under the caller's journal
    // page, which draws its number inside the first booking transaction and
    // keeps it for the caller's later runs.
    DunningRun(clsDatabase& db, JournalPage& page);
    ~DunningRun();

    // MahnlaufDurchfuehren: the letters kept.
    int MahnlaufDurchfuehren(const Request& request, const Progress& progress = {});

    // The condition on DS.KNR of a customer range: "" when both ends are
    // open ("[Erster]", "[Letzter]" in any case, or empty), else " AND " and
    // the comparison as text, the numbers bound as text literals.
    static QString KundennummerBedingung(const QString& von, const QString& bis);

    // The statement of the selection (the due items in letter order).
    static QString SelectionSql(const Request& request, const DunningFirm& firm);

    // Of the last run: customers whose letter failed and was rolled back,
    // and whether it was stopped before its end.
    int Failures() const { return failures_; }
    bool Stopped() const { return stopped_; }
    // Mahnung.ID of the letters the last run kept, in run order.
    const QList<qint64>& LetterIds() const { return letterIds_; }

    // What the last run's kept letters did, for the report at its end.
    struct Summary {
        QMap<int, int> lettersByLevel{};            // a letter's level -> letters
        int raisedItems = 0;                        // open items raised one level
        Cents feesBooked{}, interestBooked{};       // company currency
        Cents feesNotBooked{}, interestNotBooked{}; // on the letters, not booked (firm setting)
    };
    const Summary& Done() const { return summary_; }

private:
    struct Customer;
    qint64 writeLetter(LedgerPosting& posting, const DunningLetter& letter, const Request& request);
    bool dunCustomer(LedgerPosting& posting, const Customer& customer, const Request& request);
    bool dunnedMeanwhile(const Customer& customer);
    // Whether the letter's fee and interest go to the customer's account.
    bool books(const DunningLetter& letter, const Request& request) const;
    void count(const DunningLetter& letter, const Request& request);

    clsDatabase& db_;
    JournalPage& page_;
    DunningFirm firm_{};
    QDate today_;
    QList<qint64> letterIds_;
    Summary summary_{};
    int failures_ = 0;
    bool stopped_ = false;
};
