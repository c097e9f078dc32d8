// The collection of customer bookings: keys, grid, the rebuild of the
// working copy and the hand-over to the booking batch.
#include "accounts/clsBuchungen.h"
#include "accounts/clsKundenbuchungen.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/db/clsDatabase.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>
#include <QTableView>

namespace {

class CustomerBookings : public AccountsFixture {
protected:
    // Both amounts are filled whatever the currency: the ATS amount is the EUR amount times
    // 13.7603. The flag euro only says in which of them the document was made out, and so which
    // one the grid shows.
    clsKundenbuchung payment(const char* key, qint64 euroCents, bool euro = true) const {
        return {.Key = key,
                .KundenNr = anna,
                .KundenKNR = "1000",
                .KundenName = "Anna",
                .BankNr = 1,
                .BetragEUR = Cents::fromCents(euroCents),
                .BetragATS = Cents::fromCents(euroCents).times(13.7603),
                .BelegNr = 12,
                .BelegEUR = euro,
                .Belegart = "Z",
                .Belegdatum = kDay,
                .BankKurz = "RB"};
    }
};

TEST_F(CustomerBookings, KeepsItemsByKeyAndShowsThemInTheirCurrency) {
    clsKundenbuchungen bookings;
    // The key passed to Add need not be spelled like the item's own Key. The item is found under
    // "A" but keeps "a" in its field.
    ASSERT_NE(bookings.Add(payment("a", 1000), "A"), nullptr);
    EXPECT_EQ(bookings.Add(payment("b", 2000), "a"), nullptr); // keys ignore case
    ASSERT_NE(bookings.Add(payment("c", 3000, false)), nullptr);
    // The refused second item leaves no trace, so "c", added without a key, is the second item.
    // Positions count from 1, and one past the end gives null, as an unknown key does.
    EXPECT_EQ(bookings.Count(), 2);
    EXPECT_EQ(bookings.Item("A")->Key, "a");
    EXPECT_EQ(bookings.Item(2)->Key, "c");
    EXPECT_EQ(bookings.Item(3), nullptr);
    EXPECT_EQ(bookings.Item("x"), nullptr);

    QTableView grid;
    bookings.Container(&grid);
    bookings.FillContainer();
    QAbstractItemModel* model = grid.model();
    ASSERT_EQ(model->rowCount(), 2);
    // Column 0 is hidden but counts among the nine, which is why amount and currency are at 7 and
    // 8.
    EXPECT_EQ(model->columnCount(), 9);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), QString::fromUtf8("Währung"));
    EXPECT_EQ(model->index(0, 7).data().toString(), "10,00");
    EXPECT_EQ(model->index(0, 8).data().toString(), "EUR");
    // The item was made out in ATS: 30.00 EUR times 13.7603 is 412.809, shown rounded as 412,81.
    EXPECT_EQ(model->index(1, 7).data().toString(), "412,81");
    EXPECT_EQ(model->index(1, 8).data().toString(), "ATS");
    bookings.Remove("a");
    EXPECT_EQ(bookings.Count(), 1);
}

TEST_F(CustomerBookings, RebuildsTheWorkingCopyOnlyWithoutPendingBatch) {
    addItem(anna, "RR", eur(8000), kDay);
    // A row put in by hand marks the old working copy. The refused rebuild must leave it alone,
    // and the successful one must replace it by the open invoice.
    exec("INSERT INTO BuchungsOP (KundenNr, BelegArt, Betrag, Zahlungsbetrag, AusgleichsKZ) VALUES (1, 'Z', "
         "0, 5, False)");
    clsBuchungen().AddBuchung(line(4, eur(500), "Z", anna));
    // While the refusal is read, another workstation saves at once.
    interaction().answerMessageWith([this](const QString&) {
        QProcess other;
        SecondProcess::start(other, "RUVOL_SAVING_WORKSTATION", db->FileName(),
                             "QuestionsWhileOthersSave.SecondWorkstationSaves");
        // The other process has to finish its save while the message is still open, so the refusal
        // may not keep the database locked while it waits for the answer.
        EXPECT_TRUE(SecondProcess::passed(other));
        return int(MsgResult::OK);
    });
    clsKundenbuchungen bookings;
    EXPECT_FALSE(bookings.FillTempDatabase());
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests().first().text.startsWith("Es ist ein Buchungsstapel vorhanden."));
    EXPECT_EQ(count("BuchungsOP"), 1);

    exec("DELETE FROM Buchungsstapel");
    EXPECT_TRUE(bookings.FillTempDatabase());
    // One row was there before the rebuild too, so the count alone proves nothing; the next check
    // tells the new row from the old by its kind.
    EXPECT_EQ(count("BuchungsOP"), 1);
    EXPECT_EQ(count("BuchungsOP", "BelegArt = 'RR' AND OPZahlungsbetrag = 0"), 1);
}

TEST_F(CustomerBookings, HandsEveryBookingToTheBatchOrNone) {
    const qint64 invoice = addItem(anna, "RR", eur(8000), kDay, {{"BelegNr", 901}});
    // The working copy has to be built before the hand-over, because the batch row names the
    // invoice by its row there and not by the id given as OPID.
    ASSERT_TRUE(clsBuchungen().OPStapelAufbauen());
    clsKundenbuchungen bookings;
    clsKundenbuchung paid = payment("a", 1000);
    paid.OPID = invoice;
    bookings.Add(paid);
    bookings.Add(payment("b", 2000));
    clsBuchungen batch;
    EXPECT_TRUE(bookings.WriteToDatabase(batch, kDay.addDays(1)));
    // The payment of 10.00 enters the batch as a negative gross amount, with the number 901 of the
    // invoice it settles and not its own document number 12. The date is the one handed over, a
    // day after the document's own; date literals in the SQL put the month first.
    EXPECT_EQ(count("Buchungsstapel",
                    "BelegArt = 'Z' AND Journalart = 'Z' AND BruttoEUR = -10 AND RechNr = '901' "
                    "AND BuchungsDatum = #12/02/2026#"),
              1);
    EXPECT_EQ(count("Buchungsstapel", QStringLiteral("StapelOPIDs = '%1'").arg(workingRowOf(invoice))), 1);

    // The collection still holds "a" and "b" when this third booking is refused for its kind. The
    // batch keeping its two rows shows that the failed hand-over did not enter the first two a
    // second time.
    clsKundenbuchung unknown = payment("c", 100);
    unknown.Belegart = "RR";
    bookings.Add(unknown);
    interaction().answerMessage(MsgResult::OK);
    EXPECT_FALSE(bookings.WriteToDatabase(batch, kDay));
    EXPECT_EQ(count("Buchungsstapel"), 2);
}

} // namespace
