// The letters of one customer: the single-customer dunning and the payment
// reminder against the dunning run, their cases, and the windows that make a
// letter and print exactly that letter.
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailActions.h"
#include "dunning/Install.h"
#include "dunning/LetterOutput.h"
#include "dunning/ReminderLetters.h"
#include "dunning/SingleCustomerDunning.h"
#include "dunning/frmMahnungDirekt.h"
#include "dunning/frmZahlungserinnerung.h"
#include "dunning/tests/DunningFixture.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using SingleCustomerDunning::Kind;

// The three ways to make a letter, as make() tells them apart: the run over a range of customer
// numbers, and the two single-customer kinds.
enum class Variant { Run, Direct, Reminder };

// Brings the three ways under one call, make(), and reads the result back from the tables with
// small queries. Tests that print replace the printer by recordPrints() and look at prints
// afterwards.
class SingleCustomerTest : public DunningFixture {
protected:
    // The printer is set for the whole program, and the one from recordPrints() holds this object.
    // It has to be taken out before the object dies, or a later print would call into freed
    // memory.
    ~SingleCustomerTest() override { LetterOutput::SetPrinter({}); }

    // A letter of the customer for one of the three ways to make one.
    int make(Variant variant, long customer, const QString& knrFrom, const QString& knrTo, JournalPage& page,
             bool raise = true, bool stamp = true) {
        // The run finds its customers by the number range and takes its rules from request();
        // customer, raise and stamp have no effect here.
        if (variant == Variant::Run) {
            DunningRun::Request r = request();
            r.rules.customers = DunningRun::KundennummerBedingung(knrFrom, knrTo);
            DunningRun run(*db, page);
            return run.MahnlaufDurchfuehren(r);
        }
        // The single-customer kinds go by the ID and ignore the number range, so their tests pass
        // empty strings for it. As with the run, the result is the number of letters written.
        return SingleCustomerDunning::Create(*db, page,
                                             {.kind = variant == Variant::Reminder ? Kind::Reminder : Kind::Dunning,
                                              .KundeID = customer,
                                              .BankID = 3,
                                              .DatumBis = kToday,
                                              .raiseLevels = raise,
                                              .stampLastDunning = stamp})
            .letters;
    }
    // Counts the lines over all letters of the customer, so it equals the lines of one letter only
    // while the customer has just one.
    qint64 lines(long customer) {
        return count("MahnungDetail",
                     "MahnungID IN (SELECT ID FROM Mahnung WHERE KundenID = " + QString::number(customer) + ")");
    }
    // Fee items are the open items with document type M. KundenNr is compared with the customer's
    // ID, not with the customer number given to dunnable().
    qint64 feeItems(long customer) { return count("OP", "BelegArt = 'M' AND KundenNr = " + QString::number(customer)); }
    // Amounts are compared as whole cents, which keeps floating-point differences out of the
    // checks.
    qint64 cents(const QVariant& amount) { return Cents::fromValueOrZero(amount).cents(); }
    // The date starts out Null, so any value means that a letter has noted its date.
    bool stamped(long customer) {
        return !scalar("SELECT DatumLetzteMahnung FROM DS WHERE ID = " + QString::number(customer)).isNull();
    }
    // Writes just the head of a letter, dated today and without lines, to stand for one that was
    // made earlier and not printed. Returns its ID.
    qint64 unprintedLetter(long customer, int level) {
        return addRow("Mahnung", "ID",
                      {{"KundenID", qint64(customer)},
                       {"ErstellungsDatum", kToday},
                       {"BankID", 3},
                       {"Mahnstufe", level},
                       {"BetragEUR", 10.0},
                       {"Ausgegeben", false},
                       {"Bankbeleg", false}})
            .toLongLong();
    }

    // One call of the printer: the form it was given and the IDs of the letters its query
    // selected, in the order of the rows.
    struct Printed {
        QString project;
        QList<qint64> letters;
    };
    // Records the prints; each reads its rows as the engine would.
    void recordPrints(bool toPreview) {
        // Runs the query of the request itself, so a print that selects too many letters shows up
        // in the list. toPreview is handed back as part of the outcome, which lets a test act as
        // if the letter had gone to the preview.
        LetterOutput::SetPrinter([this, toPreview](clsLLDesign&, PrintRequest& request, LetterOutput::Call,
                                                   bool, const LetterOutput::RowOpener& open) {
            Printed print{request.project, {}};
            for (RecordsetPtr rows = open(request.sql); !rows->Eof(); rows->MoveNext())
                print.letters << rows->Value(QStringLiteral("Mahnung.ID")).toLongLong();
            prints.append(print);
            return LetterOutput::PrintOutcome{0, toPreview};
        });
    }
    QList<Printed> prints;
};

// The run, the single-customer dunning and the payment reminder share one
// engine; they differ in the customers taken, collection items, the raise,
// the date stamp, fee and booking, and the petty limit. A letter that is
// dropped leaves no raised level behind in any of them.
TEST_F(SingleCustomerTest, TheThreeWaysDifferOnlyWhereTheirRulesSay) {
    // A is the customer asked for, B a second one that also owes. The fields ending in OfA and
    // levelAfter describe A after the letter, with levelAfter read from the normal item, not from
    // the one at collection.
    struct Case {
        Variant variant;
        bool petty; // a petty limit above every letter
        int letters;
        qint64 linesOfA;
        int levelAfter;
        bool stampedA;
        qint64 feeItemsOfA;
        int letterLevel;
        qint64 feeEur;
    };
    const Case cases[] = {
        {Variant::Run, false, 2, 1, 1, true, 1, 1, 500},
        {Variant::Direct, false, 1, 1, 1, true, 1, 1, 500},
        {Variant::Reminder, false, 1, 2, 0, false, 0, 0, 0},
        {Variant::Run, true, 0, 0, 0, false, 0, 0, 0},
        {Variant::Direct, true, 0, 0, 0, false, 0, 0, 0},
        {Variant::Reminder, true, 1, 2, 0, false, 0, 0, 0},
    };
    const QDate lastMonth = kToday.addMonths(-1);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        // Written for both values, as the firm's settings outlast a case: without the 0.0 a limit
        // would carry over into the next one.
        setFirm({{"BagatellMahnung", c.petty ? 1000.0 : 0.0}});
        // Fresh numbers for each case, 6000 and 6001 for the first, 6010 and 6011 for the last.
        // Earlier customers stay in the database, and the run is given exactly this pair as its
        // range.
        const QString knrA = QString::number(6000 + 2 * n), knrB = QString::number(6001 + 2 * n);
        ++n;
        const long a = dunnable(knrA, "Anna");
        const long b = dunnable(knrB, "Bert");
        const qint64 item = claim(a, 5000, lastMonth, lastMonth);
        // At collection: listed by the reminder, which makes 2 lines and 70,00 EUR, and left out
        // by the two dunnings, which make 1 line and 50,00 EUR.
        const qint64 atCollection = claim(a, 2000, lastMonth, lastMonth, {{"Inkasso", true}});
        claim(b, 3000, lastMonth, lastMonth);
        JournalPage window;
        // With the limit at 1000,00 EUR the run and the direct dunning write nothing, while the
        // reminder still comes out: the limit does not apply to it.
        EXPECT_EQ(make(c.variant, a, knrA, knrB, window), c.letters);
        EXPECT_EQ(lines(a), c.linesOfA);
        EXPECT_EQ(itemValue(item, "Mahnstufe").toInt(), c.levelAfter);
        // Stays at level 0 in every case, even where the normal item of the same customer is
        // raised.
        EXPECT_EQ(itemValue(atCollection, "Mahnstufe").toInt(), 0);
        EXPECT_EQ(stamped(a), c.stampedA);
        EXPECT_EQ(feeItems(a), c.feeItemsOfA);
        // Without lines there is no letter whose values could be read.
        if (c.linesOfA > 0) {
            EXPECT_EQ(letterValue(a, "Mahnstufe").toInt(), c.letterLevel);
            EXPECT_EQ(cents(letterValue(a, "MahnspesenEUR")), c.feeEur);
            EXPECT_EQ(cents(letterValue(a, "BetragEUR")), c.linesOfA == 2 ? 7000 : 5000);
        }
        // The run writes one letter each for A and B, so B's share is 2 / 2 = 1, or 0 / 2 = 0
        // under the petty limit. The other two ways must not touch B.
        EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(b)), c.variant == Variant::Run ? c.letters / 2 : 0);
    }
    // Checked once at the end, over the bookings of all six cases together.
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

TEST_F(SingleCustomerTest, SingleCustomerDunningCases) {
    // The amounts are variants so that a case can store Null, which is not the same as 0 for the
    // claim: an item without a claim amount is not raised.
    struct Item {
        QVariant betrag; // EUR; Null: none
        QVariant zahlung;
        int level;
    };
    // The expected values come after the input. levelsAfter follows the order of items; from
    // letterLevel to openEur the values are read only when a letter is expected.
    struct Case {
        const char* name;
        QVariantMap firm;
        bool raise;
        QList<Item> items;
        int letters;
        QList<int> levelsAfter;
        int letterLevel;
        qint64 feeEur, interestEur, openEur;
        qint64 feeItems;
        bool pageDrawn;
    };
    // No item here gets near level 100, so the letters bear no interest and the case can look at
    // the other amounts alone.
    const QVariantMap noInterest{{"VerzugsZinsenAbMahnstufe", 100}};
    // The two cases with interest come to 0.75 percent: 80,00 gives 0,60, and 50,00 gives 0,375,
    // rounded to 0,38. In the last case 50,00 plus the fee of 5,00 is exactly the limit of 55,00,
    // and no letter is written: a total has to exceed the limit.
    const Case cases[] = {
        // Level 0 and the first fee; interest by the item's own level 2.
        {"not raised", {{"VerzugsZinsenAbMahnstufe", 2}}, false, {{50.0, 0.0, 2}}, 1, {2}, 0, 500, 38, 5000, 1, true},
        {"payment Null raised", noInterest, true, {{30.0, QVariant(), 0}}, 1, {1}, 1, 500, 0, 3000, 1, true},
        {"claim Null never raised", noInterest, true, {{QVariant(), 0.0, 0}, {40.0, 0.0, 0}}, 1, {0, 1}, 1, 500, 0,
         4000, 1, true},
        // A credit lowers the total, bears no interest and is not raised.
        {"credit listed", {}, true, {{80.0, 0.0, 0}, {-20.0, 0.0, 0}}, 1, {1, 0}, 1, 500, 60, 6000, 1, true},
        {"fees not booked", {{"Code_Mahnspesen", 2}, {"VerzugsZinsenAbMahnstufe", 100}}, true, {{50.0, 0.0, 0}}, 1,
         {1}, 1, 500, 0, 5000, 0, false},
        {"fee and interest 0 book nothing", {{"Mahnspesen1", 0.0}, {"VerzugsZinsenAbMahnstufe", 100}}, true,
         {{50.0, 0.0, 0}}, 1, {1}, 1, 0, 0, 5000, 0, false},
        {"total equal to the petty limit", {{"BagatellMahnung", 55.0}, {"VerzugsZinsenAbMahnstufe", 100}}, true,
         {{50.0, 0.0, 0}}, 0, {0}, 0, 0, 0, 0, 0, false},
    };
    // The settings that the cases change, at their normal values.
    const QVariantMap defaults{{"Mahnspesen1", 5.0},
                               {"BagatellMahnung", 0.0},
                               {"Code_Mahnspesen", 1},
                               {"VerzugsZinsenAbMahnstufe", 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults first, then the case's own values on top. This order undoes what the case
        // before has set; the credit case, with no settings of its own, relies on it.
        setFirm(defaults);
        setFirm(c.firm);
        const long customer = dunnable(QString::number(7000 + ++n), "Kunde");
        QList<qint64> items;
        // The 100 cents passed to claim() are a filler: the Betrag among the extra fields takes
        // their place. The IDs are collected in the order of the items, for the comparison of the
        // levels below.
        for (const Item& item : c.items)
            items << claim(customer, 100, kToday.addDays(-40), kToday.addDays(-20),
                           {{"Betrag", item.betrag}, {"Zahlungsbetrag", item.zahlung}, {"Mahnstufe", item.level}});
        JournalPage window;
        EXPECT_EQ(make(Variant::Direct, customer, {}, {}, window, c.raise), c.letters);
        QList<int> levels;
        for (qint64 item : items)
            levels << itemValue(item, "Mahnstufe").toInt();
        EXPECT_EQ(levels, c.levelsAfter);
        // At most one fee item per letter, and none when the firm does not book fees or when there
        // is nothing to book.
        EXPECT_EQ(feeItems(customer), c.feeItems);
        // A journal page is drawn only when something is booked on it, so a letter with no booking
        // uses up no page number.
        EXPECT_EQ(window.Kept().has_value(), c.pageDrawn);
        // The date is noted exactly when a letter was written; the case at the petty limit leaves
        // it Null.
        EXPECT_EQ(stamped(customer), c.letters == 1);
        if (c.letters == 0)
            continue;
        EXPECT_EQ(letterValue(customer, "Mahnstufe").toInt(), c.letterLevel);
        EXPECT_EQ(cents(letterValue(customer, "MahnspesenEUR")), c.feeEur);
        EXPECT_EQ(cents(letterValue(customer, "VerzugszinsenEUR")), c.interestEur);
        EXPECT_EQ(cents(letterValue(customer, "BetragEUR")), c.openEur);
        // Every item is listed, also the credit and the one whose claim is Null. The latter adds
        // nothing to the total: Null and 40,00 make 40,00.
        EXPECT_EQ(lines(customer), items.size());
    }
}

// A second letter the same day finds the items again only when the first
// did not note the date of last dunning, or the interval is 0 or less.
TEST_F(SingleCustomerTest, ASecondDunningTheSameDayDependsOnStampAndInterval) {
    // stamp says whether the first letter notes its date, interval is the firm's number of days,
    // second the number of letters from the second attempt. Noting the date blocks the second
    // letter only together with the 14 days.
    const struct {
        bool stamp;
        int interval;
        int second;
    } cases[] = {{true, 14, 0}, {false, 14, 1}, {true, 0, 1}, {true, -1, 1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        setFirm({{"Mahnintervall", c.interval}});
        const long customer = dunnable(QString::number(7100 + ++n), "Kunde");
        claim(customer, 5000, kToday.addMonths(-1), kToday.addMonths(-1));
        JournalPage window;
        // The first attempt must succeed in every case, or a 0 from the second would say nothing
        // about the interval.
        EXPECT_EQ(make(Variant::Direct, customer, {}, {}, window, true, c.stamp), 1);
        EXPECT_EQ(make(Variant::Direct, customer, {}, {}, window, true, c.stamp), c.second);
    }
}

// A reminder is written only when something is owed; it lists collection
// items, stays at level 0 (the first level box of the letter window takes
// it) and notes no date, so several may follow on one day.
TEST_F(SingleCustomerTest, PaymentReminderCases) {
    // The items are given as the extra fields for claim(), so a field that is not named keeps the
    // value claim() gives it.
    struct Case {
        const char* name;
        QList<QVariantMap> items; // Betrag EUR, Zahlungsbetrag, Inkasso
        int letters;
        qint64 openEur;
        qint64 lines;
    };
    const Case cases[] = {
        {"credits only", {{{"Betrag", -30.0}}}, 0, 0, 0},
        {"paid in full, not cleared", {{{"Betrag", 30.0}, {"Zahlungsbetrag", 30.0}}}, 0, 0, 0},
        {"collection items listed", {{{"Betrag", 30.0}}, {{"Betrag", 20.0}, {"Inkasso", true}}}, 1, 5000, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long customer = dunnable(QString::number(7200 + ++n), "Kunde");
        for (const QVariantMap& item : c.items)
            claim(customer, 100, kToday.addMonths(-1), kToday.addMonths(-1), item);
        JournalPage window;
        EXPECT_EQ(make(Variant::Reminder, customer, {}, {}, window), c.letters);
        EXPECT_EQ(lines(customer), c.lines);
        if (c.letters == 0) {
            // A reminder that is not due leaves no head behind either, not just no lines.
            EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(customer)), 0);
            continue;
        }
        // Read before the second reminder is made, while the customer has a single letter. For the
        // collection case it is 30,00 + 20,00 = 50,00 EUR.
        EXPECT_EQ(cents(letterValue(customer, "BetragEUR")), c.openEur);
        EXPECT_EQ(letterValue(customer, "Mahnstufe").toInt(), 0);
        // Looks at the whole table, which is possible because this test writes nothing but
        // reminders.
        EXPECT_EQ(count("MahnungDetail", "VerzugszinsenEUR <> 0"), 0);
        EXPECT_FALSE(stamped(customer));
        EXPECT_EQ(feeItems(customer), 0);
        // A reminder books nothing, so the window's page is never drawn.
        EXPECT_FALSE(window.Kept());
        // Another reminder the same day.
        EXPECT_EQ(make(Variant::Reminder, customer, {}, {}, window), 1);
        // Selects with the first of the three level boxes alone and expects both reminders, the
        // one made in the loop's first call and the one that followed it.
        ReminderLetters::Selection firstBox;
        firstBox.levels = {true, false, false};
        // The text brings its own WHERE, so the condition for the customer can be added with AND.
        const QString where = ReminderLetters::SelektionSQL(firstBox);
        EXPECT_EQ(scalar("SELECT Count(*) FROM DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID " + where +
                         " AND Mahnung.KundenID = " + QString::number(customer))
                      .toInt(),
                  2);
    }
}

// Each window prints the letter it made, by its ID, on its own forms, and
// marks it printed also after a preview; a letter of the customer made
// earlier today and left unprinted stays as it was.
TEST_F(SingleCustomerTest, EachWindowPrintsAndMarksExactlyItsNewLetter) {
    installForms({QStringLiteral("Mahnung "), QStringLiteral("Zahlungserinnerung ")});
    const long customer = dunnable("8000", "Anna");
    claim(customer, 5000, kToday.addMonths(-1), kToday.addMonths(-1));
    // One earlier letter at the reminder's level and one at a dunning level, so that a window
    // picking letters by customer, day or level instead of by ID would print or mark one of them
    // too.
    const qint64 earlierReminder = unprintedLetter(customer, 0);
    const qint64 earlierLetter = unprintedLetter(customer, 2);
    // Must be in place before Ausfuehren(), which prints straight after making the letter. True
    // reports each print as shown in the preview.
    recordPrints(true);
    clsFormulare forms;

    // The reminder first: it notes no date that would hold the dunning back.
    frmZahlungserinnerung reminder;
    // The customer has to be set before Ausfuehren(), as the window works on the one it was given.
    reminder.KundeID(customer);
    // Picks the A4 form. It has no payment slip, which is why Bankbeleg stays False below, whereas
    // the dunning is printed on its preset slip form and gets True.
    reminder.optAusgabe[1]->setChecked(true);
    reminder.Ausfuehren();
    const qint64 reminderId = reminder.LetzteMahnungID();
    // Asserted because prints is read by index next.
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].project, forms.FormularName("Zahlungserinnerung A4"));
    EXPECT_EQ(prints[0].letters, QList<qint64>{reminderId});
    EXPECT_EQ(scalar("SELECT Ausgegeben FROM Mahnung WHERE ID = " + QString::number(reminderId)).toBool(), true);
    EXPECT_EQ(scalar("SELECT Bankbeleg FROM Mahnung WHERE ID = " + QString::number(reminderId)).toBool(), false);
    frmMahnungDirekt dunning;
    dunning.KundeID(customer);
    dunning.Ausfuehren();
    const qint64 letter = dunning.LetzteMahnungID();
    // A higher ID shows that the dunning made a letter of its own after the reminder and did not
    // take up an existing one.
    ASSERT_GT(letter, reminderId);
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints[1].project, forms.FormularName("Mahnung Zahlschein 2-teilig"));
    EXPECT_EQ(prints[1].letters, QList<qint64>{letter});
    EXPECT_EQ(scalar("SELECT Ausgegeben FROM Mahnung WHERE ID = " + QString::number(letter)).toBool(), true);
    EXPECT_EQ(scalar("SELECT Bankbeleg FROM Mahnung WHERE ID = " + QString::number(letter)).toBool(), true);
    // The dunning fee was booked, so this window has drawn a page.
    EXPECT_EQ(dunning.Journalseite().Kept(), 21);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    // The two counts work together: two letters are unprinted in all, and the two earlier ones are
    // unprinted, so no other letter was left open.
    EXPECT_EQ(count("Mahnung", "Ausgegeben = False"), 2);
    EXPECT_EQ(count("Mahnung", "Ausgegeben = False AND ID IN (" + QString::number(earlierReminder) + ", " +
                                   QString::number(earlierLetter) + ")"),
              2);
    // When the letter is printed the windows stay silent; the texts go into the output if one came
    // after all.
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join("\n").toStdString();
}

// Opened from the open items for a customer: without a bank the window says
// so and closes; otherwise ENTER tells what came of it when it does not
// print.
TEST_F(SingleCustomerTest, WindowsOpenForTheirCustomerAndTellWhatCameOfIt) {
    // Registers the dunning windows, without which OpenTarget() could not find them by name. The
    // end of the test takes them out again.
    dunning::install();
    const long owing = dunnable("8100", "Anna");
    claim(owing, 5000, kToday.addMonths(-1), kToday.addMonths(-1));
    // Has no claim at all, which leads to the message about no open items.
    const long settled = dunnable("8101", "Bert");
    const long notDunned = dunnable("8102", "Cora", {{"Mahnen", false}});
    claim(notDunned, 5000, kToday.addMonths(-1), kToday.addMonths(-1));
    // The dates follow from the test's today, 13.12.2026, plus the interval of 14 days:
    // 27.12.2026.
    const char* const withinInterval = "Der Kunde wurde am 13.12.2026 zuletzt gemahnt. Eine weitere Mahnung "
                                       "oder Zahlungserinnerung ist erst "
                                       "nach dem Mahnintervall von 14 Tagen möglich, also ab dem 27.12.2026.";
    // The order of the rows matters for the customer who owes. The reminder comes first and notes
    // no date, so the dunning after it goes through; that one notes today, and the last two rows
    // then run into the interval. Where a letter is made print is false, since a printed letter
    // brings no message.
    const struct {
        const char* target;
        long customer;
        bool print;
        const char* message;
    } cases[] = {
        {"frmMahnungDirekt", settled, true,
         "Dieser Kunde hat keine Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig "
         "waren/sind."},
        {"frmMahnungDirekt", notDunned, false,
         "Dieser Kunde wird nicht gemahnt: In seinen Stammdaten ist „Mahnen“ nicht angehakt."},
        {"frmZahlungserinnerung", owing, false, "Die Mahnung für den aktuellen Kunden wurde erstellt."},
        {"frmMahnungDirekt", owing, false, "Die Mahnung für den aktuellen Kunden wurde erstellt."},
        // Dunned today: both windows name the interval and the last dunning.
        {"frmMahnungDirekt", owing, true, withinInterval},
        {"frmZahlungserinnerung", owing, false, withinInterval},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        interaction().clear();
        // The handler runs inside OpenTarget() below, while the window is open, so it may refer to
        // the row of the loop. It has to be set before the window is opened.
        interaction().answerDialog([&](QDialog& dialog) {
            dialog.show();
            // The cast on a reference throws for any other kind of dialog, so a wrong target
            // cannot pass unnoticed.
            auto& window = dynamic_cast<SingleCustomerWindow&>(dialog);
            EXPECT_EQ(window.KundeID(), c.customer);
            window.chkDrucken->setChecked(c.print);
            // The preview box can be used only while printing is switched on.
            EXPECT_EQ(window.chkVorschau->isEnabled(), c.print);
            window.Ausfuehren();
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(CustomerDetailActions::OpenTarget(c.target, "Mahnung", c.customer));
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    // One reminder and one dunning: the two attempts within the interval have added nothing.
    EXPECT_EQ(count("Mahnung", "KundenID = " + QString::number(owing)), 2);

    // Only now, as the rows above need a bank to make their letters.
    exec("DELETE FROM Banken");
    const struct {
        Kind kind;
        const char* message;
    } noBank[] = {
        {Kind::Dunning, "Sie müssen vor dem Durchführen des Mahnlaufs mindestens eine Bank angelegt haben!"},
        {Kind::Reminder,
         "Sie müssen vor dem Durchführen der Zahlungserinnerungen mindestens eine Bank angelegt haben!"},
    };
    // The base window is built directly with its kind, which alone decides the wording of the
    // message.
    for (const auto& c : noBank) {
        interaction().clear();
        SingleCustomerWindow window(c.kind);
        EXPECT_FALSE(window.HasBanks());
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.message)});
        window.KundeID(owing);
        EXPECT_EQ(window.Erstellen(), 0);
    }
    // The catalogue is shared by the whole test program, so the names are removed to keep later
    // tests from finding these windows.
    for (const QString& target : {QStringLiteral("frmMahnungDirekt"), QStringLiteral("frmZahlungserinnerung"),
                                  QStringLiteral("frmMahnliste"), QStringLiteral("frmOPStatistik")})
        WindowCatalog::unregister(target);
}

} // namespace
