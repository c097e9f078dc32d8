#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The statements of the invoice output: the count, the selected headers,
// the records each print hands to its report, and the marks written after
// a print went out.
namespace InvoiceOutputStatements {

// F7: the number of invoices the selection gives, by output kind.
QString CountStatement(int kind, const QString& where);
// The invoice headers the run walks, in invoice-number order, with what
// each asks to pay.
QString HeadersStatement(int kind, const QString& where);
// The ids of the invoices a print over the whole selection prints, with
// their numbers and what each asks to pay.
QString SelectionIdsStatement(int kind, const QString& where);
// The condition that keeps these invoices out of a print's selection, to be
// added to its WHERE clause; empty for none.
QString LeavingOut(const QList<qint64>& ids);

// One invoice: the payment slip ("Zahlschein") and the A4 invoice
// ("Rechnung"), each with the member rows of a collective invoice, the grouped collective
// invoice ("GruppGross").
QString SlipStatement(qint64 id, const QDate& date, qint64 number, qint64 customerId);
QString A4Statement(qint64 id, const QDate& date, qint64 number, qint64 customerId);
QString GroupedStatement(qint64 id, qint64 number, qint64 customerId);
// The whole selection: slips for A4 invoices ("ZSRechnungA4"), the cash list
// ("Barliste"), the Italian payment requests ("ZSRechnungA4" with the terms).
QString A4SlipsStatement(const QString& where);
QString CashListStatement(const QString& where);
QString PaymentRequestsStatement(const QString& where);

// Marks of one printed invoice (print format 1 slip, 2 A4 invoice); an
// invoice still waiting for its bank collection gets only the print date.
QString MarkPrinted(qint64 id, int format);
QString MarkPrintDateOnly(qint64 id);
// A grouped collective invoice: printed, print format 2 and bank document.
QString MarkGrouped(qint64 id);
// After a print over the whole selection, the invoices it printed: the bank
// document alone (slips for A4 invoices, payment requests) or also printed
// (cash list).
QString MarkBankDocuments(const QList<qint64>& ids);
QString MarkCashList(const QList<qint64>& ids);

// F6: every printed invoice without bank document.
QString CountOpenBankDocuments();
QString MarkOpenBankDocuments();

} // namespace InvoiceOutputStatements
