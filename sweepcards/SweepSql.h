#pragma once

#include <QString>
#include <optional>

// The statements the sweep documents share: the customers of a print, the
// due rule of a planned month, the count of a customer's due services and
// the crosstab of the standard cards, and the excluded service numbers.
namespace SweepSql {

// The customers of a card print: every customer that depends on no other,
// and every collective-invoice customer, within the number range, whose
// tour exists; with their journeyman and tour. `criterion` is appended as
// it stands (empty or beginning with " AND "); ordered by KNR, or with
// byCodes by Code2a to Code2j and then KNR.
QString CustomerSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                          bool byCodes);
// The same in the order given (" ORDER BY ...;").
QString CustomerSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                          const QString& orderBy);

// The print dialog's first criterion: the customers ticked "Kehrkartei
// drucken?" (" AND (...) ").
QString MarkedForSweepDocuments();

// The WHERE clause of the customer selection without criterion: every
// customer that depends on no other, and every collective-invoice customer,
// within the number range.
QString BillingUnits(const QString& strKNRVon, const QString& strKNRBis);

// A planned month is due in a year when the year is not before its first
// year and the years since are a multiple of its interval (an interval of 0
// counting as 1; an entry without interval does not pass).
QString DueTest(int year);
// The due remainder of a planned month in the year: 0 when due, Null
// without interval.
QString DueRemainder(int year);
// A planned month due in the year, or one without interval.
QString DueOrWithoutInterval(int year);

// The distinct due services of a customer and its dependants (entries
// without interval not counted), `strLNR` appended.
QString DueServiceCount(qint64 customerId, const QString& knr, int year, const QString& strLNR);
// The same services, one row each, with ? for the customer's ID and its KNR.
QString DueServices(int year, const QString& strLNR);

// The standard cards' crosstab: one row per month and due remainder, one
// column per service of the customer and its dependants, keyed
// "KNR|LNR|lfdNr|construction type|Z1|TextFeld1|TextFeld2" (with the
// Italian short text of the construction type when `italian`), the cell the
// month code with the quantity above 1.
QString StandardCrosstab(qint64 customerId, const QString& knr, int year, const QString& strLNR,
                         bool italian);
// The rows of that crosstab as ServiceCrosstab::Pivot reads them; ? for
// the customer's ID and its KNR.
QString StandardCrosstabRows(int year, const QString& strLNR, bool italian);

// The crosstab of the planned months that `source` ("FROM ... WHERE ...")
// selects: a row per month and due remainder (`remainder` its expression),
// ordered by month and key, and a column per key with the first cell.
QString PlannedMonthsCrosstab(const QString& cell, const QString& key, const QString& remainder,
                              const QString& source);
// The same rows for ServiceCrosstab::Pivot: grouped and ordered alike, each
// with its month and its planned months' keys and cells.
QString PlannedMonthsCrosstabRows(const QString& cell, const QString& key, const QString& remainder,
                                  const QString& source);

// The dates on which the customer's own services were performed in the
// year before: service number, running number, month and date.
QString PerformedDatesOfYearBefore(qint64 customerId, int year);

// The crosstab of the priced cards: as the standard cards', with each cell
// "DLSoll.ID;" before the month code and the quantity above 1 right-aligned
// in `quantityPad` + 1 characters (at most three); keyed as the standard
// cards (Card) or "LNR/lfdNr|construction type" (Monthly).
enum class PricedKey { Card, Monthly };
QString PricedCrosstab(qint64 customerId, const QString& knr, int year, const QString& strLNR, PricedKey key,
                       int quantityPad);
// Its rows as ServiceCrosstab::Pivot reads them; ? for the customer's ID and its KNR.
QString PricedCrosstabRows(int year, const QString& strLNR, PricedKey key, int quantityPad);

// The excluded service numbers typed as "xxxx-yyyy;aaaa": each entry a
// service number or a range of them, as the condition " AND NOT ((LNR
// between 'xxxx' and 'yyyy') OR (LNR = 'aaaa'))"; empty for an empty text.
// Blank entries are passed over. nullopt, and the entry in *refused, when
// an entry is neither a number nor a range of numbers.
std::optional<QString> ExcludedServices(const QString& text, QString* refused = nullptr);

// "DLSoll.KundenNr IN (...)": the planned lines of the customer and of the
// customers that depend on it without a collective invoice of their own.
QString LinesOfCustomerAndDependants(qint64 customerId, const QString& knr);
// The same with ? for the customer's ID and its KNR.
QString LinesOfBoundCustomer();

} // namespace SweepSql
