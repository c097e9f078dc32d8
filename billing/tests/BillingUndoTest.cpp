/*
 * Tests that take billing back from a given month on, using customers each test creates itself. A
 * customer's months and billed month are condensed into one short text, so most expectations
 * compare a single string. The undo has two steps, a count and a run that is handed this count.
 * The tests drive them directly and also through the window, which asks for two confirmations
 * before it changes anything.
 */
#include "billing/BillingUndo.h"
#include "billing/frmFakturRueckgaengig.h"
#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "core/ui/Interaction.h"
#include "services/tests/support/RawSql.h"

#include <QDateEdit>
#include <QLineEdit>

namespace {

// Customers billed up to 2025/12 with months of 2024, 2025 and 2026; the
// earlier months partly unbilled.
class UndoBilling : public BillingFixture {
protected:
    // The passed columns are inserted last, so they replace a default of the same key: Abrechart 2
    // wins over 0. With the defaults, state() reads "-FFF 2025/12", because November 2024 is the
    // one month left open.
    long add(const QString& knr, const QVariantMap& columns = {}) {
        QVariantMap values = {{"FaktJahr", 2025}, {"FaktMonat", 12}, {"Abrechart", 0}};
        values.insert(columns);
        const long id = customer(knr, values);
        service(id, "1010",
                {{2024, 11, 1.0, {{"Fakturiert", false}}},
                 {2025, 2, 1.0, {{"Fakturiert", true}}},
                 {2025, 5, 1.0, {{"Fakturiert", true}}},
                 {2026, 1, 1.0, {{"Fakturiert", true}}}});
        return id;
    }
    // Billed flags of the customer's months in order, and its billed month.
    QString state(long id) {
        // The blanks between the rows are removed, so each month takes exactly one character and
        // left(4) gives the first four months.
        return column("SELECT IIf(DLIstDetail.Fakturiert, 'F', '-') FROM DLIstDetail INNER JOIN DLIst ON DLIst.ID = "
                      "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = " +
                      QString::number(id) + " ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat")
                   .remove(' ') +
               " " + scalar("SELECT FaktJahr & '/' & FaktMonat FROM DS WHERE ID = " + QString::number(id)).toString();
    }
    BillingUndo::Counts undo(const QString& von, const QString& bis, int jahr, int monat) {
        BillingUndo undo(*db, von, bis, jahr, monat);
        const BillingUndo::Counts counts = undo.Count();
        undo.Run(counts);
        return counts;
    }
};

TEST_F(UndoBilling, ResetsFromTheMonthOnAndClosesEarlierMonths) {
    struct Case {
        const char* name;
        QVariantMap columns;
        int jahr;
        int monat;
        const char* state;
        long total;
    };
    // The totals equal the months reset plus the earlier months closed. From May 2025, two months
    // are reset (2025/5 and 2026/1) and one is closed (2024/11), which makes 3; with Abrechart 2
    // nothing is closed, which leaves 2. The excluded customer has no month to reset, so the
    // customer itself counts as 1. The billed month becomes the one before the start, and for
    // January that is month 0 of the same year, not December of the year before.
    const Case cases[] = {
        {"from May", {}, 2025, 5, "FF-- 2025/4", 3},
        {"from January the billed month is 0 of the year", {}, 2025, 1, "F--- 2025/0", 4},
        {"later years are reset too", {}, 2026, 1, "FFF- 2026/0", 2},
        {"advance payments keep earlier months open", {{"Abrechart", 2}}, 2025, 5, "-F-- 2025/4", 2},
        {"excluded customers keep their months, the billed month goes back", {{"NichtAbrechnen", true}}, 2025, 5,
         "-FFF 2025/4", 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clearCompany();
        const long id = add("1001", t.columns);
        // This customer lies beyond the upper limit "1999" and must come through every case
        // unchanged.
        const qint64 otherId = add("2001");
        EXPECT_EQ(undo("[Erster]", "1999", t.jahr, t.monat).total(), t.total);
        EXPECT_EQ(state(id), QString(t.state));
        EXPECT_EQ(state(otherId), QStringLiteral("-FFF 2025/12"));
    }
}

// Neither customer has a service, so no month can be reset and the count falls back to customers.
// Excluded customers count here as well: both go from 2025/12 to 2025/6, the month before July.
TEST_F(UndoBilling, WithoutMonthsToResetEveryCustomerOfTheRangeIsSetBack) {
    const long plain = customer("1001", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    const long excluded = customer("1002", {{"FaktJahr", 2025}, {"FaktMonat", 12}, {"NichtAbrechnen", true}});
    exec("INSERT INTO RG (RGKundenNr, RGRechNr) VALUES (1, 101)");
    const BillingUndo::Counts counts = undo("1001", "1002", 2025, 7);
    EXPECT_TRUE(counts.customersOnly);
    EXPECT_EQ(counts.total(), 2);
    for (long id : {plain, excluded})
        EXPECT_EQ(scalar("SELECT FaktJahr & '/' & FaktMonat FROM DS WHERE ID = " + QString::number(id)).toString(),
                  QStringLiteral("2025/6"));
    // Undoing the billing leaves the invoice rows in place.
    EXPECT_EQ(count("RG"), 1);
}

// Covers two ways a run must end without effect: an error inside the database, and data that
// changed between the count and the run.
TEST_F(UndoBilling, AFailureOrAChangedCountChangesNothing) {
    const long id = add("1001");
    const QString before = state(id);
    {
        // The trigger makes every update of DS fail. The state must then be the same as before in
        // its month flags too, not just in the billed month.
        RunRawSql("CREATE TRIGGER fail_undo AFTER UPDATE ON DS BEGIN SELECT RAISE(ABORT, 'Fehler'); END;");
        BillingUndo undo(*db, "[Erster]", "[Letzter]", 2025, 5);
        EXPECT_THROW(undo.Run(undo.Count()), AppError);
        EXPECT_EQ(state(id), before);
        // The trigger has to go before the second part, or the exception expected there could come
        // from it instead of from the changed count.
        RunRawSql("DROP TRIGGER fail_undo");
    }
    BillingUndo undo(*db, "[Erster]", "[Letzter]", 2025, 5);
    const BillingUndo::Counts counts = undo.Count();
    // Another billed month after May 2025 makes the earlier count outdated, so Run must refuse it.
    service(id, "2020", {{2025, 9, 1.0, {{"Fakturiert", true}}}});
    EXPECT_THROW(undo.Run(counts), AppError);
    // The added month gives the state a fifth flag, so the whole text can no longer equal the
    // earlier one. The first four flags and the billed month are compared separately.
    EXPECT_EQ(state(id).left(4), before.left(4));
    EXPECT_EQ(state(id).right(7), QStringLiteral("2025/12"));
}

TEST_F(UndoBilling, TheWindowAsksTwiceAndResets) {
    const long id = add("1001");
    frmFakturRueckgaengig window;
    window.dtpFaktMonat->setDate(QDate(2025, 5, 14));
    // Answers are queued before the call, in the order of the questions. The No to the second
    // question must leave everything as it was, although the count of 3 has already been made.
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::No);
    window.FakturierungZuruecksetzen();
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().at(0),
              QString::fromUtf8("Wollen Sie wirklich die Fakturierung für die Kunden von '[Erster]' bis '[Letzter]' "
                                "bis Mai 2025 (05/2025) rückgängig machen? ACHTUNG: Die Rechnungen müssen Sie in der "
                                "Kundenbuchhaltung eigenhändig stornieren!"));
    EXPECT_EQ(interaction().messageTexts().at(1),
              QStringLiteral("Es werden 3 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?"));
    EXPECT_EQ(state(id), QStringLiteral("-FFF 2025/12"));

    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::Yes);
    window.FakturierungZuruecksetzen();
    EXPECT_EQ(interaction().messageTexts().last(), QStringLiteral("Das Rücksetzen war erfolgreich!"));
    EXPECT_EQ(state(id), QStringLiteral("FF-- 2025/4"));
}

} // namespace
