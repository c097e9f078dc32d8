/*
 * Checks which entry a clsPL finds by ID, service number or letter code, and which values it then
 * reports. A test writes rows to PL through the fixture, positions a clsPL with GotoID or
 * GotoKennung, and reads prices, surcharges and times from that current entry. LeistungsnummerToID
 * and SonderKennungToID instead return an ID, or 0 when nothing matches. Year, month and location
 * class are set on the clsPL itself and stay in force across lookups, so a test sets them again
 * for each case.
 */
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "pricelist/clsPL.h"
#include "pricelist/tests/support/PriceListFixture.h"

#include <QDate>

namespace {

class PriceListLookup : public PriceListFixture {
protected:
    PriceListLookup() { setRegion(0, 1); }

    // An entry with its current and new values for the three classes.
    qint64 addPricedEntry(const QString& lnr, const QVariant& gueltigAb) {
        // The figures tell class and version apart: class 2 costs 20.0 now and 22.0 later. The
        // basic time is given for class 1 only and the extra time for class 3 only, so a mixed-up
        // class shows up as 0.
        return addEntry(lnr, {{"Preis1", 10.0},
                              {"Preis2", 20.0},
                              {"Preis3", 30.0},
                              {"Preis1Neu", 11.0},
                              {"Preis2Neu", 22.0},
                              {"Preis3Neu", 33.0},
                              {"Zuschlag1", 1.5},
                              {"Zuschlag1Neu", 1.755}, // a fraction of a cent stays
                              {"BerechnungAb", 2},
                              {"BerechnungAbNeu", 3},
                              {"GueltigAb", gueltigAb},
                              {"Zeit1", 12.5},
                              {"ZeitZuschlag3", 0.5},
                              {"Gruppe", 4}});
    }
};

// The new values hold for a month as soon as their date falls in or before it: 31 March already
// gives 1100 cents for all of March, while 1 April leaves March at 1000. A missing date and 30
// December 1899, day zero of OLE dates, both keep the current values.
TEST_F(PriceListLookup, NewValuesPriceTheMonthsFromTheirValidFromDate) {
    const qint64 endOfMarch = addPricedEntry("1000", QDate(2026, 3, 31));
    const qint64 firstOfApril = addPricedEntry("1100", QDate(2026, 4, 1));
    const qint64 none = addPricedEntry("1200", QVariant());
    const qint64 zeroDate = addPricedEntry("1300", QDate(1899, 12, 30));
    clsPL pl;
    pl.aktJahr(2026);
    const struct {
        qint64 id;
        int month;
        qint64 preisCents;
        double zuschlag;
        int berechnungAb;
    } cases[] = {
        {endOfMarch, 3, 1100, 1.755, 3}, {endOfMarch, 2, 1000, 1.5, 2},     {endOfMarch, 12, 1100, 1.755, 3},
        {firstOfApril, 3, 1000, 1.5, 2}, {firstOfApril, 4, 1100, 1.755, 3}, {none, 12, 1000, 1.5, 2},
        {zeroDate, 12, 1000, 1.5, 2},
    };
    for (const auto& c : cases) {
        pl.aktMonat(c.month);
        ASSERT_TRUE(pl.GotoID(c.id));
        EXPECT_EQ(pl.Preis().cents(), c.preisCents) << c.id << " month " << c.month;
        // Compared as a UnitRate and not in cents, because 1.755 has half a cent that rounding
        // would lose.
        EXPECT_EQ(pl.Zuschlag(), UnitRate::fromDouble(c.zuschlag)) << c.id << " month " << c.month;
        EXPECT_EQ(pl.BerechnungAb(), c.berechnungAb) << c.id << " month " << c.month;
    }
    // December of the year before the date: the current values
    pl.aktJahr(2025);
    // Month 12 is greater than the 3 of the valid-from date, so this case fails if months are
    // compared without their year.
    pl.aktMonat(12);
    ASSERT_TRUE(pl.GotoID(endOfMarch));
    EXPECT_EQ(pl.Preis().cents(), 1000);
}

TEST_F(PriceListLookup, LocationClassIsClampedAndWrittenBack) {
    const qint64 id = addPricedEntry("1000", QVariant());
    {
        clsPL pl;
        ASSERT_TRUE(pl.GotoID(id));
        const std::pair<int, int> clamps[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
        for (const auto& [given, used] : clamps) {
            // Ortsklasse writes the class it really uses back into its argument, so it needs a
            // variable that can change; 7 comes back as 3 and gives 3000 cents.
            int klasse = given;
            pl.Ortsklasse(klasse);
            EXPECT_EQ(klasse, used) << given;
            EXPECT_EQ(pl.Preis().cents(), used * 1000) << given;
        }
        // The entry stays current while the class changes, so no new GotoID is needed before
        // reading the times of class 3.
        int third = 3;
        pl.Ortsklasse(third);
        EXPECT_DOUBLE_EQ(pl.ZeitBedarfZuschlag(), 0.5);
        EXPECT_DOUBLE_EQ(pl.ZeitBedarfBasis(), 0.0);
    }
    exec("UPDATE FS SET OrtsklasseIgnorieren = True;");
    // Built after the flag is set. Class 3 is now written back as 1, and both price and time come
    // from the columns of class 1.
    clsPL ignoring;
    ASSERT_TRUE(ignoring.GotoID(id));
    int klasse = 3;
    ignoring.Ortsklasse(klasse);
    EXPECT_EQ(klasse, 1);
    EXPECT_EQ(ignoring.Preis().cents(), 1000);
    EXPECT_DOUBLE_EQ(ignoring.ZeitBedarfBasis(), 12.5);
}

TEST_F(PriceListLookup, ServiceNumbersFindTheirEntry) {
    const qint64 first = addEntry("1200", {{"Bezeichnung", "Erster"}});
    addEntry("1200", {{"Bezeichnung", "Zweiter"}});
    const qint64 five = addEntry("0005", {{"Bezeichnung", "Fünf"}});
    clsPL pl;
    QString text;
    EXPECT_EQ(pl.LeistungsnummerToID("1234", &text), first); // Wien: hundreds; the first ID wins
    EXPECT_EQ(text, "Erster");
    EXPECT_EQ(pl.LeistungsnummerToID("5", &text), five);
    EXPECT_EQ(text, QString::fromUtf8("Fünf"));
    // Filled beforehand so that the empty text below proves that a miss clears it.
    text = "x";
    EXPECT_EQ(pl.LeistungsnummerToID("4711", &text), 0);
    EXPECT_EQ(text, QString());
}

TEST_F(PriceListLookup, UnmappableNumbersReachTheCaller) {
    setRegion(1, 10);
    addEntry("1010");
    clsPL pl;
    EXPECT_EQ(pl.LeistungsnummerToID("1011"), pl.LeistungsnummerToID("1010"));
    // A number that cannot be mapped throws instead of returning 0, so a caller can tell it from a
    // number without an entry.
    EXPECT_THROW(pl.LeistungsnummerToID("10AB"), AppError);
}

TEST_F(PriceListLookup, LetterCodesFindTheirEntry) {
    const qint64 w = addEntry("9990", {{"Code", "W"}, {"Gruppe", 2}, {"Rabatt", true}, {"SonderBauart", 7}});
    clsPL pl;
    // The case of the letter counts: "w" does not find the code "W", and the failed search leaves
    // ID 0.
    EXPECT_FALSE(pl.GotoKennung("w"));
    EXPECT_EQ(pl.ID(), 0);
    ASSERT_TRUE(pl.GotoKennung("W"));
    EXPECT_EQ(pl.ID(), w);
    EXPECT_EQ(pl.LNR(), "9990");
    EXPECT_EQ(pl.Gruppe(), 2);
    EXPECT_TRUE(pl.Rabatt());
    EXPECT_FALSE(pl.SonderKehrung());
    EXPECT_EQ(pl.SonderBauart(), 7);
    EXPECT_FALSE(pl.GotoKennung("X"));
    EXPECT_EQ(pl.Preis().cents(), 0); // no current entry after a miss
    QString lnr;
    EXPECT_EQ(pl.SonderKennungToID("Wx", &lnr), w);
    EXPECT_EQ(lnr, "9990");
    EXPECT_EQ(pl.SonderKennungToID("Q", &lnr), 0);
    EXPECT_EQ(lnr, QString());
    EXPECT_FALSE(pl.GotoID(4711));
}

// A run that writes in its own transaction hands its database to the price
// list, which then reads the entries the run has written.
TEST_F(PriceListLookup, ReadsInsideTheCallersTransaction) {
    clsDatabase run;
    ASSERT_TRUE(run.BeginTrans());
    run.GetConnection().Execute("INSERT INTO PL (LNR, Preis1) VALUES ('1500', 42.5)");
    // Built on the caller's database, so that it reads through the connection whose open
    // transaction holds the uncommitted row.
    clsPL pl(run);
    const qint64 id = pl.LeistungsnummerToID("1500");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(pl.GotoID(id));
    EXPECT_EQ(pl.Preis().cents(), 4250);
    EXPECT_TRUE(run.RollbackTrans());
}

} // namespace
