/*
 * Exercises Like-style matching, the arithmetic behind renumbering, and bulk changes of service
 * numbers, months and month codes, first through ServiceMassChange and then through its windows.
 * The database tests seed customers and services with the fixture's helpers, run a change with a
 * callback that confirms or declines it, and compare the rows read back as short strings. Steps
 * within a test build on each other: later expectations start from the rows that earlier changes
 * left behind, so moving or removing a step alters the results after it.
 */
#include "core/db/clsDatabase.h"
#include "services/ServiceMassChange.h"
#include "services/VbLike.h"
#include "services/frmAENDER.h"
#include "services/frmAENDERIst.h"
#include "services/tests/support/ServicesFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QDateEdit>
#include <QLineEdit>

namespace {

// A question mark takes exactly one character, so "ac" fails against "a?c", while a star may take
// none, so "a" matches "a*". Brackets turn wildcards into plain characters, an empty pair consumes
// no text, and a hyphen at the end of a list stands for itself. A reversed range or an unclosed
// bracket gives no match.
TEST(VbLikeTest, MatchesAsTheLikeOperatorWithCaseSensitiveComparison) {
    const struct {
        const char *text, *pattern;
        bool matches;
    } cases[] = {
        {"W", "W", true},          {"w", "W", false},         {"", "", true},
        {"abc", "a?c", true},      {"a c", "a?c", true},      {"ac", "a?c", false},
        {"abc", "a*", true},       {"a", "a*", true},         {"abcd", "*d", true},
        {"abcd", "*c", false},     {"a1b", "a#b", true},      {"axb", "a#b", false},
        {"b", "[abc]", true},      {"d", "[abc]", false},     {"m", "[a-z]", true},
        {"M", "[a-z]", false},     {"d", "[!abc]", true},     {"a", "[!abc]", false},
        {"*", "[*]", true},        {"x", "[*]", false},       {"?", "[?]", true},
        {"a", "a[]", true},        {"-", "[a-]", true},       {"ab", "[a-b][!a-a]", true},
        {"a", "[z-a]", false},     {"a", "[abc", false},      {"W  W        ", "W??W????????", true},
        {"K     K     ", "*K*K*", true}, {"  W         ", "??W?????????", true}, {"  w         ", "??W*", false},
    };
    // Text and pattern are streamed into the failure message because all cases share one source
    // line and could not be told apart otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(VbLike::Matches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " Like " << c.pattern;
    // Matches returns false for this pattern too, so only IsValidPattern tells a malformed pattern
    // from one that simply does not fit.
    EXPECT_FALSE(VbLike::IsValidPattern("[abc"));
    EXPECT_TRUE(VbLike::IsValidPattern("[!a-c]#*"));
}

TEST(MassChangeNumbersTest, LookupPatternAndResultingNumbers) {
    EXPECT_EQ(ServiceMassChange::LookupNumber("2???"), "2000");
    EXPECT_EQ(ServiceMassChange::LookupNumber("12"), "1200");
    // The number is filled up with underscores, the single-character wildcard of SQL LIKE. "1"
    // therefore covers 1000 to 1999, and an empty input covers every four-digit number.
    EXPECT_EQ(ServiceMassChange::OldNumberPattern("1"), "1___");
    EXPECT_EQ(ServiceMassChange::OldNumberPattern(""), "____");
    // Digits before the first "?" come from the new pattern and the remaining places from the old
    // number: "2" and "150" make 2150.
    EXPECT_EQ(ServiceMassChange::ResultingNumber("1150", "2???"), "2150");
    EXPECT_EQ(ServiceMassChange::ResultingNumber("1150", "2?9?"), "2150"); // after the first "?" nothing is used
    EXPECT_EQ(ServiceMassChange::ResultingNumber("1150", "3010"), "3010");
}

// The helpers turn rows into one string, so a single comparison covers values, order and the
// absence of extra rows.
class MassChangeTest : public ServicesFixture {
protected:
    // Gives each planned service as "number@PL_ID" in ID order. A null or empty PL_ID leaves
    // nothing after the @, as in "1150@".
    QString plannedNumbers(qint64 customer) {
        QStringList items;
        RecordsetPtr rs = db->GetConnection().Execute(
            QStringLiteral("SELECT LNR, PL_ID FROM DLSoll WHERE KundenNr = %1 ORDER BY ID").arg(customer));
        for (; !rs->Eof(); rs->MoveNext())
            items << rs->Value(0).toString() + "@" + rs->Value(1).toString();
        return items.join(' ');
    }
    // Same format for performed services, whose number column is LNRNr instead of LNR.
    QString performedNumbers(qint64 customer) {
        QStringList items;
        RecordsetPtr rs = db->GetConnection().Execute(
            QStringLiteral("SELECT LNRNr, PL_ID FROM DLIst WHERE KundenNr = %1 ORDER BY ID").arg(customer));
        for (; !rs->Eof(); rs->MoveNext())
            items << rs->Value(0).toString() + "@" + rs->Value(1).toString();
        return items.join(' ');
    }
    // The planned months of a service as "month:code" items.
    QString plannedMonths(qint64 soll) {
        QStringList items;
        // Sorting by month instead of ID keeps the string stable when a month is moved or inserted
        // later.
        RecordsetPtr rs = db->GetConnection().Execute(
            QStringLiteral("SELECT Monat, SollVorgabe, Intervall, Jahr FROM DLSollDetail WHERE ID_DLSOLL = %1 ORDER "
                           "BY Monat")
                .arg(soll));
        for (; !rs->Eof(); rs->MoveNext())
            items << rs->Value(0).toString() + ":" + rs->Value(1).toString();
        return items.join(' ');
    }
    // Restricts the years alone; customer and service ranges keep the defaults of Selection.
    static ServiceMassChange::Selection performedYears(int from, int to) {
        ServiceMassChange::Selection selection;
        selection.yearFrom = from;
        selection.yearTo = to;
        return selection;
    }
    // Confirms any count, for steps where the question itself is not being checked.
    static bool yes(long) { return true; }
};

TEST_F(MassChangeTest, WildcardNumberChangeGivesEachResultingNumberItsOwnEntry) {
    const qint64 e2000 = addEntry("2000"), e2150 = addEntry("2150");
    addEntry("1150");
    const qint64 a = addCustomer("100"), b = addCustomer("200");
    addPlan(a, "1150", {{3, "K"}});
    addPlan(a, "1999", {{3, "K"}}); // 2999 has no entry: the lookup number's
    addPlan(a, "3150", {{3, "K"}});
    addPlan(b, "1150", {{3, "K"}});

    ServiceMassChange::Selection selection;
    // Equal bounds select customer 100 alone, so the 1150 of customer 200 must survive unchanged.
    selection.knrFrom = "100";
    selection.knrTo = "100";
    ServiceMassChange planned(ServiceMassChange::Twin::Planned, selection);
    long asked = 0;
    // The callback gets the number of affected services and its return value decides whether the
    // change is kept. It sees 2 here, for 1150 and 1999, since 3150 does not begin with 1.
    auto result = planned.ChangeServiceNumber("1", "2???", [&asked](long n) {
        asked = n;
        return false;
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(result.changed, 0); // declined: rolled back
    EXPECT_EQ(plannedNumbers(a), QStringLiteral("1150@ 1999@ 3150@"));
    // The same object runs again after the refusal, and it still finds both services because the
    // rollback restored their numbers.
    result = planned.ChangeServiceNumber("1", "2???", yes);
    EXPECT_EQ(result.changed, 2);
    EXPECT_EQ(plannedNumbers(a), QStringLiteral("2150@%1 2999@%2 3150@").arg(e2150).arg(e2000));
    EXPECT_EQ(plannedNumbers(b), "1150@"); // outside the customer range

    // No entry has the lookup number 7000. The separate flag distinguishes this from a change that
    // found no matching services, which would also report 0.
    result = planned.ChangeServiceNumber("1", "7???", yes);
    EXPECT_TRUE(result.unknownNumber);
    EXPECT_EQ(result.changed, 0);
}

// A line changes when it has a month in the selected years and none of those months is calculated
// or invoiced. Months outside the years neither qualify a line nor block it.
TEST_F(MassChangeTest, PerformedNumberChangeLeavesLinesWithCalculatedOrInvoicedMonthsAlone) {
    const qint64 e2000 = addEntry("2000"), e2150 = addEntry("2150");
    const qint64 customer = addCustomer("100");
    const qint64 open = addPerformed(customer, "1150");
    addPerformedMonth(open, 2025, 3, "K");
    const qint64 invoiced = addPerformed(customer, "1100");
    addPerformedMonth(invoiced, 2025, 3, "K", {{"Fakturiert", true}, {"Tarifberechnet", true}});
    const qint64 calculatedOtherYear = addPerformed(customer, "1200");
    addPerformedMonth(calculatedOtherYear, 2025, 3, "K");
    // This calculated month lies in 2023, outside the selected 2025, so it must not hold back the
    // line.
    addPerformedMonth(calculatedOtherYear, 2023, 3, "K", {{"Tarifberechnet", true}});
    const qint64 otherYear = addPerformed(customer, "1300");
    addPerformedMonth(otherYear, 2024, 3, "K");

    ServiceMassChange performed(ServiceMassChange::Twin::Performed, performedYears(2025, 2025));
    const auto result = performed.ChangeServiceNumber("", "2???", yes); // an empty old number: every number
    EXPECT_EQ(result.changed, 2);
    // 1150 finds its own entry 2150, while 1200 becomes 2200, which has none, and takes that of
    // 2000. 1100 is held by its invoiced month and 1300 has no month in 2025.
    EXPECT_EQ(performedNumbers(customer),
              QStringLiteral("2150@%1 1100@ 2200@%2 1300@").arg(e2150).arg(e2000));
}

TEST_F(MassChangeTest, MonthMovesSkipServicesWithTheTargetMonth) {
    const qint64 customer = addCustomer("100");
    const qint64 free = addPlan(customer, "1010", {{3, "K"}, {6, "K"}});
    const qint64 occupied = addPlan(customer, "1020", {{3, "K"}, {4, "W"}});
    const qint64 outside = addPlan(customer, "5010", {{3, "K"}});
    ServiceMassChange::Selection selection;
    // Only the upper bound is set, which keeps 5010 out and the two lower numbers in.
    selection.serviceTo = 4999;
    ServiceMassChange planned(ServiceMassChange::Twin::Planned, selection);
    // All three services have month 3, but 1020 already has month 4 and 5010 is out of range, so
    // one move remains. The code K travels with the month.
    EXPECT_EQ(planned.MoveMonth(3, 4, yes), 1);
    EXPECT_EQ(plannedMonths(free), "4:K 6:K");
    EXPECT_EQ(plannedMonths(occupied), "3:K 4:W");
    EXPECT_EQ(plannedMonths(outside), "3:K");
    // Month 6 of 1010 could move to the free month 7, so the 0 comes from the refusal alone.
    EXPECT_EQ(planned.MoveMonth(6, 7, [](long) { return false; }), 0);
    EXPECT_EQ(plannedMonths(free), "4:K 6:K");

    // Performed: occupied in any year of the range, calculated months stay.
    const qint64 line = addPerformed(customer, "1010");
    addPerformedMonth(line, 2025, 3, "K");
    // Month 4 exists in 2024 only, yet it keeps month 3 of 2025 where it is.
    addPerformedMonth(line, 2024, 4, "K");
    const qint64 calculated = addPerformed(customer, "1020");
    addPerformedMonth(calculated, 2025, 3, "K", {{"Tarifberechnet", true}});
    const qint64 movable = addPerformed(customer, "1030");
    addPerformedMonth(movable, 2025, 3, "K");
    ServiceMassChange performedChange(ServiceMassChange::Twin::Performed, performedYears(2024, 2025));
    EXPECT_EQ(performedChange.MoveMonth(3, 4, yes), 1);
    // The string is limited to 2025, so the 2024 month of 1010 does not show. The t after the code
    // goes with the month that has Tarifberechnet set.
    EXPECT_EQ(performed(customer, 2025), "1010/3:K 1020/3:Kt 1030/4:K");
}

// Patterns have one place per month, January first. In the new pattern "?" leaves a month as it
// is, a blank removes it, and a code overwrites it or inserts a row where the month is missing.
TEST_F(MassChangeTest, PatternChangeReplacesMatchingRowsMonthByMonth) {
    const qint64 customer = addCustomer("100");
    const qint64 upper = addPlan(customer, "1010", {{3, "W"}, {6, "K"}});
    const qint64 lower = addPlan(customer, "1020", {{3, "w"}});
    const qint64 empty = addPlanned(customer, "1030", {{"Gruppe", 0}, {"lfdNr", 0}});
    ServiceMassChange planned(ServiceMassChange::Twin::Planned, {});
    // The third place is March. The question marks accept any code as well as an empty month, so
    // June's K in 1010 does not matter.
    const QString marchW = "??W?????????";
    EXPECT_EQ(planned.ChangePattern(marchW, "??X?????????"), 1);
    EXPECT_EQ(plannedMonths(upper), "3:X 6:K");
    EXPECT_EQ(plannedMonths(lower), "3:w");
    // The result counts months, not services: 1010 alone matches, but its March is deleted and its
    // June overwritten, which makes 2.
    EXPECT_EQ(planned.ChangePattern("??X?????????", "?? ??F??????"), 2); // March removed, June set
    EXPECT_EQ(plannedMonths(upper), "6:F");
    // Twelve blanks match only a service without any month. 1010 still has June and 1020 still has
    // March, so 1030 alone gets January.
    EXPECT_EQ(planned.ChangePattern("            ", "K???????????"), 1);
    EXPECT_EQ(plannedMonths(empty), "1:K");
    RecordsetPtr inserted = db->GetConnection().Execute(
        QStringLiteral("SELECT Intervall, Jahr FROM DLSollDetail WHERE ID_DLSOLL = %1").arg(empty));
    EXPECT_EQ(inserted->Value(0).toInt(), 1);
    EXPECT_EQ(inserted->Value(1).toInt(), 2026); // the current year
    EXPECT_EQ(planned.ChangePattern("????????????", "??????????? "), 0); // no December anywhere

    // Performed: invoiced months keep their codes.
    const qint64 line = addPerformed(customer, "1010");
    addPerformedMonth(line, 2025, 1, "K");
    addPerformedMonth(line, 2025, 2, "K", {{"Fakturiert", true}});
    ServiceMassChange performedChange(ServiceMassChange::Twin::Performed, performedYears(2025, 2025));
    // The invoiced February still counts when the old pattern is matched, but is not rewritten.
    // January becomes X, there is no March to remove, and April is inserted, which makes 2.
    EXPECT_EQ(performedChange.ChangePattern("KK*", "XX X????????"), 2);
    EXPECT_EQ(performed(customer, 2025), "1010/1:X 1010/2:Kf 1010/4:X");
}

TEST_F(MassChangeTest, WindowsConfirmAndSayWhenNothingWasChanged) {
    addEntry("2000");
    const qint64 customer = addCustomer("100");
    addPlan(customer, "1150", {{3, "K"}});
    frmAENDER window;
    window.txtLNRAlt->setText("1");
    window.txtLNRNeu->setText("2???");
    // Answers are queued before the call that asks for them. Messages pile up across calls, so
    // clear() runs between steps to let each comparison see only its own.
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(window.LNRAendern(), 0);
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Es werden 1 Leistungen geändert. Wollen Sie das wirklich?",
                           "Die von Ihnen gewählte(n) Kriterien/Kundenbereich/Leistungsnummern ergaben keine zu "
                           "ändernden Leistungen."}));
    interaction().clear();
    // "9" is filled up to 9000, which has no entry, so the window reports this without asking for
    // confirmation first.
    window.txtLNRNeu->setText("9");
    EXPECT_EQ(window.LNRAendern(), 0);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Diese Leistungsnummer '9000' konnte nicht zugeordnet werden!"});

    // Two ticked rows ask twice; typing a month ticks its row.
    addPlan(customer, "1160", {{5, "K"}});
    interaction().clear();
    // Row 0 moves March to April for 1150 and row 1 moves May to June for 1160. The return value
    // is the sum over both rows.
    window.txtMonatVon[0]->setText("03");
    window.txtMonatNach[0]->setText("04");
    window.chkMonat[0]->setChecked(true);
    window.txtMonatVon[1]->setText("05");
    window.txtMonatNach[1]->setText("06");
    window.chkMonat[1]->setChecked(true);
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(window.VorgabenVerschieben(), 2);
    EXPECT_EQ(interaction().messageTexts().size(), 2);

    interaction().clear();
    for (QLineEdit* box : window.txtVorgabeNeu)
        EXPECT_EQ(box->text(), "?");
    EXPECT_EQ(window.VorgabenAendern(), 0);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Bei dieser Ziel-Eingabe (???????????\?) werden keine Leistungen geändert!"});
    interaction().clear();
    // The arrays start at 0, so box 3 is April, where 1150 has its K since the move above. An
    // emptied new box asks for no code, whereas the preset "?" would leave the month alone.
    window.txtVorgabe[3]->setText("K");
    window.txtVorgabeNeu[3]->setText("");
    EXPECT_EQ(window.VorgabenAendern(), 1);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Es wurden 1 Leistungen geändert."});

    frmAENDERIst performedWindow;
    EXPECT_EQ(performedWindow.dtpDatumVon->date(), QDate(2026, 1, 1));

    // Once shown, a box selects its whole text when it gets the focus.
    performedWindow.show();
    // Sending the event directly makes the test independent of whether the platform really gives
    // the window the focus. processEvents then runs whatever was queued, so a selection made after
    // the event has also taken effect.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(performedWindow.txtMonatVon[2], &focusIn);
    QCoreApplication::processEvents();
    EXPECT_EQ(performedWindow.txtMonatVon[2]->selectedText(), "00");
}

} // namespace
