#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The time requirements of a range of customers: for each customer in order
// of customer number the tariff engine computes the time of every planned
// line and month and the customer's twelve monthly times (DS.ZeitBedarf01 to
// 12). A customer whose computation fails keeps its values and is listed; the
// run goes on with the next one.
namespace ZeitbedarfLauf {

struct Ergebnis {
    bool AbfrageFehler = false; // the customers could not be read (shown)
    bool Abgebrochen = false;
    int Kunden = 0;             // customers found
    int Berechnet = 0;          // customers whose computation ran through
    QStringList Fehlgeschlagen; // "KNR: error text" per failed customer
};

// " WHERE " and the range on KNR (text comparison), or "" for all customers.
QString Bedingung(const QString& von, const QString& bis);

// Called before each customer with its number (from 1), the count and the
// progress text; false stops the run before that customer.
using Fortschritt = std::function<bool(int nummer, int anzahl, const QString& text)>;

// The run over the range, in the current year.
Ergebnis Berechnen(const QString& von, const QString& bis, const Fortschritt& fortschritt = {});

// The message that ends a run; empty after a failed customer query (its
// error was shown) or when no customer was found (told by its own message).
QString Abschlussmeldung(const Ergebnis& ergebnis);

} // namespace ZeitbedarfLauf
