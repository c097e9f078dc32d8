#pragma once

#include <QList>
#include <QString>

class Connection;
class clsBefundung;

// The inspection reports the customer list prints: one "Prüfbericht OÖ"
// (short form) per installation of each listed customer, in the list's
// order and by installation within a customer.
namespace CustomerListReports {

// The customer's installations for the reports: all of them, or with
// "FEST" those burning solid fuel, with "FLUESSIG" those burning liquid fuel.
QList<qint64> Installations(Connection& connection, long customerId, const QString& fuel);

// Prints the report of each installation through the findings controller.
// Stops at the first report that could not be made (the controller said
// why), since the ones after it would fail alike. Returns the number made.
int Print(Connection& connection, const QList<long>& customerIds, const QString& fuel, clsBefundung& reports);

} // namespace CustomerListReports
