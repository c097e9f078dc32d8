/*
 * Checks a ledger database in two passes and reports the first violation as a failed assertion
 * with the amounts involved. The first pass joins account-sheet lines to their journal lines and
 * compares them one by one; the second sums sheet and open items per customer and compares the
 * totals. Amounts are compared as whole cents in both currencies.
 */
#include "ledger/tests/support/LedgerCheck.h"

#include "core/db/Connection.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"

#include <QMap>
#include <QString>

namespace LedgerCheck {
namespace {

// A euro and a schilling amount that are only equal when both match, so a gap in one currency
// alone is still noticed.
struct Pair {
    Cents eur;
    Cents ats;
    bool operator==(const Pair&) const = default;
};

QString text(const Pair& pair) {
    return pair.eur.toPlainText() + QStringLiteral(" EUR / ") + pair.ats.toPlainText() + QStringLiteral(" ATS");
}

// Expects the query to return customer, euro and schilling in that order. Each row is turned into
// cents before it is added, so fractions from floating-point columns do not build up over many
// rows.
QMap<long, Pair> perCustomer(Connection& connection, const QString& sql) {
    QMap<long, Pair> sums;
    RecordsetPtr rows = connection.Execute(sql);
    for (; !rows->Eof(); rows->MoveNext()) {
        Pair& sum = sums[long(rows->Value(0).toLongLong())];
        sum.eur += Cents::fromValueOrZero(rows->Value(1));
        sum.ats += Cents::fromValueOrZero(rows->Value(2));
    }
    return sums;
}

} // namespace

::testing::AssertionResult Consistent(Connection& connection) {
    try {
        // The LEFT JOIN keeps sheet lines whose journal line is absent, so they can be reported.
        // Lines with Journalzeile 0, such as those from LedgerFixture::addSheetLine, are left out
        // here but still count in the customer totals below.
        RecordsetPtr lines = connection.Execute(QStringLiteral(
            "SELECT KT.ID, KT.KundenNr, KT.Betrag, KT.BetragATS, Journal.KundenNr, Journal.BruttoEUR, "
            "Journal.BruttoATS FROM KT LEFT JOIN Journal ON KT.Journalzeile = Journal.Journalzeile "
            "WHERE KT.Journalzeile > 0 ORDER BY KT.ID"));
        QMap<qint64, int> journalLinesOf;
        for (; !lines->Eof(); lines->MoveNext()) {
            const qint64 id = lines->Value(0).toLongLong();
            // A journal number that occurs twice makes the join return the same KT line twice,
            // which shows up as a count of 2.
            if (++journalLinesOf[id] > 1)
                return ::testing::AssertionFailure() << "KT line " << id << " has more than one journal line";
            // Column 4 is the journal's customer, null when the join found no partner.
            if (lines->Value(4).isNull())
                return ::testing::AssertionFailure() << "KT line " << id << " has no journal line";
            const Pair sheet{Cents::fromValueOrZero(lines->Value(2)), Cents::fromValueOrZero(lines->Value(3))};
            const Pair journal{Cents::fromValueOrZero(lines->Value(5)), Cents::fromValueOrZero(lines->Value(6))};
            if (lines->Value(1) != lines->Value(4) || !(sheet == journal))
                return ::testing::AssertionFailure() << "KT line " << id << " (" << qPrintable(text(sheet))
                                                     << ") differs from its journal line (" << qPrintable(text(journal))
                                                     << ")";
        }
        const QMap<long, Pair> sheet =
            perCustomer(connection, QStringLiteral("SELECT KundenNr, Betrag, BetragATS FROM KT"));
        // Only the unpaid part counts: an unsettled item of 100.00 with 30.00 paid adds 70.00.
        const QMap<long, Pair> items = perCustomer(
            connection, QStringLiteral("SELECT KundenNr, Betrag - Zahlungsbetrag, BetragATS - ZahlungATS FROM OP "
                                       "WHERE AusgleichsKZ = False"));
        // Customers known to only one side must be checked too; value() gives the other side an
        // empty Pair, so 50.00 on the sheet without open items fails. Customers in both maps are
        // merely compared twice.
        QList<long> customers = sheet.keys() + items.keys();
        for (long customer : customers) {
            const Pair onSheet = sheet.value(customer);
            const Pair open = items.value(customer);
            if (!(onSheet == open))
                return ::testing::AssertionFailure()
                       << "customer " << customer << ": account sheet " << qPrintable(text(onSheet))
                       << ", open items " << qPrintable(text(open));
        }
        return ::testing::AssertionSuccess();
    } catch (const AppError& error) {
        // A database error fails the calling test with its text instead of leaving as an
        // exception.
        return ::testing::AssertionFailure() << error.what();
    }
}

} // namespace LedgerCheck
