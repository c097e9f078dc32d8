/*
 * Checks how typed export settings turn into a period, into bound SQL conditions and at last into
 * a list of customers. Most tests need no database: they pass strings to ExportSelection and
 * compare the SQL text, the bound values or the wording of a refusal, which comes back as an empty
 * optional with the error text filled in. The tests on SelectionOnData run the finished customer
 * query against the main database of the fixture, so there the rules for due services and tariffs
 * are judged by the numbers that come out.
 */
#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "handheld/ExportSelection.h"
#include "handheld/tests/ExportFixture.h"

namespace {

TEST(ExportPeriodTest, MonthAndDateRangeGiveYearAndMonthBounds) {
    struct Case {
        bool range;
        QDate a;
        QDate b;
        int J, M1, M2;
    };
    // A single month gives both bounds as that month, 5 and 5, while a date range gives bounds
    // that lie outside it: 10 March to 20 April becomes 2 and 5, so months 3 and 4 lie strictly
    // between. January to December therefore reaches 0 and 13, which are no calendar months.
    const Case cases[] = {
        {false, QDate(2024, 5, 17), {}, 2024, 5, 5},
        {true, QDate(2024, 3, 10), QDate(2024, 4, 20), 2024, 2, 5},
        {true, QDate(2024, 1, 5), QDate(2024, 12, 20), 2024, 0, 13},
        // across a year end: the year is the first day's
        {true, QDate(2024, 11, 5), QDate(2025, 2, 1), 2024, 10, 3},
    };
    for (const Case& c : cases) {
        ExportSettings s;
        s.Datumsbereich = c.range;
        (c.range ? s.DatumVon : s.Monat) = c.a;
        // Set in the single-month case as well, where it is a null date that Period has to leave
        // alone.
        s.DatumBis = c.b;
        QString error;
        const std::optional<ExportPeriod> p = ExportSelection::Period(s, &error);
        ASSERT_TRUE(p) << error.toStdString();
        EXPECT_EQ(p->J, c.J);
        EXPECT_EQ(p->M1, c.M1);
        EXPECT_EQ(p->M2, c.M2);
    }
}

TEST(ExportPeriodTest, ARangeEndingBeforeItStartsIsRefused) {
    ExportSettings s;
    s.Datumsbereich = true;
    s.DatumVon = QDate(2024, 4, 20);
    s.DatumBis = QDate(2024, 3, 10);
    QString error;
    // Build passes on the refusal of the period, and its message quotes the end date as day, month
    // and year.
    EXPECT_FALSE(ExportSelection::Build(s, &error));
    EXPECT_TRUE(error.contains("10.03.2024")) << error.toStdString();
}

TEST(ExportSelectionTest, ServiceNumberListsBecomeTypedPiecesOrAreRefusedByPiece) {
    struct Case {
        const char* text;
        const char* pieces; // "von-bis" joined by ","; null: refused
        const char* bad;
    };
    // A lone number becomes a piece with equal ends, blanks around numbers are dropped and empty
    // pieces between semicolons are skipped. An empty text is accepted as an empty list, which
    // differs from a refusal. With several pieces only the faulty one is reported, so "0100;0'1"
    // names 0'1.
    const Case cases[] = {
        {"0100-0199;0300", "0100-0199,0300-0300", ""},
        {"1000-1999", "1000-1999", ""},
        {" 5 ", "5-5", ""},
        {"0100 - 0199;;", "0100-0199", ""},
        {"", "", ""},
        {"12a", nullptr, "12a"},
        {"0100;0'1", nullptr, "0'1"},
        {"1-2-3", nullptr, "1-2-3"},
        {"1; DROP TABLE DS", nullptr, "DROP TABLE DS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString bad;
        const auto pieces = ExportSelection::LeistungsnummernBedingungen(QString::fromUtf8(c.text), &bad);
        // A refusal carries no list, so the case ends here before the pieces are read.
        if (!c.pieces) {
            EXPECT_FALSE(pieces);
            EXPECT_EQ(bad, QString::fromUtf8(c.bad));
            continue;
        }
        ASSERT_TRUE(pieces);
        QStringList shown;
        for (const ServiceNumberPiece& piece : *pieces)
            shown << piece.von + '-' + piece.bis;
        EXPECT_EQ(shown.join(','), QString::fromUtf8(c.pieces));
    }
}

TEST(ExportSelectionTest, ConditionsBindEveryTypedValue) {
    struct Case {
        const char* von;
        const char* bis;
        QStringList kriterien;
        const char* text;
        QVariantList values;
    };
    // The bracketed words for first and last mean no bound, whatever their case, and so does an
    // empty box. Bounds are trimmed and travel as values, so the quote in O'Brien never enters the
    // SQL text. The criteria do go into the text as they stand, each in its own parentheses. The
    // blanks are part of the expected text.
    const Case cases[] = {
        {"[Erster]", "[Letzter]", {}, "", {}},
        {"[erster]", "200", {}, " ( KNR <= ? )", {"200"}},
        {"O'Brien", "", {}, " ( KNR >= ? )", {"O'Brien"}},
        {" 100 ", "199", {"DS.Code2a = 'B'"}, " ( KNR Between ? and ? ) AND (DS.Code2a = 'B')", {"100", "199"}},
        {"", "[LETZTER]", {"A", "B"}, "(A) AND (B)", {}},
    };
    for (const Case& c : cases) {
        ExportSettings s;
        s.Monat = QDate(2024, 5, 1);
        s.KNRVon = c.von;
        s.KNRBis = c.bis;
        s.Kriterien = c.kriterien;
        QString error;
        const std::optional<ExportSelection> selection = ExportSelection::Build(s, &error);
        ASSERT_TRUE(selection);
        const BoundSql range = selection->KundenbereichBedingung();
        EXPECT_EQ(range.text, QString::fromUtf8(c.text));
        EXPECT_EQ(range.values, c.values);
    }

    ExportSettings s;
    s.Monat = QDate(2024, 5, 1);
    s.NichtDrucken = "0100-0199;0300";
    s.ImmerDrucken = "0300";
    QString error;
    const std::optional<ExportSelection> selection = ExportSelection::Build(s, &error);
    ASSERT_TRUE(selection);
    // A span takes two placeholders and a single number one, so the three values must follow in
    // the same order: 0100, 0199, 0300. The counterpart for services that are always printed
    // begins with its own OR and can only stand behind another condition.
    EXPECT_EQ(selection->NichtAuszugebendeBedingung().text,
              " NOT ((DLSoll.LNR between ? and ?) OR (DLSoll.LNR = ?))");
    EXPECT_EQ(selection->NichtAuszugebendeBedingung().values, (QVariantList{"0100", "0199", "0300"}));
    EXPECT_EQ(selection->ImmerAuszugebendeBedingung().text, " OR ((DLSoll.LNR = ?))");
}

TEST(ExportSelectionTest, TypedBoxesAreCheckedBeforeAnyStatement) {
    struct Case {
        const char* nicht;
        const char* immer;
        const char* infoVon;
        const char* infoBis;
        const char* named; // a word the refusal names; null: accepted
    };
    // The two lists may be empty, but the two info line numbers may not: each needs digits only,
    // apart from blanks around them. The refusal quotes the text as typed, in single quotes.
    const Case cases[] = {
        {"", "", "1", "99", nullptr},
        {"", "", " 3 ", "12", nullptr},
        {"12a", "", "1", "99", "'12a'"},
        {"", "0100;x", "1", "99", "'x'"},
        {"", "", "1; DROP", "99", "'1; DROP'"},
        {"", "", "1", "", "''"},
        {"", "", "-1", "5", "'-1'"},
    };
    for (const Case& c : cases) {
        ExportSettings s;
        s.Monat = QDate(2024, 5, 1);
        s.NichtDrucken = c.nicht;
        s.ImmerDrucken = c.immer;
        s.InfoVon = c.infoVon;
        s.InfoBis = c.infoBis;
        QString error;
        const bool built = ExportSelection::Build(s, &error).has_value();
        EXPECT_EQ(built, c.named == nullptr) << c.infoVon;
        if (c.named) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
        }
    }
}

// Runs the built query on the main database, from which the export picks its customers, not on a
// journeyman's file.
class SelectionOnData : public ExportFixture {
protected:
    QStringList selected(const ExportSettings& s) {
        QString error;
        const std::optional<ExportSelection> selection = ExportSelection::Build(s, &error);
        EXPECT_TRUE(selection) << error.toStdString();
        const BoundSql sql = selection->customerQuery();
        BoundStatement query(db->GetConnection(), sql.text);
        for (int i = 0; i < sql.values.size(); ++i)
            query.bind(i, sql.values.at(i));
        query.query();
        // The query delivers its columns in the order of CustomerColumns, so the position of KNR
        // in that list is also its position in the result.
        const int knr = int(ExportSelection::CustomerColumns().indexOf("KNR"));
        QStringList numbers;
        while (query.next())
            numbers << query.text(knr);
        return numbers;
    }
};

TEST_F(SelectionOnData, TheDueRuleTheDoneYearAndTheTariffStateDecide) {
    struct Case {
        const char* knr;
        QVariantMap month;
        QVariantMap customer;
    };
    // Empty maps leave the fixture's defaults: planned yearly since 2020 and tariff calculated up
    // to December 2025, which makes a customer due in March 2026. For 206 the sum is 2026 - 2020 =
    // 6, divisible by 3, and the year done lies before 2026.
    const Case cases[] = {
        {"201", {{"Jahr", 2024}, {"Intervall", 2}}, {}},                            // 2026 - 2024 = 2: due
        {"202", {{"Jahr", 2025}, {"Intervall", 2}}, {}},                            // odd: not due
        {"203", {{"Jahr", 2026}, {"Intervall", 0}}, {}},                            // 0 counts as 1
        {"204", {{"Jahr", 2024}, {"Intervall", 1}, {"ErledigtJahr", 2026}}, {}},    // done this year
        {"205", {{"Jahr", 2027}, {"Intervall", 1}}, {}},                            // starts later
        {"206", {{"Jahr", 2020}, {"Intervall", 3}, {"ErledigtJahr", 2025}}, {}},    // done last year
        {"207", {}, {{"TarifberJahr", 2026}, {"TarifberMonat", 3}}},                // tariff reached March
        {"208", {}, {{"TarifberJahr", 2026}, {"TarifberMonat", 2}}},                // up to February
        {"209", {}, {{"TarifberJahr", QVariant()}}},                                // never calculated
        {"1000", {}, {}},
    };
    for (const Case& c : cases)
        plan(customer(c.knr, c.customer), 3, "K", c.month);
    plan(customer("210"), 4, "K"); // another month

    ExportSettings s = settings();
    EXPECT_EQ(selected(s), (QStringList{"1000", "201", "203", "206", "208"}));
    s.KNRBis = "202";
    EXPECT_EQ(selected(s), (QStringList{"1000", "201"})); // compared as text
    s.KNRVon = "[Erster]";
    s.KNRBis = "[Letzter]";
    // Takes out customer 1000 alone; the rest keep their order under the other sorting.
    s.Kriterien = {"DS.Name1 <> 'Kunde 1000'"};
    s.Sortierung = 3;
    EXPECT_EQ(selected(s), (QStringList{"201", "203", "206", "208"}));
    s.Kriterien.clear();
    s.Datumsbereich = true;
    s.DatumVon = QDate(2026, 4, 10);
    s.DatumBis = QDate(2026, 4, 20);
    // Customer 210 is planned for April but has no date on that month, and a date range goes by
    // the date.
    EXPECT_TRUE(selected(s).isEmpty()); // no planned dates in the range
}

} // namespace
