#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The simple customer list: up to ten freely chosen customer fields as
// columns, sorted by them in the order chosen.
namespace SimpleCustomerList {

struct Field {
    int number; // persistent: stored defaults refer to it
    QString column;
    QString caption;
};
// The catalogue in list order.
const QList<Field>& Catalogue();
const Field* FieldByNumber(int number);

constexpr int kMaxFields = 10;

// "[col] AS Feld00, ..." padded with "' ' AS FeldNN" up to Feld09.
QString Feldliste(const QList<Field>& chosen);
QString Sortierung(const QList<Field>& chosen);
QString Feldnamen(const QList<Field>& chosen);
// The statement of the print over the list window's condition.
QString Statement(const QList<Field>& chosen, const QString& condition);

// The stored default: the field numbers in their order.
QList<int> StoredDefault();
void StoreDefault(const QList<Field>& chosen);

} // namespace SimpleCustomerList
