/*
 * Builds the DELETE statements for finished records up to a cut-off date, words the questions and
 * the closing report, and runs one kind of data per call. RunKind gets a kind's SQL from
 * Statements and passes it to ConfirmedChange together with the caller's confirmation; Summary
 * turns the counts of such runs into text. The Kind value ties the parts together, as it picks the
 * switch branches and indexes the text table. No state is kept between calls.
 */
#include "core/tools/DatabaseCleanup.h"

#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"

namespace DatabaseCleanup {
namespace {

// Rows are found by position, so their order must match the Kind enum, and a new kind needs its
// row at the same place. A missing row would leave null pointers at the end.
const KindText kKindTexts[KindCount] = {
    {"Konten", "conti", " Kontozeilen"},
    {"Offene Posten", "partire aperte", " Offene Posten"},
    {"Rfk-Rechnungen", "fature", " Rechnungen"},
    {"Sofortfakturen", "Sofortfakturen", " Sofortfakturen"},
    {"Buchungsjournal", "libro giornale", " Journalzeilen"},
    {"IST-Leistungen", "prestazione rese", " Ist-Leistungen"},
    {"Mahnungen", nullptr, " Mahnungen"},
};

// Lines booked in schillings only, before the euro became the currency.
const QString kEuroStart = QStringLiteral("#01/01/2002#");

const QString kBackupAdvice =
    QStringLiteral("Wenn Sie nicht sicher sind, machen Sie bitte vorher eine Sicherung der Datenbank!");

// Customers whose account lines before the date balance: in euros to the
// cent, or in schillings when every one of those lines is older than the euro.
QString balancedCustomers(const QString& date) {
    // The WHERE applies before grouping, so later lines do not affect the balance. Sums of 100.00
    // and -99.99 leave 0.01 and fail the 0.005 limit, while floating-point residue passes. Max
    // tests the newest of these lines: a single one from 2002 on rules out the schilling branch.
    return QStringLiteral("SELECT KT.KundenNr FROM KT WHERE KT.Belegdatum < ") + date +
           QStringLiteral(" GROUP BY KT.KundenNr HAVING Abs(Nz(Sum(KT.Betrag),0)) < 0.005 OR (Max(KT.Belegdatum) < ") +
           kEuroStart + QStringLiteral(" AND Abs(Nz(Sum(KT.BetragATS),0)) < 0.005)");
}

// Issued invoices before the date whose open items are all cleared.
QString settledInvoices(const QString& date) {
    // NOT EXISTS also holds for an invoice with no open item at all, so invoices still qualify
    // after their cleared items have been deleted.
    return QStringLiteral("SELECT RG.ID FROM RG WHERE RG.RGRechDatum < ") + date +
           QStringLiteral(" AND RG.RGAusgegeben = True AND NOT EXISTS (SELECT OP.ID FROM OP WHERE OP.BelegArt = "
                          "'RR' AND OP.BelegNr = RG.RGRechNr AND OP.KundenNr = RG.RGKundenNr AND "
                          "OP.AusgleichsKZ = False)");
}

QString finishedImmediateInvoices(const QString& date) {
    return QStringLiteral("SELECT AR.ID FROM AR WHERE AR.Gedruckt = True AND AR.Bankbeleg = True AND AR.Datum < ") +
           date;
}

// Reads only the heads, so it selects the same dunnings before and after their detail rows are
// deleted. A dunning without a date is not selected, because a comparison with Null is not true.
QString issuedDunnings(const QString& date) {
    return QStringLiteral("SELECT Mahnung.ID FROM Mahnung WHERE Mahnung.ErstellungsDatum < ") + date +
           QStringLiteral(" AND Mahnung.Ausgegeben = True");
}

} // namespace

const KindText& TextOf(Kind kind) {
    // Needs a real kind: KindCount would index past the end of the table.
    return kKindTexts[kind];
}

QStringList Statements(Kind kind, const QDate& cutOff) {
    const QString d = Globales::SQLDate(cutOff);
    switch (kind) {
    case Konten:
        // The date is needed twice: the subquery finds the balanced customers, and the outer
        // condition keeps their newer lines from being deleted too.
        return {QStringLiteral("DELETE FROM KT WHERE KT.Belegdatum < ") + d + QStringLiteral(" AND KT.KundenNr IN (") +
                balancedCustomers(d) + QStringLiteral(")")};
    case OffenePosten:
        return {QStringLiteral("DELETE FROM OP WHERE BelegDatum < ") + d + QStringLiteral(" AND AusgleichsKZ = True")};
    case Rechnungen:
        // Detail rows are found through their heads. With the heads deleted first, the subquery
        // would no longer find them and the details would be orphaned.
        return {QStringLiteral("DELETE FROM RGDetail WHERE IDRG IN (") + settledInvoices(d) + QStringLiteral(")"),
                QStringLiteral("DELETE FROM RG WHERE ID IN (") + settledInvoices(d) + QStringLiteral(")")};
    case Sofortfakturen:
        return {QStringLiteral("DELETE FROM ARDetail WHERE ARID IN (") + finishedImmediateInvoices(d) +
                    QStringLiteral(")"),
                QStringLiteral("DELETE FROM AR WHERE ID IN (") + finishedImmediateInvoices(d) + QStringLiteral(")")};
    case Buchungsjournal:
        return {QStringLiteral("DELETE FROM Journal WHERE Buchungsdatum < ") + d +
                QStringLiteral(" AND JournalGedruckt = True")};
    case IstLeistungen: {
        // Compared by year and month, without a day, so the cut-off month counts as a whole: 15
        // March 2020 selects months 1 to 3 of 2020 and all earlier years.
        const QString y = QString::number(cutOff.year());
        return {QStringLiteral("DELETE FROM DLIstDetail WHERE Fakturiert = True AND ((Jahr = ") + y +
                QStringLiteral(" AND Monat <= ") + QString::number(cutOff.month()) + QStringLiteral(") OR (Jahr < ") +
                y + QStringLiteral("))")};
    }
    case Mahnungen:
        return {QStringLiteral("DELETE FROM MahnungDetail WHERE MahnungID IN (") + issuedDunnings(d) +
                    QStringLiteral(")"),
                QStringLiteral("DELETE FROM Mahnung WHERE ID IN (") + issuedDunnings(d) + QStringLiteral(")")};
    case KindCount:
        break;
    }
    return {};
}

QString Question(Kind kind, const QString& shownDate, const QString& databaseName) {
    // Shared end of the question. Kinds phrased with a relative clause put "haben" in front of it;
    // the trailing blank separates the sentence that follows.
    const QString from = QStringLiteral(" aus der aktuellen Datenbank '") + databaseName + QStringLiteral("' löschen? ");
    switch (kind) {
    case Konten:
        return QStringLiteral("Wollen Sie wirklich die Kontozeilen vor dem ") + shownDate + from +
               QStringLiteral("Die Kontozeilen werden nur gelöscht, wenn der Saldo bei dem jeweiligen Kunden zu "
                              "diesem Zeitpunkt 0,00 war! ") +
               kBackupAdvice + QStringLiteral(" ");
    case OffenePosten:
        return QStringLiteral("Wollen Sie wirklich die ausgebuchten Offenen Posten vor dem ") + shownDate + from +
               kBackupAdvice;
    case Rechnungen:
        return QStringLiteral("Wollen Sie wirklich die Rechnungen, die ein Rechnungsdatum vor dem ") + shownDate +
               QStringLiteral(" haben") + from +
               QStringLiteral("Es werden nur Rechnungen gelöscht, die bereits ausgegeben wurden und deren Offene "
                              "Posten ausgeglichen sind! ") +
               kBackupAdvice;
    case Sofortfakturen:
        return QStringLiteral("Wollen Sie wirklich die Sofortfakturen, die ein Rechnungsdatum vor dem ") + shownDate +
               QStringLiteral(" haben") + from +
               QStringLiteral("Es werden nur Sofortfakturen gelöscht, die bereits gedruckt wurden! ") + kBackupAdvice;
    case Buchungsjournal:
        return QStringLiteral("Wollen Sie wirklich die bereits gedruckten Journalzeilen vor dem ") + shownDate + from +
               QStringLiteral("Es werden nur Journaleinträge gelöscht, die bereits gedruckt wurden! ") + kBackupAdvice;
    case IstLeistungen:
        return QStringLiteral("Wollen Sie wirklich die Istleistungen vor dem ") + shownDate + from +
               QStringLiteral("Es werden nur Ist-Leistungen gelöscht, die bereits fakturiert wurden! ") +
               kBackupAdvice;
    case Mahnungen:
        return QStringLiteral("Wollen Sie wirklich die Mahnungen, die ein Mahnungsdatum vor dem ") + shownDate +
               QStringLiteral(" haben") + from +
               QStringLiteral("Es werden nur Mahnungen gelöscht, die bereits ausgegeben wurden! ") + kBackupAdvice;
    case KindCount:
        break;
    }
    return {};
}

long RunKind(clsDatabase& db, Kind kind, const QDate& cutOff, const ConfirmCount& confirm) {
    // The heads are deleted last: their rows are the kind's count.
    ConfirmedChange change(Statements(kind, cutOff));
    // The lambda adds the kind to the bare count. Its references stay valid because change does
    // not outlive this call.
    switch (change.Run(db, [&](long count) { return confirm(kind, count); })) {
    case ConfirmedChange::Result::Done:
        return change.count();
    case ConfirmedChange::Result::Declined:
        // The same value as a confirmed run that deleted no rows, so callers cannot tell the two
        // apart by it.
        return 0;
    case ConfirmedChange::Result::ChangedMeanwhile:
    case ConfirmedChange::Result::Failed:
        break;
    }
    return -1;
}

QString Summary(const QList<QPair<Kind, long>>& deleted) {
    // Fixes the order of the report whatever the order of the runs. A kind missing here would
    // never be reported. Counts of 0 and -1 are skipped, so Konten with 12 and Mahnungen with 0
    // give the single line "12", tab, " Kontozeilen".
    static const Kind order[] = {Sofortfakturen, IstLeistungen, Buchungsjournal, Konten,
                                 OffenePosten,   Rechnungen,    Mahnungen};
    QString lines;
    for (Kind kind : order)
        for (const auto& [done, count] : deleted)
            if (done == kind && count > 0)
                lines += QString::number(count) + QLatin1Char('\t') + QLatin1String(TextOf(kind).summaryWord) +
                         QStringLiteral("\r\n");
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Es wurden folgende Datensätze aus der Datenbank gelöscht: \r\n\r\nAnz.\t Bezeichnung\r\n") +
           QString(49, QLatin1Char('-')) + QStringLiteral("\r\n") + lines;
}

} // namespace DatabaseCleanup
