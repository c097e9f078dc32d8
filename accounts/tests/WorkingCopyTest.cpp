// The working copy of the open items: payments on single rows, the marking
// and its texts, the undo of a row and the lookup by document number.
#include "accounts/MarkingKeys.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/tests/AccountsFixture.h"

#include <QTableView>

namespace {

class WorkingCopy : public AccountsFixture {
protected:
    // Anna's items as working rows, oldest first.
    clsBuchungsOP& annasRows() {
        // The working rows are built from the items that exist at this moment, so the tests add
        // their items first. A second call replaces the object, and references from the first one
        // dangle.
        EXPECT_TRUE(clsBuchungen().OPStapelAufbauen());
        working = std::make_unique<clsBuchungsOP>();
        working->KundeID(anna);
        return *working;
    }
    // Owned by the fixture so that the reference handed out by annasRows() outlives that call.
    std::unique_ptr<clsBuchungsOP> working;
};

// The open amount is betrag minus paidBefore, and the difference is the payment minus that. With
// 120.00 and 20.00 paid, 100.00 is open: a payment of 150.00 leaves 50.00 over, one of 60.00 falls
// 40.00 short. A credit works the same with a negative open amount: at -30.00 open, a payment of
// -20.00 is 10.00 above it.
TEST_F(WorkingCopy, ChangeOPTakesWhatTheItemCanTake) {
    struct Case {
        const char* what;
        qint64 betrag, paidBefore, payment; // euro cents
        // The row never takes more than is open, so paidAfter ends at betrag for each settled
        // case.
        qint64 paidAfter, difference;
        bool settled;
    };
    const Case cases[] = {
        {"more than open", 12000, 2000, 15000, 12000, 5000, true},
        {"less than open", 12000, 2000, 6000, 8000, -4000, false},
        {"exactly open", 12000, 2000, 10000, 12000, 0, true},
        {"credit item, payment above it", 0, 3000, -2000, 0, 1000, true},
        {"credit item, exactly", 0, 3000, -3000, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Both tables are emptied for each case, because the query for Zahlungsbetrag below has no
        // condition and relies on a single row.
        exec("DELETE FROM OP");
        exec("DELETE FROM BuchungsOP");
        const qint64 item =
            addItem(anna, "RR", eur(c.betrag), kDay, {{"Zahlungsbetrag", c.paidBefore / 100.0}});
        clsBuchungsOP& rows = annasRows();
        const WorkingPayment paid = rows.ChangeOP(workingRowOf(item), eur(c.payment), kDay);
        EXPECT_EQ(paid.difference, Cents::fromCents(c.difference)) << c.what;
        EXPECT_EQ(paid.settled, c.settled) << c.what;
        EXPECT_EQ(Cents::fromValueOrZero(scalar("SELECT Zahlungsbetrag FROM BuchungsOP")),
                  Cents::fromCents(c.paidAfter))
            << c.what;
        // Access reads date literals with the month first, so this is 1 December. The row counts
        // as booked even when the payment covers only a part.
        EXPECT_EQ(count("BuchungsOP", "Bebucht = True AND ZahlDatum = #12/01/2026#"), 1) << c.what;
    }
    // A row that is gone takes nothing.
    EXPECT_EQ(working->ChangeOP(999999, eur(100), kDay).difference, Cents());
}

TEST_F(WorkingCopy, ChangeOPComparesInTheDisplayCurrency) {
    // 100.00 EUR are 1376.03 ATS; 1376.02 ATS do not cover the item in
    // national display although they round to 100.00 EUR.
    const qint64 item = addItem(anna, "RR", both(10000, 137603), kDay);
    clsBuchungsOP& rows = annasRows();
    // Switches the display to schillings, so that the second amount of each pair decides.
    rows.Waehrung(0);
    const WorkingPayment paid = rows.ChangeOP(workingRowOf(item), both(10000, 137602), kDay);
    EXPECT_FALSE(paid.settled);
    // 1376.02 minus 1376.03, counted in hundredths of a schilling. In euros the difference would
    // have been zero and the item settled.
    EXPECT_EQ(paid.difference, Cents::fromCents(-1));
}

TEST_F(WorkingCopy, MarkingGivesAmountsAndDocumentNumbersInMarkingOrder) {
    const qint64 numbers[] = {10001, 10002, 10003, 10004, 10005};
    // The items carry 10.00 to 50.00 with 1.00 paid on each, and rising dates make the row index
    // equal to i.
    for (int i = 0; i < 5; ++i)
        addItem(anna, "RR", eur(1000 * (i + 1)), kDay.addDays(i),
                {{"BelegNr", numbers[i]}, {"Zahlungsbetrag", 1.0}});
    addItem(bert, "RR", eur(99900), kDay);
    clsBuchungsOP& rows = annasRows();
    ASSERT_EQ(rows.AnzahlOPs(), 5);
    WorkingCopyModel& model = rows.Model();
    model.SetMarked(2, true);
    model.SetMarked(0, true);
    EXPECT_EQ(rows.Rechnungsnummern(), "10003;10001");
    // Marked amounts are what is still open: 29.00 for the third row and 9.00 for the first.
    EXPECT_EQ(rows.MarkierterBetrag(), Cents::fromCents(3000 - 100 + 1000 - 100));
    model.SetMarked(1, true);
    model.SetMarked(3, true);
    // 23 characters: cut to 17 and "...".
    EXPECT_EQ(rows.Rechnungsnummern(), "10003;10001;10002...");
    model.SetMarked(4, true);
    EXPECT_EQ(rows.Rechnungsnummern(), "10003;10001;10002...");
    // Despite its name this gives document numbers here, and unlike Rechnungsnummern() it does not
    // shorten the list.
    EXPECT_EQ(rows.OPIDs(), "10003;10001;10002;10004;10005");
    EXPECT_EQ(rows.AnzahlMarkierteOPs(), 5);
    // From the end of the list: the last row first.
    EXPECT_EQ(rows.GetSelectOPID(1), rows.KeyAt(4));
    EXPECT_EQ(rows.GetOPID(1), rows.KeyAt(4));
    EXPECT_EQ(rows.GetOPID(6), 0);
    EXPECT_EQ(rows.Rechnungsnummer(rows.KeyAt(1)), "10002");
    // The marking is kept across a requery and ends with the customer.
    model.Requery();
    EXPECT_EQ(rows.AnzahlMarkierteOPs(), 5);
    rows.KundeID(bert);
    EXPECT_EQ(rows.AnzahlMarkierteOPs(), 0);
    EXPECT_EQ(rows.MarkierterBetrag(), Cents());
}

TEST_F(WorkingCopy, ArticleItemsAndCreditsAreRecognised) {
    addItem(anna, "RA", eur(5000), kDay);
    addItem(anna, "Z", eur(0), kDay.addDays(1), {{"Zahlungsbetrag", 30.0}});
    clsBuchungsOP& rows = annasRows();
    // GetOPIsArtikel() takes the key of a row, Guthaben() below takes its index.
    EXPECT_TRUE(rows.GetOPIsArtikel(rows.KeyAt(0)));
    EXPECT_FALSE(rows.GetOPIsArtikel(rows.KeyAt(1)));
    EXPECT_FALSE(rows.Guthaben(0));
    // Nothing is charged and 30.00 is paid, so the open amount is negative.
    EXPECT_TRUE(rows.Guthaben(1));
}

// What undoing means depends on where the row came from: one created in the working copy
// disappears, one copied from an item is copied afresh.
TEST_F(WorkingCopy, ReloadOPUndoesARow) {
    const qint64 item = addItem(anna, "RR", both(12000, 165124), kDay);
    clsBuchungsOP& rows = annasRows();
    const qint64 copied = workingRowOf(item);
    rows.ChangeOP(copied, eur(5000), kDay);
    const qint64 created =
        rows.AddOP({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = "Z", .Zahlung = eur(700)});
    ASSERT_GT(created, copied);
    ASSERT_EQ(rows.AnzahlOPs(), 2);

    rows.ReloadOP(created);
    EXPECT_EQ(count("BuchungsOP"), 1);
    rows.ReloadOP(copied);
    // ID holds the key of the original item and not that of the working row. 120.00 euros at
    // 13.7603 are 1651.24 schillings, so the second amount is restored as well.
    EXPECT_EQ(count("BuchungsOP", QStringLiteral("ID = %1 AND Zahlungsbetrag = 0 AND BetragATS = 1651.24 AND "
                                                 "Bebucht = False AND OPZahlungsbetrag = 0")
                                      .arg(item)),
              1);
    EXPECT_EQ(rows.AnzahlOPs(), 1);
    // The fresh copy gets a new key, so a key remembered from before the undo no longer finds the
    // row.
    EXPECT_NE(rows.KeyAt(0), copied);
}

TEST_F(WorkingCopy, FindeKundeBelegNrLooksUpUnsettledRows) {
    addItem(bert, "RR", eur(4000), kDay, {{"BelegNr", 20017}});
    addItem(anna, "RR", eur(4000), kDay, {{"BelegNr", 20018}, {"AusgleichsKZ", true}});
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    // No customer is set, so the lookup is not limited to one.
    clsBuchungsOP rows;
    struct Case {
        const char* text;
        long customer;
    };
    // Blanks around the number are ignored, but the rest must be a number as a whole. 20018 exists
    // and gives 0 because it is settled.
    const Case cases[] = {{"20017", bert}, {" 20017 ", bert},   {"20018", 0},
                          {"abc", 0},      {"20017 OR 1=1", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rows.FindeKundeBelegNr(c.text), c.customer) << c.text;
    // A failed lookup stays silent, without a message or a question.
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(WorkingCopy, ShiftArrowsGrowTheMarking) {
    for (int i = 0; i < 3; ++i)
        addItem(anna, "RR", eur(1000), kDay.addDays(i));
    clsBuchungsOP& rows = annasRows();
    QTableView view;
    rows.Container(&view);
    rows.FillContainer();
    MarkingKeys keys(view, rows.Model());
    EXPECT_EQ(view.currentIndex().row(), 0);
    // The row moved to is marked, not the one left: two steps from row 0 mark 1 and 2.
    EXPECT_TRUE(keys.handleKey(Qt::Key_Down, true));
    EXPECT_TRUE(keys.handleKey(Qt::Key_Down, true));
    EXPECT_TRUE(keys.handleKey(Qt::Key_Down, true)); // beyond the last row: nothing
    EXPECT_EQ(rows.Model().MarkedRows(), (QList<int>{1, 2}));
    // Without Shift only the current row moves, from 2 to 1, and the marking stays.
    EXPECT_TRUE(keys.handleKey(Qt::Key_Up, false));
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(keys.handleKey(Qt::Key_Up, true));
    // Rows are listed in the order they were marked, so 0 comes last.
    EXPECT_EQ(rows.Model().MarkedRows(), (QList<int>{1, 2, 0}));
    EXPECT_FALSE(keys.handleKey(Qt::Key_Left, true));
}

} // namespace
