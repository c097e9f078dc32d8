/*
 * Covers how planned services turn into performed lines and months for a year, for one customer or
 * in a batch over customers. The first tests fix which months are due, which values are carried
 * over and what overwriting may touch; the batch tests add skipping, repeated runs and failures.
 * The Regeneration tests delete open months after the last tariff month and build them again,
 * inside a savepoint when the caller has a transaction open. Results are compared as short texts
 * such as \"1010/3:K+t\", made of service number, month, code and marks. Write failures are
 * provoked by database triggers rather than by replacing code.
 */
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "services/clsDL_Soll.h"
#include "services/frmDL_IstNeu.h"
#include "services/tests/support/RawSql.h"
#include "services/tests/support/ServicesFixture.h"

#include <QLabel>
#include <QLocale>

namespace {

// The helpers place triggers in the test database. These act from the moment of the call, so a
// test sets them up after the writes it doesn't want affected.
class Generation : public ServicesFixture {
protected:
    // Every insert into DLIstDetail for that month fails from now on.
    static void failMonthInserts(int monat, int jahr) {
        // RAISE(ABORT) undoes the failing statement but leaves the surrounding transaction open in
        // SQLite. Undoing the earlier writes is therefore left to the code under test. The text
        // Schreibfehler is what the error message later contains.
        RunRawSql(
            QStringLiteral("CREATE TRIGGER FailMonth BEFORE INSERT ON DLIstDetail WHEN NEW.Monat = %1 AND "
                           "NEW.Jahr = %2 BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                .arg(monat)
                .arg(jahr));
    }
    // Counts every row written to the services' tables from now on.
    static void countWrites() {
        RunRawSql(QStringLiteral("CREATE TABLE Writes (n INTEGER);"));
        // Three tables and three events give nine triggers, with names such as CountDLIstINSERT.
        // SQLite fires them per row, so one statement that changes five rows adds five.
        for (const char* table : {"DLIst", "DLIstDetail", "DLSollDetail"})
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                RunRawSql(
                    QStringLiteral(
                        "CREATE TRIGGER Count%1%2 AFTER %2 ON %1 BEGIN INSERT INTO Writes VALUES (1); END;")
                        .arg(QString::fromLatin1(table), QString::fromLatin1(event)));
    }
    qint64 writes() { return count("Writes"); }
};

// --- The due rule ---------------------------------------------------------------

struct DueCase {
    // A year is due when it is not before the start and its distance from the start is a multiple
    // of the interval. With start 2004 and interval 2, 2008 is due (distance 4) and 2007 is not
    // (distance 3).
    int startJahr;
    int intervall;
    int monat;
    const char* code;
    int jahr;
    const char* expected; // the performed months of the year
};

// In the expected text a \"+\" marks a month as done. The capital K is generated as done, the
// small k and the month 0 entry are not.
const DueCase kDueCases[] =
    {
        {2004, 2, 5, "K", 2006, "1010/5:K+"}, {2004, 2, 5, "K", 2008, "1010/5:K+"},
        {2004, 2, 5, "K", 2005, ""},          {2004, 2, 5, "K", 2007, ""},
        {2004, 2, 5, "K", 2002, ""},          // the year before the start: not due, in the batch neither
        {2020, 0, 5, "K", 2026, "1010/5:K+"}, // interval 0 counts as 1
        {2020, 1, 5, "k", 2026, "1010/5:k"},  {2026, 1, 5, "K", 2026, "1010/5:K+"},
        {2027, 1, 5, "K", 2026, ""},          {2022, 2, 0, "o", 2026, "1010/0:o"}, // month 0: never done
        {2022, 2, 0, "o", 2025, ""},
};

// The parameter chooses the entry point: false generates for one customer, true runs the batch.
// Both must agree on the same table of cases.
class DueRule : public Generation, public ::testing::WithParamInterface<bool> {};

TEST_P(DueRule, OneCustomerAndBatchGenerateExactlyTheDueMonths) {
    const bool batch = GetParam();
    for (const DueCase& c : kDueCases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 month %3 in %4")
                         .arg(c.startJahr)
                         .arg(c.intervall)
                         .arg(c.monat)
                         .arg(c.jahr)
                         .toStdString());
        // The tables are emptied between cases because the batch would otherwise pick up customers
        // of earlier ones. Dependent rows go before the rows they belong to.
        exec("DELETE FROM DLIstDetail;");
        exec("DELETE FROM DLIst;");
        exec("DELETE FROM DLSollDetail;");
        exec("DELETE FROM DLSoll;");
        exec("DELETE FROM DS;");
        const qint64 customer = addCustomer("100", {{"AbrechArt", 0}});
        addPlan(customer, "1010", {{c.monat, c.code}}, c.intervall, c.startJahr);
        clsDL_Soll plan;
        const bool done = batch ? plan.Erzeuge_Ist_Saetze_Alle_Kunden(c.jahr, true)
                                : plan.Erzeuge_IST_Saetze(c.jahr, 0, customer, true);
        // A year in which nothing is due still counts as success; the empty text below is what
        // shows that no month was made.
        EXPECT_TRUE(done);
        EXPECT_EQ(performed(customer, c.jahr), QString::fromLatin1(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(OneCustomerOrBatch, DueRule, ::testing::Values(false, true));

TEST_F(Generation, TheLineAndMonthCarryThePlannedValues) {
    const qint64 customer = addCustomer("100", {{"AbrechArt", 0}});
    const qint64 soll = addPlan(customer, "1010", {}, 1, 2020,
                                {{"PL_ID", 4},
                                 {"Gruppe", 2},
                                 {"lfdNr", 3},
                                 {"Bauart", 6},
                                 {"Z1", 2},
                                 {"Zuschlag", 10},
                                 {"Preis", 12.35}});
    addPlannedMonth(soll, 4, "K", {{"Datum", QDateTime(QDate(2026, 4, 7), QTime(8, 30), Qt::UTC)}});
    // This month already carries a later year than the one generated. The first run must leave it
    // alone, the second one takes it.
    addPlannedMonth(soll, 6, "K", {{"ISTErzeugtJahr", 2030}});
    clsDL_Soll plan;
    // Without overwriting, a planned month qualifies through an earlier generation year. Month 4
    // has none and month 6 has 2030, so nothing is written, and the call still returns true.
    ASSERT_TRUE(plan.Erzeuge_IST_Saetze(2026, 0, customer, false)); // month 4 was never generated: not taken
    EXPECT_EQ(performed(customer, 2026), "");
    ASSERT_TRUE(plan.Erzeuge_IST_Saetze(2026, 0, customer, true));
    // The plan's surcharge of 10 is a percentage. The line stores it as ZuschlagProzent and puts
    // the amount in Zuschlag: 10 percent of 12.35 is 1.235, rounded to 1.24. The count of 2 does
    // not enter into it.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT PL_ID & '/' & Soll_ID & '/' & LNRNr & '/' & lfdNr & '/' & Gruppe & '/' & "
                   "Bauart & '/' & Z1 & '/' & Betrag & '/' & Zuschlag & '/' & ZuschlagProzent FROM DLIst "
                   "WHERE KundenNr = %1;")
                   .arg(customer))
            .toString(),
        QStringLiteral("4/%1/1010/3/2/6/2/12,35/1,24/10").arg(soll));
    EXPECT_EQ(scalar("SELECT Preis & '/' & Z1 FROM DLIstDetail WHERE Monat = 4;").toString(), "12,35/2");
    EXPECT_EQ(scalar("SELECT Datum FROM DLIstDetail WHERE Monat = 4;").toDateTime().time(), QTime(8, 30));
    // Both planned months are stamped with the generated year, including the one that stood at
    // 2030.
    EXPECT_EQ(count("DLSollDetail", "ISTErzeugtJahr = 2026 AND isterzeugt = True"), 2);
}

// --- Overwriting ----------------------------------------------------------------

TEST_F(Generation, OverwritingRewritesOnlyOpenMonths) {
    struct Case {
        const char* state;
        QVariantMap flags;
        bool overwrite;
        // Letters after the code show the state that must survive: t for calculated, f for
        // invoiced. A change from x to K+ means that the month was rewritten.
        const char* expected;
    };
    const QVariantMap open;
    const QVariantMap calculated{{"Tarifberechnet", true}};
    const QVariantMap invoiced{{"Tarifberechnet", true}, {"Fakturiert", true}};
    const QVariantMap signedOpen{{"SignaturID", 55}};
    // Calculated and invoiced months keep their x whatever the overwrite flag says. A signature
    // alone doesn't protect a month here, in contrast to the regeneration further down.
    const Case cases[] = {
        {"open", open, true, "1010/3:K+"},
        {"open", open, false, "1010/3:x"},
        {"calculated", calculated, true, "1010/3:xt"},
        {"calculated", calculated, false, "1010/3:xt"},
        {"invoiced", invoiced, true, "1010/3:xtf"},
        {"invoiced", invoiced, false, "1010/3:xtf"},
        {"signed", signedOpen, true, "1010/3:K+"},
        {"signed", signedOpen, false, "1010/3:x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, overwrite %2").arg(c.state).arg(c.overwrite).toStdString());
        // The tables are not emptied between these cases, so the customer number is formed from
        // the number of customers so far to stay unique.
        const qint64 customer = addCustomer(QStringLiteral("C%1").arg(count("DS")), {{"AbrechArt", 0}});
        const qint64 soll = addPlan(customer, "1010", {});
        // The earlier generation year makes the month eligible even without overwriting. What
        // stops the rewrite is then the flag, not a month that was never generated.
        addPlannedMonth(soll, 3, "K", {{"ISTErzeugtJahr", 2025}});
        const qint64 line = addPerformed(customer, "1010", {{"Soll_ID", soll}});
        addPerformedMonth(line, 2026, 3, "x", c.flags);
        clsDL_Soll plan;
        ASSERT_TRUE(plan.Erzeuge_IST_Saetze(2026, 0, customer, c.overwrite));
        EXPECT_EQ(performed(customer, 2026), QString::fromLatin1(c.expected));
        // Rewriting the code must not lose the signature number stored on the month.
        if (c.flags.contains("SignaturID")) {
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT SignaturID FROM DLIstDetail WHERE ID_DLIst = %1;").arg(line))
                    .toInt(),
                55);
        }
        // The existing line is found through Soll_ID and used again; a second line would mean that
        // the service is listed twice.
        EXPECT_EQ(count("DLIst", QStringLiteral("KundenNr = %1").arg(customer)), 1);
    }
}

// --- The batch ------------------------------------------------------------------

TEST_F(Generation, TheBatchSkipsInstalmentPayersAndASecondRunWritesNothing) {
    // The four customers differ in AbrechArt: 0 and 2 are generated, 1 pays by instalments, and
    // the last has no value set. The latter two are left out and don't enter the total.
    const qint64 detailed = addCustomer("100", {{"AbrechArt", 0}});
    const qint64 settled = addCustomer("200", {{"AbrechArt", 2}});
    const qint64 instalments = addCustomer("300", {{"AbrechArt", 1}});
    const qint64 none = addCustomer("400");
    for (const qint64 customer : {detailed, settled, instalments, none}) {
        const qint64 soll = addPlan(customer, "1010", {});
        addPlannedMonth(soll, 2, "K", {{"ISTErzeugtJahr", 2025}});
        addPlannedMonth(soll, 8, "k", {{"ISTErzeugtJahr", 2025}});
    }
    clsDL_Soll plan;
    ASSERT_TRUE(plan.Erzeuge_Ist_Saetze_Alle_Kunden(2026, false));
    EXPECT_EQ(plan.GenerationTotal(), 2);
    EXPECT_EQ(performed(detailed, 2026), "1010/2:K+ 1010/8:k");
    EXPECT_EQ(performed(settled, 2026), "1010/2:K+ 1010/8:k");
    EXPECT_EQ(performed(instalments, 2026), "");
    EXPECT_EQ(performed(none, 2026), "");

    // Counting starts after the first run, so the zero below speaks for the repeat alone. It also
    // rules out that the planned months are merely stamped again.
    countWrites();
    ASSERT_TRUE(plan.Erzeuge_Ist_Saetze_Alle_Kunden(2026, false));
    EXPECT_EQ(writes(), 0);
    ASSERT_TRUE(plan.Erzeuge_Ist_Saetze_Alle_Kunden(2026, true)); // overwriting rewrites, adds nothing
    EXPECT_EQ(performed(detailed, 2026), "1010/2:K+ 1010/8:k");
    // Two customers with two months apiece make four rows; duplicates from the overwriting run
    // would raise the number.
    EXPECT_EQ(count("DLIstDetail"), 4);
}

TEST_F(Generation, AFailingMonthWriteRollsThatCustomerBackAndTheRunGoesOn) {
    QList<qint64> customers;
    for (const char* knr : {"100", "200", "300"}) {
        const qint64 customer = addCustomer(knr, {{"AbrechArt", 0}});
        addPlan(customer, "1010", {{3, "K"}});
        customers << customer;
    }
    // The middle customer gets a second service so that its failure can come after a successful
    // write. Its March month may already be stored when June fails, and has to vanish with it.
    addPlan(customers[1], "2020", {{6, "K"}});
    failMonthInserts(6, 2026);
    clsDL_Soll plan;
    EXPECT_FALSE(plan.Erzeuge_Ist_Saetze_Alle_Kunden(2026, true));
    // A failed customer counts as done too: three were handled, one of them without success. The
    // overall result is false even though the other two keep their months.
    EXPECT_EQ(plan.GenerationFailed(), 1);
    EXPECT_EQ(plan.GenerationDone(), 3);
    EXPECT_EQ(performed(customers[0], 2026), "1010/3:K+");
    EXPECT_EQ(performed(customers[1], 2026), "");
    EXPECT_EQ(count("DLIst", QStringLiteral("KundenNr = %1").arg(customers[1])), 0);
    // The stamps of the two good customers remain. The failed customer's plans must look
    // ungenerated, or a later run without overwriting would treat them wrongly.
    EXPECT_EQ(count("DLSollDetail", "ISTErzeugtJahr Is Not Null"), 2);
    EXPECT_EQ(performed(customers[2], 2026), "1010/3:K+");
    EXPECT_TRUE(interaction().messageTexts().isEmpty()); // logged, not shown per customer
}

// --- Re-generation after a change of the plan --------------------------------------

class Regeneration : public Generation {
protected:
    // The customer is calculated up to June 2026, so regeneration has July as its start. The
    // months around that border cover the cases: calculated, open and planned, open without a
    // plan, signed, and one in the following year. The second service has a plan but no performed
    // line yet.
    Regeneration() {
        customer = addCustomer("100", {{"AbrechArt", 0},
                                       {"FaktJahr", 2026},
                                       {"FaktMonat", 6},
                                       {"TarifberJahr", 2026},
                                       {"TarifberMonat", 6}});
        soll = addPlan(customer, "1010", {{3, "K"}, {9, "K"}});
        const qint64 line = addPerformed(customer, "1010", {{"Soll_ID", soll}});
        addPerformedMonth(line, 2026, 3, "K", {{"Tarifberechnet", true}, {"Durchgefuehrt", true}});
        addPerformedMonth(line, 2026, 9, "x");
        addPerformedMonth(line, 2026, 11, "y");
        addPerformedMonth(line, 2026, 12, "z", {{"SignaturID", 4}});
        addPerformedMonth(line, 2027, 1, "w");
        other = addPlan(customer, "2020", {{10, "K"}});
    }
    // The zeros are set before the constructor body runs, so the numbers assigned there remain.
    qint64 customer = 0, soll = 0, other = 0;
};

TEST_F(Regeneration, RebuildsTheOpenMonthsAfterTheTariffMonth) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    // The result is the number of deleted months, not of generated ones.
    EXPECT_EQ(plan.Aendere_IST_Saetze(), 3); // 9, 11 of 2026 and 1 of 2027; the signed month stays
    EXPECT_EQ(plan.ErzeugtJahr(), 2026);
    EXPECT_EQ(plan.ErzeugtMonat(), 7);
    // March stays because it is before July and calculated. September is rebuilt from x to K+,
    // November goes because no plan backs it, and the second service gets its first month. In 2027
    // the rebuilding covers the whole year, March included.
    EXPECT_EQ(performed(customer, 2026), "1010/3:K+t 1010/9:K+ 1010/12:z 2020/10:K+");
    EXPECT_EQ(performed(customer, 2027), "1010/3:K+ 1010/9:K+ 2020/10:K+");
    EXPECT_EQ(plan.RegenerationMessage(),
              "Die Ist-Leistungen wurden ab dem Jahr 2026 erzeugt, beginnend mit dem "
              "Monat Jul (07).");
}

// Month names speak the firm's language, whatever the machine's is: the
// message of the regeneration and the month labels of a new performed service.
TEST_F(Regeneration, MonthNamesFollowTheFirmsLanguageNotTheMachines) {
    struct Case {
        const char* machine;
        int language;
        const char* message;
        const char* july; // the label of the seventh month
    };
    const Case cases[] = {
        {"it_IT", 0, "Die Ist-Leistungen wurden ab dem Jahr 2026 erzeugt, beginnend mit dem Monat Jul (07).",
         "Jul"},
        {"de_AT", 1,
         "Sono state prese in considerazione le prestazioni rese per l'anno 2026 a partire dal mese lug "
         "(07).",
         "lug"},
    };
    // A default-constructed QLocale takes the current default, which is kept here to be put back
    // at the end.
    const QLocale machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.machine)));
        // The language is set before the window is created, since the labels are looked at right
        // after construction. The second round works on data already regenerated, but the billing
        // state is the same, so the start is July again.
        Globales::AktuelleSprache = c.language;
        clsDL_Soll plan;
        plan.InitializeForDS(customer);
        plan.Aendere_IST_Saetze();
        EXPECT_EQ(plan.RegenerationMessage(), QString::fromUtf8(c.message));
        frmDL_IstNeu form;
        QStringList labels;
        for (const QLabel* label : form.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.july))) << labels.join(' ').toStdString();
    }
    // Language and default locale belong to the whole process, so they are restored for the tests
    // that follow.
    Globales::AktuelleSprache = 0;
    QLocale::setDefault(machine);
}

TEST_F(Regeneration, ANumberListLimitsTheDeleteAndTheGeneration) {
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    // The zero says that service 2020 had no performed month to delete. Its October month is still
    // generated, and the open months of 1010 stay as they were.
    EXPECT_EQ(plan.Aendere_IST_Saetze({"2020"}), 0);
    EXPECT_EQ(performed(customer, 2026), "1010/3:K+t 1010/9:x 1010/11:y 1010/12:z 2020/10:K+");
}

TEST_F(Regeneration, AFailureInTheMiddleRollsTheSavepointBack) {
    // The plan object works on the caller's connection, where a transaction with a change of its
    // own is already open. The failure may undo the regeneration but not that change.
    clsDatabase callers;
    Connection& connection = callers.GetConnection();
    connection.BeginTrans();
    connection.Execute(QStringLiteral("UPDATE DS SET Name1 = 'Vorher' WHERE ID = %1;").arg(customer));
    failMonthInserts(9, 2027); // the second year fails after the first was written
    clsDL_Soll plan(callers);
    plan.InitializeForDS(customer);
    EXPECT_EQ(plan.Aendere_IST_Saetze(), 0);
    // The start year goes back to 0, so no period is reported for a run that was undone.
    EXPECT_EQ(plan.ErzeugtJahr(), 0);
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("Schreibfehler"));
    // The caller can still commit, which shows that the transaction outlived the failure. The name
    // change is stored, while the 2026 months written before the error are back in their old
    // state.
    connection.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name1 FROM DS WHERE ID = %1;").arg(customer)).toString(),
              "Vorher");
    EXPECT_EQ(performed(customer, 2026), "1010/3:K+t 1010/9:x 1010/11:y 1010/12:z");
    EXPECT_EQ(performed(customer, 2027), "1010/1:w");
}

// The refusal comes with a message and before the deletion, so the open months are still there
// afterwards.
TEST_F(Regeneration, InstalmentPayersAreRefused) {
    exec(QStringLiteral("UPDATE DS SET AbrechArt = 1 WHERE ID = %1;").arg(customer));
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    EXPECT_EQ(plan.Aendere_IST_Saetze(), 0);
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Dieser Kunde ist Akontierer. Für akontiert abgerechnete Kunden können "
                                      "keine IST-Leistungen erzeugt werden!")});
    EXPECT_EQ(performed(customer, 2026), "1010/3:K+t 1010/9:x 1010/11:y 1010/12:z");
}

TEST_F(Regeneration, StartYearAndMonthFollowTheBillingState) {
    struct Case {
        int art, faktJahr, tarifJahr, tarifMonat;
        int jahr, monat;
    };
    // December rolls over into January of the next year, and June leads to July. With AbrechArt 2
    // the start is January 2026 regardless of the tariff month. Without an invoice year the start
    // year is 2026 too, but the month still follows the tariff month.
    const Case cases[] = {
        {0, 2005, 2005, 12, 2006, 1},
        {0, 2005, 2005, 6, 2005, 7},
        {2, 2005, 2005, 6, 2026, 1},
        {0, 0, 2005, 6, 2026, 7},
    };
    for (const Case& c : cases) {
        // The cases share one customer, whose billing fields are overwritten per round. The start
        // is worked out from these fields, so months left by an earlier round don't affect it.
        exec(QStringLiteral(
                 "UPDATE DS SET AbrechArt = %1, FaktJahr = %2, TarifberJahr = %3, TarifberMonat = %4 "
                 "WHERE ID = %5;")
                 .arg(c.art)
                 .arg(c.faktJahr)
                 .arg(c.tarifJahr)
                 .arg(c.tarifMonat)
                 .arg(customer));
        clsDL_Soll plan;
        plan.InitializeForDS(customer);
        plan.Aendere_IST_Saetze();
        EXPECT_EQ(plan.ErzeugtJahr(), c.jahr) << c.art << "/" << c.tarifMonat;
        EXPECT_EQ(plan.ErzeugtMonat(), c.monat) << c.art << "/" << c.tarifMonat;
    }
}

} // namespace
