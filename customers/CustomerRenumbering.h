#pragma once

#include <QString>
#include <QStringList>

class clsDatabase;

// Gives a range of customers new customer numbers in one transaction. Each
// customer is addressed by its ID, and the customer numbers held by other
// customers (AbhaengigVon, RechnungsKNR, EigentuemerKNR) follow their
// customer, so new numbers may run over numbers the run has not yet reached.
namespace CustomerRenumbering {

struct Request {
    QString knrFrom = QStringLiteral("[Erster]");
    QString knrTo = QStringLiteral("[Letzter]");
    QStringList criteria; // WHERE fragments of the criteria dialog, joined by AND
    bool byStreet = false;
    double start = 1000;
    double interval = 10;
    QString prefix;
    bool keepOld = false; // the previous number into KNRAlt
};

// " WHERE ..." of the range and the criteria (empty for all customers); the
// range ends become quoted literals.
QString Condition(const Request& request);
// "ORDER BY STR ASC" or "ORDER BY KNR ASC".
QString Order(const Request& request);
// The n-th new number: prefix and start + n * interval.
QString NewNumber(const Request& request, int index);

struct Result {
    int renumbered = 0;
    int adjusted = 0; // customers whose AbhaengigVon followed their head
    QString refusal;  // why the run changed nothing; empty after a run
};

// The run. A new number held by a customer outside the range refuses the
// run (it would give two customers one number). Throws AppError after a
// database error; the transaction is then rolled back.
Result Run(clsDatabase& db, const Request& request);
// The report of a run in the firm's language.
QString Message(const Result& result);

} // namespace CustomerRenumbering
