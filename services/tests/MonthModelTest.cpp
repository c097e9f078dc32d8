/*
 * Loads one customer's year from DLIst and DLIstDetail into a clsDL_Ist, edits it in memory and
 * saves it back. Each test starts from the rows the fixture's constructor inserts, gets its model
 * from load(), changes it through the setters and then checks the model, the tables or both. Edits
 * reach the tables by SaveIstLeistungFromCollection, so the save tests query or load again after
 * that call. The strings compared with performed() read line number, month and code, followed by +
 * for done, t for tariff-calculated and f for invoiced.
 */
#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "services/clsDL_Ist.h"
#include "services/tests/support/RawSql.h"
#include "services/tests/support/ServicesFixture.h"

#include <QFile>

namespace {

constexpr int kModelYear = 2026;

// One customer with two lines of the year: 1010 with month 0 and months 1 to
// 4 in every processing state, 2020 with months 5 and 6 by two journeymen.
class MonthModel : public ServicesFixture {
protected:
    // Journeymen, the construction type and the line go in before the rows that refer to them,
    // because the keys the database assigned have to be read back first.
    MonthModel() {
        customer = addCustomer("100");
        exec("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (1, 'Hans');");
        exec("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (2, 'Sepp');");
        hans = scalar("SELECT ID FROM GS WHERE Geselle_Nummer = 1").toLongLong();
        sepp = scalar("SELECT ID FROM GS WHERE Geselle_Nummer = 2").toLongLong();
        exec("INSERT INTO BA (BANummer, BAKurzText, BAText) VALUES ('10', 'KAM', 'Kamin');");
        // Without a WHERE this relies on BA holding just the row inserted above.
        const qint64 chimney = scalar("SELECT ID FROM BA").toLongLong();
        sweep = addPerformed(customer, "1010", {{"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 2}, {"Bauart", chimney}});
        addPerformedMonth(sweep, kModelYear, 0, "o");
        // The last two flags decide which sum block a month falls into: January with both counts
        // as invoiced, February with the tariff mark alone as tariff, March with neither as open.
        auto done = [](double betrag, double rabatt, double zuschlag, int z1, bool tarif, bool fakt) {
            return QVariantMap{{"Durchgefuehrt", true}, {"Betrag", betrag}, {"Rabatt", rabatt},
                               {"Zuschlag", zuschlag},  {"Z1", z1},         {"Tarifberechnet", tarif},
                               {"Fakturiert", fakt}};
        };
        addPerformedMonth(sweep, kModelYear, 1, "K", done(22.0, 1.0, 2.0, 2, true, true));
        addPerformedMonth(sweep, kModelYear, 2, "K", done(11.0, 0.0, 0.0, 1, true, false));
        march = addPerformedMonth(sweep, kModelYear, 3, "K", done(10.0, 0.5, 0.0, 3, false, false));
        // Not done, so its 99.00 must stay out of the sums: the overall amount is 22 + 11 + 10 =
        // 43.00.
        addPerformedMonth(sweep, kModelYear, 4, "k", {{"Betrag", 99.0}, {"Z1", 1}});
        check = addPerformed(customer, "2020", {{"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 1}});
        // Both done months of 2020 have quantity 0, which gives the price calculation a block it
        // cannot divide.
        addPerformedMonth(check, kModelYear, 5, "P", {{"Durchgefuehrt", true}, {"Geselle", hans}, {"Z1", 0}});
        addPerformedMonth(
            check, kModelYear, 6, "P",
            {{"Durchgefuehrt", true}, {"Geselle", sepp}, {"Z1", 0}, {"Betrag", 5.0}, {"Zuschlag", 1.0}});
        addPerformedMonth(check, kModelYear - 1, 5, "P"); // another year: not loaded
    }

    // Customer, year, both billing limits and the billing kind are set before Initialize reads the
    // rows. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<clsDL_Ist> load(int fakturiertBis = 0, int tarifBis = 0, int art = 0) {
        auto model = std::make_unique<clsDL_Ist>();
        model->KundeID(customer);
        model->Jahr(kModelYear);
        model->FakturiertBis(fakturiertBis);
        model->TarifberechnetBis(tarifBis);
        model->Abrechnungsart(art);
        EXPECT_TRUE(model->Initialize());
        return model;
    }

    // Keys assigned by the database. march is the DLIstDetail key of 1010's March row, kept to
    // tell whether a save left that row, deleted it or inserted another.
    qint64 customer = 0, sweep = 0, check = 0, march = 0, hans = 0, sepp = 0;
};

TEST_F(MonthModel, LoadsTheYearAndSumsTheFourBlocksInCents) {
    auto model = load();
    // An ASSERT, since Item(0) and Item(1) are dereferenced further down.
    ASSERT_EQ(model->Leistungen().Count(), 2);
    const clsIstLeistung& line = *model->Leistungen().Item(0);
    EXPECT_EQ(line.LNR, "1010");
    EXPECT_EQ(line.Bauart + " " + line.BauartText, "10 Kamin");
    EXPECT_EQ(line.Monate[0].Vorgabe, "o");
    EXPECT_EQ(model->Leistung_Vorgabe(check, 5), "P");
    EXPECT_TRUE(model->Leistung_Vorgabe(check, 1).isEmpty()); // the other year's entry stays out

    // sum refers into the loaded line, so the model has to outlive the table of blocks.
    struct Block {
        const char* name;
        const clsIstLeistung::Summe& sum;
        qint64 menge, zuschlag, rabatt, betrag, preis; // cents
    };
    // The price is amount plus discount less surcharge, divided by the quantity. Overall that is
    // 43.00 + 1.50 - 2.00 = 42.50 over 2 + 1 + 3 = 6 units, rounded to 708 cents.
    const Block blocks[] = {
        {"invoiced", line.SummeFakt, 2, 200, 100, 2200, 1050}, // (22 + 1 - 2) / 2
        {"tariff", line.SummeTarif, 1, 0, 0, 1100, 1100},
        {"open", line.SummeOhne, 3, 0, 50, 1000, 350},         // 10,50 / 3
        {"overall", line.SummeGesamt, 6, 200, 150, 4300, 708}, // 42,50 / 6 = 7,083
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.name);
        EXPECT_EQ(block.sum.Menge, block.menge);
        EXPECT_EQ(block.sum.Zuschlag.cents(), block.zuschlag);
        EXPECT_EQ(block.sum.Rabatt.cents(), block.rabatt);
        EXPECT_EQ(block.sum.Betrag.cents(), block.betrag);
        EXPECT_EQ(block.sum.Preis.cents(), block.preis);
    }
    // A block without quantity shows amount + discount - surcharge as price.
    const clsIstLeistung& checkLine = *model->Leistungen().Item(1);
    // June alone carries money: 5.00 + 0.00 - 1.00 gives the 400 cents, undivided.
    EXPECT_EQ(checkLine.SummeOhne.Menge, 0);
    EXPECT_EQ(checkLine.SummeOhne.Preis.cents(), 400);

    // Without a customer key Initialize has to return false and report number 1 with its text
    // through DLIstError. The connection has no context object and is therefore direct, so
    // reported is filled before Initialize returns.
    clsDL_Ist noCustomer;
    std::pair<long, QString> reported;
    QObject::connect(&noCustomer, &clsDL_Ist::DLIstError, [&](long number, const QString& text) {
        reported = {number, text};
    });
    EXPECT_FALSE(noCustomer.Initialize());
    EXPECT_EQ(reported.first, 1);
    EXPECT_EQ(reported.second, "Es wurde kein KundenID angegeben!");
}

// VorgabeEingeben derives the done flag and the units from what is typed. An empty month takes the
// units of its line, here 2, while a month that had an entry keeps its own: March stays at 3, and
// February at 1 even when its code is cleared.
TEST_F(MonthModel, TypingACodeFollowsTheCaseRules) {
    auto model = load();
    struct Case {
        int monat;
        const char* typed;
        const char* code;
        bool done;
        int count;
    };
    const Case cases[] = {
        {7, "w", "w", true, 2},  // a new code on an empty month: done with the line's units
        {3, "k", "k", false, 3}, // over an existing code the case decides
        {2, "", "", false, 1},   // cleared: not done
        {8, "XY", "X", true, 2}, // one character kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monat);
        EXPECT_TRUE(model->VorgabeEingeben(sweep, c.monat, QString::fromUtf8(c.typed)));
        EXPECT_EQ(model->Leistung_Vorgabe(sweep, c.monat), c.code);
        EXPECT_EQ(model->Leistung_Durchgefuehrt(sweep, c.monat), c.done);
        EXPECT_EQ(model->Leistung_Zaehler(sweep, c.monat), c.count);
    }
    // Marking an empty month as done has to supply a code as well, since a month without one is
    // not stored; it becomes X with the line's 2 units.
    EXPECT_TRUE(model->DurchgefuehrtUmschalten(sweep, 9, true));
    EXPECT_EQ(model->Leistung_Vorgabe(sweep, 9), "X");
    EXPECT_EQ(model->Leistung_Zaehler(sweep, 9), 2);

    // The invoiced month refuses every change; unknown lines read as nothing.
    EXPECT_FALSE(model->VorgabeEingeben(sweep, 1, "x"));
    EXPECT_FALSE(model->DurchgefuehrtUmschalten(sweep, 1, false));
    EXPECT_FALSE(model->Leistung_DetBetrag(sweep, 1, Cents::fromCents(1)));
    EXPECT_FALSE(model->TarifberechnetLoeschen(sweep, 1));
    EXPECT_EQ(model->Leistung_Vorgabe(sweep, 1), "K");
    // February is tariff-calculated but not invoiced, so the call refused for January succeeds
    // here.
    EXPECT_TRUE(model->TarifberechnetLoeschen(sweep, 2));
    EXPECT_FALSE(model->Leistung_Tarifberechnet(sweep, 2));
    // With two arguments Leistung_Vorgabe reads, with three it writes. No line has the key 999, so
    // reading gives an empty text and writing gives false.
    EXPECT_EQ(model->Leistung_Vorgabe(999, 1), "");
    EXPECT_FALSE(model->Leistung_Vorgabe(999, 1, "K"));
}

TEST_F(MonthModel, TheEditGateFollowsTheBilledPeriodAndLocksInvoicedMonths) {
    struct Case {
        int art, spalte;
        bool editable;
    };
    // Invoiced up to June, tariff-calculated up to August.
    const Case cases[] = {
        {0, 8, true},  {0, 3, false},  {0, 10, false}, {0, 16, false}, {0, 17, true},
        {0, 22, true}, {0, 23, false}, {0, 42, false}, {2, 16, true},  {2, 11, false}, // January invoiced
        {2, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("art %1 column %2").arg(c.art).arg(c.spalte).toStdString());
        // The billing kind is set before Initialize, so each case loads a model of its own.
        EXPECT_EQ(load(6, 8, c.art)->Bearbeitbar(c.spalte, sweep), c.editable);
    }
}

TEST_F(MonthModel, CaptionsShowTheCommonJourneymanAndDateOrATilde) {
    auto model = load();
    // A caption has three parts separated by line breaks: the heading, the journeyman and the
    // date. The checks below cut off the heading with section('\n', 1).
    EXPECT_EQ(model->MonatsKopf(0), "o.Z.\n\n");
    model->Zuweisen(5, QDate(2026, 5, 12), hans);
    EXPECT_EQ(model->MonatsKopf(5).section('\n', 1), "Hans\n12.05");
    EXPECT_EQ(model->MonatsKopf(6).section('\n', 1), "Sepp\n");
    // June gets a second entry on the other line, with another journeyman and another date.
    // Neither is common to the month any more, so each is replaced by a tilde of its own.
    model->Leistung_Geselle(check, 6, hans);
    model->VorgabeEingeben(sweep, 6, "K");
    model->Leistung_Geselle(sweep, 6, sepp);
    model->Leistung_Datum(sweep, 6, QDate(2026, 6, 1));
    model->Leistung_Datum(check, 6, QDate(2026, 6, 2));
    EXPECT_EQ(model->MonatsKopf(6).section('\n', 1), "~\n~");
    // Assigning leaves the invoiced January alone.
    model->ZuweisenGeselle(1, sepp);
    EXPECT_EQ(model->Leistung_Geselle(sweep, 1), 0);
}

TEST_F(MonthModel, ASaveDeletesAnEmptiedMonthAndInsertsItAgainUnderTheNewKey) {
    auto model = load();
    // An emptied code turns into a delete on saving. The alternative text belongs to the line's
    // row in DLIst, so the same save writes to both tables.
    model->VorgabeEingeben(sweep, 3, "");
    model->AlternativText(sweep, "Kamin hinten");
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    EXPECT_EQ(count("DLIstDetail", QString("ID_DLDetail = %1").arg(march)), 0);
    // Key 0 stands for a month without a row. If the old key stayed here, the next save would
    // address a row that is gone instead of inserting one.
    EXPECT_EQ(model->Leistungen().Item(0)->Monate[3].IDDetail, 0);
    EXPECT_EQ(scalar(QString("SELECT DLIst_AlternativText FROM DLIst WHERE ID = %1").arg(sweep)).toString(),
              "Kamin hinten");

    model->VorgabeEingeben(sweep, 3, "K");
    model->Leistung_DetBetrag(sweep, 3, Cents::fromCents(1234));
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    const qint64 key = model->Leistungen().Item(0)->Monate[3].IDDetail;
    EXPECT_GT(key, march);
    // 12,34 is the 1234 cents set above and -1 is how True reads once joined to text. The units
    // are the line's 2 and not March's former 3, because the emptied month counts as new when the
    // code is typed again.
    EXPECT_EQ(scalar(QString("SELECT IstVorgabe & '/' & Betrag & '/' & Durchgefuehrt & '/' & Z1 FROM "
                             "DLIstDetail WHERE ID_DLDetail = %1")
                         .arg(key))
                  .toString(),
              "K/12,34/-1/2");
    // The month entry the model never stored and that has no code stays unwritten.
    model->Leistung_Geselle(sweep, 11, hans);
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    EXPECT_EQ(count("DLIstDetail", QString("ID_DLIst = %1 AND Monat = 11").arg(sweep)), 0);

    // The saved model reads back the same.
    auto again = load();
    EXPECT_EQ(again->Leistung_DetBetrag(sweep, 3).cents(), 1234);
    EXPECT_EQ(again->Leistungen().Item(0)->Monate[3].IDDetail, key);
}

TEST_F(MonthModel, AFailureInTheMiddleOfTheSaveLeavesTablesAndModelAsBefore) {
    // The snapshot is taken before loading, and the three edits below need a delete, an insert and
    // an update in one save.
    const QString before = performed(customer, kModelYear);
    auto model = load();
    model->VorgabeEingeben(sweep, 3, "");   // a delete
    model->VorgabeEingeben(sweep, 10, "K"); // an insert
    model->VorgabeEingeben(check, 6, "p");  // the update that fails
    // The trigger fires for June alone, and ABORT undoes just the statement that failed. The other
    // writes disappear only if the whole save runs in one transaction that is rolled back.
    RunRawSql("CREATE TRIGGER locked BEFORE UPDATE ON DLIstDetail WHEN NEW.Monat = 6 "
              "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    EXPECT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Fehler);
    EXPECT_EQ(performed(customer, kModelYear), before);
    // The keys in the model must go back too: March still has its row and October has none.
    // Otherwise the second save would pick the wrong kind of write for them.
    EXPECT_EQ(model->Leistungen().Item(0)->Monate[3].IDDetail, march);
    EXPECT_EQ(model->Leistungen().Item(0)->Monate[10].IDDetail, 0);
    interaction().clear();

    RunRawSql("DROP TRIGGER locked;");
    // The pending edits survived the failure, so saving again without retyping carries them out:
    // March is gone, October is new and June is no longer done.
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    EXPECT_EQ(performed(customer, kModelYear),
              "1010/0:o 1010/1:K+tf 1010/2:K+t 1010/4:k 1010/10:K+ 2020/5:P+ 2020/6:p");
}

TEST_F(MonthModel, ASaveIsRefusedWhenBillingInvoicedAChangedMonthMeanwhile) {
    auto model = load();
    model->VorgabeEingeben(sweep, 3, "Z");
    model->Leistung_Vorgabe(sweep, 2, "Z");
    // A second object does the billing on the tables, so the first model still holds March as not
    // invoiced when it saves.
    clsDL_Ist billing;
    EXPECT_GT(billing.SetFakturiert(3, kModelYear, customer), 0);
    const QString afterBilling = performed(customer, kModelYear);
    // Abgelehnt differs from Fehler: no statement failed, but a changed month was invoiced after
    // loading. Nothing is written, not even February's change.
    EXPECT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Abgelehnt);
    EXPECT_EQ(performed(customer, kModelYear), afterBilling);

    // Reloaded, the months billing invoiced are locked.
    auto reloaded = load();
    EXPECT_TRUE(reloaded->MonatGesperrt(sweep, 3));
    EXPECT_FALSE(reloaded->VorgabeEingeben(sweep, 3, "Z"));
}

TEST_F(MonthModel, ClearingTheTariffMarkByHandWritesOnlyThatMark) {
    auto model = load();
    ASSERT_TRUE(model->TarifberechnetLoeschen(sweep, 2));
    // Billing prices an untouched month meanwhile: the save does not undo it.
    exec(
        QString("UPDATE DLIstDetail SET Tarifberechnet = True WHERE ID_DLIst = %1 AND Monat = 3").arg(sweep));
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    // February loses its t, while March keeps the one set behind the model's back. Writing
    // unchanged months as well would have stored March's old value.
    EXPECT_EQ(performed(customer, kModelYear),
              "1010/0:o 1010/1:K+tf 1010/2:K+ 1010/3:K+t 1010/4:k 2020/5:P+ 2020/6:P+");
    QFile log(Globales::AppFile("Logfile.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log names the line as number and running number, hence 1010/0. The file may hold other
    // entries, so the test searches it instead of comparing it.
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .contains(QString("Tarifberechnung von Hand aufgehoben: Kunde %1, Leistung 1010/0, Monat 2/2026")
                          .arg(customer)));
}

TEST_F(MonthModel, FlippingAndShiftingAMonthWorkLineByLineAndLeaveInvoicedMonthsAlone) {
    auto model = load();
    model->Leistung_Vorgabe(check, 3, "p"); // March: 1010 done, 2020 listed, not done
    // Each line flips from its own state instead of taking a common one: K becomes k and not done,
    // while p becomes P and done.
    model->MonatDurchgefuehrtUmschalten(3);
    EXPECT_EQ(QString(model->Leistung_Vorgabe(sweep, 3) + model->Leistung_Vorgabe(check, 3)), "kP");
    EXPECT_FALSE(model->Leistung_Durchgefuehrt(sweep, 3));
    EXPECT_TRUE(model->Leistung_Durchgefuehrt(check, 3));
    model->MonatDurchgefuehrtUmschalten(1); // invoiced January stays
    EXPECT_EQ(model->Leistung_Vorgabe(sweep, 1), "K");
    EXPECT_TRUE(model->Leistung_Durchgefuehrt(sweep, 1));

    model->Leistung_Datum(sweep, 3, QDate(2026, 3, 9));
    model->LeistungsmonatVerschieben(3, 4); // both lines; April of 1010 held "k" and takes March's values
    EXPECT_EQ(model->Leistung_Vorgabe(sweep, 4), "k");
    // April held 99.00 before the shift, so 1000 cents proves that March's 10.00 replaced it.
    EXPECT_EQ(model->Leistung_DetBetrag(sweep, 4).cents(), 1000);
    EXPECT_EQ(model->Leistung_Datum(sweep, 4), QDate(2026, 3, 9));
    EXPECT_TRUE(model->Leistung_Vorgabe(sweep, 3).isEmpty()); // March keeps date and amount, not the code
    EXPECT_EQ(model->Leistung_Zaehler(sweep, 3), 0);
    EXPECT_EQ(model->Leistung_DetBetrag(sweep, 3).cents(), 1000);
    EXPECT_EQ(model->Leistung_Datum(sweep, 3), QDate(2026, 3, 9));
    model->LeistungsmonatVerschieben(2, 1); // into the invoiced January: nothing moves
    EXPECT_EQ(model->Leistung_Vorgabe(sweep, 2), "K");

    // March has no row on either line afterwards: its codes moved to April, and a month without a
    // code is not stored even though the model still holds its date and amount.
    ASSERT_EQ(model->SaveIstLeistungFromCollection(), clsDL_Ist::Speicherung::Gespeichert);
    EXPECT_EQ(performed(customer, kModelYear),
              "1010/0:o 1010/1:K+tf 1010/2:K+t 1010/4:k 2020/4:P+ 2020/5:P+ 2020/6:P+");
}

} // namespace
