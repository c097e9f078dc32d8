/*
 * Checks the UPDATE statements that Recalculation builds and the windows that run them. Most tests
 * execute a statement on rows inserted through the fixture and read the changed columns back; one
 * compares the SQL text itself, and the last works the windows through their controls. Changes to
 * the price list go into the columns ending in Neu and leave the current prices alone. Customer
 * amounts in DLSoll and DS are changed in place, so there each statement starts from the result of
 * the one before.
 */
#include "pricelist/Recalculation.h"

#include "core/ui/DateInput.h"
#include "pricelist/CustomerAmountsWindow.h"
#include "pricelist/PriceChangeChoice.h"
#include "pricelist/frmPreislisteNeuBerechnen.h"
#include "pricelist/tests/support/PriceListFixture.h"

#include <QDate>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using Recalculation::Change;
using Recalculation::Choice;

class RecalculationTest : public PriceListFixture {
protected:
    // A Null reads as 0.0 here, so checks for Null call scalar() directly.
    double column(const QString& sql) { return scalar(sql).toDouble(); }
};

TEST_F(RecalculationTest, NewPricesOfTheListByPercentAmountAndEuroFactor) {
    // 1000 and 1999 are the two ends of the range used below and both belong to it; 2000 lies just
    // outside.
    addEntry("1000", {{"Preis1", 20.0}, {"Preis2", 137.6}, {"Zuschlag2", 0.0}, {"BerechnungAb", 2}});
    addEntry("1999", {{"Preis1", 0.05}, {"Objektgebuehr", 3.0}});
    addEntry("2000", {{"Preis1", 20.0}});
    const QDate from(2027, 1, 1);
    // A choice holds the kind of change, its percentage or amount, and the euro divisor. For
    // example, 137.6 less 5 percent is 130.72, and 137.6 / 13.7603 = 9.9998 is rounded to 10.00.
    const struct {
        Choice choice;
        const char* column;
        const char* lnr;
        double expected;
    } cases[] = {
        {{Change::IncreasePercent, 10, 1}, "Preis1Neu", "1000", 22.0},
        {{Change::IncreasePercent, 10, 1}, "Preis1Neu", "1999", 0.06}, // 0.055 rounds away from zero
        {{Change::DecreasePercent, 5, 1}, "Preis2Neu", "1000", 130.72},
        {{Change::IncreaseAmount, 1, 1}, "Zuschlag2Neu", "1000", 1.0},
        {{Change::IncreaseAmount, 1, 1}, "ObjektgebuehrNeu", "1999", 4.0},
        {{Change::DecreaseAmount, 0.5, 1}, "Preis1Neu", "1000", 19.5},
        {{Change::Euro, 0, 13.7603f}, "Preis2Neu", "1000", 10.0},
        {{Change::Euro, 0, 13.7603f}, "Zuschlag1Neu", "1000", 0.0}, // a Null surcharge counts as 0
    };
    for (const auto& c : cases) {
        // The cases do not build on each other: each statement calculates from the current price
        // and overwrites the new one. That is why 20.0 less 0.5 gives 19.5 although an earlier
        // case had stored 22.0.
        exec(Recalculation::PriceListStatement(c.choice, from, "1000", "1999"));
        EXPECT_DOUBLE_EQ(column(QStringLiteral("SELECT %1 FROM PL WHERE LNR = '%2'").arg(c.column, c.lnr)),
                         c.expected)
            << c.column << " " << c.lnr;
    }
    EXPECT_EQ(column("SELECT Preis1 FROM PL WHERE LNR = '1000'"), 20.0); // the current prices stay
    // The new BerechnungAb takes over the current value, 2, without any change by percent or
    // amount.
    EXPECT_EQ(column("SELECT BerechnungAbNeu FROM PL WHERE LNR = '1000'"), 2.0);
    EXPECT_EQ(scalar("SELECT GueltigAb FROM PL WHERE LNR = '1999'").toDate(), from);
    EXPECT_TRUE(scalar("SELECT Preis1Neu FROM PL WHERE LNR = '2000'").isNull()); // outside the range
    EXPECT_TRUE(scalar("SELECT GueltigAb FROM PL WHERE LNR = '2000'").isNull());
}

TEST_F(RecalculationTest, CustomerAmountsAreRoundedToTheirStep) {
    // Only the first customer has a flat rate, and the third planned line below has no price. Both
    // gaps must still be Null after the updates.
    const qint64 anna = addCustomer("100", {{"JahresPauschale", 1234.56}});
    const qint64 bert = addCustomer("200");
    const qint64 planned = addPlanned(anna, "1000", {{"Preis", 31.0}});
    const qint64 other = addPlanned(bert, "1000", {{"Preis", 12.34}});
    const qint64 none = addPlanned(anna, "1100");
    const auto price = [this](qint64 id) {
        return scalar(QStringLiteral("SELECT Preis FROM DLSoll WHERE ID = %1").arg(id));
    };

    // The step is given in cents, and the two bracketed words leave the range open at both ends.
    // 31.0 less 5 percent is 29.45, which goes to 29.50 with a step of 50.
    exec(Recalculation::PlannedPricesStatement({Change::DecreasePercent, 5, 1}, 50, "[Erster]", "[Letzter]",
                                               {}));
    EXPECT_DOUBLE_EQ(price(planned).toDouble(), 29.5);
    EXPECT_DOUBLE_EQ(price(other).toDouble(), 11.5); // 11.723 to the nearest 0.50
    EXPECT_TRUE(price(none).isNull());
    // The range starts at 150, so customer 100 keeps 29.5 and only customer 200 is recalculated.
    exec(Recalculation::PlannedPricesStatement({Change::IncreaseAmount, 0.02, 1}, 5, "150", "[Letzter]", {}));
    EXPECT_DOUBLE_EQ(price(planned).toDouble(), 29.5);
    EXPECT_DOUBLE_EQ(price(other).toDouble(), 11.5); // 11.52 to the nearest 0.05
    // The extra condition narrows the open range to customer 100, whose price doubles from 29.5 to
    // 59.0.
    exec(Recalculation::PlannedPricesStatement({Change::IncreasePercent, 100, 1}, 1, "[Erster]", "[Letzter]",
                                               {"DS.KNR = '100'"}));
    EXPECT_DOUBLE_EQ(price(planned).toDouble(), 59.0);
    EXPECT_DOUBLE_EQ(price(other).toDouble(), 11.5);

    const auto flat = [this](qint64 id) {
        return scalar(QStringLiteral("SELECT JahresPauschale FROM DS WHERE ID = %1").arg(id));
    };
    // With 0 percent only the rounding acts: 1234.56 to the nearest 10 euros is 1230.
    exec(Recalculation::FlatRatesStatement({Change::IncreasePercent, 0, 1}, 1000, "[Erster]", "[Letzter]",
                                           {}));
    EXPECT_DOUBLE_EQ(flat(anna).toDouble(), 1230.0);
    EXPECT_TRUE(flat(bert).isNull());
    // The same number at both ends selects that one customer. The calculation starts from the 1230
    // stored just before, not from 1234.56.
    exec(Recalculation::FlatRatesStatement({Change::Euro, 0, 13.7603f}, 100, "100", "100",
                                           {"DS.KNR <> '200'"}));
    EXPECT_DOUBLE_EQ(flat(anna).toDouble(), 89.0); // 89.39 to whole euros
}

TEST_F(RecalculationTest, EachRoundingStepOfTheCustomerWindows) {
    const qint64 planned = addPlanned(addCustomer("100"), "1000");
    // The result for 12.34 under each choice, with the choice as index. Choice 0 keeps the cents,
    // choice 1 goes to the nearest 0.05 and choice 4 to whole euros.
    const double expected[] = {12.34, 12.35, 12.30, 12.50, 12.00, 10.00, 10.00};
    for (int choice = 0; choice < 7; ++choice) {
        // The price is set back each time, because the statement rounds it in place and the next
        // choice would start from a rounded amount.
        exec(QStringLiteral("UPDATE DLSoll SET Preis = 12.34 WHERE ID = %1").arg(planned));
        exec(Recalculation::PlannedPricesStatement({Change::IncreasePercent, 0, 1},
                                                   Recalculation::RoundingStep(choice), "[Erster]",
                                                   "[Letzter]", {}));
        EXPECT_DOUBLE_EQ(scalar("SELECT Preis FROM DLSoll").toDouble(), expected[choice]) << choice;
    }
}

TEST_F(RecalculationTest, StatementsQuoteTheTypedNumbers) {
    // The words for an open end are recognised in any letter case. With both ends open there is no
    // condition at all, not even the word WHERE.
    EXPECT_EQ(Recalculation::CustomerCondition("[erster]", "[LETZTER]"), "");
    // A quote inside a number is doubled, so it stays part of the SQL text literal.
    EXPECT_EQ(Recalculation::CustomerCondition("[Erster]", "5'0"), "WHERE DS.KNR <= '5''0'");
    EXPECT_EQ(Recalculation::CustomerCondition("1", "[Letzter]"), "WHERE DS.KNR >= '1'");
    EXPECT_EQ(Recalculation::CustomerCondition("1", "2"), "WHERE DS.KNR BETWEEN '1' AND '2'");
    // A number that is not negative gets a leading blank where the minus sign would stand. This is
    // where the double blanks in the statement below come from.
    EXPECT_EQ(Recalculation::NumberText(10), " 10");
    EXPECT_EQ(Recalculation::NumberText(-2.5), "-2.5");
    // A float widened to double gains stray digits; with 7 as the second argument they do not
    // show.
    EXPECT_EQ(Recalculation::NumberText(13.7603f, 7), " 13.7603");
    // Int(x / step * 100 + 0.5) / 100 * step rounds to a step in cents. For 11.52 and step 5 this
    // is 230.4 + 0.5, cut to 230, then 2.30 * 5 = 11.50. With an open range the extra conditions
    // start the WHERE clause themselves.
    EXPECT_EQ(
        Recalculation::PlannedPricesStatement({Change::Euro, 0, 13.7603f}, 5, "[Erster]", "[Letzter]",
                                              {"a = 1", "b = 2"}),
        "UPDATE DLSOLL INNER JOIN DS ON DS.ID = DLSOLL.KundenNr SET  DLSoll.Preis =  Int(((DLSoll.Preis / "
        " 13.7603)  / 5) * 100 + 0.5) / 100 * 5   WHERE  a = 1  AND b = 2 ");
    // With its quotes doubled this is one long customer number that nobody has, so the flat rate
    // stays at 100 and does not become 101.
    const QString hostile = "1' OR '1' = '1";
    addCustomer("100", {{"JahresPauschale", 100.0}});
    exec(Recalculation::FlatRatesStatement({Change::IncreaseAmount, 1, 1}, 1, hostile, hostile, {}));
    EXPECT_DOUBLE_EQ(scalar("SELECT JahresPauschale FROM DS").toDouble(), 100.0);
}

TEST_F(RecalculationTest, WindowsRunTheirChange) {
    addEntry("1000", {{"Preis1", 20.0}});
    frmPreislisteNeuBerechnen list;
    EXPECT_TRUE(list.Change()->ChangeFrame()->isEnabled());
    // Option1 switches the frame with the kinds of change off, and Option2 switches it on again
    // with Option3(0) still chosen.
    list.Change()->Option1()->setChecked(true);
    EXPECT_FALSE(list.Change()->ChangeFrame()->isEnabled());
    list.Change()->Option2()->setChecked(true);
    EXPECT_TRUE(list.Change()->ChangeFrame()->isEnabled());
    EXPECT_TRUE(list.Change()->Option3(0)->isChecked());
    // Text1(0) belongs to Option3(0), the increase by percent: 20.0 plus 10 percent gives the 22.0
    // expected below.
    list.Change()->Text1(0)->setText("10");
    list.DTPicker1->setDate(QDate(2027, 2, 1));
    EXPECT_TRUE(list.Starten());
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Die Preise in der Preisliste wurden erfolgreich geändert!"));
    EXPECT_DOUBLE_EQ(scalar("SELECT Preis1Neu FROM PL").toDouble(), 22.0);

    const qint64 customer = addCustomer("100", {{"JahresPauschale", 100.0}});
    addPlanned(customer, "1000", {{"Preis", 10.0}});
    // One class serves both customer windows. The kind decides which amounts are changed and which
    // message and object name are used.
    CustomerAmountsWindow planned(CustomerAmountsWindow::Kind::PlannedPrices);
    EXPECT_EQ(planned.objectName(), "frmSollPreiseNeuBerechnen");
    planned.txtKNRVon->setText("100");
    planned.CopyRangeStart();
    EXPECT_EQ(planned.txtKNRBis->text(), "100");
    planned.Change()->Option3(2)->setChecked(true);
    // A decimal comma is accepted. 10.0 + 2.5 = 12.50 lies halfway between two whole euros and
    // goes up to 13.
    planned.Change()->Text1(2)->setText("2,5");
    planned.OptRunden(4)->setChecked(true);
    interaction().clear();
    EXPECT_TRUE(planned.Starten());
    EXPECT_EQ(interaction().messageTexts().value(0), "Die Soll-Leistungspreise wurden erfolgreich geändert!");
    EXPECT_DOUBLE_EQ(scalar("SELECT Preis FROM DLSoll").toDouble(), 13.0); // 12.50 to whole euros

    CustomerAmountsWindow flat(CustomerAmountsWindow::Kind::FlatRates);
    flat.txtKNRVon->setText("[Erster]");
    // An open start is not copied literally but turned into the matching open end.
    flat.CopyRangeStart();
    EXPECT_EQ(flat.txtKNRBis->text(), "[Letzter]");
    flat.Change()->Text1(0)->setText("zehn");
    interaction().clear();
    EXPECT_FALSE(flat.Starten()); // no number: reported, nothing changed
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT JahresPauschale FROM DS").toDouble(), 100.0);
}

} // namespace
