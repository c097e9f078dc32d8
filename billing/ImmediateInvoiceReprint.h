#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// The repeat print of immediate invoices: which printed invoices a range of
// customers, document numbers and dates selects, how many they are, and
// printing them one by one, in document-number order.
namespace ImmediateInvoiceReprint {

struct Selection {
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QString belegNrVon = QStringLiteral("000000");
    QString belegNrBis = QStringLiteral("999999");
    QDate datumVon;
    QDate datumBis;
};

// The WHERE clause of the selection, from " WHERE ". Customer numbers go in as
// text literals; document numbers must be whole numbers of at least 0 (else
// nullopt); the date range takes the whole to-day.
std::optional<QString> BildeAuswahl(const Selection& selection);
// The tables an invoice needs: its customer, its bank and the customer's
// payment term for articles.
QString Join();
// The statement of one invoice's print.
QString InvoiceStatement(qint64 id);

// The IDs of the selected invoices in document-number order.
QList<qint64> SelectedIds(Connection& connection, const QString& where);
qint64 Count(Connection& connection, const QString& where);

// Prints each invoice through print(id) until one gives a result other
// than 0 (a failure, or the print dialog cancelled): the number printed.
int PrintEach(const QList<qint64>& ids, const std::function<qint32(qint64 id)>& print);

} // namespace ImmediateInvoiceReprint
