/*
 * Checks how Globales::Format turns numbers, dates and text into strings by a pattern, along with
 * fixed-width output, StrOfNumber and the short way taken for plain number patterns. Most tests
 * are tables of value, pattern and expected text. Two settings shared by the whole process shape
 * the results: the regional locale gives separators and date order, and AktuelleSprache gives
 * month and weekday names. The tables expect a decimal comma and German names, and one test
 * changes both settings. The last test holds the short way against the general pattern engine.
 */
#include "core/util/Format.h"
#include "core/util/FormatThroughPatternEngine.h"

#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "testsupport/TestEnvironment.h"

#include <QLocale>
#include <QVariant>
#include <limits>

namespace {

struct FormatCase {
    // The type matters as much as the value: a number, a text, a truth value, a date and Null are
    // each treated differently, so 12.5 and "12.5" are separate cases.
    QVariant value;
    const char* pattern;
    const char* expected;
};

void expectAll(std::initializer_list<FormatCase> cases) {
    for (const FormatCase& c : cases) {
        // Both texts are read as UTF-8 because some hold umlauts or the euro sign. The failing
        // value and pattern are printed, since all cases share this line.
        EXPECT_EQ(Globales::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString() << " with \"" << c.pattern << "\"";
    }
}

// Day, month, hour, minute and second are all different single digits, so missing padding or a
// month taken for a minute shows in the text.
const QDateTime kMoment(QDate(2026, 3, 7), QTime(9, 5, 4));

} // namespace

class FormatTest : public RuvolTest {};

// Up to four sections stand for positive, negative, zero and Null. Without a section of its own,
// Null gives an empty text, and a negative value that rounds to zero loses its minus: -0.001 with
// "0.00" gives "0,00".
TEST_F(FormatTest, NumberPatterns) {
    // Halves round away from zero on the decimal digits as written: 2.5 gives 3, -2.5 gives -3 and
    // 2.345 gives 2,35. A # drops a digit that is not needed but keeps the decimal sign, so 12
    // with "#.##" ends in a comma. The 9007199254740993 is one more than a double can hold
    // exactly, so integers must not pass through one.
    expectAll(
        {FormatCase{7, "0", "7"}, FormatCase{7, "00", "07"}, FormatCase{123, "00", "123"},
         FormatCase{42, "0000", "0042"}, FormatCase{42, "00000", "00042"}, FormatCase{2.5, "0", "3"},
         FormatCase{-2.5, "0", "-3"}, FormatCase{2.345, "0.00", "2,35"}, FormatCase{0.125, "0.00", "0,13"},
         FormatCase{12.04, "0.0", "12,0"}, FormatCase{12, "#.##", "12,"}, FormatCase{12.5, "#.##", "12,5"},
         FormatCase{0.5, "#.##", ",5"}, FormatCase{1234567.891, "#,##0.00", "1.234.567,89"},
         FormatCase{999.999, "#,##0.00", "1.000,00"},
         FormatCase{-1234.5, "#,##0.00;-#,##0.00;0;0", "-1.234,50"},
         FormatCase{0, "#,##0.00;-#,##0.00;0;0", "0"}, FormatCase{0, "#,##0.00;-#,##0.00; ; ", " "},
         FormatCase{QVariant(), "#,##0.00;-#,##0.00;0;0", "0"}, FormatCase{QVariant(), "0.00", ""},
         FormatCase{-0.001, "0.00", "0,00"}, FormatCase{3, "####", "3"}, FormatCase{0, "####", ""},
         FormatCase{1234, "#,##0;-#,##0;0;0", "1.234"}, FormatCase{12345, "000000000000", "000000012345"},
         FormatCase{0.075, "0.00 %", "7,50 %"}, FormatCase{1.5, "#,##0.00######", "1,50"},
         FormatCase{1.123456789, "#,##0.00######", "1,12345679"}, FormatCase{1234.5, "Fixed", "1234,50"},
         FormatCase{1234.5, "fixed", "1234,50"}, FormatCase{1234.5, "Standard", "1.234,50"},
         FormatCase{0.5, "Percent", "50,00%"}, FormatCase{12.5, "General Number", "12,5"},
         FormatCase{12.5, "Currency", "12,50 \u20AC"}, FormatCase{12.5, "0.", "13,"},
         FormatCase{123456, "00\\-0000", "12-3456"}, FormatCase{5, "\"Nr. \"0", "Nr. 5"},
         FormatCase{Q_INT64_C(9007199254740993), "0", "9007199254740993"},
         // Numbers given as text: regional decimal comma, grouping, or a decimal point.
         FormatCase{"12,5", "0.00", "12,50"}, FormatCase{"12.5", "0.00", "12,50"},
         FormatCase{"1.234,5", "#,##0.00", "1.234,50"}, FormatCase{"-1.234,5", "0.00", "-1234,50"},
         FormatCase{"1.234.567", "0", "1234567"}, FormatCase{" 7 ", "00", "07"}, FormatCase{true, "0", "-1"},
         FormatCase{1, "Yes/No", "Ja"}, FormatCase{0, "On/Off", "Aus"},
         FormatCase{true, "True/False", "Wahr"},
         // Text that is no number comes back as it stands.
         FormatCase{"abc", "0.00", "abc"}, FormatCase{"", "0.00", ""}, FormatCase{"1,2,3", "0", "1,2,3"},
         FormatCase{"inf", "0", "inf"}});
}

// The letters mm mean minutes after an hour or before seconds and the month elsewhere: "hh:mm"
// gives 09:05, "yyyymmdd" gives 20260307. One pattern may hold both, and nn stands for minutes in
// any place.
TEST_F(FormatTest, DatePatterns) {
    // A bare slash is replaced by the regional date separator, so "yyyy/MM" gives 2026.03, while
    // an escaped one stays a slash. The day of the year is 31 + 28 + 7 = 66, and weekdays count
    // from Sunday as 1, which makes Saturday 7. A number is taken as a day serial, its fraction as
    // the time: .5 is noon.
    expectAll(
        {FormatCase{kMoment, "dd.MM.yyyy", "07.03.2026"}, FormatCase{kMoment, "dd.mm.yyyy", "07.03.2026"},
         FormatCase{kMoment, "DD.MM.YYYY\\, hh:mm:ss", "07.03.2026, 09:05:04"},
         FormatCase{kMoment, "yymmdd", "260307"}, FormatCase{kMoment, "yyyymmdd", "20260307"},
         FormatCase{kMoment, "YYYYDDMM", "20260703"}, FormatCase{kMoment, "hh:nn", "09:05"},
         FormatCase{kMoment, "HH:mm", "09:05"}, FormatCase{kMoment, "mm:ss", "05:04"},
         FormatCase{kMoment, "\\#MM\\/dd\\/yyyy\\#", "#03/07/2026#"},
         FormatCase{kMoment, "\\#hh:mm MM\\/dd\\/yyyy\\#", "#09:05 03/07/2026#"},
         FormatCase{kMoment, "\\'YYYY\\-MM\\-DD HH\\:mm\\:ss\\'", "'2026-03-07 09:05:04'"},
         FormatCase{kMoment, "YYYYMMdd\\_hhmm", "20260307_0905"}, FormatCase{kMoment, "yyyy/MM", "2026.03"},
         FormatCase{kMoment, "MM/yyyy", "03.2026"}, FormatCase{kMoment, "dddd", "Samstag"},
         FormatCase{kMoment, "DDDD", "Samstag"},
         FormatCase{kMoment, "ddd dd.MM.yyyy  HH:mm", "Sa 07.03.2026  09:05"},
         FormatCase{kMoment, "mmmm", "März"}, FormatCase{kMoment, "MMM\\.", "Mär."},
         FormatCase{QDate(2026, 1, 1), "mmmm", "Jänner"}, FormatCase{kMoment, "Short Date", "07.03.2026"},
         FormatCase{kMoment, "Long Date", "Samstag, 7. März 2026"},
         FormatCase{kMoment, "General Date", "07.03.2026 09:05:04"},
         FormatCase{QDate(2026, 3, 7), "General Date", "07.03.2026"},
         FormatCase{kMoment, "Short Time", "09:05"}, FormatCase{kMoment, "h:nn AM/PM", "9:05 AM"},
         FormatCase{QDateTime(QDate(2026, 3, 7), QTime(13, 0)), "hh a/p", "01 p"},
         FormatCase{kMoment, "q", "1"}, FormatCase{kMoment, "y", "66"}, FormatCase{kMoment, "w", "7"},
         FormatCase{kMoment, "dd\\_MM\\_yyyy", "07_03_2026"},
         // Dates given as text (ISO as the database holds them, or regional) and as day serials.
         FormatCase{"2026-03-07", "dd.MM.yyyy", "07.03.2026"},
         FormatCase{"2026-03-07 09:05:04", "hh:nn", "09:05"}, FormatCase{"7.3.2026", "yyyymmdd", "20260307"},
         FormatCase{"07.03.26", "yyyy", "2026"}, FormatCase{46088, "dd.mm.yyyy", "07.03.2026"},
         FormatCase{46088.5, "hh:nn", "12:00"},
         // Text that is no date comes back as it stands; Null gives nothing.
         FormatCase{"31.02.2026", "dd.MM.yyyy", "31.02.2026"}, FormatCase{"kein Datum", "yyyy", "kein Datum"},
         FormatCase{QVariant(), "dd.MM.yyyy", ""}});
}

TEST_F(FormatTest, FollowsTheRegionalSettingsNotTheMachine) {
    RegionalLocale::set(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(Globales::Format(1234.5, "#,##0.00"), "1.234,50");
    // The slash in the pattern stays a slash here because that is the Italian date separator.
    // Under the Austrian settings it becomes a point.
    EXPECT_EQ(Globales::Format(kMoment, "dd/mm/yyyy"), "07/03/2026");
    EXPECT_EQ(Globales::Format(kMoment, "Short Date"), "07/03/2026");
    // Month and weekday names are those of the firm's language, whatever
    // the regional settings.
    EXPECT_EQ(Globales::Format(kMoment, "mmmm dddd"), QString::fromUtf8("März Samstag"));
    Globales::AktuelleSprache = 1;
    // Language and region now disagree: the names are Italian although the regional settings are
    // Austrian, so the two must be kept apart.
    RegionalLocale::set(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(Globales::Format(kMoment, "mmmm dddd"), "marzo sabato");
    EXPECT_EQ(Globales::Format(kMoment, "Long Date"), "sabato 7 marzo 2026");
    Globales::AktuelleSprache = 0;
    RegionalLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Globales::Format(1234.5, "#,##0.00"), "1,234.50");
    // Text is read in the date order of the region, here month first, so 3/7 is the 7th of March.
    // As day first it would be the 3rd of July.
    EXPECT_EQ(Globales::Format("3/7/2026", "yyyy-mm-dd"), "2026-03-07");
    RegionalLocale::set(QLocale(QLocale::Swedish, QLocale::Sweden));
    // The Swedish order puts the year first, so 26 is the year and not the day.
    EXPECT_EQ(Globales::Format("26-03-07", "dd.mm.yyyy"), "07.03.2026");
}

TEST_F(FormatTest, FixedWidthAlignsRightAndMarksWhatDoesNotFit) {
    // The width counts characters. "2.345,67" has eight, so ten leave two blanks in front, and in
    // seven the whole field is filled with # instead of showing a shortened number. Null is
    // written as zero here, unlike in Format, where the same pattern gives an empty text.
    const struct {
        QVariant value;
        const char* pattern;
        int width;
        const char* expected;
    } cases[] = {
        {2345.67, "#,##0.00", 10, "  2.345,67"}, // eight characters in ten
        {2345.67, "#,##0.00", 7, "#######"},
        {QVariant(), "0.00", 6, "  0,00"},
        {3, "0", 5, "    3"},
        {-1.5, "0.00", 5, "-1,50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::FormatFixedWidth(c.value, c.pattern, c.width), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.width;
}

TEST_F(FormatTest, WithoutPatternGivesTheGeneralText) {
    EXPECT_EQ(Globales::Format(12.5), "12,5");
    EXPECT_EQ(Globales::Format(-3), "-3");
    EXPECT_EQ(Globales::Format("Text"), "Text");
    EXPECT_EQ(Globales::Format(false), "Falsch");
    // Widened to a double, 0.1f is 0.100000001490116, so a float has to be written with its own
    // precision.
    EXPECT_EQ(Globales::Format(QVariant(0.1f)), "0,1");
    EXPECT_EQ(Globales::Format(QVariant()), "");
    EXPECT_EQ(Globales::Format(QDate(2026, 12, 13)), "13.12.2026");
}

// Str's text is read by other programs: blank or minus first, a point as the
// decimal sign under any regional settings, no zero before a fraction's point.
TEST_F(FormatTest, StrOfNumberWritesNumbersAsStrDoes) {
    // A third shows the limit of 15 significant digits. The cases also mark where the exponent
    // begins: 0.0001 and the 15 digits of 123456789012345 are written out, 0.00001 and 1e15 are
    // not.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {12.5, " 12.5"},   {-3, "-3"},       {0, " 0"},        {0.5, " .5"},
        {-0.25, "-.25"},   {1.0 / 3, " .333333333333333"},     {180, " 180"},
        {0.0001, " .0001"}, {0.00001, " 1E-05"}, {1e15, " 1E+15"}, {123456789012345.0, " 123456789012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::StrOfNumber(c.value), QString::fromUtf8(c.expected)) << c.value;
}

// Numbers given as numbers with a plain number pattern take a short way
// through Format; its text must be the general engine's, byte for byte:
// signs and sections, rounding halves away from zero at the decimal digits
// a person sees, grouping, padding, and values too large or too small for
// the decimals.
TEST_F(FormatTest, PlainNumberPatternsWriteWhatTheGeneralEngineWrites) {
    // Several patterns carry a negative section. It is chosen by the sign before rounding and
    // writes its own minus, so -0.004 gives "-0,00" with "0.00;-0.00;0;0", while -0.001 with plain
    // "0.00" gives "0,00".
    const char* const patterns[] = {
        "0.00;-0.00;0;0", "#,##0.00;-#,##0.00;0;0", "#,##0.000000;-#,##0.000000;0;0", "0", "0.00", "0.0",
        "#,##0", "#,##0.00", "#.##", "0.", ".00", "0.0#", "000000", "#,##0.00######", "#,##0;-#,##0;0;0",
        "0.00 \"EUR\";(0.00)", "#,##0.00;-#,##0.00; ; ", "\"Nr. \"0", "#", "####",
    };
    // Chosen for the edges: negative zero, the limits of 64-bit integers, floats, very large and
    // very small values, and fractions such as 1.005, which is stored slightly below its written
    // form and still has to round up by its visible digits.
    QList<QVariant> values{0,
                           -0.0,
                           0.0,
                           1,
                           -1,
                           7,
                           12,
                           999,
                           1000,
                           -1000,
                           123456789,
                           Q_INT64_C(9007199254740993),
                           std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max(),
                           0.5,
                           -0.5,
                           1.5,
                           2.5,
                           -2.5,
                           0.125,
                           2.345,
                           1.005,
                           0.005,
                           -0.005,
                           0.004999,
                           0.0004,
                           9.995,
                           999.995,
                           -999.995,
                           999999.999,
                           0.1 + 0.2,
                           1.0 / 3,
                           -2.0 / 3,
                           1e-10,
                           123456789012.345,
                           9.99999999999999e14,
                           1e15,
                           -1e20,
                           1.7976931348623157e308,
                           QVariant(0.1f),
                           QVariant(1234.567f),
                           QVariant(-0.005f),
                           QVariant(qint16(-42)),
                           QVariant(uint(4000000000u))};
    // Cent amounts and their halves across the range a grid shows.
    for (int cents = -25050; cents <= 25050; cents += 17) {
        // Steps of 17 share no factor with 100, so the amounts between -250.50 and 250.50 run
        // through all cent endings.
        values.append(cents / 100.0);
        // Half a cent more puts the value on a tie at two decimals: -250.50 becomes -250.495.
        values.append(cents / 100.0 + 0.005);
        values.append(cents / 1000.0);
    }
    // The comparison below means something only for patterns that take the short way. If these
    // were not recognised, Format would use the general engine and be compared with itself.
    for (const char* pattern : {"0.00;-0.00;0;0", "#,##0.00;-#,##0.00;0;0", "0", "\"Nr. \"0", "(0.00)"})
        EXPECT_TRUE(Globales::IsPlainNumberPattern(QString::fromUtf8(pattern))) << pattern;
    // Literals between the digits, a percent sign, date letters and named formats need the general
    // engine and must be turned away.
    for (const char* pattern : {"00\\-0000", "0.00 %", "dd.MM.yyyy", "Scientific", "0.0\"x\"0"})
        EXPECT_FALSE(Globales::IsPlainNumberPattern(QString::fromUtf8(pattern))) << pattern;
    for (const char* pattern : patterns)
        for (const QVariant& value : values)
            EXPECT_EQ(Globales::Format(value, QString::fromUtf8(pattern)),
                      Globales::FormatThroughPatternEngine(value, QString::fromUtf8(pattern)))
                << value.toString().toStdString() << " with \"" << pattern << "\"";
    // The pattern held by the grid, spelled out.
    expectAll({FormatCase{-2.5, "0.00;-0.00;0;0", "-2,50"}, FormatCase{0.005, "0.00;-0.00;0;0", "0,01"},
               FormatCase{-0.004, "0.00;-0.00;0;0", "-0,00"}, FormatCase{1234567.125, "0.00;-0.00;0;0", "1234567,13"},
               FormatCase{1234567.125, "#,##0.00;-#,##0.00;0;0", "1.234.567,13"},
               FormatCase{0.0, "0.00;-0.00;0;0", "0"}, FormatCase{1e20, "#,##0", "100.000.000.000.000.000.000"}});
}
