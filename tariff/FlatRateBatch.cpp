/*
 * Prices a selection of customers for the flat rate and books their yearly amounts. Selection
 * builds the WHERE clause that the other methods put into their own statements. Price runs the
 * tariff engine customer by customer and collects the failures; their IDs can then go to
 * VerbucheJahrespauschalen, which leaves those customers out. Progress goes out through the Kunde
 * signal, and a cancel is noticed between customers.
 */
#include "tariff/FlatRateBatch.h"

#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "customers/CustomerRange.h"
#include "services/SqlValue.h"
#include "tariff/FlatRateTotals.h"
#include "tariff/clsTarifberechnung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

namespace {
constexpr qint64 kBatchEventInterval = 25; // ms
}

FlatRateBatch::FlatRateBatch(clsDatabase& database, QObject* parent) : QObject(parent), db_(database) {}

// Each fragment is put in parentheses, so an OR inside it cannot reach beyond it: fragments a and
// b become " (a) AND (b) ". Fragments can name only columns of DS, because Price reads that table
// without a join. With neither range nor fragments the result is empty and selects every customer.
QString FlatRateBatch::Selection(const QString& von, const QString& bis, const QStringList& kriterien) {
    QString criteria;
    for (const QString& fragment : kriterien) {
        if (!criteria.isEmpty())
            criteria += QStringLiteral("AND");
        criteria += QStringLiteral(" (") + fragment + QStringLiteral(") ");
    }
    QString range = CustomerRange::Comparison(von, bis, QStringLiteral("DS.KNR"));
    if (!range.isEmpty())
        range += QLatin1Char(' ');
    if (range.isEmpty() && criteria.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + range +
           (!range.isEmpty() && !criteria.isEmpty() ? QStringLiteral(" AND ") : QString()) + criteria;
}

// The left join keeps selected customers that have no flat-rate lines.
QString FlatRateBatch::PrintStatement(const QString& selection) {
    return QStringLiteral("Select DISTINCTROW DS.* From DS LEFT JOIN DLSOLLPauschal on DLSollPAuschal.KundenNr = "
                          "DS.ID ") +
           selection + QStringLiteral(" ORDER BY KNR, DLSOLLPauschal.Gruppe, DLSOLLPauschal.LNR;");
}

FlatRateBatch::Pricing FlatRateBatch::Price(const QString& selection, int jahr) {
    // Reset at the start, so a cancel left over from an earlier run does not stop this one.
    cancelled_ = false;
    Pricing pricing;
    struct Row {
        qint64 id;
        QString knr;
        QString name;
    };
    // The customers are collected first because the signal needs their total count from the first
    // one on.
    QList<Row> rows;
    RecordsetPtr r = db_.GetConnection().OpenForwardOnly(QStringLiteral("SELECT ID, KNR, NAME1 FROM DS ") +
                                                         selection + QStringLiteral(" ORDER BY KNR;"));
    for (; !r->Eof(); r->MoveNext())
        rows.append({r->Value(0).toLongLong(), r->Value(1).toString(), r->Value(2).toString()});
    pricing.Kunden = static_cast<int>(rows.size());
    clsTarifberechnung engine;
    engine.Database(db_);
    QString lastError;
    // The engine reports an error by signal but its outcome by lastOutcome, so the text is kept
    // here until the outcome is checked. The captured local is valid because the engine lives only
    // within this call.
    connect(&engine, &clsTarifberechnung::TarifFehler, this,
            [&lastError](const AppError& error) { lastError = error.err.Description; });
    engine.Jahr(jahr);
    engine.MonatVon(1);
    engine.MonatBis(12);
    engine.Permanent(false);
    engine.VerwendeSoll(true);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (int n = 0; n < rows.size(); ++n) {
        const Row& row = rows.at(n);
        emit Kunde(n + 1, pricing.Kunden, row.knr + QLatin1Char(' ') + row.name);
        // Events are handled for the first customer and then at most every 25 ms, which keeps the
        // window responsive without slowing each customer. The signal goes out before, so its
        // progress can be painted, and the cancel flag is read after, since a click handled here
        // may have set it.
        if (n == 0 || sinceEvents.elapsed() >= kBatchEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        if (cancelled_) {
            pricing.Abgebrochen = true;
            break;
        }
        // Cleared for each customer, so a failure without a signal is not listed with the text of
        // an earlier one.
        lastError.clear();
        engine.KundeID(long(row.id));
        engine.BerechneTarifFuerEinenKunden(0, 0);
        // A failure does not end the run; the customer is noted by ID for the booking and by
        // number and text for the user.
        if (engine.lastOutcome() == TariffOutcome::Failed) {
            pricing.Fehlgeschlagen.insert(row.id);
            pricing.Fehler << row.knr + QStringLiteral(": ") + lastError;
        }
    }
    return pricing;
}

std::optional<Cents> FlatRateBatch::VerbucheJahrespauschalen(const QString& selection, int stepCents,
                                                              int codeRunden, const QSet<qint64>& fehlgeschlagen) {
    try {
        Connection& connection = db_.GetConnection();
        // All updates belong to one transaction, and an AppError on the way skips the commit. The
        // caller then gets nullopt, which is different from a booked total of 0.
        TransactionScope transaction(connection);
        // Every selected customer: those without priced lines book 0.
        QHash<qint64, Cents> totals;
        // QHash has no fixed order, so the list keeps the order by customer number for the
        // updates.
        QList<qint64> order;
        RecordsetPtr customers = connection.OpenForwardOnly(QStringLiteral("SELECT DS.ID FROM DS ") + selection +
                                                            QStringLiteral(" ORDER BY DS.KNR;"));
        for (; !customers->Eof(); customers->MoveNext()) {
            const qint64 id = customers->Value(0).toLongLong();
            totals.insert(id, Cents());
            order.append(id);
        }
        RecordsetPtr lines = connection.OpenForwardOnly(
            QStringLiteral("SELECT DS.ID, DLSollPauschal.Betrag, DLSollPauschal.Hauptgebuehr FROM DS INNER JOIN "
                           "DLSollPauschal ON DS.ID = DLSollPauschal.KundenNr ") +
            selection + QLatin1Char(';'));
        for (; !lines->Eof(); lines->MoveNext()) {
            const qint64 id = lines->Value(0).toLongLong();
            // A customer has one record per flat-rate line, and both amounts count: lines of 80.00
            // + 12.50 and 20.00 + 0.00 add up to 112.50 before rounding.
            totals[id] += Cents::fromValueOrZero(lines->Value(1)) + Cents::fromValueOrZero(lines->Value(2));
        }
        Cents grand;
        for (qint64 id : std::as_const(order)) {
            // A failed customer keeps the JahresPauschale stored before and is missing from the
            // returned total.
            if (fehlgeschlagen.contains(id))
                continue;
            // Rounding is done per customer and before the sum, so the returned total equals the
            // booked amounts added up.
            const Cents amount = FlatRateTotals::RoundedToStep(totals.value(id), stepCents, codeRunden);
            grand += amount;
            connection.Execute(QStringLiteral("UPDATE DS SET JahresPauschale = ") + SqlValue::Amount(amount) +
                               QStringLiteral(" WHERE ID = ") + SqlValue::Whole(id) + QLatin1Char(';'));
        }
        transaction.commit();
        return grand;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return std::nullopt;
    }
}
