/*
 * Runs the appointment planner on windows of the week of 2 March 2026 and compares its results
 * with times worked out by hand. For the table of cases the appointments are flattened to short
 * texts, so a whole plan is compared as one list and a mismatch shows readable times. A longer run
 * checks single entries by index, and a last test covers how the minutes of one customer are
 * chosen before any planning.
 */
#include "sweepcards/AppointmentPlan.h"

#include <gtest/gtest.h>

namespace {

QDateTime on(int day, int hour = 0, int minute = 0) {
    // UTC keeps the expected times independent of the time zone of the machine running the tests.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC);
}

// Monday 2 March 2026 to Saturday 7 March, 7:30 to 17:00 every day.
Zeitangabe week() {
    return {.DatumVon = on(2),
            .DatumBis = on(7),
            .UhrzeitersterTag = QTime(7, 30),
            .UhrzeitFolgetagVon = QTime(7, 30),
            .UhrzeitFolgetagBis = QTime(17, 0),
            .UhrzeitLetzterTag = QTime(17, 0)};
}

// "d. HH:mm:ss-HH:mm:ss" per customer, "-" for one that does not fit.
QStringList plan(const QList<double>& minutes, const Zeitangabe& window) {
    QStringList texts;
    // The end is written without its day, so an appointment running past midnight reads "2.
    // 07:30:00-03:30:00".
    for (const std::optional<Appointment>& a : PlanAppointments(minutes, window))
        texts << (a ? a->start.toString(QStringLiteral("d. HH:mm:ss-")) + a->end.toString(QStringLiteral("HH:mm:ss"))
                    : QStringLiteral("-"));
    return texts;
}

struct Case {
    const char* what;
    Zeitangabe window;
    QList<double> minutes;
    QStringList expected;
};

// The window is taken by value, so each case alters its own copy.
Zeitangabe with(Zeitangabe window, const std::function<void(Zeitangabe&)>& change) {
    change(window);
    return window;
}

TEST(AppointmentPlan, PlansCustomersOneAfterTheOtherWithinTheWindow) {
    // A day is full once an appointment ends one minute before closing or later: 07:30 plus 569
    // minutes is 16:59 and sends the next customer to the 3rd, while 568 gives 16:58 and the next
    // still runs from there to 17:13.
    const Case cases[] = {
        {"fractions of a minute", week(), {20, 37.5, 15},
         {"2. 07:30:00-07:50:00", "2. 07:50:00-08:27:30", "2. 08:27:30-08:42:30"}},
        {"never cut at the day's end", week(), {549, 30, 15},
         {"2. 07:30:00-16:39:00", "2. 16:39:00-17:09:00", "3. 07:30:00-07:45:00"}},
        {"an end one minute before closing ends the day", week(), {569, 15},
         {"2. 07:30:00-16:59:00", "3. 07:30:00-07:45:00"}},
        {"an end two minutes before does not", week(), {568, 15},
         {"2. 07:30:00-16:58:00", "2. 16:58:00-17:13:00"}},
        {"one day: first start, last end", with(week(), [](Zeitangabe& w) {
             // The only day is also the last one, so 08:00 closes it; had 07:40 counted, the
             // second customer would get nothing.
             w.DatumBis = w.DatumVon;
             w.UhrzeitLetzterTag = QTime(8, 0);
             w.UhrzeitFolgetagBis = QTime(7, 40);
         }),
         {15, 15, 15}, {"2. 07:30:00-07:45:00", "2. 07:45:00-08:00:00", "-"}},
        {"one day starting after its end plans one", with(week(), [](Zeitangabe& w) {
             // The first customer is placed at 18:00 although the day closed at 17:00; the second
             // finds no further day.
             w.DatumBis = w.DatumVon;
             w.UhrzeitersterTag = QTime(18, 0);
         }),
         {15, 15}, {"2. 18:00:00-18:15:00", "-"}},
        {"the times of the dates shift nothing", with(week(), [](Zeitangabe& w) {
             w.DatumVon = on(2, 8, 0);
             w.DatumBis = on(3, 11, 15);
             w.UhrzeitLetzterTag = QTime(7, 45);
         }),
         {570, 15, 15}, {"2. 07:30:00-17:00:00", "3. 07:30:00-07:45:00", "-"}},
        {"the next days start at their own time", with(week(), [](Zeitangabe& w) {
             w.UhrzeitersterTag = QTime(12, 0);
             w.UhrzeitFolgetagVon = QTime(6, 0);
         }),
         {300, 15}, {"2. 12:00:00-17:00:00", "3. 06:00:00-06:15:00"}},
        {"past midnight, the next day starts at its time", week(), {1200, 15},
         {"2. 07:30:00-03:30:00", "3. 07:30:00-07:45:00"}},
        {"weekends are planning days", with(week(), [](Zeitangabe& w) {
             // The 6th is a Friday, and 570 minutes fill 07:30 to 17:00 exactly, so four customers
             // use up four days.
             w.DatumVon = on(6);
             w.DatumBis = on(9);
         }),
         {570, 570, 570, 570, 15}, {"6. 07:30:00-17:00:00", "7. 07:30:00-17:00:00", "8. 07:30:00-17:00:00",
                                    "9. 07:30:00-17:00:00", "-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.minutes, c.window), c.expected) << c.what;
}

// The dialog's defaults: 38 customers of 15 minutes a day, the 39th the next
// morning, 228 in six days.
TEST(AppointmentPlan, FitsTheDefaultWeekOfFifteenMinutes) {
    const QList<std::optional<Appointment>> appointments = PlanAppointments(QList<double>(230, 15.0), week());
    // The lines below dereference these entries, which is undefined for an empty optional, hence
    // the assertion that stops the test.
    ASSERT_TRUE(appointments[37] && appointments[38] && appointments[227]);
    EXPECT_EQ(appointments[37]->start, on(2, 16, 45));
    EXPECT_EQ(appointments[38]->start, on(3, 7, 30));
    EXPECT_EQ(appointments[227]->end, on(7, 17, 0));
    EXPECT_FALSE(appointments[228]);
    EXPECT_FALSE(appointments[229]);
}

TEST(AppointmentPlan, TakesTheFixedTimeThenTheCustomersOwnThenTheAlternative) {
    const Zeitangabe fixed{.Zeitbedarf = 15, .ZeitbedarfAlternativ = 20};
    const Zeitangabe own{.Zeitbedarf = 0, .ZeitbedarfAlternativ = 20};
    // A need that is missing, zero or negative counts as not given, so 0 and -5 both fall back to
    // the 20 minutes.
    const struct {
        Zeitangabe window;
        QVariant need;
        double minutes;
    } cases[] = {
        {fixed, 37.5, 15}, {own, 37.5, 37.5}, {own, QVariant(), 20}, {own, 0, 20}, {own, -5, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppointmentMinutes(c.window, c.need), c.minutes) << c.need.toString().toStdString();
}

} // namespace
