/*
 * Checks how appointments are laid out over several days and how repeated customer and month pairs
 * are reduced to one. The layout test turns the computed moments into one line of text, so a case
 * can state its whole result, including how many appointments were placed. Neither test needs a
 * database or a window.
 */
#include "tours/Zeitautomatik.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// UTC has no change to summer time, so adding minutes or days cannot shift the hour.
QDateTime at(int day, int hour, int minute, int month = 3) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

// The customers are numbered from 1, so key 2 in a requirement map means the second appointment.
QList<clsKundeMonat> customers(int count, int monat = 3) {
    QList<clsKundeMonat> pairs;
    for (int i = 1; i <= count; ++i)
        pairs.append({i, monat});
    return pairs;
}

QString layout(const QList<clsKundeMonat>& pairs, const Zeitautomatik::Vorgaben& vorgaben,
               const QMap<qint64, double>& requirement = {}) {
    // A customer missing from the map gives nullopt, and the layout then falls back to the
    // interval.
    const QList<QDateTime> moments = Zeitautomatik::Termine(pairs, vorgaben, [&](const clsKundeMonat& pair) {
        return requirement.contains(pair.KundeID) ? std::optional<double>(requirement.value(pair.KundeID))
                                                  : std::nullopt;
    });
    QStringList texts;
    for (const QDateTime& moment : moments)
        texts << moment.toString(moment.time().second() ? "dd.MM. HH:mm:ss" : "dd.MM. HH:mm");
    return texts.join(", ");
}

TEST(Zeitautomatik, LaysAppointmentsOutDayByDayUntilTheLastDay) {
    // With 45 minutes from 16:00 and an end time of 17:00, 16:45 still fits, 17:30 does not, and
    // the next day starts at 16:00 again. After the last day the layout stops, so five customers
    // get four appointments. A start exactly at the end time is allowed.
    const struct {
        const char* name;
        int count;
        // Start, last day with the daily end time, whether the length is fixed, and the interval
        // in minutes.
        Zeitautomatik::Vorgaben vorgaben;
        QMap<qint64, double> requirement;
        const char* expected;
    } cases[] = {
        {"fixed 30 minutes", 3, {at(20, 7, 30), at(21, 17, 0), true, 30}, {}, "20.03. 07:30, 20.03. 08:00, 20.03. 08:30"},
        {"day change and stop", 5, {at(20, 16, 0), at(21, 17, 0), true, 45}, {},
         "20.03. 16:00, 20.03. 16:45, 21.03. 16:00, 21.03. 16:45"},
        {"start exactly at the end time", 3, {at(20, 16, 0), at(21, 17, 0), true, 60}, {},
         "20.03. 16:00, 20.03. 17:00, 21.03. 16:00"},
        {"weekends are not skipped (Friday on)", 3, {at(20, 16, 0), at(23, 16, 30), true, 60}, {},
         "20.03. 16:00, 21.03. 16:00, 22.03. 16:00"},
        {"end time before the start time: one a day", 3, {at(20, 9, 0), at(25, 8, 0), true, 15}, {},
         "20.03. 09:00, 21.03. 09:00, 22.03. 09:00"},
        {"start after the end: the first only", 3, {at(22, 9, 0), at(21, 17, 0), true, 15}, {}, "22.03. 09:00"},
        {"fixed 0: all at the start", 3, {at(20, 9, 0), at(21, 17, 0), true, 0}, {},
         "20.03. 09:00, 20.03. 09:00, 20.03. 09:00"},
        {"half minutes kept in the running time", 4, {at(20, 9, 0), at(21, 17, 0), false, 10}, {{1, 22.5}, {2, 22.5}},
         "20.03. 09:00, 20.03. 09:22:30, 20.03. 09:45, 20.03. 09:55"},
        {"empty or 0 requirement takes the interval", 3, {at(20, 9, 0), at(21, 17, 0), false, 20}, {{1, 0}, {2, -5}},
         "20.03. 09:00, 20.03. 09:20, 20.03. 09:40"},
        {"fixed ignores the requirement", 2, {at(20, 9, 0), at(21, 17, 0), true, 20}, {{1, 90}},
         "20.03. 09:00, 20.03. 09:20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout(customers(c.count), c.vorgaben, c.requirement), c.expected) << c.name;
}

// Both fields decide: customer 5 stays twice, for months 3 and 9, while later repeats of a pair
// are dropped.
TEST(Zeitautomatik, EachCustomerAndMonthOnceInTheOrderOfItsFirstRow) {
    const QList<clsKundeMonat> rows{{5, 3}, {5, 3}, {2, 9}, {5, 9}, {2, 9}, {5, 3}};
    const QList<clsKundeMonat> expected{{5, 3}, {2, 9}, {5, 9}};
    EXPECT_EQ(Zeitautomatik::EinmalJePaar(rows), expected);
}

} // namespace
