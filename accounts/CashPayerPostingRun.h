#pragma once

#include "core/util/Cents.h"

#include <QList>
#include <QString>
#include <functional>

class Connection;
class clsDatabase;
class LedgerPosting;
class Recordset;

// Posts the rows of the cash-payer batch against the customers' open items:
// each row in a transaction of its own that first takes it out of the batch
// and books it only when it was still there, so a stopped run posts no row
// twice and loses none, and two runs at once never book one row twice. Rows of an unknown or
// deleted customer or of a journeyman who no longer exists, rows whose
// amount no cash receipt can carry (empty, no finite number, below 0,01 once
// rounded, not below 100,000.00), and rows whose posting failed, stay in the
// batch and are listed. The receipt number goes onto the account-sheet and
// the journal line as their document number when it is one; a receipt booked
// as 0 for want of a number is named in the list, and the line naming it is
// kept with its booking until a run ends, so a run that follows a stopped
// one names it too. Usable without a window.
class CashPayerPostingRun {
public:
    using Progress = std::function<bool(int handled, int total)>;

    explicit CashPayerPostingRun(clsDatabase& db);

    // False when it stopped early (the progress said so).
    bool Run(const Progress& progress = {});

    QString Fehlertext() const { return errors_; }
    Cents Fehlbetrag() const { return missing_; }
    int PostedRows() const { return posted_; }
    Cents PostedAmount() const { return postedAmount_; }
    int ReadRows() const { return read_; }
    // Rows read that were gone when their turn came: booked by a run at
    // another workstation, or deleted.
    int GoneMeanwhile() const { return goneMeanwhile_; }
    // Receipts an earlier run that did not end booked as 0; the list names
    // them.
    int NamedFromEarlierRuns() const { return namedFromEarlier_; }

private:
    struct Row;
    void postRow(LedgerPosting& posting, const Row& row);
    void addError(const QString& line);
    void keepNaming(Connection& connection, const QString& line);
    void nameKeptReceipts(Connection& connection);
    static QString receiptOf(const Row& row);
    static QString paymentOf(const Row& row);

    clsDatabase& db_;
    double euroFactor_ = 1;
    double vatRate_ = 0;
    QString errors_;
    Cents missing_{};
    Cents postedAmount_{};
    int posted_ = 0;
    int read_ = 0;
    int goneMeanwhile_ = 0;
    int namedFromEarlier_ = 0;
    QList<qint64> keptNamings_; // this run's, named already
};
