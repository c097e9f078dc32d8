#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class Connection;
class clsEKKDatabase;

// What plan management does on one journeyman's database, without a window:
// his open customers, the details of one, a new appointment, and the removal
// of customers from his work list.
namespace JourneymanPlan {

// The journeyman's customers not finished on the handheld, by appointment
// and customer number.
QString OpenCustomersSql();
// The appointment the export writes for a customer without one.
bool IsNoAppointment(const QDateTime& termin);

// The customer's row, services and info lines as one text for a message.
// Empty when the customer is not in the file. Throws AppError.
QString Details(Connection& journeyman, qint64 customerId);

// Sets the customer's appointment. Throws AppError.
void SetTermin(Connection& journeyman, qint64 customerId, const QDateTime& termin);

// The eight tables that hold a customer's work, with the column naming him.
struct CustomerTable {
    const char* table;
    const char* customerColumn;
};
const QList<CustomerTable>& CustomerTables();

// The rows the customers have in the eight tables together.
long CountRows(Connection& journeyman, const QList<qint64>& customerIds);

// Deletes the customers' rows from the eight tables in one transaction of
// the file. When the rows deleted are not the `expected` counted before the
// question (someone changed the file meanwhile), everything is rolled back.
// False with the reason in *error; the file is then as before.
bool Remove(clsEKKDatabase& journeyman, const QList<qint64>& customerIds, long expected, QString* error);

// Where the grids of n journeymen stand in a window of `inner` size below a
// toolbar `toolbarHeight` high: fewer than four in one row, four two by
// two, more in rows of three. gap and margin are the spaces between and
// around the grids. Grid i is element i.
QList<QRect> GridPlaces(int count, QSize inner, int toolbarHeight, int gap, int margin);

} // namespace JourneymanPlan
