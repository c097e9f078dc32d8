/*
 * Prices the selected customers one after another and keeps DS.TarifberJahr and TarifberMonat in
 * step with the outcome. Run checks the firm settings, reads the whole customer list, sets up one
 * clsTarifberechnung for the run and then opens a separate transaction for each customer it
 * reaches. The engine's outcome decides both the new tariff month and whether that transaction is
 * committed. An AppError while pricing goes out through the signal Fehler, and the loop carries on
 * with the next customer. Cancel only sets a flag, which the loop reads after each customer.
 */
#include "tariff/TariffRun.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "customers/CustomerRange.h"
#include "services/SqlValue.h"
#include "tariff/TariffSettingsCheck.h"
#include "tariff/clsTarifberechnung.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr qint64 kEventInterval = 25; // ms
// Customers per statement when the months they are ready with are summed.
constexpr qsizetype kIdsPerStatement = 500;

} // namespace

int TariffRun::Result::count(TariffOutcome outcome) const {
    return static_cast<int>(std::count_if(
        Kunden.begin(), Kunden.end(), [outcome](const CustomerResult& r) { return r.Outcome == outcome; }));
}

TariffRun::TariffRun(clsDatabase& database, QObject* parent) : QObject(parent), db_(database) {}

// The order of the columns is a contract with readCustomers, which reads them by position. Each
// fragment gets its own brackets, so an OR inside one cannot widen the rest of the condition.
QString TariffRun::Selection(const Settings& settings) {
    QString sql =
        QStringLiteral("SELECT ID, TarifberJahr, TarifberMonat, KNR, Name1, Vorname, Str, Grossrechnung, "
                       "HauptNeben, AbhaengigVon FROM DS WHERE (AbrechArt=0 AND NichtAbrechnen=FALSE) ") +
        CustomerRange::AndCondition(settings.KNRVon, settings.KNRBis, QStringLiteral("KNR"));
    for (const QString& fragment : settings.Kriterien)
        sql += QStringLiteral(" AND (") + fragment + QStringLiteral(") ");
    return sql + QStringLiteral(" ORDER BY KNR;");
}

// Opens the same selection that Run reads, so both agree as long as the customer table does not
// change in between.
long TariffRun::Count(const Settings& settings) {
    long errorNumber = 0;
    RecordsetPtr rows = db_.ADORecordset(Selection(settings), &errorNumber);
    return rows ? rows->RecordCount() : -1;
}

// The list is complete before the first customer is priced, so the updates of DS during the run
// cannot change who is visited, and the total for the progress is known from the start.
QList<TariffRun::Customer> TariffRun::readCustomers(const Settings& settings) {
    QList<Customer> customers;
    RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(Selection(settings));
    for (; !rows->Eof(); rows->MoveNext())
        customers.append({.ID = rows->Value(0).toLongLong(),
                          .KNR = rows->Value(3).toString(),
                          .text = CustomerRange::ProgressText(rows->Value(3), rows->Value(5), rows->Value(4),
                                                              rows->Value(6)),
                          .TarifberJahr = rows->Value(1).toInt(),
                          .TarifberMonat = rows->Value(2).toInt(),
                          .GrossOderHauptNeben = rows->Value(7).toBool() || rows->Value(8).toBool(),
                          .Abhaengig = !rows->Value(9).toString().isEmpty()});
    return customers;
}

TariffRun::Result TariffRun::Run(const Settings& settings) {
    // A Cancel from before this call has no effect on the new run.
    cancelled_ = false;
    Result result;
    {
        const clsFS firm(db_);
        result.FehlendeEinstellungen = TariffSettingsCheck::Missing(firm);
        // A missing setting ends the run here, before any customer is read. Missing tariff rules
        // are only noted in the result, and the run goes on.
        if (!result.FehlendeEinstellungen.isEmpty())
            return result;
        result.OhneTarifregeln = !TariffSettingsCheck::HasRules(firm);
    }
    const int jahr = settings.BisMonat.year();
    const int monat = settings.BisMonat.month();
    QList<Customer> customers;
    try {
        customers = readCustomers(settings);
    } catch (const AppError& error) {
        // The result then has no customers, just as with an empty selection; only the signal tells
        // the two apart.
        emit Fehler(error);
        return result;
    }
    clsTarifberechnung engine;
    engine.Database(db_);
    engine.Jahr(jahr);
    engine.MonatVon(0);
    engine.MonatBis(monat);
    engine.Permanent(true);
    engine.VerwendeSoll(false);
    engine.Geselle(settings.Geselle);
    // The engine's flag is the reverse of the setting: taking the Geselle from the customer table
    // means not forcing the one set here.
    engine.UseGeselleAlways(!settings.GesellenAusKundenstamm);
    QString lastError;
    connect(&engine, &clsTarifberechnung::TarifFortschritt, this, &TariffRun::Fortschritt);
    // The engine can report an error by signal without throwing, so the text is kept here for the
    // result of the customer in hand.
    connect(&engine, &clsTarifberechnung::TarifFehler, this, [&lastError, this](const AppError& error) {
        lastError = error.err.Description;
        emit Fehler(error);
    });
    Connection& connection = db_.GetConnection();
    BoundStatement moveTariffMonth(
        connection, QStringLiteral("UPDATE DS SET TarifberJahr = ?, TarifberMonat = ? WHERE ID = ?"));
    // The window system runs between customers, often enough for the window
    // to show the progress and take a cancel, seldom enough not to slow the
    // run down with repainting.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    int listed = 0;
    for (int n = 0; n < customers.size(); ++n) {
        const Customer& customer = customers.at(n);
        emit Kunde(n + 1, static_cast<int>(customers.size()), customer.text);
        // With customers of 10 ms each, events run at the first one and then after every third,
        // when 30 ms have passed. A cancel taken here still lets this customer be priced; the flag
        // is read at the end of the pass.
        if (n == 0 || sinceEvents.elapsed() >= kEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // Otherwise an error of the customer before would be written into this one's result.
        lastError.clear();
        CustomerResult done{.ID = customer.ID, .KNR = customer.KNR, .Text = customer.text};
        try {
            // Declared inside the try block, so an exception leaves the scope without a commit
            // before the handler runs.
            TransactionScope transaction(connection);
            engine.KundeID(customer.ID);
            engine.BerechneTarifFuerEinenKunden(0, 0);
            done.Outcome = engine.lastOutcome();
            if (done.Outcome == TariffOutcome::Priced) {
                const QList<NotPricedMonth> missed = engine.notPricedMonths();
                done.NichtBerechneteMonate = int(missed.size());
                for (const NotPricedMonth& month : missed) {
                    // The limit holds for the whole run, not per customer: if the first customer
                    // misses 150 months and the second 80, the second lists 50 of them, while its
                    // count still says 80.
                    if (listed == ListedNotPriced)
                        break;
                    done.NichtBerechnet << month.Text();
                    ++listed;
                }
                // Months read and none priced: nothing was priced.
                if (engine.pricedMonths() == 0)
                    done.Outcome = TariffOutcome::NothingToPrice;
            }
            // Starting from the stored month means that an outcome which moves nothing also writes
            // nothing.
            int newJahr = customer.TarifberJahr;
            int newMonat = customer.TarifberMonat;
            if (done.Outcome == TariffOutcome::Priced) {
                newJahr = jahr;
                newMonat = monat;
            } else if (done.Outcome == TariffOutcome::NothingToPrice) {
                // Independent customers with Grossrechnung or HauptNeben move on even when nothing
                // was priced: stored 11/2025 becomes 03/2026 in a run to March 2026, while stored
                // 05/2026 stays.
                if (!customer.Abhaengig && customer.GrossOderHauptNeben) {
                    // Forward only, never back.
                    if (jahr > customer.TarifberJahr ||
                        (jahr == customer.TarifberJahr && monat > customer.TarifberMonat)) {
                        newJahr = jahr;
                        newMonat = monat;
                    }
                } else if (monat == 12) {
                    // The remaining customers, dependent ones included, move without a price only
                    // in a run up to December; a run to March leaves their month alone.
                    newJahr = jahr;
                    newMonat = 12;
                }
            }
            if (done.Outcome != TariffOutcome::Failed &&
                (newJahr != customer.TarifberJahr || newMonat != customer.TarifberMonat))
                moveTariffMonth.execute(newJahr, newMonat, customer.ID);
            // The engine can also end with Failed without throwing; the missing commit then keeps
            // its writes from staying.
            if (done.Outcome != TariffOutcome::Failed)
                transaction.commit();
        } catch (const AppError& error) {
            // This also covers an error in the month update or the commit, so an outcome of Priced
            // set above must be replaced.
            done.Outcome = TariffOutcome::Failed;
            lastError = error.err.Description;
            emit Fehler(error);
        }
        done.Fehler = lastError;
        result.Kunden.append(done);
        // A cancel during the last customer does not count as broken off, since nobody was left
        // out.
        if (cancelled_ && n + 1 < customers.size()) {
            result.Abgebrochen = true;
            break;
        }
    }
    result.LogText = engine.LogText();
    // Also reached after a cancel, so the sums cover the customers priced until then.
    sumReadyMonths(result);
    return result;
}

// Adds up all months of the priced customers that are done, calculated and not invoiced, including
// those calculated in earlier runs, as the query has no limit by month.
void TariffRun::sumReadyMonths(Result& result) {
    QStringList ids;
    for (const CustomerResult& customer : std::as_const(result.Kunden))
        if (customer.Outcome == TariffOutcome::Priced)
            ids << QString::number(customer.ID);
    try {
        // 1200 customers give three statements with 500, 500 and 200 IDs; mid() stops at the end
        // of the list. The totals grow from one statement to the next.
        for (qsizetype at = 0; at < ids.size(); at += kIdsPerStatement) {
            // DLIst.KundenNr is matched with DS.ID, not with the customer number KNR.
            const RecordsetPtr sums = db_.GetConnection().Execute(
                QStringLiteral("SELECT Count(*), Sum(DLIstDetail.Betrag) FROM DLIst INNER JOIN DLIstDetail ON "
                               "DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIstDetail.Durchgefuehrt = True AND "
                               "DLIstDetail.Tarifberechnet = True AND DLIstDetail.Fakturiert = False AND "
                               "DLIst.KundenNr IN (") +
                ids.mid(at, kIdsPerStatement).join(QLatin1Char(',')) + QStringLiteral(");"));
            if (sums->Eof())
                continue;
            result.BereiteMonate += sums->Value(0).toInt();
            // Without a matching row the count is 0 but Sum gives Null, which must be read as
            // zero.
            result.BereiteSumme += Cents::fromValueOrZero(sums->Value(1));
        }
    } catch (const AppError& error) {
        // The summary goes without the sums; what was priced stays priced.
        emit Fehler(error);
    }
}
