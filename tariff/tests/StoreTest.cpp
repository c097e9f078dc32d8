/*
 * Checks the stored yearly tariff lines through clsDLSollPauschal, first as gross values and then
 * as a grid. Rows go straight into DLSollPauschal by SQL, so no tariff run takes part. The gross
 * lookups leave state behind: EinzelPreis belongs to the lookup made just before it, which ties
 * the expectations to their order. For the grid, the model is handed over with Container,
 * Initialize reads a customer's lines, and FillContainer writes them before Summe and Hauptgebuehr
 * are looked at.
 */
#include "tariff/clsDLSollPauschal.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QStandardItemModel>

namespace {

class Store : public TariffFixture {
protected:
    // DLSoll_ID takes the first marker although kunde is the first parameter. The amount fills
    // both Preis and Betrag through the repeated %5, so the quantity is never multiplied in: menge
    // 4 with betrag 10 stays 10.
    void line(qint64 kunde, qint64 soll, const QString& lnr, int monat, double menge, double betrag,
              double gebuehr = 0, int jahr = 2026) {
        exec(QStringLiteral(
                 "INSERT INTO DLSollPauschal (DLSoll_ID, KundenNr, Gruppe, LNR, lfdNr, Menge, Anzahl, "
                 "Preis, Betrag, Hauptgebuehr, Zuschlag, Rabatt, Monat, Jahr, Geselle, Bauart) "
                 "VALUES (%1, %2, 1, '%3', 0, %4, 1, %5, %5, %6, 0, 0, %7, %8, 0, 0);")
                 .arg(soll)
                 .arg(kunde)
                 .arg(lnr)
                 .arg(menge)
                 .arg(betrag)
                 .arg(gebuehr)
                 .arg(monat)
                 .arg(jahr));
    }
    QStringList grid(const QStandardItemModel& model) {
        QStringList rowsShown;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.item(r, c)->text();
            rowsShown << cells.join(QLatin1Char('|'));
        }
        return rowsShown;
    }
};

TEST_F(Store, GrossValuesSumRoundedLinesAndAddVatForNetPrices) {
    exec("UPDATE FS SET Code_BruttoNetto = 1, Mehrwertsteuer = 20;");
    line(1, 7, "1010", 3, 1, 10.004);
    line(1, 7, "1010", 3, 2, 5.006, 0, 2020); // another year counts as well
    line(1, 8, "1020", 3, 4, 10, 2.5);
    clsDLSollPauschal store;
    EXPECT_EQ(store.LeistungWertBrutto(7, 3, 2026), Cents::fromCents(1801)); // 15.01 + 20 %
    // 18.01 / 2 = 9.005, which rounds up to 9.01.
    EXPECT_EQ(store.EinzelPreis(), Cents::fromCents(901));                   // per the last line's quantity 2
    EXPECT_EQ(store.LeistungMonatBrutto(1, 3), Cents::fromCents(3301));      // (15.01 + 12.50) + 20 %
    EXPECT_EQ(store.LeistungWertBruttoNurDLSOLL(8, 0), Cents::fromCents(1500));
    EXPECT_EQ(store.EinzelPreis(), Cents::fromCents(375));
    // A month without lines gives zero and also clears the unit price, which would otherwise still
    // read 3.75.
    EXPECT_EQ(store.LeistungMonatBrutto(1, 4), Cents());
    EXPECT_EQ(store.EinzelPreis(), Cents());

    exec("UPDATE FS SET Code_BruttoNetto = 0;");
    EXPECT_EQ(clsDLSollPauschal().LeistungWertBrutto(7, 3, 2026), Cents::fromCents(1501));
}

TEST_F(Store, TheGridShowsOneRowPerPlannedLineWithItsQuantitiesAndTotals) {
    clsDLSollPauschal store;
    QStandardItemModel model;
    store.Container(&model);
    EXPECT_EQ(store.Count(), 0);
    ASSERT_TRUE(store.Initialize(1, 0));
    store.FillContainer();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(store.Summe(), Cents());

    line(1, 7, "1010", 3, 2, 20);
    line(1, 7, "1010", 6, 3, 30);
    line(1, 8, "0100", 3, 2, 11.5, 1.25);
    line(1, 8, "0100", 6, 2, 11.5, 1.25);
    line(1, 9, "9998", 6, 1, 4);
    line(2, 10, "1010", 6, 1, 99); // another customer
    ASSERT_TRUE(store.Initialize(1, 0));
    EXPECT_EQ(store.Count(), 3);
    store.FillContainer();
    // Two months of a service share one row. For 1010 the last cells are 25,00, the mean of 20.00
    // and 30.00, and 50,00, their sum. Fees stay out of the amounts: 0100 shows 2 × 11.50 = 23,00,
    // and its 2 × 1.25 appear only in Hauptgebuehr.
    EXPECT_EQ(grid(model), QStringList({"1|0100|0||2|2| | |11,50|23,00", "1|1010|0|||5| | |25,00|50,00",
                                        "1|9998|0||1|1| | |4,00|4,00"}));
    EXPECT_EQ(store.Summe(), Cents::fromCents(7700));
    EXPECT_EQ(store.Hauptgebuehr(), Cents::fromCents(250));

    ASSERT_TRUE(store.Initialize(1, 59)); // 1000 to 2999 and 9998 only
    EXPECT_EQ(store.Count(), 2);
}

} // namespace
