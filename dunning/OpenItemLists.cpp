/*
 * Puts together the print job for three lists of unsettled items: open items, dunning and
 * collection. Job takes the query from Sql and the form's values from Variables, both fed by the
 * same choice, so the head of the list describes the filter that was applied. All three share one
 * form and dataset; they differ in title, columns, date column and the collection flag. Nothing is
 * queried or printed here.
 */
#include "dunning/OpenItemLists.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "core/util/Cents.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerRange.h"
#include "dunning/DunningFirm.h"
#include "reports/engine/ReportValue.h"
#include "services/SqlValue.h"

namespace OpenItemLists {
namespace {

using namespace ReportEngine::ValueType;

// The number of Selektion variables handed to the form on every print; texts beyond it are left
// out.
constexpr int kSelectionVariables = 9;

QString dayLiteral(const QDate& date) {
    return Globales::SQLDate(QVariant(date));
}

// Whole days, inclusive, also when the column holds a moment.
QString dayRange(const QString& column, const QDate& from, const QDate& to) {
    // The upper limit is the start of the following day: for 01.03. to 31.03. the test is "before
    // 01.04.", so an entry of 31.03. at 14:30 is still included.
    return QStringLiteral(" AND ") + column + QStringLiteral(" >= ") + dayLiteral(from) + QStringLiteral(" AND ") +
           column + QStringLiteral(" < ") + dayLiteral(to.addDays(1));
}

Cents amountOf(const QString& text) {
    // Empty or unreadable text counts as 0.00 and raises no error.
    return Cents::fromAmount(Globales::ReadNumberText(text.trimmed()).value_or(0.0));
}

QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Nz makes a missing payment count as 0; otherwise the difference would be Null. 120.00 with no
// payment gives 120.00 open.
const QString kOpenAmount =
    QStringLiteral("ROUND(Nz(OP.Betrag, 0) - Nz(OP.Zahlungsbetrag, 0), 2) AS Offen");
// Ends with a comma because kOpenAmount follows as the last column.
const QString kDunningColumns = QStringLiteral(
    "SELECT DS.*, OP.BelegDatum, OP.BelegNr, OP.BelegArt, OP.Betrag, OP.Zahlungsbetrag, OP.BetragATS, "
    "OP.ZahlungATS, OP.FaelligDatumnetto, OP.FaelligDatumSkto, OP.AusgleichsKZ, OP.Mahnstufe, OP.Inkasso, ");

} // namespace

QString Title(List list) {
    switch (list) {
    case List::OpenItems:
        return LangText{"Offene Posten Liste", "partite aperte"}.text();
    case List::Dunning:
        return LangText{"Mahnliste", "solleciti"}.text();
    case List::Collection:
        // Collection leaves the switch for the return below it, so the function ends with a value
        // on every path.
        break;
    }
    return LangText{"Inkassoliste", "incasso"}.text();
}

// Both branches finish inside a WHERE clause, so whatever is added after them must begin with AND;
// the sort order has to come last.
QString Sql(List list, const Choice& choice, const DunningFirm& firm) {
    QString sql;
    if (list == List::OpenItems) {
        sql = QStringLiteral("SELECT DS.*, OP.*, ") + kOpenAmount +
              QStringLiteral(" FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = False") +
              dayRange(QStringLiteral("OP.BelegDatum"), choice.datumVon, choice.datumBis);
    } else {
        // These two lists go by the net due date, and the end of the range moves back by the days
        // of grace: with 5 days, 31.03. takes items due up to 26.03. The flag Inkasso keeps an
        // item from appearing in both lists.
        sql = kDunningColumns + kOpenAmount +
              QStringLiteral(" FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.Inkasso = ") +
              (list == List::Collection ? QStringLiteral("True") : QStringLiteral("False")) +
              QStringLiteral(" AND OP.AusgleichsKZ = False") +
              dayRange(QStringLiteral("OP.FaelligDatumnetto"), choice.datumVon,
                       choice.datumBis.addDays(-firm.Ueberziehungstage));
    }
    sql += CustomerRange::AndCondition(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR"));
    // Each fragment goes in as it stands, so one that contains OR needs its own brackets; AND
    // would bind more tightly.
    for (const QString& fragment : choice.criteria)
        sql += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    // Compares the item's full amount, not what is still open; both bounds are included.
    if (choice.betrag)
        sql += QStringLiteral(" AND OP.Betrag >= ") + SqlValue::Amount(amountOf(choice.betragVon)) +
               QStringLiteral(" AND OP.Betrag <= ") + SqlValue::Amount(amountOf(choice.betragBis));
    return sql + QStringLiteral(" ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
}

ListPrint::Variable DayVariable(const QString& name, const QDate& date) {
    // Midnight makes the serial a whole number, so the conversion to qint64 loses nothing.
    return {.name = name,
            .value = qint64(Globales::DateToSerial(QDateTime(date, QTime(0, 0)))),
            .valueType = DayNumber};
}

void AddSelectionVariables(QList<ListPrint::Variable>& variables, const QStringList& texts) {
    // Numbered with two digits, Selektion01 to Selektion09. Names without a text are still passed,
    // with an empty value, so the form finds each of them.
    for (int i = 0; i < kSelectionVariables; ++i)
        variables.append({.name = QStringLiteral("Selektion%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                          .value = i < texts.size() ? texts.at(i) : QString(),
                          .valueType = Text});
}

QList<ListPrint::Variable> Variables(List list, const Choice& choice, const DunningFirm& firm) {
    // DatumBis is the day chosen, not the one moved back for the query. The amounts go through the
    // same amountOf as in Sql and are passed even when the amount filter is off; the variable
    // Betrag tells the form whether they apply.
    QList<ListPrint::Variable> variables{
        DayVariable(QStringLiteral("DatumVon"), choice.datumVon),
        DayVariable(QStringLiteral("DatumBis"), choice.datumBis),
        {.name = QStringLiteral("Titel"), .value = Title(list), .valueType = Text},
        {.name = QStringLiteral("AdresseDrucken"), .value = flag(choice.kundenadresse), .valueType = Boolean},
        {.name = QStringLiteral("RechnungsAdresseDrucken"),
         .value = flag(choice.rechnungsadresse),
         .valueType = Boolean},
        {.name = QStringLiteral("Waehrung"), .value = firm.euroCurrency ? 1 : 0, .valueType = Number},
        {.name = QStringLiteral("KundeVon"), .value = choice.knrVon, .valueType = Text},
        {.name = QStringLiteral("KundeBis"), .value = choice.knrBis, .valueType = Text},
        {.name = QStringLiteral("Betrag"), .value = flag(choice.betrag), .valueType = Boolean},
        {.name = QStringLiteral("BetragVon"), .value = amountOf(choice.betragVon).toDouble(), .valueType = Number},
        {.name = QStringLiteral("BetragBis"), .value = amountOf(choice.betragBis).toDouble(), .valueType = Number},
        {.name = QStringLiteral("MahnIntervall"), .value = firm.Mahnintervall, .valueType = Number},
    };
    AddSelectionVariables(variables, choice.criteriaTexts);
    return variables;
}

ListPrint::Job Job(List list, const Choice& choice, const DunningFirm& firm, bool design) {
    // The designer gets the same query and variables as a print; only the design flag differs.
    return {.formKey = kFormKey,
            .sql = Sql(list, choice, firm),
            .dataset = kDataset,
            .design = design,
            .variables = Variables(list, choice, firm)};
}

} // namespace OpenItemLists
