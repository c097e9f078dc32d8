// The dunning engine: the letter of a customer (raise, open amounts,
// interest, fee, petty and credit letters), the selection of due items, the
// booking of fee and interest under the window's journal page, and a letter
// written whole or not at all.
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "dunning/tests/DunningFixture.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "services/tests/support/RawSql.h"

#include <QSet>

namespace {

// Helpers that reduce query results to item ids and amounts to whole cents, so that the tests
// compare integers instead of floating-point values.
class DunningRunTest : public DunningFixture {
protected:
    // The condition is put into the statement as it stands and must bring its own WHERE. Lines
    // come letter by letter in the order of Zeile.
    QList<qint64> detailItems(const QString& where = QString()) {
        QList<qint64> items;
        RecordsetPtr rows = db->GetConnection().Execute(QStringLiteral("SELECT OPID FROM MahnungDetail ") +
                                                        where + QStringLiteral(" ORDER BY MahnungID, Zeile"));
        for (; !rows->Eof(); rows->MoveNext())
            items << rows->Value(0).toLongLong();
        return items;
    }
    // Executes only the selection of a run and writes no letters, so one set of claims can serve
    // many requests. The firm is loaded anew on each call, so a setFirm before it takes effect;
    // the set leaves the order of the rows out of the comparison.
    QSet<qint64> selected(const DunningRun::Request& request) {
        QSet<qint64> items;
        const DunningFirm firm = DunningFirm::Load(clsFS(*db));
        RecordsetPtr rows = db->GetConnection().Execute(DunningRun::SelectionSql(request, firm));
        for (; !rows->Eof(); rows->MoveNext())
            items << rows->Value(QStringLiteral("OPID")).toLongLong();
        return items;
    }
    qint64 cents(const QVariant& amount) { return Cents::fromValueOrZero(amount).cents(); }
};

// Every case gets a customer of its own, numbered from 5001, in one shared database. The run is
// limited to that customer, and the kept letter, the levels and the date of the last dunning are
// then checked against the case.
TEST_F(DunningRunTest, LetterRaisesLevelsAndChargesInterestAndFeeByLevel) {
    struct Item {
        qint64 eurCents;
        int level;
        int ageDays; // the document's age
    };
    // Amounts are in cents, or hundredths of a schilling. The expected letter level and amounts
    // count only if the letter is kept; otherwise the loop ends before reading them.
    struct Case {
        const char* name;
        QVariantMap firm;
        QList<Item> items;
        bool raise;
        bool kept;
        int letterLevel;
        qint64 feeEur, feeAts, interestEur, interestAts, openEur;
        QList<int> levelsAfter;
    };
    // No item here comes near level 100, so no interest is charged.
    const QVariantMap noInterest{{"VerzugsZinsenAbMahnstufe", 100}};
    // First case: 1,000.00 x 9 % x 90 / 360 = 22.50, in schillings 309.61. Levels 3, 4 and 7: the
    // highest becomes 8 and takes the third fee, 15.00 or 206.40 ATS. Without raising: 50.00 x 9 %
    // x 30 / 360 = 0.375 gives 0.38, but 5.16 ATS, so the schillings do not come from the rounded
    // 0.38, which would make 5.23. Petty limit: 3.00 and the fee of 5.00 reach 8.00 without
    // exceeding it, so no letter is kept.
    const Case cases[] = {
        // 1,000.00 at 9 % for 100 days less 10 grace days; the fee of 5.00
        // EUR is 68.80 ATS at 13.7603.
        {"interest on a 360-day year",
         {},
         {{100000, 0, 100}},
         true,
         true,
         1,
         500,
         6880,
         2250,
         30961,
         100000,
         {1}},
        {"levels 3, 4 and 7",
         noInterest,
         {{2000, 3, 30}, {3000, 4, 30}, {4000, 7, 30}},
         true,
         true,
         8,
         1500,
         20640,
         0,
         0,
         9000,
         {4, 5, 8}},
        // Not raised: level 0 with the first fee; interest by the items' own level.
        {"without raising",
         {{"VerzugsZinsenAbMahnstufe", 2}},
         {{5000, 2, 40}},
         false,
         true,
         0,
         500,
         6880,
         38,
         516,
         5000,
         {2}},
        {"petty limit reached exactly",
         {{"VerzugsZinsenAbMahnstufe", 100}, {"BagatellMahnung", 8.0}},
         {{300, 0, 20}},
         true,
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         {0}},
        {"items summing to 0",
         noInterest,
         {{5000, 0, 30}, {-5000, 0, 30}},
         true,
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         {0, 0}},
        // A credit of 2.00 and a fee of 5.00 would exceed the petty limit of 0.
        {"a credit alone", noInterest, {{-200, 0, 30}}, true, false, 0, 0, 0, 0, 0, 0, {0}},
        {"company currency schillings",
         {{"AngezeigteWaehrung", 0}, {"Mahnspesen1", 68.8}, {"VerzugsZinsenAbMahnstufe", 100}},
         {{10000, 0, 30}},
         true,
         true,
         1,
         500,
         6880,
         0,
         0,
         10000,
         {1}},
    };
    // Covers every column that a case changes. Code_Mahnspesen is off here, unlike in the fixture,
    // so that fees and interest stay on the letter and are not booked as further items.
    const QVariantMap defaults{{"AngezeigteWaehrung", 1},
                               {"Mahnspesen1", 5.0},
                               {"BagatellMahnung", 0.0},
                               {"Code_Mahnspesen", 0},
                               {"VerzugsZinsenAbMahnstufe", 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults come first because setFirm leaves unnamed columns alone: the settings of
        // the previous case would otherwise carry over into this one.
        setFirm(defaults);
        setFirm(c.firm);
        const QString knr = QString::number(5000 + ++n);
        const long customer = dunnable(knr, QStringLiteral("Kunde"));
        QList<qint64> items;
        // All items fell due 20 days ago, past the 10 grace days. Interest still depends on the
        // document's age: the first case expects 90 days, which is 100 less 10, not 20 less 10.
        for (const Item& item : c.items)
            items << claim(customer, item.eurCents, kToday.addDays(-item.ageDays), kToday.addDays(-20),
                           {{"Mahnstufe", item.level}});
        DunningRun::Request r = request();
        // Both ends are the same number, so only this customer is taken. Customers of earlier
        // cases whose letter was dropped are still due and would otherwise be counted again.
        r.rules.customers = DunningRun::KundennummerBedingung(knr, knr);
        r.rules.raiseLevels = c.raise;
        EXPECT_EQ(run(r), c.kept ? 1 : 0);
        EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(customer)), c.kept ? 1 : 0);
        QList<int> levels;
        // A dropped letter must also leave the levels as they were, so this is checked for every
        // case, kept or not.
        for (qint64 item : items)
            levels << itemValue(item, "Mahnstufe").toInt();
        EXPECT_EQ(levels, c.levelsAfter);
        // Only a letter that is kept marks the customer as dunned.
        EXPECT_EQ(
            scalar("SELECT DatumLetzteMahnung FROM DS WHERE ID = " + QString::number(customer)).toDate(),
            c.kept ? kToday : QDate());
        if (!c.kept) {
            EXPECT_EQ(detailItems("WHERE OPID = " + QString::number(items.first())), QList<qint64>());
            continue;
        }
        EXPECT_EQ(letterValue(customer, "Mahnstufe").toInt(), c.letterLevel);
        EXPECT_EQ(cents(letterValue(customer, "MahnspesenEUR")), c.feeEur);
        EXPECT_EQ(cents(letterValue(customer, "MahnspesenATS")), c.feeAts);
        EXPECT_EQ(cents(letterValue(customer, "VerzugszinsenEUR")), c.interestEur);
        EXPECT_EQ(cents(letterValue(customer, "VerzugszinsenATS")), c.interestAts);
        EXPECT_EQ(cents(letterValue(customer, "BetragEUR")), c.openEur);
        EXPECT_EQ(letterValue(customer, "BankID").toInt(), 3);
        EXPECT_EQ(letterValue(customer, "ErstellungsDatum").toDate(), kToday);
        EXPECT_EQ(letterValue(customer, "Ausgegeben").toInt(), 0);
        // The lines in the order of the documents, with the items' new levels.
        const qint64 letter = letterValue(customer, "ID").toLongLong();
        EXPECT_EQ(detailItems("WHERE MahnungID = " + QString::number(letter)), items);
        EXPECT_EQ(scalar("SELECT Mahnstufe FROM MahnungDetail WHERE OPID = " + QString::number(items.last()))
                      .toInt(),
                  c.levelsAfter.last());
    }
}

// The claims lie on both sides of each limit of the selection, so a limit shifted by a single day
// changes the expected set.
TEST_F(DunningRunTest, SelectionTakesDueItemsOfCustomersThatMayBeDunned) {
    setFirm({{"Ueberziehungstage", 7}, {"Mahnintervall", 14}});
    const long anna = dunnable("1500", "Anna");
    // The 7 grace days move the upper end of the period from 31.3. to 24.3.; the lower end stays
    // at 1.3. So 24.3. and 1.3. are in, while 25.3. and 28.2. are out.
    const qint64 due24 = claim(anna, 1000, {2026, 3, 1}, {2026, 3, 24});
    claim(anna, 1000, {2026, 3, 1}, {2026, 3, 25});
    const qint64 dueMarch1 = claim(anna, 1000, {2026, 2, 1}, {2026, 3, 1}, {{"Mahnstufe", 2}});
    claim(anna, 1000, {2026, 2, 1}, {2026, 2, 28});
    // This and the next two claims are due well inside the period. Only the settled flag, the
    // collection flag and the customer's own Mahnen setting keep them out.
    claim(anna, 1000, {2026, 3, 1}, {2026, 3, 10}, {{"AusgleichsKZ", true}});
    claim(anna, 1000, {2026, 3, 1}, {2026, 3, 10}, {{"Inkasso", true}});
    claim(dunnable("99", "Bert", {{"Mahnen", false}}), 1000, {2026, 3, 1}, {2026, 3, 10});
    // Dunned ten days ago: skipped with every item; fourteen days ago (on
    // the day, now with its time of day): taken.
    claim(dunnable("120", "Cora", {{"DatumLetzteMahnung", kToday.addDays(-10)}}), 1000, {2026, 3, 1},
          {2026, 3, 10});
    const qint64 dora = claim(dunnable("201", "Dora", {{"DatumLetzteMahnung", kToday.addDays(-14)}}), 1000,
                              {2026, 3, 1}, {2026, 3, 10});

    DunningRun::Request march = request({2026, 3, 1}, {2026, 3, 31});
    EXPECT_EQ(selected(march), (QSet<qint64>{due24, dueMarch1, dora}));
    // The lowest level is included: the item at level 2 is taken, those at level 0 drop out.
    march.rules.fromLevel = 2;
    EXPECT_EQ(selected(march), (QSet<qint64>{dueMarch1}));

    // Customer numbers compare as text: 100 to 200 takes 1500 but not 201;
    // the open ends count in any case, a quote is part of a number.
    struct Range {
        const char* von;
        const char* bis;
        QSet<qint64> items;
    };
    // Only Anna (1500) and Dora (201) can tell the ranges apart, as the other customers are
    // excluded anyway. As text "1500" lies between "100" and "200", and "201" after "200". The
    // last row's lower end begins with 1500 and goes on, so it sorts after the upper end and the
    // range is empty.
    const Range ranges[] = {
        {"100", "200", {due24, dueMarch1}},
        {"[ERSTER]", "1500", {due24, dueMarch1}},
        {"1500", "[letzter]", {due24, dueMarch1, dora}},
        {"", "", {due24, dueMarch1, dora}},
        {"1500' OR 'x'='x", "1500", {}},
    };
    for (const Range& range : ranges) {
        DunningRun::Request r = request({2026, 3, 1}, {2026, 3, 31});
        r.rules.customers = DunningRun::KundennummerBedingung(range.von, range.bis);
        EXPECT_EQ(selected(r), range.items) << range.von << " " << range.bis;
    }
    // Two open ends give no condition at all instead of one that matches everything.
    EXPECT_EQ(DunningRun::KundennummerBedingung("[erster]", "[LETZTER]"), QString());
}

// Three runs share the fixture's page, as one window would, and a fourth uses a page of its own.
// The page is drawn at the first booking and kept from then on.
TEST_F(DunningRunTest, FeeAndInterestAreBookedUnderTheWindowsJournalPage) {
    const long anna = dunnable("1000", "Huber-Oberhollenzer", {{"Vorname", "Anna Maria"}});
    claim(anna, 100000, kToday.addDays(-100), kToday.addDays(-86));
    const QDate lastMonth = kToday.addMonths(-1);
    // First run: fee 5.00 and interest 22.50 become an item "M", a journal
    // line and an account-sheet line; the page is drawn for them.
    EXPECT_EQ(run(), 1);
    // The firm starts at page 20, so the first booking draws 21, and the firm's record has to move
    // along with it.
    EXPECT_EQ(page.Kept(), 21);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 21);
    // The item is the sum of the letter's fee and interest: 5.00 + 22.50 = 27.50, in schillings
    // 68.80 + 309.61 = 378.41. It falls due on the day of the run; the date in the condition is
    // written month first.
    EXPECT_EQ(count("OP", "BelegArt = 'M' AND Betrag = 27.5 AND BetragATS = 378.41 AND KundenNr = " +
                              QString::number(anna) +
                              " AND BelegNr = 0 AND Mahnstufe = 0 AND FaelligDatumnetto = "
                              "#12/13/2026#"),
              1);
    EXPECT_EQ(count("Journal", "JournalNummer = 21 AND JournalHerkunft = 'MA' AND JournalArt = 'RFK' AND "
                               "BruttoEUR = 27.5 AND NettoEUR = 0 AND BankNr = 0 AND Belegnummer = 0"),
              1);
    // The long name makes the text run over: it is cut after 40 characters, in the middle of the
    // word in brackets.
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal WHERE JournalNummer = 21").toString(),
              "Huber-Oberhollenzer Anna Maria (Mahnspes");
    EXPECT_EQ(count("KT", "BelegArt = 'M' AND Betrag = 27.5 AND Journalzeile = 501"), 1);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    // Second run of the window: a letter whose fee and interest are 0 books
    // nothing; the page stays the window's.
    setFirm({{"Mahnspesen1", 0.0}, {"VerzugsZinsenAbMahnstufe", 100}});
    claim(dunnable("2000", "Bert"), 5000, lastMonth, lastMonth);
    // Bert alone gets a letter. The first run stamped Anna with today's date, and Mahnintervall
    // keeps her out for 14 days.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(count("OP", "BelegArt = 'M'"), 1);
    EXPECT_EQ(page.Kept(), 21);

    // Third run: it books on the same page.
    setFirm({{"Mahnspesen1", 5.0}});
    claim(dunnable("3000", "Cora"), 5000, lastMonth, lastMonth);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(count("Journal", "JournalNummer = 21 AND JournalHerkunft = 'MA'"), 2);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 21);

    // Without the firm's booking of dunning fees, and in a new window whose
    // run books nothing, no page is drawn.
    setFirm({{"Code_Mahnspesen", 0}});
    claim(dunnable("4000", "Dora"), 5000, lastMonth, lastMonth);
    JournalPage otherWindow;
    // Built by hand because run() would pass the fixture's page, which already holds 21 and could
    // not show that none is drawn.
    DunningRun other(*db, otherWindow);
    EXPECT_EQ(other.MahnlaufDurchfuehren(request()), 1);
    EXPECT_FALSE(otherWindow.Kept());
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 21);
    // Still the items of Anna and Cora; Bert's letter had nothing to book and Dora's fee is not
    // booked.
    EXPECT_EQ(count("OP", "BelegArt = 'M'"), 2);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// Bert stands between two customers whose letters succeed: Anna's must survive his rollback, and
// Cora's shows that the run went on after it.
TEST_F(DunningRunTest, AFailingLetterRollsBackItsCustomerAloneAndTheRunGoesOn) {
    const QDate lastMonth = kToday.addMonths(-1);
    const long anna = dunnable("1000", "Anna");
    const long bert = dunnable("2000", "Bert");
    const long cora = dunnable("3000", "Cora");
    claim(anna, 5000, lastMonth, lastMonth);
    // The claim writes a KT line for Bert too, so it has to be written before the trigger below
    // exists, which would refuse it.
    const qint64 bertsItem = claim(bert, 6000, lastMonth, lastMonth);
    claim(cora, 7000, lastMonth, lastMonth);
    // Bert's booking fails after his letter, lines and raise were written.
    RunRawSql(QString("CREATE TRIGGER FailBooking BEFORE INSERT ON KT WHEN NEW.KundenNr = %1 BEGIN "
                      "SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(bert));
    // Kept as an object instead of using run(), because the number of failures is asked for
    // afterwards.
    DunningRun dunning(*db, page);
    EXPECT_EQ(dunning.MahnlaufDurchfuehren(request()), 2);
    EXPECT_EQ(dunning.Failures(), 1);
    // One failure gives one message, and it has to carry the text of the database error.
    ASSERT_EQ(interaction().messageTexts().size(), 1)
        << interaction().messageTexts().join("\n").toStdString();
    EXPECT_TRUE(interaction().messageTexts().first().contains("Schreibfehler"));
    // From here on, each thing the run writes for a customer is checked for Bert: letter, line,
    // level, date and booked item must all be gone, since any one left behind would mean his
    // letter was written in part.
    EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(bert)), 0);
    EXPECT_EQ(count("MahnungDetail", "OPID = " + QString::number(bertsItem)), 0);
    EXPECT_EQ(itemValue(bertsItem, "Mahnstufe").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT DatumLetzteMahnung FROM DS WHERE ID = " + QString::number(bert)).isNull());
    EXPECT_EQ(count("OP", "BelegArt = 'M' AND KundenNr = " + QString::number(bert)), 0);
    EXPECT_EQ(count("Mahnung"), 2);
    EXPECT_EQ(count("KT", "BelegArt = 'M'"), 2);
    // The failed booking neither gives the page back nor draws another one.
    EXPECT_EQ(page.Kept(), 21);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// The selection is read once at the start, so the run has to look at the customer's date again
// before writing the letter. Otherwise both workstations would dun Bert on the same day.
TEST_F(DunningRunTest, ACustomerDunnedByAnotherWorkstationMeanwhileGetsNoSecondLetter) {
    const QDate lastMonth = kToday.addMonths(-1);
    const long anna = dunnable("1000", "Anna");
    // Last dunned two months ago, far beyond the 14 days, so Bert is in the selection and only the
    // later stamp can stop his letter.
    const long bert = dunnable("2000", "Bert", {{"DatumLetzteMahnung", lastMonth.addMonths(-1)}});
    claim(anna, 5000, lastMonth, lastMonth);
    const qint64 bertsItem = claim(bert, 6000, lastMonth, lastMonth);
    DunningRun dunning(*db, page);
    // The selection is read; another workstation's run stamps Bert before
    // this run reaches him.
    const int kept = dunning.MahnlaufDurchfuehren(request(), [&](int done, int) {
        if (done == 0)
            RunRawSql(QString("UPDATE DS SET DatumLetzteMahnung = '2026-12-13' WHERE ID = %1").arg(bert));
        return true;
    });
    // Only Anna's letter counts. Passing over Bert is neither a failure nor worth a message.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dunning.Failures(), 0);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(anna)), 1);
    EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(bert)), 0);
    EXPECT_EQ(itemValue(bertsItem, "Mahnstufe").toInt(), 0);
    EXPECT_EQ(count("OP", "BelegArt = 'M' AND KundenNr = " + QString::number(bert)), 0);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// The callback's answer is the only way this run is told to stop, and what was written up to then
// has to stay.
TEST_F(DunningRunTest, AStoppedRunEndsBetweenCustomers) {
    const QDate lastMonth = kToday.addMonths(-1);
    for (const char* knr : {"1000", "2000", "3000"})
        claim(dunnable(knr, "Kunde"), 5000, lastMonth, lastMonth);
    QList<std::pair<int, int>> told;
    DunningRun dunning(*db, page);
    EXPECT_EQ(dunning.MahnlaufDurchfuehren(request(),
                                           [&](int done, int total) {
                                               told.append({done, total});
                                               // True for 0 and false for 1: the run stops after
                                               // the first customer.
                                               return done == 0;
                                           }),
              1);
    EXPECT_TRUE(dunning.Stopped());
    // No call with 2 follows, so the answer is obeyed at once and not one customer later.
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{0, 3}, {1, 3}}));
    EXPECT_EQ(count("Mahnung"), 1);
    // The next run takes the customers left over.
    EXPECT_EQ(run(), 2);
}

} // namespace
