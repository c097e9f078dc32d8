/*
 * Pins down how Utils turns minutes into German duration texts and back. The reminder test walks a
 * fixed table in both directions and then checks the combo box lists; the duration tests cover
 * rounding, free typing and the accepted bounds. Each test runs a local table of cases and streams
 * the case into the failure message, so a broken row can be told from its neighbours.
 */
#include "calendar/Utils.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(ReminderTexts, TableBothWaysAndOutsideIt) {
    const std::pair<const char*, int> table[] = {
        {"0 Minuten", 0},  {"1 Minute", 1},   {"5 Minuten", 5},   {"10 Minuten", 10}, {"15 Minuten", 15},
        {"30 Minuten", 30}, {"1 Stunde", 60}, {"2 Stunden", 120}, {"4 Stunden", 240}, {"8 Stunden", 480},
        {"1/2 Tag", 720},  {"1 Tag", 1440},   {"2 Tage", 2880},   {"3 Tage", 4320},   {"4 Tage", 5760},
        {"1 Woche", 10080}, {"2 Wochen", 20160},
    };
    // Each row is checked both ways, so no text and no minute count may occur twice in the table.
    for (const auto& [text, minutes] : table) {
        EXPECT_EQ(Utils::ReminderTextToMinutes(QString::fromUtf8(text)), minutes) << text;
        EXPECT_EQ(Utils::MinutesToReminderText(minutes), QString::fromUtf8(text)) << minutes;
    }
    // An unknown text gives 0, the same as "0 Minuten", so the result alone cannot tell the two
    // apart.
    EXPECT_EQ(Utils::ReminderTextToMinutes(QStringLiteral("20 Minuten")), 0);
    EXPECT_EQ(Utils::MinutesToReminderText(3), QString());

    QComboBox full, shortList;
    Utils::FillReminderList(&full, false);
    Utils::FillReminderList(&shortList, true);
    // The full list has as many entries as the table has rows; 15 entries starting at "5 Minuten"
    // fit the table without its first two.
    EXPECT_EQ(full.count(), 17);
    EXPECT_EQ(shortList.count(), 15);
    EXPECT_EQ(shortList.itemText(0), QStringLiteral("5 Minuten"));
}

TEST(DurationTexts, MinutesToTextRoundsHalvesToEven) {
    const struct {
        int minutes;
        bool rounded;
        const char* text;
    } cases[] = {
        {90, true, "2 Stunden"},     // 1.5 hours: to the even 2
        {30, true, "30 Minuten"},    // half an hour rounds to 0 hours
        {0, true, "0 Minute"},       // an appointment beginning now
        {1, true, "1 Minute"},
        {150, true, "2 Stunden"},    // 2.5 hours: to the even 2
        {720, true, "12 Stunden"},   // half a day rounds to 0 days
        {2880, false, "2 Tage"},
        {90, false, "90 Minuten"},   // not a whole number of hours
        {10080, false, "1 Woche"},
        {15, false, "15 Minuten"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::MinutesToText(c.minutes, c.rounded), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(DurationTexts, TextToMinutesReadsTableNumbersAndUnits) {
    // A dot is read by what follows it: "1.5 h" is 90 minutes, but "1.000 Minuten" is a thousand.
    // "0.5 m" succeeds with 0, so only ok separates it from a failure.
    const struct {
        const char* text;
        int minutes;
        bool ok;
    } cases[] = {
        {"1 Stunde", 60, true},
        {"1/2 Tag", 720, true},
        {"2 Tage", 2880, true},
        {"  5   Minuten ", 5, true},
        {"20", 20, true},
        {"1.5 h", 90, true},
        {"3 Wochen", 30240, true},
        {"2 days", 2880, true},
        {"0.5 m", 0, true},
        {"1,5 Stunden", 90, true},
        {"", 0, false},
        {"bald", 0, false},
        {"1.000 Minuten", 1000, true},
        {"999999 Wochen", 0, false}, // beyond any whole number of minutes
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a call that leaves ok unset fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(Utils::TextToMinutes(QString::fromUtf8(c.text), &ok), c.minutes) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

// A snooze lies between a minute and a year, a reminder between none and a
// year; the refusal names the text typed.
TEST(DurationTexts, RefusesTimesOutsideTheirBounds) {
    // The upper bound is inclusive: 365 * 1440 = 525600 passes, while 53 weeks are 534240 and
    // refused. "0,4 m" comes to less than the least of 1.
    const struct {
        const char* text;
        int least;
        std::optional<int> minutes; // nullopt: refused
    } cases[] = {
        {"1,5 Stunden", 1, 90}, {"5 Minuten", 1, 5},      {"365 Tage", 1, 525600}, {"-5 Minuten", 1, {}},
        {"0 Minuten", 1, {}},   {"0,4 m", 1, {}},         {"0 Minuten", 0, 0},     {"366 Tage", 1, {}},
        {"53 Wochen", 0, {}},   {"999999 Wochen", 1, {}}, {"bald", 1, {}},         {"", 0, {}},
    };
    for (const auto& c : cases) {
        int minutes = -1;
        const std::optional<QString> refusal =
            Utils::DurationRefusal(QString::fromUtf8(c.text), c.least, &minutes);
        // No refusal means the text was accepted; only then is minutes compared.
        EXPECT_EQ(!refusal, c.minutes.has_value()) << c.text;
        if (c.minutes)
            EXPECT_EQ(minutes, *c.minutes) << c.text;
        else
            EXPECT_TRUE(refusal && refusal->contains(QLatin1Char('"') + QString::fromUtf8(c.text) + '"'))
                << c.text;
    }
}
