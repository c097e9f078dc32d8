/*
 * Checks the tools that convert plans and performed services for the tariff changes of 2002 and
 * 2005, the helper that splits a column into chunks, and the layout of one option in the 2002
 * window. The tools put their question to a callback before they change data; the fixtures pass
 * one that agrees and records the text. Conversions are run twice on the same data, because a
 * second run must find nothing left to do or end in the same state.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "services/clsDL_Soll.h"
#include "tariff/JoinColumnInChunks.h"
#include "tariff/TyrolChange2002.h"
#include "tariff/TyrolChange2005.h"
#include "tariff/frmTirolHelp2002.h"
#include "tariff/tests/support/TariffFixture.h"
#include "testsupport/MemoryRecordset.h"

#include <QCheckBox>
#include <QTest>

namespace {

TEST(JoinColumnInChunks, SplitsTheFirstColumnIntoChunksOfN) {
    struct Case {
        int rows, n;
        QList<int> sizes;
    };
    // 230 rows leave a short last chunk of 30. No rows must give no chunk at all, and 3 rows in
    // chunks of 3 exactly one, with no empty chunk after it.
    for (const Case& c : {Case{230, 100, {100, 100, 30}}, Case{0, 100, {}}, Case{3, 3, {3}}}) {
        QList<QVariantList> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows << QVariantList{i};
        MemoryRecordset records({{"ID", AdoType::Integer}}, rows);
        const QStringList chunks = Globales::JoinColumnInChunks(records, ",", c.n);
        // Splitting an empty string still yields one part, so a stray empty chunk would show here
        // as a size of 1.
        QList<int> sizes;
        for (const QString& chunk : chunks)
            sizes << int(chunk.split(',').size());
        EXPECT_EQ(sizes, c.sizes) << c.rows;
        // Sizes alone would not reveal lost or repeated values, so the start of the third chunk is
        // checked too. The condition also keeps last() away from the empty list of the case
        // without rows.
        if (c.rows == 230) {
            EXPECT_TRUE(chunks.last().startsWith("201,202,"));
        }
    }
}

class Tyrol2005 : public TariffFixture {
protected:
    Tyrol2005() {
        setRegion(0, 6);
        customer = addCustomer("1", {{"AbrechArt", 0}});
        // The sweep line later gets a lower-case "c" in December, so it mixes months that stay
        // with one that goes. The plan of 9001 has nothing but "B" and loses its head as well.
        sweep = addPlan(customer, "1010", {{3, "K"}, {9, "K"}});
        onlyBC = addPlan(customer, "9001", {{12, "B"}});
        addPlannedMonth(sweep, 12, "c");
        // One line carries the four months that matter for removal. The unpriced "B" of 2005 and
        // "q" of 2006 go, which also shows that lower case counts; the other two stay.
        const qint64 line = addPerformed(customer, "9001", {{"lfdNr", 0}, {"Gruppe", 0}});
        addPerformedMonth(line, 2005, 12, "B");
        addPerformedMonth(line, 2006, 12, "q");
        addPerformedMonth(line, 2007, 12, "C", {{"Tarifberechnet", true}}); // priced: kept
        addPerformedMonth(line, 2004, 12, "B");                             // before 2005: kept
    }
    // The LEFT JOIN also lists a head without months, as in "9001/:", so a head left behind after
    // its months were deleted would be seen.
    QString planned() {
        RecordsetPtr r = db->GetConnection().Execute(
            "SELECT DLSoll.LNR, DLSollDetail.Monat, DLSollDetail.SollVorgabe FROM DLSoll LEFT JOIN DLSollDetail ON "
            "DLSoll.ID = DLSollDetail.ID_DLSOLL ORDER BY DLSoll.LNR, DLSollDetail.Monat;");
        QStringList items;
        for (; !r->Eof(); r->MoveNext())
            items << r->Value(0).toString() + "/" + r->Value(1).toString() + ":" + r->Value(2).toString();
        return items.join(' ');
    }
    qint64 customer = 0, sweep = 0, onlyBC = 0;
    QStringList asked;
    // Agrees to whatever is asked and keeps the text, so a test can check the wording and also
    // that no question was put.
    TyrolChange2005::Confirm yes = [this](const QString& q) {
        asked << q;
        return true;
    };
};

TEST_F(Tyrol2005, RemovingPlannedBAndCTwiceGivesTheStateOfOneRun) {
    clsDatabase db;
    TyrolChange2005 tool(db);
    EXPECT_EQ(tool.EntferneSoll(true, [](const QString&) { return false; }), 0); // "No": nothing changes
    EXPECT_EQ(planned(), "1010/3:K 1010/9:K 1010/12:c 9001/12:B");
    // The two are the "c" of 1010 and the "B" of 9001. The refused call before it returned 0 and
    // left the plan as it was.
    EXPECT_EQ(tool.EntferneSoll(true, yes), 2);
    EXPECT_EQ(asked, QStringList{"Es werden 2 SOLL-Leistungen gelöscht. OK?"});
    EXPECT_EQ(planned(), "1010/3:K 1010/9:K"); // the head with B only is gone, the sweep line stays
    EXPECT_EQ(tool.EntferneSoll(true, yes), 0);
    EXPECT_EQ(asked.size(), 1); // nothing left: no question
    EXPECT_EQ(planned(), "1010/3:K 1010/9:K");
}

TEST_F(Tyrol2005, RemovingPerformedBCQKeepsPricedAndEarlierMonths) {
    clsDatabase db;
    TyrolChange2005 tool(db);
    EXPECT_EQ(tool.EntferneIst(yes), 2);
    // The first two fields are empty because 2005 and 2006 have lost their months; 2007 keeps its
    // priced "C" and 2004 its "B".
    EXPECT_EQ(performed(customer, 2005) + "|" + performed(customer, 2006) + "|" + performed(customer, 2007) + "|" +
                  performed(customer, 2004),
              "||9001/12:Ct|9001/12:B");
    // The second run finds nothing and does not ask, so the list still holds the single question
    // of the first.
    EXPECT_EQ(tool.EntferneIst(yes), 0);
    EXPECT_EQ(asked, QStringList{"Es werden 2 IST-Leistungen gelöscht. OK?"});
}

TEST_F(Tyrol2005, GeneratingAgainReplacesTheUnpricedMonthsOf2005) {
    const qint64 plan2005 = addPlan(customer, "1020", {});
    addPlannedMonth(plan2005, 5, "K", {{"Jahr", 2005}, {"IstErzeugtJahr", 2007}}); // generated before: taken again
    clsDatabase db;
    clsDL_Soll plan;
    TyrolChange2005 tool(db);
    ASSERT_TRUE(tool.ErzeugeIst2005(plan, yes));
    // Kept as the measure for the second run: months that were added instead of replaced would
    // appear twice in the later text.
    const QString once = performed(customer, 2005);
    EXPECT_TRUE(once.contains("1020/5:")) << qPrintable(once);
    // The fixture entered an unpriced "B" for December 2005. Generating clears it and does not
    // bring it back.
    EXPECT_FALSE(once.contains("9001/12:B")) << qPrintable(once);
    ASSERT_TRUE(tool.ErzeugeIst2005(plan, yes));
    EXPECT_EQ(performed(customer, 2005), once);
}

} // namespace

namespace {

class Tyrol2002 : public TariffFixture {
protected:
    Tyrol2002() {
        setRegion(0, 6);
        // The tool takes the numbers and the Gruppe of the new heads from these two entries, hence
        // 9001, 9002 and "g5" in the expected texts. Without the one for "B" it refuses to run.
        addEntry("9001", {{"Code", "B"}, {"Gruppe", 5}});
        addEntry("9002", {{"Code", "C"}, {"Gruppe", 5}});
        customer = addCustomer("1", {{"AbrechArt", 0}});
        addPlan(customer, "1010", {{3, "K"}, {9, "K"}}, 1, 2000, {{"Z1", 3}});
        addPlan(customer, "1020", {{6, "G"}, {10, "P"}}, 1, 2000, {{"Z1", 2}});
        // Of the four performed months only June and October 2002 may change; the priced one and
        // the one of 2001 are there to prove the limits.
        const qint64 line = addPerformed(customer, "1020", {{"lfdNr", 0}, {"Gruppe", 0}, {"Z1", 2}});
        addPerformedMonth(line, 2002, 6, "G", {{"Durchgefuehrt", true}});
        addPerformedMonth(line, 2002, 10, "P", {{"Durchgefuehrt", true}});
        addPerformedMonth(line, 2002, 11, "P", {{"Durchgefuehrt", true}, {"Tarifberechnet", true}}); // priced: kept
        addPerformedMonth(line, 2001, 10, "P", {{"Durchgefuehrt", true}});                          // other year: kept
        onlyG = addCustomer("2", {{"AbrechArt", 0}});
        addPlan(onlyG, "1010", {{4, "G"}}, 1, 2000, {{"Z1", 1}});
    }
    // Lists only the base fee heads, as number, Z1, Gruppe, then month, code and year of the
    // planned month: "9001 x3 g5 12:B/2002". An empty text means that no such head exists.
    QString heads(qint64 kunde) {
        RecordsetPtr r = db->GetConnection().Execute(
            QStringLiteral("SELECT DLSoll.LNR, DLSoll.Z1, DLSoll.Gruppe, DLSollDetail.Monat, DLSollDetail.SollVorgabe, "
                           "DLSollDetail.Jahr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL "
                           "WHERE DLSoll.KundenNr = %1 AND DLSoll.LNR IN ('9001', '9002') ORDER BY DLSoll.LNR;")
                .arg(kunde));
        QStringList items;
        for (; !r->Eof(); r->MoveNext())
            items << QStringLiteral("%1 x%2 g%3 %4:%5/%6")
                         .arg(r->Value(0).toString(), r->Value(1).toString(), r->Value(2).toString(),
                              r->Value(3).toString(), r->Value(4).toString(), r->Value(5).toString());
        return items.join(" | ");
    }
    qint64 customer = 0, onlyG = 0;
    QStringList asked;
    TyrolChange2002::Confirm yes = [this](const QString& q) {
        asked << q;
        return true;
    };
};

TEST_F(Tyrol2002, CreatesBaseFeesLowerCasesDroppedCodesAndASecondRunChangesNothing) {
    // The fee and the flags are set first so that their reset to zero and False at the end can be
    // seen.
    exec("UPDATE FS SET Hauptgebuehr = 20;");
    exec("UPDATE PL SET Hauptueberpruefung = True;");
    clsDatabase db;
    TyrolChange2002 tool(db);
    const std::optional<TyrolChange2002::Changes> first = tool.TarifAenderungAusfuehren({.Monat = 12}, yes);
    ASSERT_TRUE(first);
    // Each quantity comes from the Z1 of the sweep line behind it: 3 from 1010 with "K" for "B", 2
    // from 1020 with "G" and "P" for "C".
    EXPECT_EQ(heads(customer), "9001 x3 g5 12:B/2002 | 9002 x2 g5 12:C/2002");
    EXPECT_EQ(heads(onlyG), "9002 x1 g5 12:C/2002");
    // The one performed sweep line has a "G" month: all of it counts to "C".
    EXPECT_EQ(performed(customer, 2002), "1020/6:g 1020/10:p 1020/11:P+t 9002/12:C+");
    EXPECT_EQ(performed(customer, 2001), "1020/10:P+");
    // Two new heads for the first customer and one for the second, which has only a "G".
    EXPECT_EQ(first->SollKoepfe, 3);
    EXPECT_EQ(first->IstKoepfe, 1);
    EXPECT_EQ(first->SollKlein, 3); // every year of the plan: G twice, P once
    // The "G" of June and the "P" of October 2002. Both also lose the "+" for performed, as the
    // text above shows.
    EXPECT_EQ(first->IstKlein, 2);
    EXPECT_TRUE(asked.value(0).contains("3 neue Leistungen")) << qPrintable(asked.value(0));
    EXPECT_EQ(scalar("SELECT Hauptgebuehr FROM FS").toDouble(), 0);
    EXPECT_EQ(count("PL", "Hauptueberpruefung = True"), 0);

    const QString plannedOnce = heads(customer) + heads(onlyG);
    const QString performedOnce = performed(customer, 2002);
    const std::optional<TyrolChange2002::Changes> second = tool.TarifAenderungAusfuehren({.Monat = 12}, yes);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->SollKoepfe + second->IstKoepfe + second->SollKlein + second->IstKlein, 0);
    EXPECT_EQ(heads(customer) + heads(onlyG), plannedOnce);
    EXPECT_EQ(performed(customer, 2002), performedOnce);
}

TEST_F(Tyrol2002, WithoutCodeBNothingChangesAndNoRollsBack) {
    clsDatabase db;
    TyrolChange2002 tool(db);
    EXPECT_FALSE(tool.TarifAenderungAusfuehren({}, [](const QString&) { return false; }));
    EXPECT_EQ(heads(customer), "");
    exec("DELETE FROM PL WHERE LNR = '9001';");
    // Stops before any question: the refusing callback above records nothing, so an empty list
    // speaks for this call, and the message names the missing code.
    EXPECT_FALSE(tool.TarifAenderungAusfuehren({}, yes));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(interaction().messageTexts().last().contains("'B'"));
    EXPECT_EQ(performed(customer, 2002), "1020/6:G+ 1020/10:P+ 1020/11:P+t");
}

using TyrolWindow = TariffFixture;

// In the window at its least width the longest option breaks into lines
// instead of widening the window; its caption stays whole and a click on its
// last line still ticks it.
TEST_F(TyrolWindow, TheLongOptionWrapsAndAClickOnItsLastLineTicksIt) {
    frmTirolHelp2002 window;
    // The width has to be forced down before the option is measured; in a wider window the caption
    // might fit on one line and nothing would wrap.
    window.resize(window.minimumSizeHint());
    window.show();
    QCheckBox* klein = window.chkKlein;
    const QString caption =
        QStringLiteral("Automatisch alle unter \"Leistungsdetails\" angegebenen Kennbuchstaben in "
                       "Kleinbuchstaben und \"nicht durchgeführt\" setzen?");
    EXPECT_EQ(klein->text(), caption);
    EXPECT_LT(klein->width(), klein->fontMetrics().horizontalAdvance(caption));
    EXPECT_GE(klein->height(), 2 * klein->fontMetrics().lineSpacing());
    // A click toggles the box, so the later check means something only if it starts unticked.
    ASSERT_FALSE(klein->isChecked());
    // Three pixels above the lower edge lies in the last line. A box that reacted only to its
    // first line would stay unticked.
    QTest::mouseClick(klein, Qt::LeftButton, {}, QPoint(klein->width() / 2, klein->height() - 3));
    EXPECT_TRUE(klein->isChecked());
}

} // namespace
