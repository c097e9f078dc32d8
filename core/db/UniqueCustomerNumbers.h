#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// One customer number, one customer: a unique index of ours on DS.KNR (it
// compares as the column does, without regard to case). The schema upgrade
// adds it; a database that holds a number twice keeps its rows, goes
// without the index until those customers are renumbered, and the start
// names the numbers each time.
namespace UniqueCustomerNumbers {

inline constexpr const char* kIndexName = "KNR_Eindeutig";
// The statement that adds the index (in the upgrade list too).
QString IndexStatement();

struct Duplicate {
    QString knr;
    QStringList names; // Name1 of each customer with the number, by ID
};
// The numbers more than one customer has, in number order. Throws AppError.
QList<Duplicate> Duplicates(Connection& connection);

bool IndexExists(Connection& connection);
// Adds the index when no number is held twice (in the connection's
// transaction when one is open); true when the index is there afterwards.
// Throws AppError when the database cannot be read or written.
bool AddIndexWhenPossible(Connection& connection);

// The start's message naming the duplicates ("Kundennummer … ist mehrfach
// vergeben"); empty for none.
QString Report(const QList<Duplicate>& duplicates);

} // namespace UniqueCustomerNumbers
