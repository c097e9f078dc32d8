/*
 * Feeds services returned from a handheld to the take-over writer and compares the stored planned
 * and performed rows with expected text; two further tests check price conversion and register
 * dates. The fixture seeds one plan and one performed month, returned() builds the record that
 * matches them, and the tests alter a copy of it before the call. The answer picks the side: 0
 * keeps everything as planned, 1 changes the performed side, 2 the planned side, 3 both. Rows are
 * compared as strings joined with '|', so query columns and expected strings must keep the same
 * order.
 */
#include "core/db/clsDatabase.h"
#include "handheld/ServiceTakeOver.h"
#include "handheld/TakeOverRun.h"
#include "handheld/tests/TakeOverFixture.h"

#include <functional>

namespace {

// A customer with the chimney sweep planned for March and its performed
// March entry of 2026, not yet done; the journeyman returns it.
class ServiceTakeOverTest : public TakeOverFixture {
protected:
    // Soll_ID ties the performed line to the plan, and month, year and code agree with returned(),
    // so an unaltered record finds both. Price and amount start at 0, which makes it visible
    // whether the returned price of 24 reaches an existing line.
    ServiceTakeOverTest() {
        kunde = customer("1");
        soll = plan(kunde, 3, "k");
        const qint64 line = addPerformed(kunde, "1203", {{"Soll_ID", soll}, {"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 1},
                                                       {"Preis", 0}, {"Betrag", 0}});
        addPerformedMonth(line, 2026, 3, "k");
    }

    // Monat and Jahr say where the service was planned, MonatVerschoben and JahrVerschoben where
    // it ended up; equal values mean it was not moved. LeistungsID holds the plan's key here,
    // while the cases also use an empty one for a service added on the handheld and 0 for an
    // advance line.
    StagedService returned() const {
        return StagedService{.KundenID = kunde,
                             .LeistungsID = soll,
                             .Gruppe = 1,
                             .LNR = "1203",
                             .LfdNr = 0,
                             .BauartKurz = "KAM",
                             .Monat = 3,
                             .Jahr = 2026,
                             .Preis = 24.0,
                             .Kennung = "k",
                             .Menge = 1,
                             .Durchgefuehrt = true,
                             .MonatVerschoben = 3,
                             .JahrVerschoben = 2026,
                             .MengeDurchgefuehrt = 1,
                             .KennungNeu = "k"};
    }
    TakeOverSignature signature() const { return {.SignaturID = 77, .GeselleID = geselle, .TimeStamp = signedAt()}; }

    // Results such as DateNotKept or PlannedGone count as failure here; tests that expect one of
    // them call takeOverResult instead.
    bool takeOver(const StagedService& s, int answer, FirmTariff tariff = {}) {
        return takeOverResult(s, answer, tariff) == ServiceTakeOver::Result::Done;
    }
    // The database object and the writer are built anew for every call, so taking a service over
    // twice in one test carries no writer state across.
    ServiceTakeOver::Result takeOverResult(const StagedService& s, int answer, FirmTariff tariff = {}) {
        clsDatabase db;
        ServiceTakeOver writer(db, tariff);
        return writer.TakeOver(s, answer, signature());
    }

    // Planned: Z1, month, code, ErledigtJahr, SignaturID, MengeUnterschrieben, Intervall.
    QStringList planned() {
        // Ordering by the detail key puts the fixture's own plan first and a plan added by a case
        // after it.
        return companyRows("SELECT DLSoll.Z1, Monat, SollVorgabe, ErledigtJahr, SignaturID, MengeUnterschrieben, "
                           "Intervall FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSoll "
                           "ORDER BY ID_DLSollDetail");
    }
    // Performed: LNR, lfdNr, Z1, price, amount, month, code, done, SignaturID,
    // MengeUnterschrieben, journeyman set, date.
    QStringList performedRows() {
        // The journeyman's key differs by fixture, so it is reduced to 'G' when it matches; a
        // month nobody has signed gives an empty cell.
        return companyRows(QStringLiteral("SELECT LNRNr, lfdNr, DLIst.Z1, DLIst.Preis, DLIst.Betrag, Monat, IstVorgabe, "
                                          "IIf(Durchgefuehrt, 1, 0), SignaturID, MengeUnterschrieben, "
                                          "IIf(Geselle = %1, 'G', ''), Datum FROM DLIst INNER JOIN DLIstDetail ON "
                                          "DLIst.ID = DLIstDetail.ID_DLIst ORDER BY ID_DLDetail")
                               .arg(geselle));
    }

    qint64 kunde = 0;
    qint64 soll = 0;
};

// Null columns become empty cells: year done, signature and signed quantity are still unset, and
// the last 1 is the interval.
const QString kUntouchedPlan = "1|3|k||||1";
const QString kUntouchedMonth = "1203|0|1|0|0|3|k|0||||";

// The change is applied to a fresh returned(), and both lists hold the complete tables afterwards,
// so an unexpected extra row fails the case as well.
struct Case {
    const char* name;
    int answer;
    std::function<void(StagedService&)> change;
    QStringList planned;
    QStringList performed;
    ServiceTakeOver::Result result = ServiceTakeOver::Result::Done;
};

TEST_F(ServiceTakeOverTest, EachAnswerWritesThePlannedAndPerformedMonthsAsReturned) {
    // A year whose performed months do not exist yet, as on a new firm.
    const auto yearNotPerformedYet = [](StagedService& s) {
        // Both years move together, so this is not a shift; the seeded performed month belongs to
        // 2026 and no longer matches.
        s.Jahr = 2027;
        s.JahrVerschoben = 2027;
    };
    // The planned side is signed with answers 0 and 1 too: it gets year 2026, signature 77 and
    // quantity 1 while month and code stay. Upper case in the stored code marks a service as done,
    // as in 'k' becoming 'K', and a service not done stays lower case with signature 0.
    const QList<Case> cases{
        {"no change, done: both months only signed",
         0,
         [](StagedService&) {},
         {"1|3|k|2026|77|1|1"},
         {"1203|0|1|0|0|3|k|0|77||G|2026-03-12"}},
        {"no change, not done: the plan still signed, the month not",
         0,
         [](StagedService& s) { s.Durchgefuehrt = false; },
         {"1|3|k|2026|77|1|1"},
         {"1203|0|1|0|0|3|k|0|0||G|2026-03-12"}},
        {"performed only, moved to April",
         1,
         [](StagedService& s) { s.MonatVerschoben = 4; },
         {"1|3|k|2026|77|1|1"},
         {"1203|0|1|0|0|4|K|1|77|1|G|2026-03-12"}},
        {"planned only, not done: lower case, no signature",
         2,
         [](StagedService& s) { s.Durchgefuehrt = false; },
         {"1|3|k|0|0|0|1"},
         {kUntouchedMonth}},
        {"both, done in July with two units",
         3,
         [](StagedService& s) {
             // Month and quantity change on both sides, but the existing performed line keeps its
             // own Z1, price and amount: 1, 0 and 0 remain although two units at 24 came back.
             s.MonatVerschoben = 7;
             s.MengeDurchgefuehrt = 2;
         },
         {"2|7|K|2026|77|2|1"},
         {"1203|0|1|0|0|7|K|1|77|2|G|2026-03-12"}},
        {"performed, done but not moved to a month: upper case, not done",
         1,
         [](StagedService& s) { s.MonatVerschoben = 0; },
         {"1|3|k|2026|77|1|1"},
         {"1203|0|1|0|0|0|K|0|77|1|G|2026-03-12"}},
        {"added on the handheld, planned: a new plan with its month",
         2,
         [](StagedService& s) {
             // Without a plan key a new plan is created beside the old one. Its year done stays
             // empty, unlike the 2026 written to an existing plan.
             s.LeistungsID.reset();
             s.LfdNr = 1;
             s.Monat = 5;
             s.MonatVerschoben = 5;
             s.KennungNeu = "x";
         },
         {kUntouchedPlan, "1|5|X||77|1|1"},
         {kUntouchedMonth}},
        {"added on the handheld, performed: a new line, done whatever its case",
         1,
         [](StagedService& s) {
             // A new line takes its price from the record: two units at 24 give the amount 48.
             // Monat is 0 here, so the 3 in the expected row comes from MonatVerschoben.
             s.LeistungsID.reset();
             s.LfdNr = 1;
             s.Monat = 0;
             s.MengeDurchgefuehrt = 2;
         },
         {kUntouchedPlan},
         {kUntouchedMonth, "1203|1|2|24|48|3|k|1|77|2|G|2026-03-12T10:30:00.000"}},
        {"advance line, performed: month 0 of a new line",
         1,
         [](StagedService& s) {
             // Zero is a set key and differs from the empty one above. With month 0 the entry is
             // stored as not done even though Durchgefuehrt is true.
             s.LeistungsID = 0;
             s.LNR = "9987";
             s.Monat = 0;
             s.MonatVerschoben = 0;
             s.KennungNeu = "o";
         },
         {kUntouchedPlan},
         {kUntouchedMonth, "9987|0|1|24|24|0|o|0|77|1|G|2026-03-12T10:30:00.000"}},
        {"no change, its year not performed yet: the plan signed, the date named",
         0,
         yearNotPerformedYet,
         {"1|3|k|2027|77|1|1"},
         {kUntouchedMonth},
         ServiceTakeOver::Result::DateNotKept},
        {"performed only, its year not performed yet: the date named",
         1,
         yearNotPerformedYet,
         {"1|3|k|2027|77|1|1"},
         {kUntouchedMonth},
         ServiceTakeOver::Result::DateNotKept},
        {"advance line, planned: nothing",
         2,
         [](StagedService& s) {
             // An advance line has no planned side to write, and the call still reports Done.
             s.LeistungsID = 0;
             s.LNR = "9987";
             s.Monat = 0;
             s.MonatVerschoben = 0;
         },
         {kUntouchedPlan},
         {kUntouchedMonth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The details go first because the subquery finds them through their lines. An advance
        // line has lfdNr 0 like the seeded one, so it has to be recognised by its number 9987.
        exec("DELETE FROM DLIstDetail WHERE ID_DLIst IN (SELECT ID FROM DLIst WHERE lfdNr > 0 OR LNRNr = '9987')");
        exec("DELETE FROM DLIst WHERE lfdNr > 0 OR LNRNr = '9987'");
        exec("DELETE FROM DLSollDetail WHERE ID_DLSOLL <> " + QString::number(soll));
        exec("DELETE FROM DLSoll WHERE ID <> " + QString::number(soll));
        // The case with two units raises Z1 to 2, which would otherwise show up in the cases after
        // it.
        exec("UPDATE DLSoll SET Z1 = 1");
        exec("UPDATE DLSollDetail SET Monat = 3, SollVorgabe = 'k', ErledigtJahr = Null, SignaturID = Null, "
             "MengeUnterschrieben = Null");
        exec("UPDATE DLIstDetail SET Monat = 3, IstVorgabe = 'k', Durchgefuehrt = False, SignaturID = Null, "
             "MengeUnterschrieben = Null, Geselle = Null, Datum = Null");
        StagedService s = returned();
        c.change(s);
        EXPECT_EQ(takeOverResult(s, c.answer), c.result);
        EXPECT_EQ(planned(), c.planned);
        EXPECT_EQ(performedRows(), c.performed);
    }
}

// Both calls name the same April service, first done and then not done. One row must remain,
// carrying the second call's values: signature 0 and done 0.
TEST_F(ServiceTakeOverTest, TheProofOfServiceIsOneRowPerMonthDoneAndOverwritten) {
    StagedService s = returned();
    s.MonatVerschoben = 4;
    s.KennungNeu = "k";
    ASSERT_TRUE(takeOver(s, 1));
    s.Durchgefuehrt = false;
    ASSERT_TRUE(takeOver(s, 1));
    const QString row = QStringLiteral("%1|%2|0|%3|4|2026|1|1203|0|k|1|24|0").arg(kunde).arg(kamin).arg(soll);
    EXPECT_EQ(companyRows("SELECT KundenID, BauartID, SignaturID, DLSollID, Monat, Jahr, Gruppe, LNR, lfdNr, "
                          "Vorgabe, Menge, Preis, IIf(Durchgefuehrt, 1, 0) FROM LEISTUNGSNACHWEIS"),
              QStringList{row});
}

// The second call still has no plan key, so the writer must recognise the month it stored the
// first time instead of adding another plan.
TEST_F(ServiceTakeOverTest, AServiceAddedOnTheHandheldTakenOverTwiceKeepsOneMonth) {
    StagedService s = returned();
    s.LeistungsID.reset();
    s.LfdNr = 1;
    s.Monat = 5;
    s.MonatVerschoben = 5;
    ASSERT_TRUE(takeOver(s, 2));
    ASSERT_TRUE(takeOver(s, 2));
    EXPECT_EQ(planned(), (QStringList{kUntouchedPlan, "1|5|K||77|1|1"}));
}

// The record still carries the key of a plan that is gone. The planned half is dropped and
// reported as PlannedGone, while the performed half is stored.
TEST_F(ServiceTakeOverTest, ALineWhosePlanWasDeletedBecomesAPerformedServiceOnly) {
    exec("DELETE FROM DLSollDetail");
    exec("DELETE FROM DLSoll");
    StagedService s = returned();
    s.LfdNr = 2;
    EXPECT_EQ(takeOverResult(s, 3), ServiceTakeOver::Result::PlannedGone);
    EXPECT_EQ(performedRows(), (QStringList{kUntouchedMonth, "1203|2|1|24|24|3|k|1|77|1|G|2026-03-12T10:30:00.000"}));
    EXPECT_EQ(planned(), QStringList());
}

TEST(FirmTariffTest, HandheldPricesAreGrossAndStoredNetForANetFirm) {
    struct Row {
        bool brutto;
        double vat;
        QVariant price;
        qint64 cents;
    };
    // A net firm divides by one plus the rate and rounds to cents: 24.00 at 20 percent gives
    // 20.00, 10.01 gives 8.34, and 9.99 at 13 percent gives 8.84. A gross firm only rounds, 12.345
    // becoming 12.35, and a null price counts as 0.
    const QList<Row> rows{{true, 20, 24.0, 2400},   {false, 20, 24.0, 2000}, {false, 20, 10.01, 834},
                          {false, 13, 9.99, 884},   {false, 20, 0.0, 0},     {false, 20, QVariant(), 0},
                          {true, 20, 12.345, 1235}};
    for (const Row& r : rows) {
        const FirmTariff tariff{.BruttoTarif = r.brutto, .Mehrwertsteuer = r.vat};
        EXPECT_EQ(tariff.unitPrice(r.price).cents(), r.cents) << r.price.toString().toStdString() << " " << r.vat;
    }
}

TEST(RegisterDatesTest, TheSlotMovesToTheDateDoneOnlyWhenItDiffers) {
    const QDate march(2026, 3, 12), last(2025, 3, 1), older(2024, 3, 1);
    struct Row {
        QDate befDat, befDatVorl, done, newDate, previous;
    };
    // A new date pushes the current one into the previous slot: 2025 moves back and the 2024 date
    // drops out. When the slot already holds the date done, nothing shifts, so a repeated run
    // keeps the previous date. An empty slot pushes its emptiness back, and a missing date done
    // leaves both as they were.
    const QList<Row> rows{{last, older, march, march, last},
                          {march, older, march, march, older},
                          {QDate(), older, march, march, QDate()},
                          {last, older, QDate(), last, older}};
    for (const Row& r : rows) {
        const auto [date, previous] = TakeOverRun::RegisterDates(r.befDat, r.befDatVorl, r.done);
        EXPECT_EQ(date, r.newDate);
        EXPECT_EQ(previous, r.previous);
    }
}

} // namespace
