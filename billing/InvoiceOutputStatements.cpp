/*
 * Builds the SQL texts with which the invoice output counts, selects, prints and marks rows of RG;
 * nothing is run here, the functions only return text. The texts for a whole selection take a
 * finished clause beginning " WHERE " and set it behind their own joins, so it may name DS and RG.
 * The prints share one column list and mostly one set of joins, where DS is the invoiced customer
 * and DSUnter the member. The marks then work on RG alone, by id, and set the flags that the
 * search for open bank documents reads.
 */
#include "billing/InvoiceOutputStatements.h"

#include "billing/InvoiceOutputKinds.h"
#include "core/db/SqlLiterals.h"
#include "reports/InvoiceDatasets.h"

#include <QStringList>

namespace InvoiceOutputStatements {

namespace {

// Written out once for DS and once for DSUnter, so a column added here appears twice in the
// selects that outputInvoiceSelect builds.
const char* const kOutputCustomerColumns[] = {
    "ID",          "KNR",          "Name1",       "GewerbePrivat", "Rechname1", "RechTitel",
    "AbrechArt",   "IstDatumErforderlich",         "Grossrechnung", "Rechnungsformular",
    "Rechvorname", "Rechname2",    "Rechname3",   "RPLZ",          "RechStr",   "Vorname",
    "Titel",       "Name2",        "Name3",       "PLZ",           "Str",       "Ort",
    "Rechort"};

// For "DSUnter" this gives "DSUnter.ID, DSUnter.KNR, ..." with no comma at either end; the caller
// adds the separators.
QString outputCustomerColumns(const QString& table) {
    QStringList columns;
    for (const char* column : kOutputCustomerColumns)
        columns << table + QLatin1Char('.') + QLatin1String(column);
    return columns.join(QStringLiteral(", "));
}

// Gives the ten columns DS.Code2a to DS.Code2j.
QString outputCodeColumns() {
    QStringList columns;
    for (char c = 'a'; c <= 'j'; ++c)
        columns << QStringLiteral("DS.Code2") + QLatin1Char(c);
    return columns.join(QStringLiteral(", "));
}

// RG with the invoiced customer, the member customer (none on ordinary
// invoices), the bank and what the invoice asks to pay.
QString outputInvoiceSelect(const QString& extraColumns) {
    // The text ends with a blank so that a FROM clause can follow directly. extraColumns comes
    // without a leading comma, which is added only when there are columns to add. The FROM clause
    // has to supply RG, DS, DSUnter and Banken.
    return QStringLiteral("SELECT RG.*, ") + outputCustomerColumns(QStringLiteral("DS")) +
           QStringLiteral(", ") + outputCustomerColumns(QStringLiteral("DSUnter")) +
           QStringLiteral(", Banken.*, ") + InvoiceDatasets::AmountToPaySelect() +
           (extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns) + QLatin1Char(' ');
}

// The left joins keep an invoice that has no member customer or no bank; the inner join drops one
// whose customer is not in DS.
const QString kOutputInvoiceFrom = QStringLiteral(
    "FROM ((RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT JOIN DS AS DSUnter ON DSUnter.ID = "
    "RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID ");

QString wholeText(qint64 value) {
    return QString::number(value);
}

// The ids 4 and 7 give "(4,7)". An empty list gives "()", which is no valid list for IN:
// LeavingOut tests for that itself, while the bank document and cash list marks need at least one
// id.
QString idListText(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << wholeText(id);
    return QStringLiteral("(") + texts.join(QLatin1Char(',')) + QStringLiteral(")");
}

} // namespace

// The clause must already hold its WHERE, because the grouped kind adds one more condition with
// AND. That AND binds tighter than OR, so alternatives within the clause need their own
// parentheses.
QString CountStatement(int kind, const QString& where) {
    // The inner join with ZB counts only customers whose ZahlBedRFK finds a row there, as
    // PaymentRequestsStatement prints only those.
    if (kind == InvoiceOutputKinds::ItalianPaymentRequest)
        return QStringLiteral("SELECT Count(DS.ID) AS [Anzahl] FROM ZB INNER JOIN "
                              "((DS AS DSUnter RIGHT JOIN (DS INNER JOIN RG ON DS.ID = RG.RGKundenNr) "
                              "ON DSUnter.ID = RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = "
                              "Banken.BankID) ON ZB.ID = DS.ZahlBedRFK ") +
               where + QLatin1Char(';');
    return QStringLiteral("SELECT Count(DS.ID) AS [Anzahl] FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr ") +
           where +
           (kind == InvoiceOutputKinds::GroupedCollective ? QStringLiteral(" AND DS.Grossrechnung;")
                                                           : QStringLiteral(";"));
}

QString HeadersStatement(int kind, const QString& where) {
    // The condition for grouped invoices has to come before ORDER BY, so it is added right after
    // the clause.
    return QStringLiteral(
               "SELECT RG.ID, RG.RGKundenNr, RG.RGRechNr , RG.RGRechDatum, RG.RGLetztesDruckformat, "
               "RG.RGDruckdatum, RG.RGDruckIstTermine, RG.RGAusgegeben, DS.Name1, "
               "DS.RechnungBeiAbbucher, DS.RechnungsFormular, RG.RGBankBeleg, RG.RGBankDatum, ") +
           InvoiceDatasets::EuroAmountToPaySelect() +
           QStringLiteral(" FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr ") + where +
           (kind == InvoiceOutputKinds::GroupedCollective ? QStringLiteral(" AND DS.Grossrechnung")
                                                          : QString()) +
           QStringLiteral(" ORDER BY RG.RGRechNr;");
}

QString SelectionIdsStatement(int kind, const QString& where) {
    // Payment requests need the join with ZB here too, or the list would name invoices their print
    // leaves out. The left joins of the print are not repeated, since they drop no invoice.
    const QString from = kind == InvoiceOutputKinds::ItalianPaymentRequest
                             ? QStringLiteral("FROM (DS INNER JOIN RG ON DS.ID = RG.RGKundenNr) INNER JOIN ZB "
                                              "ON ZB.ID = DS.ZahlBedRFK ")
                             : QStringLiteral("FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr ");
    return QStringLiteral("SELECT RG.ID, RG.RGRechNr, ") + InvoiceDatasets::EuroAmountToPaySelect() +
           QLatin1Char(' ') + from + where + QStringLiteral(" ORDER BY RG.RGRechNr;");
}

// Begins with " AND ", so it can only follow a clause that has its WHERE: the ids 4 and 7 give "
// AND RG.ID NOT IN (4,7)".
QString LeavingOut(const QList<qint64>& ids) {
    return ids.isEmpty() ? QString() : QStringLiteral(" AND RG.ID NOT IN ") + idListText(ids);
}

namespace {

// The header row and, for a collective invoice, its member rows: same
// date, number and main customer.
QString headerAndMembers(qint64 id, const QDate& date, qint64 number, qint64 customerId) {
    // The id finds the header row by itself; the second branch adds only rows with a member
    // customer, so an ordinary invoice yields its one row. RGReihenfolge sets the order, and a
    // header placed with 0 comes before members with higher values.
    return QStringLiteral("WHERE RG.ID = ") + wholeText(id) + QStringLiteral(" OR (RG.RGRechDatum = ") +
           Globales::SQLDate(date) + QStringLiteral(" AND RG.RGRechNr = ") + wholeText(number) +
           QStringLiteral(" AND RG.RGKundenNr = ") + wholeText(customerId) +
           QStringLiteral(" AND RG.RGUnterKundenNr <> 0) ORDER BY RG.RGReihenfolge");
}

} // namespace

// A collective invoice's slip lists its objects' lines as its A4 invoice
// does: the header row of one with a separate head has none.
QString SlipStatement(qint64 id, const QDate& date, qint64 number, qint64 customerId) {
    return outputInvoiceSelect(
               QStringLiteral("DS.RechnungBeiAbbucher, DS.KNRBeimKunden, DS.UIDNummerKunde")) +
           kOutputInvoiceFrom + headerAndMembers(id, date, number, customerId);
}

QString A4Statement(qint64 id, const QDate& date, qint64 number, qint64 customerId) {
    // Takes the same rows as SlipStatement, through headerAndMembers; only the added columns
    // differ.
    return outputInvoiceSelect(
               outputCodeColumns() +
               QStringLiteral(", DS.RechnungBeiAbbucher, DS.SteuerNummer, DSUnter.SteuerNummer, "
                              "DS.UIDNummer, DS.Kundensprache, DSUnter.UIDNummer, "
                              "DSUnter.Kundensprache, DS.KNRBeimKunden, DS.UIDNummerKunde")) +
           kOutputInvoiceFrom + headerAndMembers(id, date, number, customerId);
}

QString GroupedStatement(qint64 id, qint64 number, qint64 customerId) {
    // RGUnterKundenNr = 0 keeps the member rows out. The parentheses around the two alternatives
    // are needed so that this holds for the rows found by number and customer as well as for the
    // one found by id.
    return QStringLiteral("SELECT RG.*, DS.*, Banken.* FROM (RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) "
                          "LEFT JOIN Banken ON RG.RGBank = Banken.BankID WHERE RG.RGUnterKundenNr = 0 AND "
                          "(RG.ID = ") +
           wholeText(id) + QStringLiteral(" OR (RG.RGRechNr = ") + wholeText(number) +
           QStringLiteral(" AND RG.RGKundenNr = ") + wholeText(customerId) +
           QStringLiteral(")) ORDER BY RG.RGReihenfolge");
}

QString A4SlipsStatement(const QString& where) {
    return outputInvoiceSelect(QString()) + kOutputInvoiceFrom + where + QStringLiteral(" ORDER BY RG.RGRechNr");
}

QString CashListStatement(const QString& where) {
    return A4SlipsStatement(where);
}

QString PaymentRequestsStatement(const QString& where) {
    // The joins are written out here because ZB must be joined as well, and by an inner join: a
    // customer without a matching row in ZB gets no payment request.
    return outputInvoiceSelect(outputCodeColumns() + QStringLiteral(", DS.KNRBeimKunden, DS.UIDNummerKunde, ZB.*")) +
           QStringLiteral("FROM (((RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT JOIN DS AS DSUnter ON "
                          "DSUnter.ID = RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID) "
                          "INNER JOIN ZB ON ZB.ID = DS.ZahlBedRFK ") +
           where + QStringLiteral(" ORDER BY RG.RGRechNr");
}

// Leaves RGBankBeleg as it is, so an invoice whose flag is still False now counts among the open
// bank documents.
QString MarkPrinted(qint64 id, int format) {
    return QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGDruckdatum = Now(), RGLetztesDruckformat = ") +
           wholeText(format) + QStringLiteral(" WHERE ID = ") + wholeText(id);
}

// RGAusgegeben stays untouched, so this alone does not bring an invoice among the open bank
// documents.
QString MarkPrintDateOnly(qint64 id) {
    return QStringLiteral("UPDATE RG SET RGDruckdatum = Now() WHERE ID = ") + wholeText(id);
}

// Sets the bank document together with the output flag, so the invoice does not turn up as open
// afterwards.
QString MarkGrouped(qint64 id) {
    return QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGDruckdatum = Now(), RGLetztesDruckformat = 2, "
                          "RGBankbeleg = True, RGBankDatum = Now() WHERE ID = ") +
           wholeText(id);
}

QString MarkBankDocuments(const QList<qint64>& ids) {
    return QStringLiteral("UPDATE RG SET RGBankbeleg = True WHERE ID IN ") + idListText(ids);
}

QString MarkCashList(const QList<qint64>& ids) {
    return QStringLiteral("UPDATE RG SET RGBankbeleg = True, RGAusgegeben = True, RGBankDatum = Now(), "
                          "RGDruckDatum = Now() WHERE ID IN ") +
           idListText(ids);
}

// Has the same condition as MarkOpenBankDocuments, so the count is the number of rows that update
// would change; the two must be altered together.
QString CountOpenBankDocuments() {
    return QStringLiteral("SELECT Count(*) AS Anzahl FROM RG WHERE RGAusgegeben = True AND RGBankBeleg = False");
}

QString MarkOpenBankDocuments() {
    return QStringLiteral("UPDATE RG SET RGBankBeleg = True WHERE RGAusgegeben = True AND RGBankBeleg = False;");
}

} // namespace InvoiceOutputStatements
