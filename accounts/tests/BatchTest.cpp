// The booking batch: its lines, the working copy it builds and the posting
// into the ledger.
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

// Drives the booking batch against the fixture's database and reads the outcome back from the
// tables with SQL. OPStapelAufbauen copies the open items from OP into BuchungsOP, clsBuchungsOP
// changes or adds rows there, and AddBuchung stores lines in Buchungsstapel that point to those
// rows. BuchungenAufloesen then writes Journal, KT and OP together and empties both working
// tables. Items must exist before the copy is built, and a working row before the line that refers
// to it. The expected numbers start from journal page 7 and line counter 100.
class Batch : public AccountsFixture {};

// The helper gets "Z" for each type, yet the stored BelegArt differs, so the letter must come from
// the type number. An unknown type such as 9 gets an empty letter and keeps its sign.
TEST_F(Batch, AddBuchungTakesLetterAndSignFromTheBookingType) {
    struct Case {
        int type;
        const char* letter;
        bool negated;
    };
    const Case cases[] = {{0, "Z", true}, {1, "M", false}, {2, "N", true}, {3, "R", false},
                          {4, "Z", true}, {5, "Z", true},  {6, "Z", true}, {9, "", false}};
    for (int waehrung : {0, 1}) {
        for (const Case& c : cases) {
            exec("DELETE FROM Buchungsstapel");
            clsBuchungen batch;
            batch.Waehrung(waehrung);
            const Cents returned = batch.AddBuchung(line(c.type, both(10000, 137603), "Z", anna));
            // The return value is in the batch's currency, while the row keeps both amounts. Type
            // 0 returns -137603 under Waehrung 0 and -10000 under Waehrung 1; type 1 returns the
            // same figures without the minus.
            const qint64 sign = c.negated ? -1 : 1;
            EXPECT_EQ(returned, Cents::fromCents(sign * (waehrung == 0 ? 137603 : 10000))) << c.type;
            EXPECT_EQ(scalar("SELECT BelegArt FROM Buchungsstapel").toString(), c.letter) << c.type;
            EXPECT_DOUBLE_EQ(scalar("SELECT BruttoEUR FROM Buchungsstapel").toDouble(), sign * 100.0)
                << c.type;
            EXPECT_DOUBLE_EQ(scalar("SELECT BruttoATS FROM Buchungsstapel").toDouble(), sign * 1376.03)
                << c.type;
            EXPECT_EQ(scalar("SELECT JournalHerkunft FROM Buchungsstapel").toString(), "BU");
        }
    }
}

TEST_F(Batch, StatusTellsWhetherLinesWaitedAtCreation) {
    EXPECT_EQ(clsBuchungen().Buchungsstatus(), 1);
    // The temporary object is gone after this statement but its line stays in the table, and that
    // is what the next object finds when it is created.
    clsBuchungen().AddBuchung(line(4, eur(500), "Z", anna));
    clsBuchungen pending;
    EXPECT_EQ(pending.Buchungsstatus(), 0);
}

// Follows one partial payment and two new credit items through posting. Three lines share page 8,
// one above the stored 7, and take the line numbers 101 to 103.
TEST_F(Batch, PostsJournalAndSheetLinesUnderOneNewPage) {
    const qint64 invoice = addItem(anna, "RR", both(12000, 165124), kDay.addDays(-30));
    addSheetLine(anna, "RR", both(12000, 165124), kDay.addDays(-30));
    clsBuchungen batch;
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP working;
    // Lines refer to the row in the working copy, not to the item's ID in OP, so the ID has to be
    // translated first.
    const qint64 row = workingRowOf(invoice);
    working.ChangeOP(row, both(5000, 68802), kDay);
    batch.AddBuchung(line(4, both(5000, 68802), "Z", anna, row));
    // Two cash receipts at the till, each a credit item of its own.
    BookingLine kassa = line(4, both(2000, 27521), "Z", anna);
    kassa.BankNr = 0;
    kassa.BK = QStringLiteral("KA");
    // The second text is too long on purpose. "KA: " takes 4 characters and 36 of the 50 letters
    // follow, so the journal text ends at 40.
    for (const QString& text : {QStringLiteral("Kassa"), QString(50, QLatin1Char('x'))}) {
        // AddOP returns the new row's key, which the line must carry so that posting can connect
        // it with its credit item.
        kassa.StapelOPID = working.AddOP(
            {.KundenNr = anna, .BelegDatum = kDay, .BelegArt = "Z", .Zahlung = both(2000, 27521)});
        kassa.BuchungsText = text;
        batch.AddBuchung(kassa);
    }

    ASSERT_TRUE(batch.BuchungenAufloesen());
    EXPECT_EQ(count("Journal", "JournalNummer = 8"), 3);
    EXPECT_EQ(scalar("SELECT Min(Journalzeile) FROM Journal").toInt(), 101);
    EXPECT_EQ(scalar("SELECT Max(Journalzeile) FROM Journal").toInt(), 103);
    EXPECT_EQ(count("Journal", "Journalzeile = 101 AND BuchungsText = 'Zahlung' AND JournalArt = 'Z' AND "
                               "BruttoEUR = -50 AND Konto_Mehrwertsteuer = 3500 AND NettoEUR = 0"),
              1);
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal WHERE Journalzeile = 102").toString(), "KA: Kassa");
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal WHERE Journalzeile = 103").toString(),
              "KA: " + QString(36, QLatin1Char('x')));
    // On the account sheet a payment is negative (-50), while the item below holds the same
    // payment as a positive Zahlungsbetrag.
    EXPECT_EQ(count("KT",
                    "BelegArt = 'Z' AND lfdNr = 0 AND Betrag = -50 AND BetragATS = -688.02 AND RechNr = '' "
                    "AND Journalzeile = 101 AND BK = 'RB'"),
              1);
    // 50 of 120 are paid, so the item must stay open.
    EXPECT_EQ(count("OP", QStringLiteral("ID = %1 AND Zahlungsbetrag = 50 AND ZahlungATS = 688.02 AND "
                                         "AusgleichsKZ = False")
                              .arg(invoice)),
              1);
    EXPECT_EQ(count("Buchungsstapel"), 0);
    EXPECT_EQ(count("BuchungsOP"), 0);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 8);
    // A credit item has no amount of its own: Betrag is 0 and the 20.00 received stand in
    // Zahlungsbetrag.
    EXPECT_EQ(count("OP", "BelegArt = 'Z' AND Betrag = 0 AND Zahlungsbetrag = 20 AND ZahlungATS = 275.21"),
              2);
    expectConsistent();
}

// Posting works in two parts: lines go to the journal, working rows go back to OP. Without lines
// the second part must still happen, but neither the page nor the line counter may move.
TEST_F(Batch, EmptyBatchTakesNoPageButCarriesTheWorkingCopy) {
    const qint64 invoice = addItem(anna, "RR", eur(8000), kDay.addDays(-10));
    addSheetLine(anna, "RR", eur(8000), kDay.addDays(-10));
    clsBuchungen batch;
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP working;
    working.ChangeOP(workingRowOf(invoice), eur(8000), kDay);
    working.AddOP(
        {.KundenNr = anna, .BelegDatum = kDay, .BelegNr = 9, .BelegArt = "Z", .Zahlung = eur(1500)});
    // The lines of these changes were posted before.
    addSheetLine(anna, "Z", eur(-8000), kDay);
    // An empty batch writes no sheet lines, so both are added by hand; otherwise the closing
    // consistency check would find payments on the items that the sheet lacks.
    addSheetLine(anna, "Z", eur(-1500), kDay);

    ASSERT_TRUE(batch.BuchungenAufloesen());
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_EQ(journalLineCounter(), 100);
    EXPECT_EQ(
        count("OP",
              QStringLiteral("ID = %1 AND AusgleichsKZ = True AND ZahlDatum = #12/01/2026#").arg(invoice)),
        1);
    // #12/30/1899# is the zero date of the database, here meaning that no discount date was set.
    EXPECT_EQ(
        count("OP",
              "BelegArt = 'Z' AND Betrag = 0 AND Zahlungsbetrag = 15 AND FaelligDatumSkto = #12/30/1899#"),
        1);
    EXPECT_EQ(count("BuchungsOP"), 0);
    expectConsistent();
}

// Posting is all or nothing. Two good lines come before the bad one, so anything written for them
// has to be undone, along with the page and the line numbers they took.
TEST_F(Batch, AFailingLineLeavesLedgerBatchAndCountersAsTheyWere) {
    const qint64 invoice = addItem(anna, "RR", eur(8000), kDay.addDays(-10));
    addSheetLine(anna, "RR", eur(8000), kDay.addDays(-10));
    clsBuchungen batch;
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP working;
    const qint64 row = workingRowOf(invoice);
    // The row takes the whole 60.00 that the three lines book in parts: 10 + 20 + 30.
    working.ChangeOP(row, eur(6000), kDay);
    batch.AddBuchung(line(4, eur(1000), "Z", anna, row));
    batch.AddBuchung(line(4, eur(2000), "Z", anna, row));
    batch.AddBuchung(line(4, eur(3000), "RR", anna, row)); // a code the batch may not post
    // Answers the message that the failed posting shows; it has to be queued before the call.
    interaction().answerMessage(MsgResult::OK);

    EXPECT_FALSE(batch.BuchungenAufloesen());
    EXPECT_EQ(count("Journal"), 0);
    EXPECT_EQ(count("KT"), 1);
    EXPECT_EQ(count("OP", "Zahlungsbetrag <> 0"), 0);
    EXPECT_EQ(count("Buchungsstapel"), 3);
    // The working row keeps its mark as booked, so the batch can be posted again without entering
    // anything anew.
    EXPECT_EQ(count("BuchungsOP", "Bebucht = True"), 1);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_EQ(journalLineCounter(), 100);

    // Mended, the same batch posts from line 101 under page 8.
    exec("UPDATE Buchungsstapel SET Journalart = 'Z' WHERE Journalart = 'RR'");
    ASSERT_TRUE(batch.BuchungenAufloesen());
    EXPECT_EQ(scalar("SELECT Min(Journalzeile) FROM Journal WHERE JournalNummer = 8").toInt(), 101);
    expectConsistent();
}

// The working copy can be older than the ledger. If OP no longer matches what was copied, posting
// must stop, or it would overwrite a change made in the meantime.
TEST_F(Batch, RefusesToPostOverAnItemChangedSinceTheCopy) {
    struct Case {
        const char* what;
        const char* change;
    };
    const Case cases[] = {
        {"paid by the direct debit", "UPDATE OP SET Zahlungsbetrag = 20, ZahlungATS = 275.21"},
        {"billed again", "UPDATE OP SET Betrag = 90, BetragATS = 1238.43"},
        {"cancelled", "UPDATE OP SET Zahlungsbetrag = Betrag, ZahlungATS = BetragATS, AusgleichsKZ = True"},
        {"deleted", "DELETE FROM OP"},
    };
    for (const Case& c : cases) {
        // BuchungsOP is not cleared here, although the last case left a row in it. With the batch
        // empty, OPStapelAufbauen builds it anew, which the count of 1 at the end depends on.
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        exec("DELETE FROM Buchungsstapel");
        const qint64 invoice =
            addItem(anna, "RR", both(8000, 110082), kDay.addDays(-10), {{"BelegNr", 5001}});
        addSheetLine(anna, "RR", both(8000, 110082), kDay.addDays(-10));
        clsBuchungen batch;
        ASSERT_TRUE(batch.OPStapelAufbauen());
        clsBuchungsOP working;
        const qint64 row = workingRowOf(invoice);
        working.ChangeOP(row, both(3000, 41281), kDay);
        batch.AddBuchung(line(4, both(3000, 41281), "Z", anna, row));
        // Changes OP directly, behind the working copy, after the line has been booked.
        exec(c.change);
        interaction().clear();
        interaction().answerMessage(MsgResult::OK);

        EXPECT_FALSE(batch.BuchungenAufloesen()) << c.what;
        ASSERT_EQ(interaction().requests().size(), 1) << c.what;
        // The message has to name the document number so that the user can find the item
        // concerned.
        EXPECT_TRUE(interaction().requests().first().text.contains("5001")) << c.what;
        EXPECT_EQ(count("Journal"), 0) << c.what;
        EXPECT_EQ(count("Buchungsstapel"), 1) << c.what;
        EXPECT_EQ(count("BuchungsOP"), 1) << c.what;
    }
}

// While lines wait, the working copy may only be topped up. Rebuilding it would lose the credit
// row, which has no counterpart in OP yet and therefore a null ID.
TEST_F(Batch, WorkingCopyTakesNewItemsBesideRowsCreatedInTheWindow) {
    addItem(anna, "RR", eur(8000), kDay.addDays(-10));
    clsBuchungen batch;
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP working;
    const qint64 credit =
        working.AddOP({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = "Z", .Zahlung = eur(500)});
    batch.AddBuchung(line(4, eur(500), "Z", anna, credit));
    ASSERT_EQ(count("BuchungsOP", "ID Is Null"), 1);

    const qint64 later = addItem(bert, "RR", eur(4000), kDay);
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    // Three rows: Anna's invoice, her new credit and Bert's later invoice.
    EXPECT_EQ(count("BuchungsOP"), 3);
    EXPECT_EQ(count("BuchungsOP", QStringLiteral("ID = %1 AND OPZahlungsbetrag = 0").arg(later)), 1);
    // Topping up again copies nothing twice.
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    EXPECT_EQ(count("BuchungsOP"), 3);
}

// With no line waiting, nothing depends on the old rows, so they are replaced and take the current
// payment from OP.
TEST_F(Batch, EmptyBatchRebuildsTheWorkingCopyFromTheItems) {
    const qint64 invoice = addItem(anna, "RR", eur(8000), kDay.addDays(-10));
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    // A payment booked meanwhile elsewhere; the stale copy had none.
    exec("UPDATE OP SET Zahlungsbetrag = 20");
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    EXPECT_EQ(count("BuchungsOP"), 1);
    EXPECT_EQ(count("BuchungsOP",
                    QStringLiteral("ID = %1 AND Zahlungsbetrag = 20 AND OPZahlungsbetrag = 20").arg(invoice)),
              1);
}

// Two of the three lines share working row 11, so deleting by row must take both and leave the
// line of row 12.
TEST_F(Batch, GridMarkingFindsAndDeletesTheLinesOfOneWorkingRow) {
    clsBuchungen setup;
    setup.AddBuchung(line(4, eur(1000), "Z", anna, 11));
    setup.AddBuchung(line(1, eur(300), "M", anna, 12));
    setup.AddBuchung(line(4, eur(2500), "Z", anna, 11));

    clsBuchungen batch;
    QTableView grid;
    batch.Container(&grid);
    batch.FillContainer();
    ASSERT_EQ(batch.Model()->rowCount(), 3);
    // Without a selection the result is 0, which stands for no row.
    EXPECT_EQ(batch.GetOPID(), 0);
    // Newest line first: row 0 is the 25.00 payment.
    grid.selectionModel()->select(batch.Model()->index(0, 1),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(batch.GetOPID(), 11);
    EXPECT_EQ(batch.CountOPID(11), 2);
    EXPECT_EQ(batch.CountOPID(12), 1);
    batch.LoescheAlleOPID(11);
    // The deleted amount is reported as positive, 10.00 + 25.00 = 35.00, although payment lines
    // are stored as negative.
    EXPECT_EQ(batch.GeloeschterBetrag(), Cents::fromCents(3500));
    EXPECT_EQ(count("Buchungsstapel"), 1);
}

} // namespace
