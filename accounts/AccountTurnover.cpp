#include "accounts/AccountTurnover.h"

#include "customers/CustomerRange.h"
#include "ledger/LedgerCodes.h"
#include "reports/clsLLVariablen.h"

namespace AccountTurnover {
namespace {

using namespace StatisticsEvaluation;

const QString kTurnoverFrom = QStringLiteral(" FROM DS INNER JOIN KT ON DS.ID = KT.KundenNr WHERE ");
// Each line taken to cents before it is summed.
const QString kTurnoverAmount = QStringLiteral("Round(KT.Betrag, 2)");
const QString kTurnoverCustomerColumns =
    QStringLiteral("DS.KNR, DS.NAME1, DS.Vorname, DS.STR, DS.PLZ, DS.Ort");

// The lines of the kinds that count: a cancelled invoice's own line is
// marked and left out, and so is its cancellation line ("N" booked under
// "ST"), so the cancellation takes nothing from the period's turnover; an
// allowance ("N" under any other circle) still lowers it.
QString turnoverLines(const QString& kinds) {
    return QStringLiteral("(KT.Storniert = False) AND NOT ") +
           Ledger::CancellationLineCondition(QStringLiteral("KT")) + QStringLiteral(" AND KT.BelegArt IN (") +
           kinds + QLatin1Char(')');
}

QString turnoverRange(const Range& range) {
    // The days first: they leave the fewest lines for the other tests.
    return DayRange(QStringLiteral("KT.BelegDatum"), range.from, range.to) + QStringLiteral(" AND ") +
           turnoverLines(KindList(range)) +
           CustomerRange::AndCondition(range.knrFrom, range.knrTo, QStringLiteral("DS.KNR"));
}

QString monthCrosstab(const Request& r, bool withComparison) {
    const QString sum = QStringLiteral("Sum(") + kTurnoverAmount + QLatin1Char(')');
    const int year = r.main.from.year();
    const QString years = withComparison
                              ? Years(QStringLiteral("KT.BelegDatum"), year, r.comparison.from.year())
                              : Years(QStringLiteral("KT.BelegDatum"), year);
    return QStringLiteral("TRANSFORM ") + sum +
           QStringLiteral(" AS SummeBetrag SELECT Year(KT.BelegDatum) AS Jahr, ") + sum +
           QStringLiteral(" AS GesamtsummeBetrag, Avg(") + kTurnoverAmount +
           QStringLiteral(") AS DurchschnittsBetrag") + kTurnoverFrom + years + QStringLiteral(" AND ") +
           turnoverLines(KindList(r.main)) +
           CustomerRange::AndCondition(r.main.knrFrom, r.main.knrTo, QStringLiteral("DS.KNR")) +
           QStringLiteral(" GROUP BY Year(KT.BelegDatum)") +
           (withComparison ? QStringLiteral(" ORDER BY Year(KT.BelegDatum)") : QString()) +
           MonthPivot(QStringLiteral("KT.BelegDatum"));
}

// Grouped by the customer's key, which brings the customer's columns with
// it, rather than by those six texts.
QString customerGrouping(const QString& mark, const Range& range) {
    return QStringLiteral("SELECT '") + mark + QStringLiteral("' AS Ausdr1, ") + kTurnoverCustomerColumns +
           QStringLiteral(", Sum(") + kTurnoverAmount + QStringLiteral(") AS SummeBetrag") + kTurnoverFrom +
           turnoverRange(range) + QStringLiteral(" GROUP BY DS.ID");
}

QString total(const Range& range) {
    return QStringLiteral("SELECT Sum(") + kTurnoverAmount + QStringLiteral(") AS SummeBetrag") +
           kTurnoverFrom + turnoverRange(range);
}

QString markedTotal(const QString& mark, const Range& range) {
    return QStringLiteral("SELECT '") + mark + QStringLiteral("' AS Ausdr1, Sum(") + kTurnoverAmount +
           QStringLiteral(") AS SummeBetrag") + kTurnoverFrom + turnoverRange(range);
}

QString missingKinds(const QString& range) {
    return QStringLiteral("Bitte wählen Sie für den ") + range +
           QStringLiteral(" Rauchfangkehrerrechnungen, Sofortfakturen oder beide aus.");
}

} // namespace

QString KindList(const Range& range) {
    QString list;
    if (range.immediateInvoices)
        list = QStringLiteral("'RA','GA'");
    if (range.feeInvoices)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) +
                QStringLiteral("'RR','RZ','RD','N','RG','RB'");
    return list;
}

Statement Build(const Request& r) {
    const Kind kind = Of(r.months, r.customers, r.withComparison);
    // The month evaluations take the comparison year with the main kinds.
    if (KindList(r.main).isEmpty())
        return {.refusal = missingKinds(QStringLiteral("Auswahlbereich"))};
    if (UsesComparisonRange(kind) && KindList(r.comparison).isEmpty())
        return {.refusal = missingKinds(QStringLiteral("Vergleichsbereich"))};
    // The main range is marked '2' and the comparison range '1'; the marks
    // keep the two ranges' rows apart, so the customer rows are joined
    // without a search for duplicates.
    switch (kind) {
    case MonthsWithComparison:
        return {QStringLiteral("Monatsumsätze Vergleichszeitraum"), monthCrosstab(r, true)};
    case Months:
        return {QStringLiteral("Monatsumsätze"), monthCrosstab(r, false)};
    case CustomersWithComparison:
        return {QStringLiteral("Umsatzstatistik Vergleichszeitraum Kunden"),
                customerGrouping(QStringLiteral("2"), r.main) + QStringLiteral(" UNION ALL ") +
                    customerGrouping(QStringLiteral("1"), r.comparison) +
                    QStringLiteral(" ORDER BY Ausdr1, DS.KNR")};
    case Customers:
        return {QStringLiteral("Umsatzstatistik Kunden"), customerGrouping(QStringLiteral("1"), r.main)};
    case TotalsWithComparison:
        return {QStringLiteral("Umsatzstatistik Vergleichszeitraum"),
                markedTotal(QStringLiteral("2"), r.main) + QStringLiteral(" UNION ") +
                    markedTotal(QStringLiteral("1"), r.comparison)};
    case Totals:
        break;
    }
    return {QStringLiteral("Umsatzstatistik"), total(r.main)};
}

void AddVariables(clsLLVariablen& variables, const Request& r) {
    AddDate(variables, QStringLiteral("DatumVon1"), r.main.from);
    AddDate(variables, QStringLiteral("DatumBis1"), r.main.to);
    AddDate(variables, QStringLiteral("DatumVon2"), r.comparison.from);
    AddDate(variables, QStringLiteral("DatumBis2"), r.comparison.to);
    AddText(variables, QStringLiteral("KundenNrVon1"), r.main.knrFrom);
    AddText(variables, QStringLiteral("KundenNrBis1"), r.main.knrTo);
    AddText(variables, QStringLiteral("KundenNrVon2"), r.comparison.knrFrom);
    AddText(variables, QStringLiteral("KundenNrBis2"), r.comparison.knrTo);
    AddSwitch(variables, QStringLiteral("Sofortfaktur1"), r.main.immediateInvoices);
    AddSwitch(variables, QStringLiteral("Sofortfaktur2"), r.comparison.immediateInvoices);
    AddSwitch(variables, QStringLiteral("RfkFaktur1"), r.main.feeInvoices);
    AddSwitch(variables, QStringLiteral("RfkFaktur2"), r.comparison.feeInvoices);
}

} // namespace AccountTurnover
