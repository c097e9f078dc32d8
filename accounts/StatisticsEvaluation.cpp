/*
 * Supplies the statistics with three things: the evaluation kind worked out from the option boxes,
 * SQL fragments for date conditions, and variables for the print. Of picks the Kind, which the two
 * predicates then classify. Both Years functions end in DayRange, so its open upper end holds for
 * year conditions too.
 */
#include "accounts/StatisticsEvaluation.h"

#include "core/db/SqlLiterals.h"
#include "core/util/ValueReading.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QDateTime>

namespace StatisticsEvaluation {

Kind Of(bool months, bool customers, bool comparison) {
    if (months)
        return comparison ? MonthsWithComparison : Months;
    if (customers)
        return comparison ? CustomersWithComparison : Customers;
    return comparison ? TotalsWithComparison : Totals;
}

bool UsesComparisonRange(Kind kind) {
    return kind == CustomersWithComparison || kind == TotalsWithComparison;
}

bool IsMonthly(Kind kind) {
    return kind == MonthsWithComparison || kind == Months;
}

// For 1 to 31 March this gives >= 1 March and < 1 April. The outer brackets let the caller join it
// with AND or OR.
QString DayRange(const QString& column, const QDate& from, const QDate& to) {
    // The day after the to-date as an open end keeps a line booked with a
    // time of day on the last day.
    return QLatin1Char('(') + column + QStringLiteral(" >= ") + Globales::SQLDate(from) +
           QStringLiteral(" AND ") + column + QStringLiteral(" < ") + Globales::SQLDate(to.addDays(1)) +
           QLatin1Char(')');
}

QString Years(const QString& column, int year) {
    return DayRange(column, QDate(year, 1, 1), QDate(year, 12, 31));
}

// The order of the years does not matter: 2023 with 2022 gives 1 January 2022 up to, but not
// including, 1 January 2024.
QString Years(const QString& column, int year, int otherYear) {
    if (year == otherYear)
        return Years(column, year);
    // Two years in a row are one range: one pass over the date index.
    if (qAbs(year - otherYear) == 1)
        return DayRange(column, QDate(qMin(year, otherYear), 1, 1), QDate(qMax(year, otherYear), 12, 31));
    // Years further apart stay two ranges: 2020 with 2023 must not take in 2021 and 2022.
    return QLatin1Char('(') + Years(column, year) + QStringLiteral(" OR ") + Years(column, otherYear) +
           QLatin1Char(')');
}

// The fixed list yields twelve columns in calendar order, even for months without a row.
QString MonthPivot(const QString& column) {
    return QStringLiteral(" PIVOT Month(") + column + QStringLiteral(") IN (1,2,3,4,5,6,7,8,9,10,11,12)");
}

// Midnight makes the serial a whole number, so the cast to qint64 cuts nothing off.
void AddDate(clsLLVariablen& variables, const QString& name, const QDate& date) {
    const double day = Globales::DateToSerial(QDateTime(date, QTime(0, 0)));
    variables.Add(name, qint64(day), ReportEngine::ValueType::DayNumber, name, true, true, name);
}

void AddText(clsLLVariablen& variables, const QString& name, const QString& text) {
    variables.Add(name, text, ReportEngine::ValueType::Text, name, true, true, name);
}

void AddSwitch(clsLLVariablen& variables, const QString& name, bool on) {
    variables.Add(name, on ? QStringLiteral("T") : QStringLiteral("F"), ReportEngine::ValueType::Boolean,
                  name, true, true, name);
}

} // namespace StatisticsEvaluation
