/*
 * Pins down the text and date routines of Globales by fixed inputs and results, with the edge
 * cases a caller may meet: empty text, missing separators, numbers out of range and text that is
 * no date. The month and weekday names depend on the global AktuelleSprache, where 0 gives German
 * and 1 Italian, so a test sets it before the calls it should affect. Today's date comes from the
 * test clock, which keeps the expected day number fixed.
 */
#include "core/util/TextHelpers.h"

#include "core/util/DateHelpers.h"
#include "core/base/ProcessValues.h"
#include "testsupport/TestEnvironment.h"

#include <QTextStream>
#include <QVariant>

class TextHelpersTest : public RuvolTest {};

TEST_F(TextHelpersTest, SqueezeBlanks) {
    // Blanks at both ends go, and a run inside shrinks to at most the given number. A tab is no
    // blank and stays.
    EXPECT_EQ(Globales::SqueezeBlanks("   a    b   ", 1), "a b");
    EXPECT_EQ(Globales::SqueezeBlanks("a    b", 2), "a  b");
    EXPECT_EQ(Globales::SqueezeBlanks("a\tb  ", 1), "a\tb");
    // A zero character ends the text, but one in first place leaves the whole text as it is.
    EXPECT_EQ(Globales::SqueezeBlanks(QString("ab") + QChar(0) + "cd", 1), "ab");
    EXPECT_EQ(Globales::SqueezeBlanks(QString(QChar(0)) + "cd", 1), QString(QChar(0)) + "cd");
    EXPECT_EQ(Globales::SqueezeBlanks("    ", 1), "");
}

TEST_F(TextHelpersTest, SplitAndJoin) {
    // Three separators give four parts: empty ones are kept, also the one after the last
    // separator, so positions stay reliable.
    EXPECT_EQ(Globales::SplitText("a;;b;", ";"), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(Globales::SplitText("abc", ";"), QStringList{"abc"});
    EXPECT_EQ(Globales::SplitText("aXbxc", "X"), (QStringList{"a", "bxc"}));
    EXPECT_EQ(Globales::SplitText("abc", ""), QStringList{"abc"});
    EXPECT_EQ(Globales::JoinText(", ", {"a", "b", "c"}), "a, b, c");
}

TEST_F(TextHelpersTest, URLEncodeUsesTheSingleByteCodes) {
    EXPECT_EQ(Globales::URLEncode("Haupt Str. 5"), "Haupt%20Str%2E%205");
    // The codes are those of Windows-1252 (ä is E4, € is 80), written without a leading zero, so a
    // tab is %9. Ω has no code there and becomes a question mark, %3F.
    EXPECT_EQ(Globales::URLEncode(QString::fromUtf8("a\tä€")), "a%9%E4%80");
    EXPECT_EQ(Globales::URLEncode(QString::fromUtf8("Ω")), "%3F");
}

TEST_F(TextHelpersTest, SmallTextRoutines) {
    // The replacements run one after the other over the whole text: a to b gives "bbc", then b to
    // x gives "xxc". Lists of unequal length change nothing.
    EXPECT_EQ(Globales::TranslateChars("abc", "ab", "bx"), "xxc");
    EXPECT_EQ(Globales::TranslateChars("abc", "ab", "x"), "abc");

    QString text = "eins\tzwei\tdrei";
    QString field;
    Globales::NextTabField(text, field);
    EXPECT_EQ(field, "eins");
    EXPECT_EQ(text, "zwei\tdrei");
    text = "letztes";
    // Without a tab the field gets the whole text, but the text is not emptied, so a loop must not
    // wait for it to become empty.
    Globales::NextTabField(text, field);
    EXPECT_EQ(field, "letztes");
    EXPECT_EQ(text, "letztes");

    // 5 - 2 = 3 zeros; a negative difference gives none.
    EXPECT_EQ(Globales::Zeros(5, 2), "000");
    EXPECT_EQ(Globales::Zeros(2, 5), "");
    EXPECT_EQ(Globales::MidText("Rauchfang", 3), "uchfang");
    EXPECT_EQ(Globales::MidText("Rauchfang", 3, 2), "uc");
    EXPECT_EQ(Globales::FirstByteValue(""), 0);
    // € is U+20AC, and the low byte of that code counts, not the 80 that URLEncode writes.
    EXPECT_EQ(Globales::FirstByteValue(QString::fromUtf8("€")), 0xAC);

    QString out;
    QTextStream stream(&out);
    Globales::WriteField(stream, 12.5, ";");
    // A Null writes no value but still its separator, so the columns after it keep their place.
    Globales::WriteField(stream, QVariant(), ";");
    Globales::WriteField(stream, "x", "");
    stream.flush();
    EXPECT_EQ(out, "12,5;;x");
}

class DateHelpersTest : public RuvolTest {};

TEST_F(DateHelpersTest, TodayWeeksAndMonthNames) {
    // Day 0 is 1899-12-30: 2026-01-01 is 46023, and 346 days later is 46369.
    EXPECT_EQ(Globales::TodayAsLong(), 46369); // 2026-12-13, the test clock's day
    EXPECT_EQ(Globales::WeekOfYear("13.12.2026"), 50);
    // Weeks count as in ISO 8601: 1 January 2027 is a Friday and still belongs to week 53 of 2026,
    // while 1 January 2026 is a Thursday and opens week 1.
    EXPECT_EQ(Globales::WeekOfYear(QDate(2027, 1, 1)), 53);
    EXPECT_EQ(Globales::WeekOfYear("2026-01-01"), 1);
    EXPECT_EQ(Globales::WeekOfYear("kein Datum"), 0);
    EXPECT_EQ(Globales::WeekOfYear("45000"), 0);

    EXPECT_EQ(Globales::GetMonthName(1, true, 3), QString::fromUtf8("Jän"));
    EXPECT_EQ(Globales::GetMonthName(3), QString::fromUtf8("März"));
    EXPECT_EQ(Globales::GetMonthName(5, true, 10), "Mai");
    EXPECT_EQ(Globales::GetMonthName(13), "");
    Globales::AktuelleSprache = 1;
    EXPECT_EQ(Globales::GetMonthName(1, true, 3), "gen");
    EXPECT_EQ(Globales::GetMonthName(12), "dicembre");
    Globales::AktuelleSprache = 2;
    EXPECT_EQ(Globales::GetMonthName(1), "");
}

TEST_F(DateHelpersTest, WeekdayNamesInTheFirmsLanguageAndTimeOfDay) {
    EXPECT_EQ(Globales::GetWeekdayName(1), "Montag");
    EXPECT_EQ(Globales::GetWeekdayName(7), "Sonntag");
    EXPECT_EQ(Globales::GetWeekdayName(0), "");
    EXPECT_EQ(Globales::GetWeekdayName(8), "");
    Globales::AktuelleSprache = 1;
    EXPECT_EQ(Globales::GetWeekdayName(3), QString::fromUtf8("mercoledì"));
    Globales::AktuelleSprache = 0;

    const QDate day(2025, 3, 4);
    EXPECT_EQ(Globales::TimePart(QDateTime(day, QTime(12, 0), Qt::UTC)), 0.5);
    EXPECT_EQ(Globales::TimePart(QDateTime(day, QTime(6, 0), Qt::UTC)), 0.25);
    EXPECT_EQ(Globales::TimePart(QDateTime(day, QTime(0, 0), Qt::UTC)), 0.0);
    // The last millisecond must stay below 1, or it would read as the next midnight.
    EXPECT_LT(Globales::TimePart(QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC)), 1.0);
}

// A day the target month lacks runs on into the next month, as DateSerial
// counts: due dates of recurring checks are moved on this way.
TEST_F(DateHelpersTest, MonthsAddedCarryTheDayOver) {
    // 31 January 2027 plus one month is "31 February", three days past the 28th, hence 3 March; in
    // the leap year 2028 it is 2 March. QDate::addMonths would stop at the end of February
    // instead.
    const struct {
        QDate date;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2026, 3, 15), 0, QDate(2026, 3, 15)},   {QDate(2026, 3, 15), 12, QDate(2027, 3, 15)},
        {QDate(2026, 3, 15), 24, QDate(2028, 3, 15)},  {QDate(2027, 1, 31), 1, QDate(2027, 3, 3)},
        {QDate(2028, 1, 31), 1, QDate(2028, 3, 2)},    {QDate(2028, 2, 29), 12, QDate(2029, 3, 1)},
        {QDate(2028, 2, 29), 48, QDate(2032, 2, 29)},  {QDate(2026, 8, 31), -2, QDate(2026, 7, 1)},
        {QDate(2026, 11, 30), 3, QDate(2027, 3, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::AddMonthsCarryingDay(c.date, c.months), c.expected)
            << c.date.toString(Qt::ISODate).toStdString() << " + " << c.months;
    EXPECT_FALSE(Globales::AddMonthsCarryingDay(QDate(), 12).isValid());
    // Year 26 is read as 2026, month 13 is January 2027, and day 0 is the day before its first.
    EXPECT_EQ(Globales::DateSerial(26, 13, 0), QDate(2026, 12, 31));
}
