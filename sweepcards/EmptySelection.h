#pragma once

#include "core/lookup/EmptySelectionReason.h"

#include <QList>
#include <QString>

class Connection;
struct SweepArguments;

// Why a sweep document found no customer. Its selection's conditions are
// taken one after another in the order the user sets them (customer range,
// tour, dependants, months, the sweep-card tick, the chosen criteria, what
// is already calculated), and the first after which no customer is left is
// named in words: the office learns what to change instead of reading an
// error number.
namespace EmptySelection {

using Condition = EmptySelectionReason::Condition;

// The conditions of the card documents: customers of an existing tour that
// depend on no other, or collective-invoice customers, in the range and the
// criterion. With months (1 to 12, monatVon <= monatBis), only those with a
// planned month between them.
QList<Condition> Cards(const SweepArguments& a, const QString& criterion, int monatVon = 0, int monatBis = 0);
// The conditions of the sweep lists: customers with a planned month in the
// range of months, in the customer range and the criterion; with
// notCalculated, whose tariff calculation has not reached the last month.
QList<Condition> Lists(const SweepArguments& a, const QString& criterion, bool notCalculated);

// The reason of the first condition after which `from` ("FROM ...") holds
// no row; a general text when every condition leaves some.
QString Reason(Connection& connection, const QString& from, const QList<Condition>& conditions);
// The FROM clause the card conditions are counted over.
QString CardTables();
// Tells the user that nothing was printed, and why.
void Tell(const QString& reason);

} // namespace EmptySelection
