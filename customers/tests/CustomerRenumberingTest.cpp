/*
 * Runs the renumbering on four linked customers and checks the new numbers, the links that follow
 * them and the counts reported. Typically a test fills a Request, lets Run work on the fixture's
 * database and reads the table back through rows(). That list is in ID order, so a customer keeps
 * its place in it whatever number it receives. The last test looks at the WHERE clause and the
 * message text instead.
 */
#include "customers/CustomerRenumbering.h"

#include "core/db/clsDatabase.h"
#include "customers/tests/support/CustomerFixture.h"

namespace {

// 10 heads 20 (group invoice); 30 copied its invoice address from 20 and its
// owner from 10; 40 lies outside the ranges below.
class CustomerRenumberingTest : public CustomerFixture {
protected:
    // By street the customers run 20, 10, 30, 40, which differs from both number and ID order, so
    // a run by street can be told from one by number.
    CustomerRenumberingTest() {
        addCustomer("10", "Head", {{"Grossrechnung", true}, {"STR", "B-Gasse"}});
        addCustomer("20", "Dependant", {{"AbhaengigVon", "10"}, {"STR", "A-Gasse"}});
        addCustomer("30", "Copier", {{"RechnungsKNR", "20"}, {"EigentuemerKNR", "10"}, {"STR", "C-Gasse"}});
        addCustomer("40", "Outside", {{"AbhaengigVon", "10"}, {"STR", "D-Gasse"}});
    }

    // "Name1: KNR KNRAlt AbhaengigVon RechnungsKNR EigentuemerKNR" in ID order.
    QStringList rows() {
        QStringList result;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(
            "SELECT Name1, KNR, KNRAlt, AbhaengigVon, RechnungsKNR, EigentuemerKNR FROM DS ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // NULL becomes a dash, which keeps a missing link distinguishable from an empty text.
            for (int i = 1; i < 6; ++i)
                values << (rs->Value(i).isNull() ? "-" : rs->Value(i).toString());
            result << rs->Value(0).toString() + ": " + values.join(' ');
        }
        return result;
    }
};

TEST_F(CustomerRenumberingTest, RenumbersTheRangeAndCarriesTheLinks) {
    CustomerRenumbering::Request request;
    request.knrTo = "30";
    request.start = 20; // runs over numbers not yet renumbered
    request.interval = 10;
    request.prefix = "A";
    request.keepOld = true;
    const auto result = CustomerRenumbering::Run(*db, request);
    EXPECT_EQ(result.refusal, QString());
    EXPECT_EQ(result.renumbered, 3);
    // Four links in three rows change, yet the count is 2, as many as there are rows with
    // AbhaengigVon. Outside keeps its number 40, but its link still follows Head from 10 to A20.
    EXPECT_EQ(result.adjusted, 2);
    EXPECT_EQ(rows(), (QStringList{"Head: A20 10 - - -", "Dependant: A30 20 A20 - -",
                                   "Copier: A40 30 - A30 A20", "Outside: 40 - A20 - -"}));
    EXPECT_EQ(CustomerRenumbering::Message(result),
              "Es wurden 3 von Ihnen gewählte Kunden erfolgreich neu nummeriert!\r\n"
              "Es wurden ausserdem 2 Grossrechnungs-Unterkunden bzw. Nebenobjekte angepaßt!");
}

// The numbers are unique at every moment (an index keeps them so): a new
// number another customer of the range gives up later in the run is free.
TEST_F(CustomerRenumberingTest, NewNumbersMayBeOnesTheRangeGivesUp) {
    // With both ends left open the run takes in the whole table: 10, 20, 30 and 40 become 20, 30,
    // 40 and 50. A link moves one step: Dependant pointed to 10 and now points to 20, and is not
    // carried on to 30 although the old 20 went there.
    CustomerRenumbering::Request request;
    request.start = 20;
    request.interval = 10;
    const auto result = CustomerRenumbering::Run(*db, request);
    EXPECT_EQ(result.refusal, QString());
    EXPECT_EQ(result.renumbered, 4);
    EXPECT_EQ(rows(), (QStringList{"Head: 20 - - - -", "Dependant: 30 - 20 - -", "Copier: 40 - - 30 20",
                                   "Outside: 50 - 20 - -"}));
}

TEST_F(CustomerRenumberingTest, StreetOrderWithoutKeepingTheOldNumber) {
    CustomerRenumbering::Request request;
    request.byStreet = true;
    request.start = 1;
    request.interval = 1;
    CustomerRenumbering::Run(*db, request);
    EXPECT_EQ(rows(), (QStringList{"Head: 2 - - - -", "Dependant: 1 - 2 - -", "Copier: 3 - - 1 2",
                                   "Outside: 4 - 2 - -"}));
}

TEST_F(CustomerRenumberingTest, NumberHeldOutsideTheRangeRefusesTheRun) {
    CustomerRenumbering::Request request;
    request.knrFrom = "10";
    request.knrTo = "20";
    request.start = 30; // 10 would become 30, the number of a customer outside
    // Comparing the full rows before and after also shows that a refused run leaves no
    // half-changed links or old numbers behind.
    const QStringList before = rows();
    const auto result = CustomerRenumbering::Run(*db, request);
    EXPECT_TRUE(result.refusal.contains("'30'")) << qPrintable(result.refusal);
    EXPECT_EQ(result.renumbered, 0);
    EXPECT_EQ(rows(), before);
}

TEST_F(CustomerRenumberingTest, ConditionQuotesTheRangeAndJoinsTheCriteria) {
    CustomerRenumbering::Request request;
    EXPECT_EQ(CustomerRenumbering::Condition(request), QString());
    // The criteria share one pair of parentheses of their own, apart from the range, so the range
    // applies to them as a whole.
    request.criteria = QStringList{"DS.ORT = 'Graz'", "DS.PLZ = '8010'"};
    EXPECT_EQ(CustomerRenumbering::Condition(request), " WHERE (DS.ORT = 'Graz' AND DS.PLZ = '8010')");
    request.knrFrom = "1' OR '1'='1";
    EXPECT_EQ(CustomerRenumbering::Condition(request),
              " WHERE (DS.KNR >= '1'' OR ''1''=''1') AND (DS.ORT = 'Graz' AND DS.PLZ = '8010')");
    request.criteria.clear();
    request.knrTo = "9";
    request.knrFrom = "[erster]";
    EXPECT_EQ(CustomerRenumbering::Condition(request), " WHERE (DS.KNR <= '9')");
    request.knrFrom = "1";
    EXPECT_EQ(CustomerRenumbering::Condition(request), " WHERE (DS.KNR BETWEEN '1' AND '9')");

    // A range without customers commits nothing and says so.
    request.knrFrom = "5";
    request.knrTo = "6";
    const auto result = CustomerRenumbering::Run(*db, request);
    EXPECT_EQ(result.renumbered, 0);
    EXPECT_EQ(CustomerRenumbering::Message(result),
              "Es wurden 0 von Ihnen gewählte Kunden erfolgreich neu nummeriert!");
}

} // namespace
