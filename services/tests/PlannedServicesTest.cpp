/*
 * Tests the planned-service class directly, without its window: saving a form, listing, finding a
 * running number, deleting and repairing price list links. A test seeds plans through the fixture
 * or saves a filled Felder, then compares the rows left in the plan tables DLSoll and DLSollDetail
 * and the performed tables DLIst and DLIstDetail. The plan object is tied to a customer by
 * InitializeForDS before it saves, lists or deletes; the link repair runs without that.
 */
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "services/MonthCode.h"
#include "services/clsDL_Soll.h"
#include "services/tests/support/ServicesFixture.h"

namespace {

class PlannedServices : public ServicesFixture {
protected:
    // One customer without plans, so row counts in the tests start from zero.
    PlannedServices() { customer = addCustomer("100"); }

    // The months of a planned service as "month:code/interval/start" items.
    QString months(qint64 sollId) {
        RecordsetPtr rows = db->GetConnection().Execute(
            QStringLiteral(
                "SELECT Monat, SollVorgabe, Intervall, Jahr FROM DLSollDetail WHERE ID_DLSOLL = %1 "
                "ORDER BY Monat;")
                .arg(sollId));
        QStringList items;
        for (; !rows->Eof(); rows->MoveNext())
            items << QStringLiteral("%1:%2/%3/%4")
                         .arg(rows->Value(0).toInt())
                         .arg(rows->Value(1).toString())
                         .arg(rows->Value(2).toInt())
                         .arg(rows->Value(3).toInt());
        return items.join(QLatin1Char(' '));
    }

    // A valid form without any month code and without an id. Saving it creates a plan, and
    // SaveFromForm writes the new id back into f.ID.
    clsDL_Soll::Felder fields(const QString& lnr = QStringLiteral("1010")) {
        clsDL_Soll::Felder f;
        f.LNR = lnr;
        f.Gruppe = 1;
        f.Intervall = 2;
        f.Startjahr = 2024;
        // The form holds the price in cents while the table holds it as a decimal amount, so 1250
        // is read back as 12.5.
        f.Preis = Cents::fromCents(1250);
        return f;
    }

    qint64 customer = 0;
};

TEST_F(PlannedServices, MonthCodesKeepTheirCaseAndTellWhetherTheServiceIsDone) {
    struct Case {
        const char* typed;
        bool stored;
        bool done;
    };
    // The done column follows one rule: a code counts as done unless it is a lower-case letter.
    // Digits and signs have no case and therefore count as done.
    const Case cases[] = {
        {"K", true, true},  // upper case
        {"k", true, false}, // lower case: listed, not done
        {"7", true, true},  // a digit: surcharge, done
        {"%", true, true},  // a sign without case
        {"o", true, false}, // the month-0 letter typed into a month
        {" ", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh plan and form per case, so a case adds a further 1010 instead of changing the
        // last one. The query below therefore goes by f.ID and not by the service number.
        clsDL_Soll plan;
        plan.InitializeForDS(customer);
        clsDL_Soll::Felder f = fields();
        f.Monate[4] = QString::fromLatin1(c.typed);
        ASSERT_TRUE(plan.SaveFromForm(f));
        const QVariant code =
            scalar(QStringLiteral("SELECT SollVorgabe FROM DLSollDetail WHERE ID_DLSOLL = %1 AND "
                                  "Monat = 4;")
                       .arg(f.ID));
        // A blank or empty code leaves no row for month 4, and the query then gives a null value.
        EXPECT_EQ(!code.isNull(), c.stored);
        if (c.stored) {
            EXPECT_EQ(code.toString(), QString::fromLatin1(c.typed)); // case kept
            EXPECT_EQ(MonthCode::IsDone(code.toString()), c.done);
        }
    }
    // The firm's sweep letter is an upper-case code like any other.
    EXPECT_TRUE(MonthCode::IsDone(QStringLiteral("K")));
}

TEST_F(PlannedServices, ACodeOfMoreThanOneCharacterIsRefusedAndNothingIsWritten) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    clsDL_Soll::Felder f = fields();
    // The valid code comes in an earlier month than the refused one, so a save that wrote month by
    // month before checking would leave a row behind and fail the counts below.
    f.Monate[3] = QStringLiteral("K");
    f.Monate[5] = QStringLiteral("KK");
    EXPECT_FALSE(plan.SaveFromForm(f));
    // The id stays 0, so the form still counts as new and can be corrected and saved again.
    EXPECT_EQ(f.ID, 0);
    EXPECT_EQ(count("DLSoll"), 0);
    EXPECT_EQ(count("DLSollDetail"), 0);
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("Monats 5"));
}

TEST_F(PlannedServices, MonthZeroStandsAloneUntilAMonthHasACode) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    clsDL_Soll::Felder f = fields();
    ASSERT_TRUE(plan.SaveFromForm(f));
    ASSERT_NE(f.ID, 0);
    // Without any code the plan gets a single row for month 0 with the letter o, which keeps the
    // interval and the start year on record.
    EXPECT_EQ(months(f.ID), "0:o/2/2024");

    // The form now carries its id, so this save changes the existing plan, as the count of 1 at
    // the end confirms. The March row takes the place of the month 0 row.
    f.Monate[3] = QStringLiteral("K");
    f.Intervall = 1;
    ASSERT_TRUE(plan.SaveFromForm(f));
    EXPECT_EQ(months(f.ID), "3:K/1/2024");

    f.Monate[3] = QStringLiteral(" "); // a single blank counts as empty
    ASSERT_TRUE(plan.SaveFromForm(f));
    EXPECT_EQ(months(f.ID), "0:o/1/2024");
    EXPECT_EQ(count("DLSoll"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Preis FROM DLSoll WHERE ID = %1;").arg(f.ID)).toDouble(), 12.5);
}

TEST_F(PlannedServices, TheListHasARowPerIntervalAndStartYearAndKeepsServicesWithoutMonths) {
    const qint64 twoStarts = addPlan(customer, "1010", {{1, "K"}, {7, "k"}}, 1, 2020);
    // October gets another interval and start year than January and July, so the one plan has to
    // appear as two rows in the list.
    addPlannedMonth(twoStarts, 10, "K", {{"Intervall", 2}, {"Jahr", 2022}});
    addPlan(customer, "2020", {}); // no months at all
    addPlan(addCustomer("200"), "1010", {{2, "K"}});

    clsDL_Soll plan;
    ASSERT_TRUE(plan.InitializeForDS(customer));
    Recordset& list = *plan.Liste();
    QStringList rows;
    // Columns "1", "7" and "10" hold the codes of those months. The first plan gives
    // "1010/2020:Kk" for January and July and "1010/2022:K" for October; service 2020 has no month
    // rows, so its year and codes are empty.
    for (list.MoveFirst(); !list.Eof(); list.MoveNext())
        rows << list.Value("LNR").toString() + QLatin1Char('/') + list.Value("Jahr").toString() +
                    QLatin1Char(':') + list.Value("1").toString() + list.Value("7").toString() +
                    list.Value("10").toString();
    EXPECT_EQ(rows, (QStringList{"1010/2020:Kk", "1010/2022:K", "2020/:"}));

    // A customer without plans makes InitializeForDS return false.
    EXPECT_FALSE(plan.InitializeForDS(addCustomer("300")));
}

TEST_F(PlannedServices, BereitsVorhandenGivesTheNextFreeRunningNumber) {
    addPlan(customer, "1010", {{1, "K"}}, 1, 2020, {{"lfdNr", 0}});
    addPlan(customer, "1010", {{1, "K"}}, 1, 2020, {{"lfdNr", 3}});
    addPlan(addCustomer("200"), "1010", {{1, "K"}}, 1, 2020, {{"lfdNr", 7}});
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    // Number 0 is taken, so the answer is one above the customer's highest, 3 + 1 = 4; the gap at
    // 1 is not filled. Counting the other customer's 7 would give 8.
    EXPECT_EQ(plan.BereitsVorhanden("1010", 0), 4);
    // A result of 0 means that the number asked for is still free.
    EXPECT_EQ(plan.BereitsVorhanden("1010", 1), 0);
    EXPECT_EQ(plan.BereitsVorhanden("2020", 0), 0);
    EXPECT_EQ(plan.BereitsVorhanden("10'0", 0), 0); // a quote is a character of the number, not of the SQL
}

// Adds a plan with a performed line linked to it by Soll_ID, whose March is already calculated and
// whose June is still open. The other customer has a line with the same service number, group and
// running number but key 0, which a delete matching too widely would hit.
class PlannedServiceDelete : public PlannedServices {
protected:
    PlannedServiceDelete() {
        soll = addPlan(customer, "1010", {{3, "K"}, {6, "K"}}, 1, 2020, {{"Gruppe", 1}, {"lfdNr", 2}});
        line = addPerformed(customer, "1010", {{"Soll_ID", soll}, {"Gruppe", 1}, {"lfdNr", 2}});
        addPerformedMonth(line, 2026, 3, "K", {{"Tarifberechnet", true}});
        addPerformedMonth(line, 2026, 6, "K");
        // Another customer's line without a planned service's key.
        other = addCustomer("200");
        otherLine = addPerformed(other, "1010", {{"Soll_ID", 0}, {"Gruppe", 1}, {"lfdNr", 2}});
        addPerformedMonth(otherLine, 2026, 6, "K");
    }
    qint64 soll = 0, line = 0, other = 0, otherLine = 0;
};

TEST_F(PlannedServiceDelete, KeyZeroIsRefusedAndTouchesNothing) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    // After the plan's key come the service number, the running number and the group. Key 0 has to
    // be refused, because performed lines without a plan carry Soll_ID 0 and would match it.
    EXPECT_FALSE(plan.Delete(0, "1010", 2, 1));
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(count("DLSoll"), 1);
    EXPECT_EQ(count("DLSollDetail"), 2);
    EXPECT_EQ(count("DLIstDetail"), 3);
}

TEST_F(PlannedServiceDelete, GoesWithItsMonthsAndItsOpenPerformedMonths) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    ASSERT_TRUE(plan.Delete(soll, "1010", 2, 1));
    EXPECT_EQ(count("DLSoll"), 0);
    EXPECT_EQ(count("DLSollDetail"), 0);
    // The item reads service/month:code, followed by t for a calculated month and f for an
    // invoiced one.
    EXPECT_EQ(performed(customer, 2026), "1010/3:Kt"); // the calculated month stays
    EXPECT_EQ(performed(other, 2026), "1010/6:K");     // another customer's lines are never reached
    // The line itself survives because its March is still there.
    EXPECT_EQ(count("DLIst"), 2);
}

TEST_F(PlannedServiceDelete, WithoutLinesOfItsOwnTheCustomersLinesOfTheSameServiceGo) {
    const qint64 hand = addPerformed(customer, "1010", {{"Soll_ID", 0}, {"Gruppe", 1}, {"lfdNr", 2}});
    addPerformedMonth(hand, 2026, 9, "K");
    addPerformedMonth(hand, 2026, 10, "K", {{"Fakturiert", true}, {"Tarifberechnet", true}});
    // Takes the months off the line linked to the plan, so the delete finds none under the plan's
    // key and has to fall back to the customer's lines with the same service number, running
    // number and group. Of the line entered with key 0, the open September goes and the invoiced
    // October stays.
    exec(QStringLiteral("DELETE FROM DLIstDetail WHERE ID_DLIst = %1;").arg(line));
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    ASSERT_TRUE(plan.Delete(soll, "1010", 2, 1));
    EXPECT_EQ(performed(customer, 2026), "1010/10:Ktf");
    EXPECT_EQ(performed(other, 2026), "1010/6:K");
}

TEST_F(PlannedServices, MissingPriceListLinksAreRepairedByTheCustomersKind) {
    setRegion(0, 6); // Tirol: the number block 4 depends on the customer's kind
    const qint64 privateEntry = addEntry("4002");
    const qint64 sweep = addEntry("1000");
    const qint64 privateCustomer = addCustomer("300", {{"GewerbePrivat", 0}});
    // An empty QVariant stores NULL. A missing link may be NULL or 0, and both have to be
    // repaired.
    const qint64 empty = addPlan(privateCustomer, "4050", {{1, "K"}}, 1, 2020, {{"PL_ID", QVariant()}});
    const qint64 zero = addPlan(customer, "1040", {{1, "K"}}, 1, 2020, {{"PL_ID", 0}});
    const qint64 unknown = addPlan(customer, "7777", {{1, "K"}}, 1, 2020, {{"PL_ID", 0}});
    // A link other than 0 is left alone, even though it points to neither of the entries added
    // here.
    const qint64 linked = addPlan(customer, "1040", {{1, "K"}}, 1, 2020, {{"PL_ID", 4711}});
    clsDL_Soll plan;
    // Not tied to a customer: one call goes through the plans of both. It returns the number of
    // links repaired, here 4050 to entry 4002 and 1040 to entry 1000; 7777 has no matching entry
    // and keeps its 0.
    EXPECT_EQ(plan.UeberpruefePLIDs(), 2);
    auto link = [this](qint64 id) {
        return scalar(QStringLiteral("SELECT PL_ID FROM DLSoll WHERE ID = %1;").arg(id));
    };
    EXPECT_EQ(link(empty).toLongLong(), privateEntry);
    EXPECT_EQ(link(zero).toLongLong(), sweep);
    EXPECT_EQ(link(unknown).toLongLong(), 0);
    EXPECT_EQ(link(linked).toLongLong(), 4711);
}

} // namespace
