// Booking one entry against a customer's open items: the allocation, the
// remainder and its inquiry, charges and credit items, and the refusals.
#include "accounts/BookingEntry.h"

#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/db/Connection.h"

namespace {

// Tests how BookingEntry turns one typed amount into batch lines and changes to the working copy.
// A test adds items first, then calls open(), which copies them and makes Anna current, marks rows
// in the model and calls Book or CreditItem on a fresh entry(). The inquiry about a remainder is
// replaced by a callback that records the question and gives a fixed answer. lines() reads back
// what was stored, and postAndCheck() posts it to show that the result also fits the ledger.
class Entry : public AccountsFixture {
protected:
    // An amount in euro and schillings at the firm's factor.
    static LedgerAmount inBoth(qint64 euroCents) {
        // The schilling amount is derived from the euro amount: 80.00 euro times 13.7603 gives
        // 1,100.82 schillings.
        return {Cents::fromCents(euroCents), Cents::fromCents(euroCents).times(13.7603)};
    }

    // Anna's two invoices, each with its account-sheet line.
    void addInvoices(const char* firstCode = "RR", qint64 firstCents = 8000) {
        // Document numbers 501 and 502 identify the two invoices in the expected lines. The older
        // one is paid first, so the dates decide the order of the allocation.
        older = addItem(anna, firstCode, inBoth(firstCents), kDay.addDays(-20), {{"BelegNr", 501}});
        addSheetLine(anna, firstCode, inBoth(firstCents), kDay.addDays(-20));
        younger = addItem(anna, "RR", inBoth(5000), kDay.addDays(-10), {{"BelegNr", 502}});
        addSheetLine(anna, "RR", inBoth(5000), kDay.addDays(-10));
    }

    // The batch and the working copy on one database object, Anna current.
    void open() {
        shared = std::make_unique<clsDatabase>();
        // Batch and working copy are built on the same database object, and the copy must be
        // filled before a customer is chosen in it.
        batch = std::make_unique<clsBuchungen>(*shared);
        ASSERT_TRUE(batch->OPStapelAufbauen());
        working = std::make_unique<clsBuchungsOP>(*shared);
        working->KundeID(anna);
    }

    // The answer is the number of the choice in the inquiry; no value means that the inquiry was
    // closed without one. Account 4800 is the one that dunning fees show in the expected lines.
    BookingEntry entry(std::optional<int> answer = std::nullopt) {
        return BookingEntry(*batch, *working,
                            {.Waehrung = 1, .EuroFaktor = 13.7603, .KontoMahnung = 4800, .KontoMwSt = 3500},
                            [this, answer](Cents remainder, int waehrung) {
                                // Recording each question lets a test prove that none was asked as
                                // well as which remainder was shown.
                                asked.append(remainder);
                                EXPECT_EQ(waehrung, 1);
                                return answer;
                            });
    }

    // The two pairs of accounts differ so that the expected lines reveal which pair was taken:
    // 2000/4000 for ordinary items, 2100/4100 for those with code RA. NettoTage 14 sets the due
    // date of new items.
    EntryValues values(int type, qint64 cents) const {
        return {.KundenNr = anna,
                .BookingType = type,
                .BuchungsDatum = kDay,
                .BelegDatum = kDay,
                .BelegNr = 77,
                .BuchungsText = QStringLiteral("Anna"),
                .KundenFeld = QStringLiteral("1000"),
                .BankNr = 1,
                .BK = QStringLiteral("RB"),
                .Betrag = Cents::fromCents(cents),
                .KontoForderungen = 2000,
                .KontoErloese = 4000,
                .KontoForderungenArtikel = 2100,
                .KontoErloeseArtikel = 4100,
                .NettoTage = 14};
    }

    // The batch lines in order: code, euro amount, document paid, accounts.
    QStringList lines() {
        QStringList out;
        // Sorted by ID, the rows come in the order they were booked. A line that pays no document
        // has an empty RechNr, which leaves two spaces in the text, as in "N/N -30.00  2000/4000".
        RecordsetPtr rows =
            db->GetConnection().Execute("SELECT BelegArt, Journalart, BruttoEUR, RechNr, Konto_Forderungen, "
                                        "Konto_Erloese FROM Buchungsstapel "
                                        "ORDER BY ID");
        for (; !rows->Eof(); rows->MoveNext())
            out.append(QStringLiteral("%1/%2 %3 %4 %5/%6")
                           .arg(rows->Value(0).toString(), rows->Value(1).toString(),
                                Cents::fromValueOrZero(rows->Value(2)).toPlainText(),
                                rows->Value(3).toString(), rows->Value(4).toString(),
                                rows->Value(5).toString()));
        return out;
    }

    void postAndCheck() {
        // Posts through a new batch object, so only what was stored in the tables counts. Success
        // also empties the batch, which lets a loop start its next case.
        ASSERT_TRUE(clsBuchungen().BuchungenAufloesen());
        expectConsistent();
    }

    qint64 older = 0;
    qint64 younger = 0;
    QList<Cents> asked;
    // Declared before batch and working, so it is destroyed after them.
    std::unique_ptr<clsDatabase> shared;
    std::unique_ptr<clsBuchungen> batch;
    std::unique_ptr<clsBuchungsOP> working;
};

// The amount fills the items in turn. With 100.00 against 80.00 and 50.00, 501 gets 80.00 and 502
// the last 20.00, which leaves 30.00 short. The answer settles that rest: 2 books an allowance, 3
// a cash discount, 4 leaves it open. For money left over, 0 books a dunning fee and 1 a credit
// item.
TEST_F(Entry, AllocatesOverTheMarkedItemsAndResolvesTheRemainder) {
    struct Case {
        const char* what;
        int type;
        qint64 cents;
        std::optional<int> answer;
        std::optional<qint64> remainder; // asked in the inquiry
        QStringList lines;
        const char* settledYounger;
    };
    // With a dunning fee, 150.00 leave 20.00 after both invoices. The fee is charged as +20.00 and
    // paid at once with -20.00, so the two lines cancel each other out.
    const Case cases[] = {
        {"too little, allowance",
         4,
         10000,
         2,
         -3000,
         {"Z/Z -80.00 501 2000/4000", "Z/Z -20.00 502 2000/4000", "N/N -30.00  2000/4000"},
         "True"},
        {"too little, cash discount of a discount booking",
         6,
         10000,
         3,
         -3000,
         {"Z/Z -80.00 501 2000/4000", "Z/Z -20.00 502 2000/4000", "Z/S -30.00  2000/4000"},
         "True"},
        {"too little, left open",
         4,
         10000,
         4,
         -3000,
         {"Z/Z -80.00 501 2000/4000", "Z/Z -20.00 502 2000/4000"},
         "False"},
        {"too much, dunning fee",
         4,
         15000,
         0,
         2000,
         {"Z/Z -80.00 501 2000/4000", "Z/Z -50.00 502 2000/4000", "M/M 20.00  2000/4800",
          "Z/Z -20.00  2000/4800"},
         "True"},
        {"too much, credit item",
         0,
         15000,
         1,
         2000,
         {"Z/BZ -80.00 501 2000/4000", "Z/BZ -50.00 502 2000/4000", "Z/BZ -20.00  2000/4000"},
         "True"},
        {"exactly",
         4,
         13000,
         std::nullopt,
         std::nullopt,
         {"Z/Z -80.00 501 2000/4000", "Z/Z -50.00 502 2000/4000"},
         "True"},
        {"amount 0 takes the marked sum",
         2,
         0,
         std::nullopt,
         std::nullopt,
         {"N/N -80.00 501 2000/4000", "N/N -50.00 502 2000/4000"},
         "True"},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        exec("DELETE FROM Journal");
        asked.clear();
        addInvoices();
        open();
        // The younger item is marked first, yet the lines begin with 501: the order of marking has
        // no influence.
        working->Model().SetMarked(1, true);
        working->Model().SetMarked(0, true);
        const BookingEntry::Result result = entry(c.answer).Book(values(c.type, c.cents));
        EXPECT_EQ(result.outcome, BookingEntry::Outcome::Booked) << c.what;
        // The control total follows the money entered, not the sum of the lines. In the first case
        // the lines add up to -130.00 with the allowance, but the total is -100.00. An entered 0
        // counts as the marked 130.00.
        EXPECT_EQ(result.controlTotal, -Cents::fromCents(c.cents ? c.cents : 13000)) << c.what;
        EXPECT_EQ(lines(), c.lines) << c.what;
        if (c.remainder)
            EXPECT_EQ(asked, QList<Cents>{Cents::fromCents(*c.remainder)}) << c.what;
        else
            EXPECT_TRUE(asked.isEmpty()) << c.what;
        // Has to be read before posting, because posting empties the working copy.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT AusgleichsKZ FROM BuchungsOP WHERE ID = %1").arg(younger)).toBool(),
            QString(c.settledYounger) == "True")
            << c.what;
        postAndCheck();
    }
}

// The credit of 30.00 joins the 100.00 typed, and together they cover exactly the 130.00 of
// invoice 501. Its own line is positive because it uses the credit up. Invoice 502 is marked too,
// but gets no line and raises no inquiry, as the money ends exactly with 501.
TEST_F(Entry, CreditItemFirstPassesItsCreditOnAndArticlesTakeTheirAccounts) {
    // As a credit the item has Betrag 0 and the 30.00 in Zahlungsbetrag; its sheet line carries
    // the same amount as a negative one.
    const qint64 credit = addItem(anna, "Z", eur(0), kDay.addDays(-30),
                                  {{"Zahlungsbetrag", 30.0}, {"ZahlungATS", 412.81}, {"BelegNr", 500}});
    addSheetLine(anna, "Z", -inBoth(3000), kDay.addDays(-30));
    // Code RA marks the invoice whose line must show the article accounts.
    addInvoices("RA", 13000);
    open();
    for (int row = 0; row < 3; ++row)
        working->Model().SetMarked(row, true);
    EXPECT_EQ(entry().Book(values(4, 10000)).outcome, BookingEntry::Outcome::Booked);
    EXPECT_EQ(lines(), (QStringList{"Z/Z 30.00 500 2000/4000", "Z/Z -130.00 501 2100/4100"}));
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT AusgleichsKZ FROM BuchungsOP WHERE ID = %1").arg(credit)).toBool());
    EXPECT_TRUE(asked.isEmpty());
    postAndCheck();
}

TEST_F(Entry, WithoutMarkingAsksBeforeTakingAllItemsFromTheOldest) {
    addInvoices();
    open();
    interaction().answerMessage(MsgResult::No);
    // Declining returns to the entry and stores nothing, so the second attempt can go on with the
    // same working copy.
    EXPECT_EQ(entry().Book(values(4, 10000)).outcome, BookingEntry::Outcome::Returned);
    EXPECT_EQ(count("Buchungsstapel"), 0);

    interaction().answerMessage(MsgResult::Yes);
    // Answer 4 leaves the missing 30.00 on invoice 502 open, so no third line appears.
    EXPECT_EQ(entry(4).Book(values(4, 10000)).outcome, BookingEntry::Outcome::Booked);
    EXPECT_EQ(lines(), (QStringList{"Z/Z -80.00 501 2000/4000", "Z/Z -20.00 502 2000/4000"}));
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_TRUE(
        interaction().requests().at(1).text.startsWith("Sie haben keinen Offenen Posten für diesen Kunden "
                                                       "markiert."));
    postAndCheck();
}

// There is nothing to pay, so after a Yes the whole amount becomes a credit item. Type 0 gives the
// item the code BZ, while the line keeps the letter Z.
TEST_F(Entry, ACustomerWithoutItemsGetsACreditItemAfterAsking) {
    open();
    interaction().answerMessage(MsgResult::Yes);
    const BookingEntry::Result result = entry().Book(values(0, 4000));
    EXPECT_EQ(result.outcome, BookingEntry::Outcome::Booked);
    EXPECT_EQ(result.controlTotal, Cents::fromCents(-4000));
    EXPECT_EQ(lines(), QStringList{"Z/BZ -40.00  2000/4000"});
    // A null ID shows that the row exists only in the working copy until posting. The due date is
    // the booking day plus the 14 days from values().
    EXPECT_EQ(count("BuchungsOP", "ID Is Null AND BelegArt = 'BZ' AND Betrag = 0 AND Zahlungsbetrag = 40 AND "
                                  "ZahlungATS = 550.41 AND FaelligDatumnetto = #12/15/2026# AND "
                                  "FaelligDatumSkto = #12/30/1899#"),
              1);
    postAndCheck();
}

// Types 1 and 3 raise what the customer owes, so lines and control total are positive and no item
// needs to be marked. Only the fee goes to account 4800.
TEST_F(Entry, ChargesBecomeNewItems) {
    open();
    for (int type : {1, 3}) {
        const BookingEntry::Result result = entry().Book(values(type, 1500));
        EXPECT_EQ(result.outcome, BookingEntry::Outcome::Booked);
        EXPECT_EQ(result.controlTotal, Cents::fromCents(1500));
    }
    EXPECT_EQ(lines(), (QStringList{"M/M 15.00  2000/4800", "R/R 15.00  2000/4000"}));
    // The reverse of a credit item: the amount stands in Betrag and nothing is paid yet.
    EXPECT_EQ(count("BuchungsOP", "ID Is Null AND Betrag = 15 AND Zahlungsbetrag = 0 AND Bebucht = True"), 2);
    postAndCheck();
    EXPECT_EQ(count("OP", "BelegArt IN ('M', 'R') AND AusgleichsKZ = False"), 2);
}

// CreditItem does not spread the money over the invoices, even though two are open. It makes one
// new item with code Z, unlike type 0, which gives BZ.
TEST_F(Entry, CreditItemCommandBooksTheAmountAsZ) {
    addInvoices();
    open();
    const BookingEntry::Result result = entry().CreditItem(values(5, 2500));
    EXPECT_EQ(result.outcome, BookingEntry::Outcome::Booked);
    EXPECT_EQ(lines(), QStringList{"Z/Z -25.00  2000/4000"});
    EXPECT_EQ(count("BuchungsOP", "ID Is Null AND BelegArt = 'Z' AND Zahlungsbetrag = 25"), 1);
    postAndCheck();
}

// Through a bank named "ST" payments and cash discounts are booked and
// posted; an allowance, which would read as a cancellation there, is refused
// at entry with the way out, whether typed or chosen for a shortfall.
TEST_F(Entry, ThroughABankNamedSTAnAllowanceIsRefusedAtEntry) {
    addInvoices();
    open();
    working->Model().SetMarked(0, true);
    EntryValues throughST = values(2, 4000);
    throughST.BK = QStringLiteral("ST");
    // Type 2 is itself an allowance and is refused directly. The next attempt is an ordinary
    // payment that becomes one only through answer 2, so the check must also cover the inquiry's
    // result.
    EXPECT_EQ(entry().Book(throughST).outcome, BookingEntry::Outcome::Returned);
    throughST.BookingType = 4;
    EXPECT_EQ(entry(2).Book(throughST).outcome, BookingEntry::Outcome::Returned);
    EXPECT_EQ(count("Buchungsstapel"), 0);
    // The second refusal comes after the amount was allocated, so nothing of that allocation may
    // have reached the working copy.
    EXPECT_EQ(count("BuchungsOP", "Bebucht = True"), 0);
    const QString wayOut = QString::fromUtf8(
        "Ein Nachlass kann nicht über \"ST\" gebucht werden: \"N\" mit dem Kürzel \"ST\" kennzeichnet eine "
        "Stornozeile. Bitte wählen Sie eine andere Bank oder Kennung, oder geben Sie der Bank ein anderes "
        "Kürzel.");
    EXPECT_EQ(interaction().messageTexts(), QStringList(2, wayOut));

    // Same payment, other choice: 40.00 of 80.00 are paid and the missing 40.00 go as a cash
    // discount, code S, which is allowed here.
    EXPECT_EQ(entry(3).Book(throughST).outcome, BookingEntry::Outcome::Booked);
    EXPECT_EQ(lines(), (QStringList{"Z/Z -40.00 501 2000/4000", "Z/S -40.00  2000/4000"}));
    postAndCheck();
    EXPECT_EQ(count("KT", "BK = 'ST' AND BelegArt IN ('Z', 'S')"), 2);
}

TEST_F(Entry, CancelledInquiryAndRefusedEntriesWriteNothing) {
    addInvoices();
    open();
    working->Model().SetMarked(0, true);
    EXPECT_EQ(entry(std::nullopt).Book(values(4, 3000)).outcome, BookingEntry::Outcome::Cancelled);
    EXPECT_EQ(asked, QList<Cents>{Cents::fromCents(-5000)});
    // A choice of the other group does not apply to a shortfall.
    EXPECT_EQ(entry(0).Book(values(4, 3000)).outcome, BookingEntry::Outcome::Cancelled);
    EXPECT_EQ(count("Buchungsstapel"), 0);
    EXPECT_EQ(count("BuchungsOP", "Bebucht = True"), 0);
    // The marking outlives a cancelled booking, so the user can try again at once.
    EXPECT_EQ(working->AnzahlMarkierteOPs(), 1);

    struct Refusal {
        const char* what;
        long customer;
        qint64 cents;
        bool marked;
        bool creditItem;
        const char* message;
    };
    const Refusal refusals[] = {
        {"no customer", 0, 1000, true, false,
         "Sie können nicht buchen, wenn Sie keinen Kunden ausgewählt haben!"},
        {"amount 0 without marking", anna, 0, false, false,
         "Sie können den Betrag '0,00' nur buchen, wenn Sie Offene Posten markiert haben!"},
        {"credit item without customer", 0, 1000, false, true,
         "Sie können nicht buchen, wenn Sie keinen Kunden ausgewählt haben!"},
        {"credit item of 0", anna, 0, false, true,
         "Sie können keinen neuen OP mit dem Betrag '0,00' buchen!"},
    };
    for (const Refusal& r : refusals) {
        interaction().clear();
        interaction().answerMessage(MsgResult::OK);
        // Set for each case, since the marking from the case before would otherwise remain.
        working->Model().SetMarked(0, r.marked);
        EntryValues v = values(4, r.cents);
        v.KundenNr = r.customer;
        BookingEntry booking = entry();
        const BookingEntry::Result result = r.creditItem ? booking.CreditItem(v) : booking.Book(v);
        EXPECT_EQ(result.outcome, BookingEntry::Outcome::Returned) << r.what;
        ASSERT_EQ(interaction().requests().size(), 1) << r.what;
        EXPECT_EQ(interaction().requests().first().text, QString::fromUtf8(r.message)) << r.what;
        // The mask keeps only the icon part of the message style, so the check does not depend on
        // the buttons.
        EXPECT_EQ(interaction().requests().first().style & 0x70, MsgStyle::Critical) << r.what;
    }
    EXPECT_EQ(count("Buchungsstapel"), 0);
}

} // namespace
