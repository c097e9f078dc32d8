#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The statements of the three recalculation windows: the new prices of the
// price list from its current ones, and the planned-service prices and the
// annual flat rates of a customer range, rounded to a step. Each change is
// one statement; typed values reach it as literals only (numbers read first,
// customer numbers quoted).
namespace Recalculation {

enum class Change {
    Euro,            // divide by the firm's euro factor
    IncreasePercent, // × (1 + x / 100)
    DecreasePercent, // × (1 − x / 100)
    IncreaseAmount,  // + x
    DecreaseAmount,  // − x
};

struct Choice {
    Change change = Change::IncreasePercent;
    double amount = 0;     // x: the percentage or the amount
    double euroFactor = 1; // national currency per euro (single precision)
};

// A number as the statements write it: a point, a leading blank when positive.
QString NumberText(double value, int significantDigits = 15);

// The new prices (the "Neu" columns) of the entries from one service number
// to another, rounded to cents, with their valid-from date.
QString PriceListStatement(const Choice& choice, const QDate& validFrom, const QString& lnrFrom,
                           const QString& lnrTo);

// The rounding steps of the customer windows, in the order of their choices:
// to 0.01, 0.05, 0.10, 0.50, 1.00, 5.00, 10.00.
int RoundingStep(int choice);

// The condition on DS.KNR of a range whose ends may be "[Erster]" and
// "[Letzter]"; "" for the whole range.
QString CustomerCondition(const QString& knrFrom, const QString& knrTo);

// The planned-service prices of the customers in the range meeting every
// criterion (WHERE fragments on DS), rounded to the step.
QString PlannedPricesStatement(const Choice& choice, int step, const QString& knrFrom, const QString& knrTo,
                               const QStringList& criteria);
// The annual flat rates of those customers that have one.
QString FlatRatesStatement(const Choice& choice, int step, const QString& knrFrom, const QString& knrTo,
                           const QStringList& criteria);

} // namespace Recalculation
