/*
 * Generates the ledger tables set by set in SQL from one helper table, BenchItem, which holds a
 * row per customer and item with its amount in whole cents. The open items and the account sheet
 * are both computed from it, so they agree for each customer; the journal is then copied from the
 * sheet. Only after that does Fill alter some open items to plant differences, and the pending
 * batch copies the open items last. The steps therefore have to run in the order in which Fill
 * calls them, and BenchItem is dropped once nothing reads it any more.
 */
#include "bench/ledger/BenchLedger.h"

#include "bench/firm/BenchFirm.h"

#include "core/db/DatabaseFile.h"

namespace BenchLedger {
namespace {

// The items of every customer c, numbered k = 1 .. n, every 120 days from
// January 2022: 1 .. n-2 settled (paid one by one, later in pairs; the
// last of them cancelled), n-1 open (half of them partly paid), n open: a credit note,
// a credit item, a dunning fee or an invoice.
void addItems(DatabaseFile& file, const Size& size) {
    // Voucher numbers are built as c * 100 + k, and later statements get k back with BelegNr %
    // 100, so itemsPerCustomer has to stay below 100. Item 14 of customer 7 is voucher 714.
    const QString n = QString::number(size.itemsPerCustomer);
    // Amounts are kept as integer cents, so that halving and summing them gives the same result
    // wherever they are used; settled and paid are 0 or 1.
    BenchFirm::Exec(file, QStringLiteral("CREATE TABLE BenchItem (c INTEGER, k INTEGER, code TEXT, cents INTEGER, "
                              "datum TEXT, settled INTEGER, paid INTEGER)"));
    // The first matching case decides the code: with 15 items, customer 21 fits both c % 20 = 1
    // and c % 3 = 0 and gets 'Z' for item 15. Only a last item coded 'RA' turns negative; the 'RA'
    // items 5 and 10 stay positive. Item 3 of customer 7 has 5000 + (259 + 303) = 5562 cents and
    // is dated 2 * 120 + 7 = 247 days after 15 January 2022, which is 19 September 2022.
    BenchFirm::Exec(file,
         QStringLiteral("WITH RECURSIVE cs(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM cs WHERE c < %1), "
                        "ks(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM ks WHERE k < %2), "
                        "x AS (SELECT c, k, CASE WHEN k = %2 AND c % 50 = 0 THEN 'RA' "
                        "WHEN k = %2 AND c % 20 = 1 THEN 'Z' WHEN k = %2 AND c % 3 = 0 THEN 'M' "
                        "WHEN k % 5 = 0 THEN 'RA' ELSE 'RR' END AS code, "
                        "date('2022-01-15', '+' || ((k - 1) * 120 + c % 28) || ' days') AS datum FROM cs, ks) "
                        "INSERT INTO BenchItem SELECT c, k, code, "
                        "CASE code WHEN 'M' THEN 500 WHEN 'Z' THEN 3000 ELSE 5000 + (c * 37 + k * 101) % 20000 END "
                        "* CASE WHEN code = 'RA' AND k = %2 THEN -1 ELSE 1 END, datum, "
                        "k <= %2 - 2, CASE WHEN k = %2 - 1 AND c % 2 = 0 THEN 1 ELSE 0 END FROM x")
             .arg(size.customers)
             .arg(n));
    // Open items: claims, and the credit item of the booking window
    // (amount 0, the credit as payment). Levels 0 to 5; 2 % at collection.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                   "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, "
                   "FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso) "
                   "SELECT c, datum, 0, c * 100 + k, code, "
                   "CASE WHEN code = 'Z' THEN 0 ELSE cents / 100.0 END, "
                   "CASE WHEN code = 'Z' THEN cents / 100.0 WHEN settled THEN cents / 100.0 "
                   "WHEN paid THEN (cents / 2) / 100.0 ELSE 0 END, "
                   "CASE WHEN code = 'Z' THEN 0 ELSE round(cents * 0.137603, 2) END, "
                   "CASE WHEN code = 'Z' OR settled THEN round(cents * 0.137603, 2) "
                   "WHEN paid THEN round((cents / 2) * 0.137603, 2) ELSE 0 END, "
                   "CASE WHEN settled THEN 0 ELSE c % 6 END, CASE WHEN settled THEN -1 ELSE 0 END, "
                   "CASE WHEN settled OR paid OR code = 'Z' THEN date(datum, '+20 days') END, "
                   "date(datum, '+14 days'), '1899-12-30', 0, 2000, "
                   "CASE WHEN NOT settled AND c % 50 = 7 THEN -1 ELSE 0 END FROM BenchItem ORDER BY c, k"));
}

// The account sheet: a charge per claim (the credit item's credit), a
// payment per settled item, later per pair of them (EB, Z, BZ in turn), the cancellation
// of the last settled item ("N" with "ST"), the part payments, and a
// carried-forward balance of 0 for every tenth customer.
void addSheetLines(DatabaseFile& file, const Size& size) {
    // As in addItems, n - 2 marks the cancelled item and n - 3 the last one that was paid for.
    const QString n = QString::number(size.itemsPerCustomer);
    // The running number counts the 'RR' and 'RA' lines of one day in customer order; other codes
    // get 0. A customer's items lie 120 days apart, so he has at most one per day and the
    // numbering is unambiguous. cents * 0.137603 converts at 13.7603 schillings to the euro: 5562
    // cents become 765.35.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, "
                   "Journalzeile, Storniert) "
                   "SELECT c, datum, CASE WHEN code IN ('RR', 'RA') THEN "
                   "row_number() OVER (PARTITION BY datum, code IN ('RR', 'RA') ORDER BY c) ELSE 0 END, "
                   "c * 100 + k, code, CASE WHEN code = 'Z' THEN -cents / 100.0 ELSE cents / 100.0 END, "
                   "CASE WHEN code = 'Z' THEN -round(cents * 0.137603, 2) ELSE round(cents * 0.137603, 2) END, "
                   "CASE WHEN code = 'Z' THEN 'BA' END, '', 0, 0 FROM BenchItem ORDER BY c, k"));
    // Items 1 to 4 form a group each, later ones pairs: 5 and 6 share key 103, 7 and 8 share 104.
    // Without the added 100 the pair 5 and 6 would have key 3 and fall in with item 3. The kind
    // follows the group's lowest k, so items 1, 2 and 3 give 'Z', 'BZ' and 'EB'. Schillings are
    // rounded per item before summing, as the charges were, so that payment and charges cancel out
    // exactly.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, "
                   "Journalzeile, Storniert) "
                   "SELECT c, date(max(datum), '+20 days'), 0, 0, "
                   "CASE min(k) % 3 WHEN 0 THEN 'EB' WHEN 1 THEN 'Z' ELSE 'BZ' END, "
                   "-sum(cents) / 100.0, -sum(round(cents * 0.137603, 2)), "
                   "CASE min(k) % 3 WHEN 0 THEN '--' ELSE 'BA' END, "
                   "group_concat(c * 100 + k, ' '), 0, 0 FROM BenchItem WHERE k <= %1 - 3 "
                   "GROUP BY c, CASE WHEN k <= 4 THEN k ELSE 100 + (k + 1) / 2 END ORDER BY c, min(k)")
                   .arg(n));
    // Item n - 2 counts as settled in OP, but no payment line covers it, because the statement
    // above stops at n - 3. This line takes back the charge in full, which brings the item to zero
    // on the sheet.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, "
                   "Journalzeile, Storniert, StornoGrund) "
                   "SELECT c, date(datum, '+20 days'), 0, 0, 'N', -cents / 100.0, -round(cents * 0.137603, 2), "
                   "'ST', CAST(c * 100 + k AS TEXT), 0, 0, 'Doppelt verrechnet' FROM BenchItem WHERE k = %1 - 2 "
                   "ORDER BY c")
                   .arg(n));
    // Halves the cents by the same integer division as the open item's payment, so both sides
    // leave the same rest. Item 14 of customer 8 has 6710 cents, of which 33.55 euros are paid in
    // OP and here.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, "
                   "Journalzeile, Storniert) "
                   "SELECT c, date(datum, '+20 days'), 0, 0, 'Z', -(cents / 2) / 100.0, "
                   "-round((cents / 2) * 0.137603, 2), 'BA', CAST(c * 100 + k AS TEXT), 0, 0 FROM BenchItem "
                   "WHERE paid ORDER BY c"));
    // The condition k = 1 serves only to get one row per customer out of BenchItem. The amount of
    // 0 leaves the balance of the sheet unchanged.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, RechNr, "
                   "Journalzeile, Storniert) "
                   "SELECT c, '2022-01-01', 0, 99999, 'SD', 0, 0, 'Saldo per 31.12.2021', 0, 0 FROM BenchItem "
                   "WHERE k = 1 AND c % 10 = 0"));
}

// One journal line per account-sheet line but the carried-forward balances,
// numbered in the order of the lines, with net and VAT at 20 %.
void addJournal(DatabaseFile& file) {
    // Uses the row's own ID as journal line, which ties each sheet line to its journal line by
    // number. The 'SD' lines keep the 0 they were inserted with.
    BenchFirm::Exec(file, QStringLiteral("UPDATE KT SET Journalzeile = ID WHERE BelegArt <> 'SD'"));
    // Integer division starts a new journal number every 500 lines: IDs 1 to 499 go to number 1,
    // 500 to 999 to number 2. VAT is what remains of the gross after the rounded net amount, not a
    // rounded figure of its own, so net and VAT add up to the gross amount. Codes not named in the
    // second CASE, such as 'Z', 'BZ' and 'N', are taken over as they are.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                   "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                   "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                   "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                   "Konto_Mehrwertsteuer, JournalGedruckt) "
                   "SELECT 1 + ID / 500, ID, CASE BelegArt WHEN 'RR' THEN 'FA' WHEN 'RA' THEN 'FA' WHEN 'M' THEN "
                   "'MA' WHEN 'EB' THEN 'EB' ELSE 'BU' END, CASE BelegArt WHEN 'RR' THEN 'RFK' WHEN 'RA' THEN "
                   "'ART' WHEN 'M' THEN 'RFK' WHEN 'EB' THEN 'RFK' ELSE BelegArt END, 0, KundenNr, BelegNr, "
                   "BelegDatum, RechNr, BetragATS, round(BetragATS / 1.2, 2), BetragATS - round(BetragATS / 1.2, 2), "
                   "0, 0, Betrag, round(Betrag / 1.2, 2), Betrag - round(Betrag / 1.2, 2), 0, 0, "
                   "'Buchung ' || KundenNr, BelegDatum, 2000, 4000, 3500, -1 FROM KT WHERE BelegArt <> 'SD' "
                   "ORDER BY ID"));
    // Sets the firm's counters to the last line and number in use, so that the next posting, which
    // draws JournalZeile + 1, continues the journal without a clash. The rate is the one behind
    // the factor 0.137603 above.
    BenchFirm::Exec(file, QStringLiteral("UPDATE FS SET JournalZeile = (SELECT max(Journalzeile) FROM Journal), "
                              "JournalSeite = (SELECT max(JournalNummer) FROM Journal), Euro_Kurs = 13.7603, "
                              "AngezeigteWaehrung = 1"));
}

// The pending batch: part payments of the first customers' open invoices,
// booked against their rows of the working copy (every unsettled item).
void addPendingBatch(DatabaseFile& file, const Size& size) {
    // OPZahlungsbetrag and OPZahlungATS keep the payments as they stand in OP, while
    // Zahlungsbetrag and ZahlungATS of the copy are raised below.
    BenchFirm::Exec(file, QStringLiteral(
                   "INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, "
                   "Zahlungsbetrag, BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, "
                   "FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso, Bebucht, OPZahlungsbetrag, OPZahlungATS) "
                   "SELECT ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, "
                   "ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
                   "Konto_Forderungen, Inkasso, 0, Zahlungsbetrag, ZahlungATS FROM OP WHERE AusgleichsKZ = 0 "
                   "ORDER BY ID"));
    // Selects item n - 1 of the first customers. Each customer has one such item, so with the
    // default sizes a limit of 1,000 takes customers 1 to 1,000.
    const QString rows = QStringLiteral("(SELECT IDBOP, KundenNr, BelegNr FROM BuchungsOP WHERE BelegNr % 100 = %1 "
                                        "AND Betrag > 0 ORDER BY KundenNr LIMIT %2)")
                             .arg(size.itemsPerCustomer - 1)
                             .arg(size.batchLines);
    // StapelOPIDs stores the key of the working copy's row, IDBOP, and not the ID of the open
    // item. The subquery is appended with + after its own arg() calls, so arg() does not run over
    // the printf format in this statement.
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO Buchungsstapel (KundenNr, BuchungsDatum, BelegDatum, BelegNr, BelegArt, "
                              "BuchungsText, BuchungstextKNR, BankNr, BK, StapelOPIDs, RechNr, BruttoATS, BruttoEUR, "
                              "JournalHerkunft, Journalart, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer) "
                              "SELECT b.KundenNr, '2026-12-10', '2026-12-10', 0, 'Z', 'Zahlung', "
                              "printf('%06d', b.KundenNr), 1, 'BA', CAST(b.IDBOP AS TEXT), "
                              "CAST(b.BelegNr AS TEXT), -13.76, -1, 'BU', 'Z', 2000, 0, 0 FROM ") +
                   rows + QStringLiteral(" b ORDER BY b.KundenNr"));
    // Finds the rows through the batch lines just written, so it has to follow that insert. Each
    // payment rises by the 1 euro or 13.76 schillings that its batch line carries as a negative
    // amount; OP itself stays unchanged.
    BenchFirm::Exec(file, QStringLiteral("UPDATE BuchungsOP SET Zahlungsbetrag = Zahlungsbetrag + 1, "
                              "ZahlungATS = ZahlungATS + 13.76, Bebucht = -1 WHERE IDBOP IN "
                              "(SELECT CAST(StapelOPIDs AS INTEGER) FROM Buchungsstapel)"));
}

} // namespace

void Fill(DatabaseFile& file, const Size& size) {
    // The arrears query in the benchmark leaves out customers whose value is 0, that is 5, 10, 15
    // and so on.
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET Rechnungsformular = CASE WHEN ID % 5 = 0 THEN 0 ELSE 1 END"));
    addItems(file, size);
    addSheetLines(file, size);
    addJournal(file);
    // A customer in a hundred: his open invoice was raised without its
    // account-sheet line following.
    BenchFirm::Exec(file, QStringLiteral("UPDATE OP SET Betrag = Betrag + 12.34, BetragATS = BetragATS + 169.8 "
                              "WHERE KundenNr % %1 = %2 AND BelegNr % 100 = %3")
                   .arg(size.plantedEvery)
                   .arg(kPlantedRemainder)
                   .arg(size.itemsPerCustomer - 1));
    // Runs after the difference was planted, so the working copy has the same amounts as OP.
    // Customer 42 has voucher 4214 raised by 12.34 in both, while his account sheet keeps the old
    // amount.
    addPendingBatch(file, size);
    BenchFirm::Exec(file, QStringLiteral("DROP TABLE BenchItem"));
    // Collects the statistics for SQLite's query planner once all rows are in, so that they
    // describe the finished tables.
    file.exec(QStringLiteral("ANALYZE"));
}

// All four sizes go into the file name because each of them changes the rows. kPlantedRemainder
// does not, so changing it calls for a new kRevision, as does changing the SQL.
QString Ensure(const Size& size) {
    return BenchFirm::BuildOnce(
        BenchFirm::KeptFileName(QStringLiteral("ledger"),
                                {size.customers, size.itemsPerCustomer, size.batchLines, size.plantedEvery},
                                {kRevision, BenchFirm::kRevision}), [&size](DatabaseFile& file) {
        BenchFirm::Fill(file, {.customers = size.customers});
        Fill(file, size);
    });
}

} // namespace BenchLedger
