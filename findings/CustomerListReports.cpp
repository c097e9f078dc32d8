/*
 * Turns a list of customers into single print calls on the findings controller, customer by
 * customer. The installation ids of a customer are collected completely before the first of its
 * reports is made, so no statement of this code is open while a report prints.
 */
#include "findings/CustomerListReports.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "findings/clsBefundung.h"

#include <QCoreApplication>

namespace CustomerListReports {

// Any text other than the two exact, case-sensitive words gives 0, which drops the fuel condition
// and selects all installations.
QList<qint64> Installations(Connection& connection, long customerId, const QString& fuel) {
    // BefundAnlage.OEFG: 1 liquid, 2 solid fuel.
    const int oefg = fuel == u"FEST" ? 2 : fuel == u"FLUESSIG" ? 1 : 0;
    BoundStatement rows(connection, oefg == 0
                                        ? QStringLiteral("SELECT ID FROM BefundAnlage WHERE IDKunde = ? "
                                                         "ORDER BY ID")
                                        : QStringLiteral("SELECT ID FROM BefundAnlage WHERE IDKunde = ? AND "
                                                         "OEFG = ? ORDER BY ID"));
    // The number of values passed must match the number of question marks in the statement chosen
    // above.
    if (oefg == 0)
        rows.query(customerId);
    else
        rows.query(customerId, oefg);
    QList<qint64> ids;
    while (rows.next())
        ids.append(rows.integer(0));
    return ids;
}

int Print(Connection& connection, const QList<long>& customerIds, const QString& fuel,
          clsBefundung& reports) {
    reports.boolDrucken = true;
    reports.boolCollate = true;
    reports.ErgehtAn(0); // the list chooses no addressee
    const QString kind = QString::fromUtf8("Prüfbericht OÖ");
    int made = 0;
    for (const long customerId : customerIds) {
        QList<qint64> installations;
        try {
            installations = Installations(connection, customerId, fuel);
        } catch (const AppError& error) {
            // A failed read ends the whole run, not just this customer; the reports already made
            // still count.
            clsErrHandler::Report(error);
            return made;
        }
        for (const qint64 installation : installations) {
            // An empty result is how the controller signals that no report was made.
            if (reports.Drucken(kind, long(installation), customerId, QString()).isEmpty())
                return made;
            ++made;
            QCoreApplication::processEvents();
        }
    }
    return made;
}

} // namespace CustomerListReports
