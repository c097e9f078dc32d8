/*
 * Adds one service to a whole range of customers, as planned or as performed rows. CreatePlanned
 * and CreatePerformed each pass a function for a single customer to run, which owns the loop, the
 * transactions, the cancelling and the error handling. That function looks for the customer's head
 * with headOf, inserts one if needed, and then hangs the month rows on the head's ID. The two
 * differ in what an existing head means: the planned run skips that customer, the performed run
 * fills in missing months.
 */
#include "services/ServiceMassCreation.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerRange.h"
#include "customers/CustomerTurnover.h"
#include "services/RowInserter.h"
#include "services/ServiceChecks.h"

#include <QVariant>

namespace {

// The IDs are read into a list before anything is written, so the recordset is done when the first
// transaction starts and the total for the progress call is known.
QList<qint64> customersOf(Connection& connection, const ServiceMassCreation::Request& request) {
    QList<qint64> ids;
    for (RecordsetPtr rs = connection.OpenForwardOnly(ServiceMassCreation::CustomerQuery(request)); !rs->Eof();
         rs->MoveNext())
        ids.append(rs->Value(0).toLongLong());
    return ids;
}

// The head of the customer's service of that number and running number; 0 when there is none.
qint64 headOf(Connection& connection, const QString& table, const QString& numberColumn,
              const ServiceMassCreation::Request& r, qint64 customer) {
    RecordsetPtr rs = connection.Execute(QStringLiteral("SELECT ID FROM %1 WHERE %2=%3 AND lfdNr =%4 AND KundenNr = %5;")
                                             .arg(table, numberColumn, Globales::SQLString(r.lnr))
                                             .arg(r.lfdNr)
                                             .arg(customer));
    // The query has no order, so if several heads match, the first row the database returns is
    // used.
    return rs->Eof() ? 0 : rs->Value(0).toLongLong();
}

// An unset group becomes an empty QVariant, while a group of 0 is passed on as 0.
QVariant group(const ServiceMassCreation::Request& r) {
    return r.gruppe ? QVariant(*r.gruppe) : QVariant();
}

// Here 0 means no price list and becomes an empty QVariant, so 0 is not passed on as an ID.
QVariant priceListId(const ServiceMassCreation::Request& r) {
    return r.plId != 0 ? QVariant(r.plId) : QVariant();
}

// The write function gets the connection and a customer ID and returns the number of month rows it
// inserted. It must not commit, because run does that after it returns.
template <typename WriteCustomer>
ServiceMassCreation::Result run(const ServiceMassCreation::Request& request,
                                const ServiceMassCreation::Progress& progress, WriteCustomer write) {
    ServiceMassCreation::Result result;
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        const QList<qint64> customers = customersOf(connection, request);
        for (int i = 0; i < customers.size(); ++i) {
            // Progress is asked before customer i is written, with i as the number already
            // handled. Three customers give the calls 0, 1 and 2 of 3; there is no call with 3 of
            // 3.
            if (progress && !progress(i, int(customers.size()))) {
                result.cancelled = true;
                break;
            }
            TransactionScope transaction(connection);
            const long rows = write(connection, customers[i]);
            transaction.commit();
            // Counted only after the commit, so a customer whose write or commit throws adds
            // nothing to the total.
            result.rows += rows;
        }
    } catch (const AppError& error) {
        // An AppError ends the whole run: later customers are not tried, and rows keeps the count
        // of those committed before. Other exceptions pass through to the caller.
        clsErrHandler::Report(error);
        result.failed = true;
    }
    return result;
}

} // namespace

// A unit price of 20 with 10 percent and a quantity of 3 gives 20 * 10 / 100 * 3 = 6.
double ServiceMassCreation::SurchargeAmount(const Request& r) {
    return r.unitPrice * r.surchargePercent / 100.0 * r.quantity;
}

// The condition 1=1 lets the range and the criteria follow as further conditions. The range
// compares DS.KNR, but the query returns DS.ID, which the heads store as KundenNr.
QString ServiceMassCreation::CustomerQuery(const Request& r) {
    return QStringLiteral("SELECT DS.ID FROM DS WHERE 1=1 ") +
           CustomerRange::AndCondition(r.knrFrom, r.knrTo, QStringLiteral("DS.KNR")) +
           ServiceChecks::CriteriaText(r.criteria) + QStringLiteral(" ORDER BY DS.KNR");
}

ServiceMassCreation::Result ServiceMassCreation::CreatePlanned(const Request& r, const Progress& progress) {
    return run(r, progress, [&r](Connection& connection, qint64 customer) -> long {
        // An existing head skips the customer even if it has no months, so a second run with the
        // same request adds nothing.
        if (headOf(connection, QStringLiteral("DLSOLL"), QStringLiteral("LNR"), r, customer) != 0)
            return 0;
        RowInserter heads(connection, QStringLiteral("DLSoll"), QStringLiteral("ID"));
        // The returned ID links the month rows to this head. Zuschlag takes the percentage here,
        // whereas CreatePerformed writes the computed amount to its column of that name.
        const qint64 head = heads.insert({{"PL_ID", priceListId(r)},
                                          {"KundenNr", customer},
                                          {"Gruppe", group(r)},
                                          {"LNR", r.lnr},
                                          {"lfdNr", r.lfdNr},
                                          {"Bauart", r.bauart},
                                          {"Z1", r.quantity},
                                          {"Zuschlag", r.surchargePercent},
                                          {"Preis", r.unitPrice},
                                          {"Timestamp", Clock::today()}});
        RowInserter months(connection, QStringLiteral("DLSollDetail"), QStringLiteral("ID_DLSollDetail"));
        // A start year of 0 or less means the current year, and an interval below 1 counts as 1.
        const int year = r.startYear > 0 ? r.startYear : Clock::today().year();
        const int interval = r.interval > 0 ? r.interval : 1;
        long rows = 0;
        for (int m = 0; m < 12; ++m)
            if (!r.months[m].isEmpty()) {
                months.insert({{"ID_DLSOLL", head},
                               {"Monat", m + 1},
                               {"SollVorgabe", r.months[m]},
                               {"Intervall", interval},
                               {"Jahr", year}});
                ++rows;
            }
        // Without any month code the head still gets one row, with month 0 and code "o", and that
        // row counts in the result.
        if (rows == 0) {
            months.insert(
                {{"ID_DLSOLL", head}, {"Monat", 0}, {"SollVorgabe", QStringLiteral("o")}, {"Intervall", interval}, {"Jahr", year}});
            rows = 1;
        }
        return rows;
    });
}

ServiceMassCreation::Result ServiceMassCreation::CreatePerformed(const Request& r, const Progress& progress) {
    // The amount depends on the request alone, so it is computed once for all customers.
    const double surcharge = SurchargeAmount(r);
    return run(r, progress, [&r, surcharge](Connection& connection, qint64 customer) -> long {
        RowInserter months(connection, QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"));
        const auto insertMonth = [&](qint64 head, int month, const QString& code, bool done, bool calculated) {
            months.insert({{"ID_DLIst", head},
                           {"Jahr", r.year},
                           {"Monat", month},
                           {"IstVorgabe", code},
                           {"Durchgefuehrt", done},
                           {"Z1", r.quantity},
                           {"Preis", r.unitPrice},
                           {"Zuschlag", surcharge},
                           {"Tarifberechnet", calculated},
                           {"Fakturiert", false}});
        };
        // A head that is found is reused unchanged; its price, quantity and surcharge are not
        // updated from the request.
        qint64 head = headOf(connection, QStringLiteral("DLIst"), QStringLiteral("LNRNr"), r, customer);
        long rows = 0;
        if (head == 0) {
            RowInserter heads(connection, QStringLiteral("DLIst"), QStringLiteral("ID"));
            head = heads.insert({{"PL_ID", priceListId(r)},
                                 {"LNRNr", r.lnr},
                                 {"KundenNr", customer},
                                 {"lfdNr", r.lfdNr},
                                 {"Gruppe", group(r)},
                                 {"Bauart", r.bauart},
                                 {"Betrag", r.unitPrice},
                                 {"Zuschlag", surcharge},
                                 {"Z1", r.quantity},
                                 {"ZuschlagProzent", r.surchargePercent}});
            bool any = false;
            for (int m = 0; m < 12; ++m)
                any = any || !r.months[m].isEmpty();
            // Only a new head gets the row for month 0. An existing head with no codes in the
            // request falls through to the loop, which then inserts nothing and returns 0.
            if (!any) {
                insertMonth(head, 0, QStringLiteral("o"), false, false);
                return 1;
            }
        }
        for (int m = 0; m < 12; ++m) {
            const QString& code = r.months[m];
            if (code.isEmpty())
                continue;
            // A month already present for this head and year keeps its row, whatever code it
            // holds. The check looks for months 1 to 12, so a row for month 0 does not block any
            // of them.
            RecordsetPtr present = connection.Execute(
                QStringLiteral("SELECT ID_DLDetail FROM DLISTDETAIL WHERE ID_DLIst = %1 AND Jahr = %2 AND Monat = %3;")
                    .arg(head)
                    .arg(r.year)
                    .arg(m + 1));
            if (!present->Eof())
                continue;
            // A code without lower-case letters marks the month as done: "A" is done, "a" and "Ab"
            // are not. A code of digits alone equals its upper-case form and so is done too.
            insertMonth(head, m + 1, code, code == code.toUpper(), r.tariffCalculated);
            ++rows;
        }
        return rows;
    });
}
