#pragma once

#include "ledger/LedgerPosting.h"

#include <QWidget>

class QLabel;
class WorkingCopyModel;

// The sums panel of the booking window and the open-item picker: the
// amount to book, the open amount of the marked items and their difference
// in euro and schillings, and the difference in percent of the marked open
// amount. A negative difference shows red.
class BookingSumsPanel : public QWidget {
    Q_OBJECT
public:
    explicit BookingSumsPanel(QWidget* parent = nullptr);

    void Show(const LedgerAmount& toBook, const LedgerAmount& markedOpen);
    // The schilling column is shown only for a firm that shows its amounts
    // in schillings (displayed currency 0); a euro firm's percentage and
    // red difference follow the euro amounts then.
    void ShowNational(bool national);

    // The open amount (claimed minus paid) of the marked working rows.
    static LedgerAmount MarkedOpen(const WorkingCopyModel& model);

    // "-" when the difference or the marked open amount is 0, else the
    // difference in percent of the marked open amount ("12,50 %").
    static QString PercentText(Cents difference, Cents markedOpen);

    QLabel* lblSummeZuBuchenEUR = nullptr;
    QLabel* lblSummeZuBuchenATS = nullptr;
    QLabel* lblSummeMarkiertEUR = nullptr;
    QLabel* lblSummeMarkiertATS = nullptr;
    QLabel* lblDifferenzEUR = nullptr;
    QLabel* lblDifferenzATS = nullptr;
    QLabel* lblDifferenzProzent = nullptr;

private:
    QLabel* titleATS_ = nullptr;
    bool national_ = true;
    LedgerAmount toBook_{};
    LedgerAmount markedOpen_{};
};
