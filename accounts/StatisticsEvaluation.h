#pragma once

#include <QDate>
#include <QString>

class clsLLVariablen;

// What the turnover and the article statistics share: the six evaluations
// chosen by the three option boxes (months win over customers, customers
// over totals) and the date conditions of their ranges.
namespace StatisticsEvaluation {

enum Kind {
    MonthsWithComparison,
    Months,
    CustomersWithComparison,
    Customers,
    TotalsWithComparison,
    Totals,
};

Kind Of(bool months, bool customers, bool comparison);
// Whether the evaluation reads the whole comparison range, not only the
// year of its from-date.
bool UsesComparisonRange(Kind kind);
bool IsMonthly(Kind kind);

// The days from to to, both included, on a date column (which may carry a
// time of day).
QString DayRange(const QString& column, const QDate& from, const QDate& to);
// The whole year of the from-date, or either of two years.
QString Years(const QString& column, int year);
QString Years(const QString& column, int year, int otherYear);
// The months 1 to 12 as the crosstab's columns.
QString MonthPivot(const QString& column);

// A date variable and field of the print, as its whole day number.
void AddDate(clsLLVariablen& variables, const QString& name, const QDate& date);
void AddText(clsLLVariablen& variables, const QString& name, const QString& text);
void AddSwitch(clsLLVariablen& variables, const QString& name, bool on);

} // namespace StatisticsEvaluation
