/*
 * Checks the defect statistics window and its SQL against a small catalogue. The period tests fix
 * the clock, set a radio option and read the two date fields back, while the counting test
 * bypasses the window and runs its static SQL on the fixture's connection. The print test goes the
 * whole way from the options through F4's routine to the text of a PDF. The clock is shared state,
 * so a day is fixed before a window is created and released when the fixture ends.
 */
#include "accounts/SelectionPeriod.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/util/AppError.h"
#include "core/util/PeriodPresets.h"
#include "findings/frmMaengelstatistik.h"
#include "findings/tests/DefectFixture.h"
#include "testsupport/PdfText.h"

#include <QRadioButton>

namespace {

class DefectStatistics : public DefectFixture {
protected:
    // The clock is fixed through static calls and so outlives the fixture object; without the
    // release a fixed day would carry over into the next test of the process.
    ~DefectStatistics() override { Clock::release(); }

    static void today(const QDate& day) { Clock::fix(Clock::wallClock(day, QTime(10, 0))); }

    // Catalogue number -> count, in the statement's order.
    QStringList counted(const QDate& from, const QDate& to) {
        QStringList result;
        try {
            // Both bounds are passed as the start of their day, so the upper one is midnight at
            // the beginning of the last day, not its end.
            RecordsetPtr rows =
                db->GetConnection().Execute(frmMaengelstatistik::StatistikSql(from.startOfDay(), to.startOfDay()));
            for (; !rows->Eof(); rows->MoveNext())
                result << rows->Value(QStringLiteral("gruppenummer")).toString() + QLatin1Char('/') +
                              rows->Value(QStringLiteral("nummer")).toString() + QLatin1Char('=') +
                              rows->Value(QStringLiteral("AnzahlvonID")).toString();
        } catch (const AppError& error) {
            // An SQL error becomes a test failure with its text; the rows read so far are still
            // returned, so the caller's comparison goes on normally.
            ADD_FAILURE() << error.what();
        }
        return result;
    }
};

// The options fill the dates from today; "Anderes..." leaves them to the
// user.
TEST_F(DefectStatistics, ThePeriodOptionsSetTheDates) {
    // The first three cases cross a year boundary: on 15.02.2025 the previous quarter is October
    // to December 2024. The last one shows that the current year runs to 31 December, beyond
    // today.
    const struct {
        QDate today;
        int option;
        QDate from, to;
    } cases[] = {
        {QDate(2025, 2, 15), PeriodPresets::PreviousQuarter, QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {QDate(2025, 1, 10), PeriodPresets::LastMonth, QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2025, 1, 10), PeriodPresets::YearBeforeLast, QDate(2023, 1, 1), QDate(2023, 12, 31)},
        {QDate(2025, 1, 10), PeriodPresets::ThisYear, QDate(2025, 1, 1), QDate(2025, 12, 31)},
    };
    for (const auto& c : cases) {
        today(c.today);
        frmMaengelstatistik window;
        // A radio button signals a change only when its state really changes. Starting from the
        // own period makes the next line a change even if the window opened with that option set.
        window.Zeitraum().option(PeriodPresets::OwnPeriod)->setChecked(true);
        window.Zeitraum().option(c.option)->setChecked(true);
        EXPECT_EQ(window.Von()->date(), c.from) << c.option;
        EXPECT_EQ(window.Bis()->date(), c.to) << c.option;
        EXPECT_FALSE(window.Von()->isEnabled());
        // Going back to the own period unlocks the field but keeps the date just filled in, as a
        // starting point for the user.
        window.Zeitraum().option(PeriodPresets::OwnPeriod)->setChecked(true);
        EXPECT_TRUE(window.Von()->isEnabled());
        EXPECT_EQ(window.Von()->date(), c.from);
    }
}

// "Vorjahr" and "Aktuelles Jahr" are remembered apart.
TEST_F(DefectStatistics, EachOptionKeepsItsOwnSetting) {
    today(QDate(2025, 6, 1));
    {
        // The inner scope destroys the first window, so the second one can get the option from the
        // saved settings alone.
        frmMaengelstatistik window;
        window.Zeitraum().option(PeriodPresets::ThisYear)->setChecked(true);
        window.EinstellungenSpeichern();
    }
    frmMaengelstatistik window;
    EXPECT_TRUE(window.Zeitraum().option(PeriodPresets::ThisYear)->isChecked());
    EXPECT_FALSE(window.Zeitraum().option(PeriodPresets::LastYear)->isChecked());
    EXPECT_EQ(window.Von()->date(), QDate(2025, 1, 1));
}

// Counted: defects marked for the statistics, recorded within the period
// (the last day's midnight too), whose group and number are in the
// catalogue; per group ascending, within a group by count descending.
TEST_F(DefectStatistics, OnlyMarkedCatalogueDefectsOfThePeriodAreCounted) {
    addDefect(fang, "001", QStringLiteral("Fang versottet"));
    addDefect(fang, "002", QStringLiteral("Reinigungstür fehlt"));
    addDefect(feuerstaette, "001", QStringLiteral("Brenner verrusst"));
    const auto record = [&](qint64 group, const char* nummer, const QDateTime& at, bool statistik = true) {
        addCustomerDefect(kunde, group, nummer, {{"AufgenommenAm", at}, {"statistik", statistik}});
    };
    // Midnight at the start of the last day equals the upper bound and still counts; ten o'clock
    // on the same day, recorded below, lies after it.
    const QDateTime lastMidnight = Clock::wallClock(QDate(2024, 12, 31));
    record(fang, "001", lastMidnight);
    record(fang, "002", Clock::wallClock(QDate(2024, 10, 1), QTime(9, 0)));
    record(fang, "002", Clock::wallClock(QDate(2024, 11, 1)));
    record(feuerstaette, "001", Clock::wallClock(QDate(2024, 11, 2)));
    record(fang, "001", Clock::wallClock(QDate(2024, 12, 31), QTime(10, 0))); // after the bound
    record(fang, "001", Clock::wallClock(QDate(2024, 11, 5)), false);         // not for the statistics
    record(0, "000", Clock::wallClock(QDate(2024, 11, 5)));                    // no catalogue entry
    record(leer, "001", Clock::wallClock(QDate(2024, 11, 5)));                 // not in this group's catalogue
    // "Fang" has two counted records of 002 and one of 001, "Feuerstätte" one of 001. Both groups
    // carry number 2, so two separate "2/001=1" rows show that the groups are kept apart by their
    // key; grouping by number would give 2/001=2.
    EXPECT_EQ(counted(QDate(2024, 10, 1), QDate(2024, 12, 31)), (QStringList{"2/002=2", "2/001=1", "2/001=1"}));
}

// F4 prints the counts with the period; an empty period prints nothing.
TEST_F(DefectStatistics, F4PrintsTheCountsOfThePeriod) {
    ASSERT_TRUE(PdfText::available());
    today(QDate(2025, 1, 10));
    addDefect(fang, "001", QStringLiteral("Fang versottet"));
    addCustomerDefect(kunde, fang, "001", {{"AufgenommenAm", Clock::wallClock(QDate(2024, 12, 3))}, {"statistik", true}});
    installForms({QStringLiteral("Maengelstatistik.lst")});
    frmMaengelstatistik window;
    window.Zeitraum().option(PeriodPresets::OwnPeriod)->setChecked(true);
    // The start lies after the end, so no record can fall within the period: the print returns
    // false after one message.
    window.Von()->setDate(QDate(2024, 12, 31));
    window.Bis()->setDate(QDate(2024, 12, 1));
    EXPECT_FALSE(window.StatistikDrucken());
    EXPECT_EQ(interaction().messageTexts().size(), 1);

    // Seen from 10.01.2025, last month is December 2024, which holds the defect recorded on the
    // 3rd.
    window.Zeitraum().option(PeriodPresets::LastMonth)->setChecked(true);
    const QString pdf = env.file(QStringLiteral("statistik.pdf"));
    answerPrintToPdf(pdf);
    EXPECT_TRUE(window.StatistikDrucken());
    // Simplifying turns line breaks and runs of blanks into single blanks, so the search does not
    // depend on how the PDF text is laid out.
    const QString text = PdfText::text(pdf).simplified();
    EXPECT_GE(text.indexOf(QString::fromUtf8("Mängelstatistik vom 01.12.2024 bis 31.12.2024")), 0) << qPrintable(text);
    EXPECT_GE(text.indexOf(QStringLiteral("2-Fang 001")), 0) << qPrintable(text);
}

} // namespace
