/*
 * Turns a customer's planned services and months (DLSoll, DLSollDetail) into performed ones
 * (DLIst, DLIstDetail) for one year. plannedMonths selects what is due and may be taken;
 * GenerateCustomer cuts that list into runs of one planned service each, and CustomerWriter finds
 * or adds the performed line, writes its months and marks the planned months as generated. Each
 * customer has a transaction of their own, so GenerateAll can go on after one fails without losing
 * the others.
 */
#include "services/ServiceGeneration.h"

#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "customers/DueRule.h"
#include "services/MonthCode.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariant>

namespace {

// One planned month taken by the run, with its planned service.
struct PlannedMonth {
    // The fields up to preis come from the planned service and repeat on each of its months;
    // detailId and those after it belong to the single month.
    qint64 sollId = 0;
    qint64 plId = 0;
    QString lnr;
    int lfdNr = 0;
    int gruppe = 0;
    qint64 bauart = 0;
    // Read from DLSoll.Z1 and written to Z1 of both the performed line and its month entries.
    double menge = 0;
    // DLSoll.Zuschlag holds a percentage, whereas DLIst.Zuschlag receives an amount; the
    // percentage goes to DLIst.ZuschlagProzent.
    double zuschlagProzent = 0;
    double preis = 0;
    qint64 detailId = 0;
    // 0 is a valid value beside the calendar months and gets special treatment for its code and
    // its done mark.
    int monat = 0;
    QString code;
    QDateTime datum;
};

struct ExistingMonth {
    qint64 id = 0;
    // True protects the entry from being rewritten, even when overwriting is requested.
    bool calculatedOrInvoiced = false;
};

// Without overwriting, a month needs a stored year before the requested one. For 2025 a stored 0
// or 2024 is taken, while 2025, a later year or an empty value is not.
bool taken(const QVariant& generatedYear, int jahr, bool ueberschreiben) {
    if (ueberschreiben)
        return true;
    return !generatedYear.isNull() && generatedYear.isValid() && generatedYear.toInt() < jahr;
}

// The customer's planned months due in the year that the run takes, by
// planned service and month.
QList<PlannedMonth> plannedMonths(Connection& connection, const ServiceGeneration::Request& request,
                                  int& due) {
    // With LetztesMonat 3 the months from 4 on are selected, and month 0 whatever the value. The
    // year test only drops months that start later; whether the interval hits the year is decided
    // per row by DueRule. The columns are read by position below, so a new one belongs at the end.
    QString sql =
        QStringLiteral(
            "SELECT DLSoll.ID, DLSoll.PL_ID, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Gruppe, DLSoll.Bauart, "
            "DLSoll.Z1, DLSoll.Zuschlag, DLSoll.Preis, DLSollDetail.ID_DLSollDetail, DLSollDetail.Monat, "
            "DLSollDetail.SollVorgabe, DLSollDetail.Jahr, DLSollDetail.Intervall, "
            "DLSollDetail.ISTErzeugtJahr, DLSollDetail.Datum "
            "FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL "
            "WHERE DLSoll.KundenNr = ") +
        SqlValue::Whole(request.KundenID) + QStringLiteral(" AND (DLSollDetail.Monat > ") +
        SqlValue::Whole(request.LetztesMonat) +
        QStringLiteral(" OR DLSollDetail.Monat = 0) AND DLSollDetail.Jahr <= ") +
        SqlValue::Whole(request.Jahr);
    // An empty list means no restriction by service number.
    if (!request.LNRs.isEmpty())
        sql += QStringLiteral(" AND DLSoll.LNR IN (") + SqlValue::TextList(request.LNRs) + QLatin1Char(')');
    // GenerateCustomer forms its groups from neighbouring rows, so the rows of one planned service
    // must stand together.
    sql += QStringLiteral(" ORDER BY DLSoll.ID, DLSollDetail.Monat;");
    QList<PlannedMonth> months;
    due = 0;
    for (RecordsetPtr rows = connection.OpenForwardOnly(sql); !rows->Eof(); rows->MoveNext()) {
        if (!DueRule::IsDue(request.Jahr, rows->Value(12).toInt(), rows->Value(13).toInt()))
            continue;
        // Counted before the taken test, so the due count includes months this run leaves alone.
        ++due;
        if (!taken(rows->Value(14), request.Jahr, request.Ueberschreiben))
            continue;
        const int monat = rows->Value(10).toInt();
        // Month 0 gets a fixed code in place of its own SollVorgabe.
        months.append({.sollId = rows->Value(0).toLongLong(),
                       .plId = rows->Value(1).toLongLong(),
                       .lnr = rows->Value(2).toString(),
                       .lfdNr = rows->Value(3).toInt(),
                       .gruppe = rows->Value(4).toInt(),
                       .bauart = rows->Value(5).toLongLong(),
                       .menge = rows->Value(6).toDouble(),
                       .zuschlagProzent = rows->Value(7).toDouble(),
                       .preis = rows->Value(8).toDouble(),
                       .detailId = rows->Value(9).toLongLong(),
                       .monat = monat,
                       .code = monat == 0 ? MonthCode::kMonthZero : rows->Value(11).toString(),
                       .datum = SqlValue::MomentOf(rows->Value(15))});
    }
    return months;
}

// Writes one customer's taken months; the caller holds the transaction.
class CustomerWriter {
public:
    // The request is kept by reference and must outlive the writer. Both inserters are opened once
    // and serve all the customer's services.
    CustomerWriter(Connection& connection, const ServiceGeneration::Request& request)
        : connection_(connection), request_(request),
          lines_(connection, QStringLiteral("DLIst"), QStringLiteral("ID")),
          months_(connection, QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail")) {}

    // The months of one planned service, in month order.
    void writePlannedService(const QList<PlannedMonth>& months) {
        // The list must not be empty. Any of its months could supply the service's data, since
        // those fields are the same on each.
        const PlannedMonth& head = months.first();
        const qint64 lineId = line(head);
        QHash<int, ExistingMonth> existing = existingMonths(lineId);
        QStringList marked;
        for (const PlannedMonth& month : months) {
            writeMonth(month, lineId, existing);
            marked << SqlValue::Whole(month.detailId);
        }
        // Marks every month handed in, including those whose performed entry already existed and
        // was kept. The stored year then keeps a later run for the same year without overwriting
        // from taking them again.
        connection_.Execute(QStringLiteral("UPDATE DLSollDetail SET ISTErzeugtJahr = ") +
                            SqlValue::Whole(request_.Jahr) +
                            QStringLiteral(", isterzeugt = True WHERE ID_DLSollDetail IN (") +
                            marked.join(QStringLiteral(", ")) + QStringLiteral(");"));
    }

    // Month entries added or rewritten so far.
    int written() const { return written_; }

private:
    // Gives the surcharge alone, not the price including it: 25 percent on 80.00 is 20.00.
    // Calculating in Cents keeps binary fractions out of the stored amount.
    static Cents surchargeOf(const PlannedMonth& head) {
        return Cents::fromAmount(head.preis).percent(head.zuschlagProzent);
    }

    qint64 line(const PlannedMonth& head) {
        // Finds the line generated earlier from this planned service; the lines are not tied to a
        // year, so the same one is used again year after year. Should there be several, the lowest
        // ID is used.
        RecordsetPtr found =
            connection_.Execute(QStringLiteral("SELECT ID FROM DLIst WHERE Soll_ID = ") +
                                SqlValue::Whole(head.sollId) + QStringLiteral(" AND KundenNr = ") +
                                SqlValue::Whole(request_.KundenID) + QStringLiteral(" ORDER BY ID;"));
        if (found->Eof())
            return lines_.insert({{"PL_ID", head.plId},
                                  {"Soll_ID", head.sollId},
                                  {"LNRNr", head.lnr},
                                  {"KundenNr", request_.KundenID},
                                  {"lfdNr", head.lfdNr},
                                  {"Gruppe", head.gruppe},
                                  {"Bauart", head.bauart},
                                  {"Betrag", Cents::fromAmount(head.preis).toDouble()},
                                  {"Zuschlag", surchargeOf(head).toDouble()},
                                  {"Z1", head.menge},
                                  {"ZuschlagProzent", head.zuschlagProzent}});
        const qint64 id = found->Value(0).toLongLong();
        // These columns are shared by both updates below, so a column added here is refreshed in
        // either case.
        const QString identity = QStringLiteral("lfdNr = ") + SqlValue::Whole(head.lfdNr) +
                                 QStringLiteral(", Gruppe = ") + SqlValue::Whole(head.gruppe) +
                                 QStringLiteral(", Bauart = ") + SqlValue::Whole(head.bauart) +
                                 QStringLiteral(", Z1 = ") + SqlValue::Number(head.menge) +
                                 QStringLiteral(", LNRNr = ") + SqlValue::Text(head.lnr);
        // Overwriting renews price-list ID, amounts and identity. RefreshLineIdentity alone renews
        // the identity and leaves PL_ID, Betrag and both surcharge columns as stored. With neither
        // set, the line stays untouched and only its ID is returned.
        if (request_.Ueberschreiben)
            connection_.Execute(QStringLiteral("UPDATE DLIst SET PL_ID = ") + SqlValue::Whole(head.plId) +
                                QStringLiteral(", Betrag = ") +
                                SqlValue::Amount(Cents::fromAmount(head.preis)) +
                                QStringLiteral(", Zuschlag = ") + SqlValue::Amount(surchargeOf(head)) +
                                QStringLiteral(", ZuschlagProzent = ") +
                                SqlValue::Number(head.zuschlagProzent) + QStringLiteral(", ") + identity +
                                QStringLiteral(" WHERE ID = ") + SqlValue::Whole(id) + QLatin1Char(';'));
        else if (request_.RefreshLineIdentity)
            connection_.Execute(QStringLiteral("UPDATE DLIst SET ") + identity +
                                QStringLiteral(" WHERE ID = ") + SqlValue::Whole(id) + QLatin1Char(';'));
        return id;
    }

    QHash<int, ExistingMonth> existingMonths(qint64 lineId) {
        // Holds the entries of the requested year only, keyed by month, so entries of other years
        // on the same line play no part.
        QHash<int, ExistingMonth> existing;
        RecordsetPtr rows = connection_.Execute(
            QStringLiteral(
                "SELECT ID_DLDetail, Monat, Tarifberechnet, Fakturiert FROM DLIstDetail WHERE ID_DLIst = ") +
            SqlValue::Whole(lineId) + QStringLiteral(" AND Jahr = ") + SqlValue::Whole(request_.Jahr) +
            QStringLiteral(" ORDER BY ID_DLDetail;"));
        for (; !rows->Eof(); rows->MoveNext()) {
            const int monat = rows->Value(1).toInt();
            // The rows come in ID order, so of several entries for one month the oldest ID is kept
            // and the rest are ignored.
            if (existing.contains(monat))
                continue;
            // An empty mark blocks a rewrite as a set one does.
            const QVariant calculated = rows->Value(2);
            const QVariant invoiced = rows->Value(3);
            existing.insert(monat,
                            {rows->Value(0).toLongLong(), calculated.isNull() || invoiced.isNull() ||
                                                              calculated.toBool() || invoiced.toBool()});
        }
        return existing;
    }

    void writeMonth(const PlannedMonth& month, qint64 lineId, QHash<int, ExistingMonth>& existing) {
        // Month 0 is not marked as done, whatever its code says.
        const bool done = month.monat != 0 && MonthCode::IsDone(month.code);
        const auto found = existing.constFind(month.monat);
        // No entry yet: one is added whether or not overwriting was requested, and an invalid date
        // is stored as Null.
        if (found == existing.constEnd()) {
            const qint64 id =
                months_.insert({{"Preis", Cents::fromAmount(month.preis).toDouble()},
                                {"ID_DLIst", lineId},
                                {"Jahr", request_.Jahr},
                                {"Monat", month.monat},
                                {"IstVorgabe", month.code},
                                {"Datum", month.datum.isValid() ? QVariant(month.datum) : QVariant()},
                                {"Durchgefuehrt", done},
                                {"Tarifberechnet", false},
                                {"Fakturiert", false},
                                {"Z1", month.menge}});
            // Remembers the new entry, so a second planned month with the same number does not add
            // another: it is skipped, or with overwriting rewrites this one. The iterator from
            // above must not be used after this insert, which may rehash.
            existing.insert(month.monat, {id, false});
            ++written_;
            return;
        }
        // Past this point both billing marks are known to be false, which is why the update does
        // not set them.
        if (!request_.Ueberschreiben || found->calculatedOrInvoiced)
            return;
        // Counting ahead of the update is harmless: if it throws, GenerateCustomer leaves without
        // returning any counts.
        ++written_;
        connection_.Execute(
            QStringLiteral("UPDATE DLIstDetail SET IstVorgabe = ") + SqlValue::Text(month.code) +
            QStringLiteral(", Preis = ") + SqlValue::Amount(Cents::fromAmount(month.preis)) +
            QStringLiteral(", Datum = ") + SqlValue::Moment(month.datum) +
            QStringLiteral(", Durchgefuehrt = ") + (done ? QStringLiteral("True") : QStringLiteral("False")) +
            QStringLiteral(", Z1 = ") + SqlValue::Number(month.menge) +
            QStringLiteral(" WHERE ID_DLDetail = ") + SqlValue::Whole(found->id) + QLatin1Char(';'));
    }

    Connection& connection_;
    const ServiceGeneration::Request& request_;
    RowInserter lines_;
    RowInserter months_;
    int written_ = 0;
};

} // namespace

// Only a reference is kept, so the connection must outlive this object.
ServiceGeneration::ServiceGeneration(Connection& connection) : connection_(connection) {}

ServiceGeneration::Counts ServiceGeneration::GenerateCustomer(const Request& request,
                                                              const RowProgress& progress) {
    Connection& connection = connection_;
    // Opened before the planned months are read, so selection, writes and marks belong together.
    // An AppError leaves this method before the commit and reaches the caller.
    TransactionScope transaction(connection);
    Counts counts;
    const QList<PlannedMonth> months = plannedMonths(connection, request, counts.monthsDue);
    if (!months.isEmpty()) {
        CustomerWriter writer(connection, request);
        int first = 0;
        // Runs one step past the last month so that the final group is written too. With the
        // planned services 7, 7, 9, i = 2 writes the two months of 7 and reports 67 percent; i = 3
        // writes the one of 9 and reports 100.
        for (int i = 1; i <= months.size(); ++i) {
            if (i < months.size() && months[i].sollId == months[first].sollId)
                continue;
            writer.writePlannedService(months.mid(first, i - first));
            // Told after a service is written but before the commit; the step cannot be used to
            // stop the run.
            if (progress)
                progress(static_cast<int>(100.0 * i / months.size() + 0.5), months[first].lnr);
            first = i;
        }
        counts.monthsWritten = writer.written();
    }
    transaction.commit();
    return counts;
}

ServiceGeneration::BatchResult ServiceGeneration::GenerateAll(int jahr, bool ueberschreiben,
                                                              const CustomerProgress& progress) {
    struct Customer {
        qint64 id;
        QString knr;
    };
    QList<Customer> customers;
    // The customers are read into memory first, so this recordset is no longer open when the
    // transactions per customer begin. An empty AbrechArt is left out as well, because in SQL Null
    // <> 1 is not true.
    for (RecordsetPtr rows = connection_.OpenForwardOnly(
             QStringLiteral("SELECT ID, KNR FROM DS WHERE AbrechArt <> 1 ORDER BY KNR;"));
         !rows->Eof(); rows->MoveNext())
        customers.append({rows->Value(0).toLongLong(), rows->Value(1).toString()});

    BatchResult result{.total = static_cast<int>(customers.size())};
    for (const Customer& customer : customers) {
        try {
            // Existing lines get their identity columns renewed even when the batch does not
            // overwrite.
            const Counts counts = GenerateCustomer({.Jahr = jahr,
                                                    .KundenID = customer.id,
                                                    .Ueberschreiben = ueberschreiben,
                                                    .RefreshLineIdentity = true});
            result.months.monthsDue += counts.monthsDue;
            result.months.monthsWritten += counts.monthsWritten;
            // A customer counts as written only with at least one month added or rewritten; a mere
            // refresh of the line does not count.
            result.customersWritten += counts.monthsWritten > 0 ? 1 : 0;
        } catch (const AppError& error) {
            // The failure stays with this customer, whose transaction was not committed; it is
            // logged with the customer number and the loop goes on.
            ++result.failed;
            Globales::WriteLog(QStringLiteral("IST LEISTUNGEN ERZEUGEN: Kunde ") + customer.knr +
                                   QStringLiteral(" nicht erzeugt: ") + error.err.Description,
                               1);
        }
        // Failed customers count as done too, so done reaches total when the batch runs through.
        ++result.done;
        if (progress && !progress(result.done, result.total, customer.knr)) {
            // A stop requested after the last customer is not a cancel: 5 of 5 gives false, 3 of 5
            // gives true. Customers committed before the stop stay generated.
            result.cancelled = result.done < result.total;
            break;
        }
    }
    return result;
}
