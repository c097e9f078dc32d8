/*
 * Writes a bank, the dunning settings and a history of letters into a company file with a few bulk
 * statements. Ensure runs the firm's generator, then the ledger's, then Fill, because the letters
 * and their lines take their amounts from the unsettled OP rows. The order inside Fill matters as
 * well: the unprinted letters, the letter lines and the date of last dunning are all derived from
 * the Mahnung rows inserted before them.
 */
#include "bench/ledger/BenchDunning.h"

#include "bench/firm/BenchFirm.h"
#include "bench/ledger/BenchLedger.h"
#include "core/db/DatabaseFile.h"

namespace BenchDunning {
void Fill(DatabaseFile& file, const Size& size) {
    // The letters inserted below refer to this bank by its number 1.
    BenchFirm::Exec(
        file,
        QStringLiteral("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ, BankKontonummer) "
                       "VALUES (1, 'RB', 'Raiffeisenbank', '32000', '1234567')"));
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "UPDATE FS SET Mahnspesen1 = 5, Mahnspesen2 = 10, Mahnspesen3 = 15, Verzugszinsen = 9, "
            "VerzugsZinsenAbMahnstufe = 1, Ueberziehungstage = 10, Mahnintervall = 14, BagatellMahnung = 1, "
            "Code_Mahnspesen = 1, Mahntext1Lang = 'Wir ersuchen Sie, den offenen Betrag binnen 14 Tagen "
            "zu überweisen.', Mahntext2Lang = 'Leider haben wir noch keine Zahlung erhalten.', "
            "Mahntext3Lang = 'Letzte Mahnung vor der Übergabe an ein Inkassobüro.', "
            "Mahntext1Kurz = 'Zahlungserinnerung', Mahntext2Kurz = '2. Mahnung', Mahntext3Kurz = "
            "'Letzte Mahnung'"));
    // The blank after the first percent sign keeps SQL's modulo from being taken for a place
    // marker by arg(). With 4, customers 4, 8 and 12 get -1 and those between them 0.
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET Mahnen = CASE WHEN ID % %1 = 0 THEN -1 ELSE 0 END")
                              .arg(size.dunnableEvery));
    // The letters: customer c's j-th for j = 1 .. c % 6, each with his two
    // unsettled items; printed with their slips, but the last of the first
    // customers, which the last run made.
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "WITH RECURSIVE js(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM js WHERE j < 5), "
            "l AS (SELECT DS.ID AS c, js.j AS j FROM DS JOIN js ON js.j <= DS.ID % 6) "
            "INSERT INTO Mahnung (KundenID, ErstellungsDatum, BankID, Mahnstufe, BetragATS, BetragEUR, "
            "MahnspesenATS, MahnspesenEUR, VerzugszinsenATS, VerzugszinsenEUR, Ausgegeben, AusgabeDatum, "
            "Bankbeleg) SELECT c, date('2026-10-01', '+' || (7 * j) || ' days'), 1, j, "
            "(SELECT sum(BetragATS - ZahlungATS) FROM OP WHERE KundenNr = c AND AusgleichsKZ = 0), "
            "(SELECT sum(Betrag - Zahlungsbetrag) FROM OP WHERE KundenNr = c AND AusgleichsKZ = 0), "
            "68.8, 5, 0, 0, -1, date('2026-10-01', '+' || (7 * j) || ' days'), -1 FROM l ORDER BY c, j"));
    // max(ID) finds a customer's last letter because the insert above runs in the order c, j.
    // Customers with c % 6 = 0 have no letter and are passed over: a limit of 6 takes customers 1
    // to 5 and 7.
    BenchFirm::Exec(
        file,
        QStringLiteral("UPDATE Mahnung SET Ausgegeben = 0, Bankbeleg = 0, AusgabeDatum = NULL WHERE ID IN "
                       "(SELECT max(ID) FROM Mahnung GROUP BY KundenID ORDER BY KundenID LIMIT %1)")
            .arg(size.unprintedLetters));
    // The line numbers start at 1 again for each letter. The level comes from the letter, not from
    // the item: letter 2 of customer 9 shows level 2, although his items stand at 3.
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "INSERT INTO MahnungDetail (MahnungID, Zeile, OPID, Mahnstufe, Beleg, BelegDatum, BetragATS, "
            "BetragEUR, VerzugszinsenATS, VerzugszinsenEUR) "
            "SELECT m.ID, row_number() OVER (PARTITION BY m.ID ORDER BY o.ID), o.ID, m.Mahnstufe, o.BelegNr, "
            "o.BelegDatum, o.BetragATS - o.ZahlungATS, o.Betrag - o.Zahlungsbetrag, 0, 0 "
            "FROM Mahnung m JOIN OP o ON o.KundenNr = m.KundenID AND o.AusgleichsKZ = 0 ORDER BY m.ID, "
            "o.ID"));
    // Customer 9 gets 22 October 2026, the date of his third letter. Without letters max() yields
    // NULL, so those customers have no date.
    BenchFirm::Exec(
        file, QStringLiteral("UPDATE DS SET DatumLetzteMahnung = (SELECT max(ErstellungsDatum) FROM Mahnung "
                             "WHERE KundenID = DS.ID)"));
    file.exec(QStringLiteral("ANALYZE"));
}

// The ledger's other sizes stay at their defaults and are not part of the file name, so a changed
// default needs a raised revision just as changed SQL does.
QString Ensure(const Size& size) {
    return BenchFirm::BuildOnce(
        BenchFirm::KeptFileName(QStringLiteral("dunning"),
                                {size.customers, size.dunnableEvery, size.unprintedLetters},
                                {kRevision, BenchLedger::kRevision, BenchFirm::kRevision}),
        [&size](DatabaseFile& file) {
            BenchFirm::Fill(file, {.customers = size.customers});
            BenchLedger::Fill(file, {.customers = size.customers});
            Fill(file, size);
        });
}

} // namespace BenchDunning
