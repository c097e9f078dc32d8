/*
 * Builds the one SQL statement, in the Access dialect, behind each article turnover print,
 * together with the key of its print form. Build() picks the evaluation from the three switches of
 * the request and hands the ranges to monthCrosstab(), perCustomer() or perArticle(), which share
 * the join, the credit-note sign and the amount expression below. AddVariables() separately hands
 * the print the bounds the user chose. Nothing is run against the database here.
 */
#include "accounts/ArticleTurnover.h"

#include "accounts/StatisticsEvaluation.h"
#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"

namespace ArticleTurnover {
namespace {

using namespace StatisticsEvaluation;

// Ends in an open AND, so a condition must follow directly. Lines of cancelled or unprinted
// invoices are shut out here for all evaluations.
const QString kArticleFrom = QStringLiteral(
    " FROM (DS INNER JOIN AR ON DS.ID = AR.KundenID) INNER JOIN ARDetail ON AR.ID = ARDetail.ARID "
    "WHERE (AR.Storniert = False) AND (AR.Gedruckt = True) AND ");
// A credit note's lines count against the invoices.
const QString kArticleSign = QStringLiteral("IIf(AR.Rechnungsart = 1, -1, 1)");
// Price times quantity, each with two decimals, less the discount, taken
// to cents per line.
const QString kArticleAmount =
    QStringLiteral("Sum(") + kArticleSign +
    QStringLiteral(
        " * Round(Round(ARDetail.VKPreis, 2) * Round(ARDetail.Menge, 2) * (1 - Nz(ARDetail.Rabatt, "
        "0) / 100), 2))");

// Only quantity and amount carry the credit-note sign; prices and discounts are plain sums over
// the lines. Quantity 3 at 10.00 with 10 percent discount adds 27.00, or -27.00 on a credit note.
// Steuersatz stands outside any sum, so each statement using these columns must group by it.
QString articleColumns(bool withLastDate) {
    return (withLastDate ? QStringLiteral("Max(AR.Datum) AS [MaxDatum], ") : QString()) +
           QStringLiteral("Sum(") + kArticleSign +
           QStringLiteral(
               " * ARDetail.Menge) AS SummeMenge, Sum(Round(ARDetail.EKPreis, 2)) AS SummeEKPreis, "
               "Sum(Round(ARDetail.VKPreis, 2)) AS SummeVKPreis, ") +
           kArticleAmount +
           QStringLiteral(
               " AS SummeBetrag, Sum(Round(ARDetail.Rabatt, 2)) AS SummeRabatt, ARDetail.Steuersatz");
}

QString articleNumbers(const Range& range) {
    return QStringLiteral("(ARDetail.Artikelnummer Between ") + Globales::SQLString(range.articleFrom) +
           QStringLiteral(" And ") + Globales::SQLString(range.articleTo) + QLatin1Char(')');
}

// Appended directly behind another condition by its callers, so the text must bring its own
// leading AND or be empty.
QString articleCustomers(const Range& range) {
    return CustomerRange::AndCondition(range.knrFrom, range.knrTo, QStringLiteral("DS.KNR"));
}

QString articleRange(const Range& range) {
    return DayRange(QStringLiteral("AR.Datum"), range.from, range.to) + articleCustomers(range) +
           QStringLiteral(" AND ") + articleNumbers(range);
}

// Only the year of each from date counts: a range starting on 15.03.2024 covers all of 2024.
// Customers and articles are those of the main range for both years. The amount appears twice,
// once as the month's cell and once as the year's total. MonthPivot() comes last because PIVOT
// closes a crosstab statement.
QString monthCrosstab(const Request& r, bool withComparison) {
    const QString years =
        withComparison ? Years(QStringLiteral("AR.Datum"), r.main.from.year(), r.comparison.from.year())
                       : Years(QStringLiteral("AR.Datum"), r.main.from.year());
    return QStringLiteral("TRANSFORM ") + kArticleAmount +
           QStringLiteral(" AS [SummeBetrag] SELECT Year(AR.Datum) AS Jahr, ") + kArticleAmount +
           QStringLiteral(" AS [GesamtSummeBetrag]") + kArticleFrom + years + articleCustomers(r.main) +
           QStringLiteral(" AND ") + articleNumbers(r.main) + QStringLiteral(" GROUP BY Year(AR.Datum)") +
           (withComparison ? QStringLiteral(" ORDER BY Year(AR.Datum)") : QString()) +
           MonthPivot(QStringLiteral("AR.Datum"));
}

// Each plain column selected must also appear in GROUP BY; only the constant mark may be left out.
// An article sold under two tax rates or two short names therefore gives two rows per customer.
QString perCustomer(const QString& mark, const Range& range) {
    return QStringLiteral("SELECT '") + mark +
           QStringLiteral(
               "' AS Gruppe, DS.KNR, DS.NAME1, DS.Vorname, DS.Str, DS.PLZ, DS.Ort, ARDetail.Artikelnummer, "
               "ARDetail.Kurzbezeichnung, ") +
           articleColumns(true) + kArticleFrom + articleRange(range) +
           QStringLiteral(
               " GROUP BY DS.KNR, DS.NAME1, DS.Vorname, DS.Str, DS.PLZ, DS.Ort, ARDetail.Artikelnummer, "
               "ARDetail.Steuersatz, ARDetail.Kurzbezeichnung");
}

QString perArticle(const QString& mark, const Range& range) {
    return QStringLiteral("SELECT '") + mark +
           QStringLiteral("' AS Gruppe, ARDetail.Artikelnummer, ARDetail.Kurzbezeichnung, ") +
           articleColumns(false) + kArticleFrom + articleRange(range) +
           QStringLiteral(" GROUP BY ARDetail.Artikelnummer, ARDetail.Steuersatz, ARDetail.Kurzbezeichnung");
}

} // namespace

Statement Build(const Request& r) {
    // The main range is marked '1' and the comparison range '2'.
    const QString one = QStringLiteral("1"), two = QStringLiteral("2");
    switch (Of(r.months, r.customers, r.withComparison)) {
    case MonthsWithComparison:
        return {QStringLiteral("Sofortfaktur Monatsumsätze Vergleichszeitraum"), monthCrosstab(r, true)};
    case Months:
        return {QStringLiteral("Sofortfaktur Monatsumsätze"), monthCrosstab(r, false)};
    case CustomersWithComparison:
        // ORDER BY applies to the whole union, and 1 means its first column, the mark. Sorting by
        // customer number first puts a customer's main and comparison rows next to each other.
        return {
            QStringLiteral("Sofortfaktur Umsatzstatistik Vergleichszeitraum Kunden"),
            perCustomer(one, r.main) + QStringLiteral(" UNION ") + perCustomer(two, r.comparison) +
                QStringLiteral(" ORDER BY DS.KNR, 1, DS.NAME1, DS.Vorname, DS.Str, ARDetail.Artikelnummer")};
    case Customers:
        return {QStringLiteral("Sofortfaktur Umsatzstatistik Kunden"),
                perCustomer(one, r.main) +
                    QStringLiteral(" ORDER BY 1, DS.KNR, DS.NAME1, DS.Vorname, ARDetail.Artikelnummer")};
    case TotalsWithComparison:
        // Sorted by article before mark, so an article's main row comes directly ahead of its
        // comparison row.
        return {QStringLiteral("Sofortfaktur Umsatzstatistik Vergleichszeitraum"),
                perArticle(one, r.main) + QStringLiteral(" UNION ") + perArticle(two, r.comparison) +
                    QStringLiteral(" ORDER BY ARDetail.Artikelnummer, Gruppe")};
    // Totals leaves the switch for the return below, which also gives the function a result after
    // the last case.
    case Totals:
        break;
    }
    return {QStringLiteral("Sofortfaktur Umsatzstatistik"),
            perArticle(one, r.main) + QStringLiteral(" ORDER BY 1, ARDetail.Artikelnummer")};
}

// Names ending in 1 carry the main range and those ending in 2 the comparison range, which is
// handed over even when the statement does not use it.
void AddVariables(clsLLVariablen& variables, const Request& r) {
    AddDate(variables, QStringLiteral("DatumVon1"), r.main.from);
    AddDate(variables, QStringLiteral("DatumBis1"), r.main.to);
    AddDate(variables, QStringLiteral("DatumVon2"), r.comparison.from);
    AddDate(variables, QStringLiteral("DatumBis2"), r.comparison.to);
    AddText(variables, QStringLiteral("KundenNrVon1"), r.main.knrFrom);
    AddText(variables, QStringLiteral("KundenNrBis1"), r.main.knrTo);
    AddText(variables, QStringLiteral("KundenNrVon2"), r.comparison.knrFrom);
    AddText(variables, QStringLiteral("KundenNrBis2"), r.comparison.knrTo);
    AddText(variables, QStringLiteral("ArtNrVon1"), r.main.articleFrom);
    AddText(variables, QStringLiteral("ArtNrBis1"), r.main.articleTo);
    AddText(variables, QStringLiteral("ArtNrVon2"), r.comparison.articleFrom);
    AddText(variables, QStringLiteral("ArtNrBis2"), r.comparison.articleTo);
}

} // namespace ArticleTurnover
