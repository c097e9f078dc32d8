/*
 * Runs three SQL statements in a fixed order: customers, services, then the journal marker. The
 * marker comes last because its text carries the row counts of the first two, and so it is written
 * only when both succeeded.
 */
#include "core/tools/YearChange.h"

#include "core/base/Clock.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"

namespace YearChange {
namespace {

// Success is judged by the error number alone; zero affected rows is a valid result.
bool runCounted(clsDatabase& db, const QString& sql, long& affected) {
    long error = 0;
    db.ADORecordset(sql, &error, &affected);
    return error == 0;
}

// For 2024 with 12 customers and 340 services this gives "Jahreswechsel! 2024 (K: 12, L: 340)", 35
// characters. The fixed part takes 30, so counts with more than ten digits together lose the end
// of the text.
QString markerText(int oldYear, const Counts& counts) {
    return QString(QStringLiteral("Jahreswechsel! ") + QString::number(oldYear) + QStringLiteral(" (K: ") +
            QString::number(counts.customers) + QStringLiteral(", L: ") + QString::number(counts.services) +
            QStringLiteral(")"))
        .left(40);
}

} // namespace

std::optional<Counts> Run(clsDatabase& db, int newYear) {
    const QString y0 = QString::number(newYear - 1);
    Counts counts;
    // With newYear 2025, y0 is 2024: a customer at month 11 of 2024 moves to month 12, one with
    // both months at 12 and both years at 2024 is left alone, and one still in 2023 is moved
    // whatever its month.
    const QString customers =
        QStringLiteral("UPDATE DS SET TarifberMonat=12, FaktMonat=12, FaktJahr = ") + y0 +
        QStringLiteral(", TarifberJahr = ") + y0 +
        QStringLiteral(" WHERE ((((TarifberMonat<>12) OR (FaktMonat<>12)) AND ((FaktJahr <= ") + y0 +
        QStringLiteral(") OR (TarifberJahr <= ") + y0 + QStringLiteral("))) OR ((FaktJahr < ") + y0 +
        QStringLiteral(") OR (TarifberJahr < ") + y0 + QStringLiteral(")));");
    if (!runCounted(db, customers, counts.customers))
        return std::nullopt;
    // Only performed services with at least one of the two flags open are touched, so the count
    // tells what this run changed.
    const QString services =
        QStringLiteral("UPDATE DLIstDetail SET DLIstDetail.Tarifberechnet = True, DLIstDetail.Fakturiert = True "
                       "WHERE ((DLIstDetail.Durchgefuehrt = True) AND ((DLIstDetail.Tarifberechnet = False) "
                       "OR (DLIstDetail.Fakturiert = False)) AND ((DLIstDetail.Jahr)<=") +
        y0 + QStringLiteral("));");
    if (!runCounted(db, services, counts.services))
        return std::nullopt;
    const QString today = Globales::SQLDate(Clock::today());
    const QString marker =
        QStringLiteral("INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                       "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                       "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                       "SkontoEUR, BuchungsText, Buchungsdatum) Values(0, 0, 'JW', 'RFK', 0, 0, 0, ") +
        today + QStringLiteral(", '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ") +
        Globales::SQLString(markerText(newYear - 1, counts)) + QStringLiteral(", ") + today + QStringLiteral(");");
    long inserted = 0;
    if (!runCounted(db, marker, inserted))
        return std::nullopt;
    return counts;
}

} // namespace YearChange
