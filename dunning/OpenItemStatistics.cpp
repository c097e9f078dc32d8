/*
 * Builds the SQL, the report variables and the print job for the open-item statistics. The option
 * number steers all of them: 2 selects a row list of late payments, any other value a cross table
 * of counts by year and dunning level. Both statements share one text of date, customer and
 * criteria conditions, so a change there moves both. Job draws form key, statement and variables
 * from the same Choice, which keeps the printed heading in step with the selected rows. Nothing
 * here touches the database; the results are text and values for the list printing.
 */
#include "dunning/OpenItemStatistics.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "dunning/OpenItemLists.h"
#include "reports/engine/ReportValue.h"
#include "services/SqlValue.h"

namespace OpenItemStatistics {
namespace {

using namespace ReportEngine::ValueType;

QString dayLiteral(const QDate& date) {
    return Globales::SQLDate(QVariant(date));
}

// The shared conditions: document dates as whole days, the customer range
// and the criteria.
QString sharedConditions(const Choice& choice) {
    // The text starts with AND, so it must follow an existing WHERE condition. The upper bound is
    // the day after datumBis, exclusive: with datumBis 31.12.2023 the test is < 01.01.2024, and an
    // item stamped 18:30 on the 31st still counts.
    QString where = QStringLiteral(" AND OP.BelegDatum >= ") + dayLiteral(choice.datumVon) +
                    QStringLiteral(" AND OP.BelegDatum < ") + dayLiteral(choice.datumBis.addDays(1)) +
                    CustomerRange::AndCondition(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR"));
    // Fragments go in without added brackets, so one that holds an OR must bring its own.
    for (const QString& fragment : choice.criteria)
        where += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return where;
}

// An SQL expression, not a value. Both the printed due date and the delay are built from it, so
// the two columns cannot disagree.
const QString kDueDay = QStringLiteral(
    "IIf(OP.FaelligDatumnetto Is Null Or Year(OP.FaelligDatumnetto) < 1900, OP.BelegDatum, "
    "OP.FaelligDatumnetto)");

// Due on 1 March and paid on 9 March gives 8. Without a payment date the result is Null, which
// fails the >= test in Sql and drops the item.
QString delay() {
    // Day boundaries crossed: the whole days between the two dates, whatever
    // time of day either holds.
    return QStringLiteral("DateDiff('d', ") + kDueDay + QStringLiteral(", OP.ZahlDatum)");
}

} // namespace

QString FormKey(int option) {
    // Options 0 and 1 share one form; the variable "Titel" tells them apart on paper.
    return option == 2 ? QStringLiteral("OP-Statistik Historische OPs mit Tagedifferenz")
                       : QStringLiteral("OP-Statistik Mahnstufenliste");
}

QString Sql(const Choice& choice) {
    // The level bounds and differenztage play no part here. The fixed IN list gives the form all
    // eleven columns even when a level has no items, and leaves items above level 10 out of the
    // counts.
    if (choice.option != 2)
        return QStringLiteral("TRANSFORM Count(OP.ID) AS [AnzahlID] SELECT Year([BelegDatum]) AS Jahr "
                              "FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = ") +
               (choice.option == 1 ? QStringLiteral("True") : QStringLiteral("False")) +
               sharedConditions(choice) +
               QStringLiteral(" GROUP BY Year([BelegDatum]) PIVOT OP.Mahnstufe in (0,1,2,3,4,5,6,7,8,9,10);");
    // Both level bounds and the number of days are inclusive: with differenztage 7 a delay of 7
    // days is listed and one of 6 is not. The delay expression is written out again in the WHERE
    // because the alias TageDifferenz cannot be used there.
    return QStringLiteral("SELECT DS.KNR, DS.NAME1, DS.Vorname, DS.STR, DS.PLZ, DS.ORT, OP.Belegnr, OP.BelegArt, "
                          "OP.BelegDatum, ") +
           kDueDay + QStringLiteral(" AS FaelligNetto, OP.ZahlDatum, ") + delay() +
           QStringLiteral(" AS TageDifferenz, OP.AusgleichsKZ, OP.Mahnstufe, OP.Betrag, OP.Zahlungsbetrag "
                          "FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = True "
                          "AND OP.Mahnstufe >= ") +
           SqlValue::Whole(choice.mahnstufeVon) + QStringLiteral(" AND OP.Mahnstufe <= ") +
           SqlValue::Whole(choice.mahnstufeBis) + sharedConditions(choice) + QStringLiteral(" AND ") + delay() +
           QStringLiteral(" >= ") + SqlValue::Whole(choice.differenztage) +
           QStringLiteral(" ORDER BY DS.KNR, OP.BelegDatum");
}

QList<ListPrint::Variable> Variables(const Choice& choice) {
    QList<ListPrint::Variable> variables;
    OpenItemLists::AddSelectionVariables(variables, choice.criteriaTexts);
    // DatumBis is handed over as chosen, not as the day after that the SQL compares with.
    variables << OpenItemLists::DayVariable(QStringLiteral("DatumVon"), choice.datumVon)
              << OpenItemLists::DayVariable(QStringLiteral("DatumBis"), choice.datumBis)
              << ListPrint::Variable{.name = QStringLiteral("KNRVon"), .value = choice.knrVon, .valueType = Text}
              << ListPrint::Variable{.name = QStringLiteral("KNRBis"), .value = choice.knrBis, .valueType = Text}
              << ListPrint::Variable{
                     .name = QStringLiteral("MahnstufeVon"), .value = choice.mahnstufeVon, .valueType = Number}
              << ListPrint::Variable{
                     .name = QStringLiteral("MahnstufeBis"), .value = choice.mahnstufeBis, .valueType = Number};
    // Option 2 has a form of its own and gets no title variable.
    if (choice.option != 2)
        variables << ListPrint::Variable{.name = QStringLiteral("Titel"),
                                         .value = choice.option == 1 ? QStringLiteral("Mahnstufenliste (historisch)")
                                                                     : QStringLiteral("Mahnstufenliste"),
                                         .valueType = Text};
    return variables;
}

ListPrint::Job Job(const Choice& choice, bool design) {
    const QString key = FormKey(choice.option);
    return {.formKey = key,
            .sql = Sql(choice),
            .dataset = kDataset,
            .noFormMessage = QStringLiteral("Für den Druck von '") + key +
                             QStringLiteral("' wurde noch kein Formular hinterlegt!"),
            .noFormStyle = 64,
            .noFormLanguage = Globales::German,
            .design = design,
            .variables = Variables(choice)};
}

} // namespace OpenItemStatistics
