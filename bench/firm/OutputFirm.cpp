/*
 * Builds the benchmark database for the invoice output. Ensure names the file and hands BuildOnce
 * a callback that fills the base firm first and adds the invoices second, because the invoice step
 * updates customer rows that must already exist. The number of invoices follows the configured
 * size, while kLastOlder alone separates old invoice numbers from new ones.
 */
#include "bench/firm/OutputFirm.h"

#include "bench/firm/BenchFirm.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"

namespace OutputFirm {

int Customers() {
    return BenchFirm::Customers();
}

// Must not exceed kLastOlder: older numbers run from 1 to this count and new ones start at
// kLastOlder + 1, so a larger count would make the two ranges overlap.
int Older() {
    return BenchFirm::Scaled(100000);
}

int New() {
    return BenchFirm::Scaled(20000);
}

namespace {

// Invoices as the billing run leaves them: the older ones printed, the new
// ones (numbers above 100,000) not; customers A4 (even ID) or slip (odd);
// every customer lags behind his calculated month (the proposal lists all).
void fillInvoices(DatabaseFile& file) {
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) VALUES "
            "(1, 'SP', 'Sparkasse', '20111', '7654321');"
            "INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 8, 2);"
            "INSERT INTO BA (BANummer, BAKurzText, BAText) VALUES ('1', 'Fang', 'Fang gemauert');"
            "UPDATE DS SET Rechnungsformular = 2 - (ID % 2), RechnungBeiAbbucher = 0, ZahlBedRFK = 1, "
            "Grossrechnung = 0, FaktJahr = 2026, FaktMonat = 6, "
            "TarifberJahr = 2026, TarifberMonat = 12, Abrechart = 0;"
            "UPDATE FS SET Mehrwertsteuer = 20, Steuernummer = 'ATU12345678', AngezeigteWaehrung = 1;"));
    // %1 is the row count, %2 the number offset, %3 the invoice date, %4 the customer count, %5
    // the flag for RGAusgegeben and RGBankbeleg, and %6 the print date, which brings its own
    // quotes so that NULL fits too. Customers repeat in turn: with 20,000 of them, i = 20,001 is
    // customer 1 again. Tax stays at 20 percent: i = 7 gives 107 net, 21.4 tax and 128.4 gross.
    const QString invoice =
        QStringLiteral("INSERT INTO RG (ID, RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, "
                       "RGReihenfolge, RGAusgegeben, "
                       "RGBankbeleg, RGDruckdatum, RGLetztesDruckformat, RGBank, RGTageNetto, RGTageSkonto, "
                       "RGSkontoProzent, "
                       "RGNettoEUR, RGMwStEUR, RGBruttoEUR, RGNettoATS, RGMwStATS, RGBruttoATS, "
                       "RGRueckGutEUR, RGRueckGutATS, "
                       "RGBonusEUR, RGBonusATS, RGAbrechZeitraum, RGHauptueberpruefungAusweisen) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT %2 + i, %2 + i, '%3', 1 + (i - 1) % %4, 0, 0, %5, %5, %6, 2 - ((1 + (i - 1) % "
                       "%4) % 2), 1, 14, "
                       "8, 2, 100 + i % 50, 20 + (i % 50) / 5.0, 120 + i % 50 + (i % 50) / 5.0, 1376, 275, "
                       "1651, 0, 0, 0, 0, "
                       "'Jänner bis Dezember 2026', 0 FROM n");
    BenchFirm::Exec(
        file, invoice.arg(Older()).arg(0).arg("2025-01-15").arg(Customers()).arg(-1).arg("'2025-01-20'"));
    BenchFirm::Exec(file,
                    invoice.arg(New()).arg(kLastOlder).arg("2027-01-15").arg(Customers()).arg(0).arg("NULL"));
    // Joins ten lines to each invoice above kLastOlder; older ones get none. The amount is count
    // times unit price: k = 3 gives 2 * 6.5 = 13.
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
            "RGDET_Bauarttext, "
            "RGDET_Preislistetext, RGDET_PreislisteTariftext, RGDET_Datum, RGDET_Betrag, RGDET_EinzelPreis, "
            "RGDET_Zuschlag, RGDET_Rabatt, RGDET_Anzahl, RGDET_Menge, RGDET_Haupueberpruefung) "
            "WITH RECURSIVE z(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM z WHERE k < 10) "
            "SELECT RG.ID, z.k, 0, printf('%04d', 100 + z.k), 1, 'Fang gemauert', 'Kehrung Position ' || "
            "z.k, '', "
            "'2026-06-01', 10 + z.k, 5 + z.k / 2.0, 0, 0, 2, 2, 0 FROM RG, z WHERE RG.ID > ") +
            QString::number(kLastOlder));
    // Comes last so that the query planner's statistics cover the filled tables.
    file.exec(QStringLiteral("ANALYZE"));
}

} // namespace

QString Ensure() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    // The name carries the customer count and the schema version, so a change of either leads to
    // another file.
    return BenchFirm::BuildOnce(QStringLiteral("output-%1-v%2.%3.%4-r1.db")
                                    .arg(Customers())
                                    .arg(version.major)
                                    .arg(version.minor)
                                    .arg(version.revision),
                                [](DatabaseFile& file) {
                                    BenchFirm::Fill(file, {.customers = Customers()});
                                    fillInvoices(file);
                                });
}

} // namespace OutputFirm
