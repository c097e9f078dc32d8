/*
 * Pairs SQL fragments with German and Italian sentences, so that an empty selection can be
 * explained by the condition that emptied it. Cards and Lists put these pairs in testing order,
 * Reason has EmptySelectionReason::First look for the decisive one over a FROM clause, and Tell
 * shows the resulting text. The order in the lists therefore decides which sentence the user
 * reads, and a fragment and its sentence have to be changed together. Nothing is kept between
 * calls.
 */
#include "sweepcards/EmptySelection.h"

#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "customers/CustomerRange.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepSql.h"

namespace EmptySelection {
namespace {

// Expects 1 to 12; QLocale returns an empty name for other numbers, which would leave a gap in the
// sentence.
QString monthName(int month) {
    return RegionalLocale::ofFirmLanguage().monthName(month, QLocale::LongFormat);
}

// The empty fragment restricts nothing, so this condition fails only when the tables themselves
// hold no row. It has to come first, or an empty customer table would be blamed on the number
// range.
Condition anyCustomer() {
    return {QString(),
            LangText{"Es ist noch kein Kunde erfasst.", "Non è ancora registrato alcun cliente."}.text()};
}

// An open end of the range is shown as a word in brackets instead of the raw argument. Both ends
// go into the sentence through one arg call, so a percent sign typed in the first number cannot be
// taken for the second placeholder.
Condition customerRange(const SweepArguments& a) {
    const QString shownVon =
        CustomerRange::IsFirst(a.strKNRVon) ? QStringLiteral("[Erster]") : a.strKNRVon.trimmed();
    const QString shownBis =
        CustomerRange::IsLast(a.strKNRBis) ? QStringLiteral("[Letzter]") : a.strKNRBis.trimmed();
    return {CustomerRange::AndCondition(a.strKNRVon, a.strKNRBis, QStringLiteral("DS.KNR")),
            LangText{"Im Kundennummernbereich von \"%1\" bis \"%2\" liegt kein Kunde.",
                     "Nessun cliente nell'intervallo di numeri cliente da \"%1\" a \"%2\"."}
                .text()
                .arg(shownVon, shownBis)};
}

// A single month gets its own wording: 3 to 3 reads "im" and the month, 3 to 5 reads "von ... bis
// ...". The subquery tests for a planned line without joining the detail table, so the same
// fragment fits any FROM clause that contains DS.
Condition plannedMonths(int monatVon, int monatBis) {
    const QString months =
        monatVon == monatBis
            ? LangText{"im %1", "in %1"}.text().arg(monthName(monatVon))
            : LangText{"von %1 bis %2", "da %1 a %2"}.text().arg(monthName(monatVon), monthName(monatBis));
    return {QStringLiteral(
                " AND DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                "DLSollDetail.ID_DLSOLL WHERE DLSollDetail.Monat BETWEEN %1 AND %2) ")
                .arg(monatVon)
                .arg(monatBis),
            LangText{"Keiner dieser Kunden hat %1 eine geplante Leistung.",
                     "Nessuno di questi clienti ha una prestazione pianificata %1."}
                .text()
                .arg(months)};
}

// The dialog's criterion: the sweep-card tick first, then the criteria
// chosen with F5.
QList<Condition> criterionConditions(const QString& criterion) {
    QList<Condition> conditions;
    QString rest = criterion;
    const QString marked = SweepSql::MarkedForSweepDocuments();
    // The tick is recognised only when its fragment stands unchanged at the very start of the
    // criterion. Anywhere else it stays in the rest and is explained with the F5 sentence, so the
    // code that composes the criterion has to keep this order.
    if (rest.startsWith(marked)) {
        conditions << Condition{
            marked,
            LangText{
                "Bei keinem dieser Kunden ist \"Kehrkartei drucken?\" angehakt (Kundenstammdaten, Seite "
                "\"Zeiten und Optionen\"). Neue Kunden erhalten den Haken aus dem Firmenstamm "
                "(Standardeinstellungen Leistungsoptionen).",
                "Per nessuno di questi clienti è selezionato \"Kehrkartei drucken?\" (anagrafica clienti, "
                "scheda \"Tempi e opzioni\"). I nuovi clienti ricevono l'impostazione dai dati della ditta "
                "(impostazioni predefinite delle prestazioni)."}
                .text()};
        // Cuts off the tick's fragment so that the second condition tests only what F5 added.
        rest = rest.mid(marked.size());
    }
    // A rest of nothing but blanks adds no condition, since it could not exclude anybody.
    if (!rest.trimmed().isEmpty())
        conditions << Condition{rest,
                                LangText{"Die mit F5 gewählten Kriterien schließen alle diese Kunden aus.",
                                         "I criteri scelti con F5 escludono tutti questi clienti."}
                                    .text()};
    return conditions;
}

} // namespace

// The left joins keep customers without a tour or journeyman in the count. With inner joins they
// would be missing from the start, and anyCustomer would report an empty customer table instead of
// the missing tour.
QString CardTables() {
    return QStringLiteral(
        "FROM (DS LEFT JOIN GS ON DS.Stammgeselle = GS.ID) LEFT JOIN Kehrtour ON Kehrtour.ID = "
        "DS.KehrtourID ");
}

// Needs a FROM clause that includes Kehrtour, as CardTables supplies, because one of the fragments
// tests Kehrtour.ID.
QList<Condition> Cards(const SweepArguments& a, const QString& criterion, int monatVon, int monatBis) {
    QList<Condition> conditions{
        anyCustomer(),
        customerRange(a),
        {QStringLiteral(" AND Kehrtour.ID Is Not Null "),
         LangText{
             "Keiner dieser Kunden ist einer Kehrtour zugeordnet (Kundenstammdaten, Seite \"Zeiten und "
             "Optionen\").",
             "Nessuno di questi clienti è assegnato a un giro di pulizia (anagrafica clienti, scheda \"Tempi "
             "e opzioni\")."}
             .text()},
        {QStringLiteral(
             " AND ((DS.Grossrechnung = False AND (DS.AbhaengigVon = '' Or DS.AbhaengigVon Is Null)) OR "
             "DS.Grossrechnung = True) "),
         LangText{
             "Alle diese Kunden hängen von einem anderen Kunden ab; ihre Leistungen stehen auf dessen "
             "Unterlagen.",
             "Tutti questi clienti dipendono da un altro cliente; le loro prestazioni figurano nei documenti "
             "di quest'ultimo."}
             .text()}};
    // The default of 0 means that the document is not tied to months, so the condition is left
    // out.
    if (monatVon >= 1)
        conditions << plannedMonths(monatVon, monatBis);
    return conditions + criterionConditions(criterion);
}

// Unlike Cards, this takes the months from the arguments and always tests them. Its own fragments
// name DS as the only outer table, so no tour has to be joined.
QList<Condition> Lists(const SweepArguments& a, const QString& criterion, bool notCalculated) {
    QList<Condition> conditions{anyCustomer(), customerRange(a), plannedMonths(a.MonatVon, a.MonatBis)};
    conditions += criterionConditions(criterion);
    // Comes last, so the tariff is named only when customers were left after all the other
    // conditions. For 6/2024, a customer calculated up to 5/2024 still counts and one calculated
    // up to 6/2024 does not.
    if (notCalculated)
        conditions << Condition{
            QStringLiteral(" AND (DS.TarifberJahr < %1 OR (DS.TarifberJahr = %1 AND DS.TarifberMonat < %2)) ")
                .arg(a.iJahr)
                .arg(a.MonatBis),
            LangText{"Bei allen diesen Kunden ist der Tarif für %1 %2 schon berechnet (\"Nur unberechnete "
                     "Leistungen ausgeben?\").",
                     "Per tutti questi clienti la tariffa per %1 %2 è già calcolata (\"Nur unberechnete "
                     "Leistungen ausgeben?\")."}
                .text()
                .arg(monthName(a.MonatBis))
                .arg(a.iJahr)};
    return conditions;
}

// First returns an empty text when no condition explains the result; the general sentence then
// makes sure that Tell still has something to show.
QString Reason(Connection& connection, const QString& from, const QList<Condition>& conditions) {
    const QString reason = EmptySelectionReason::First(connection, from, conditions);
    return !reason.isEmpty()
               ? reason
               : LangText{"Kein Kunde entspricht der Auswahl.", "Nessun cliente corrisponde alla selezione."}
                     .text();
}

void Tell(const QString& reason) {
    Globales::ShowMessage(LangText{"Es wurde nichts gedruckt: Für diese Auswahl gibt es keinen Kunden.",
                                   "Non è stato stampato nulla: per questa selezione non c'è alcun cliente."}
                                  .text() +
                              QStringLiteral("\n\n") + reason,
                          MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

} // namespace EmptySelection
