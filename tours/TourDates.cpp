/*
 * Computes a tour's dates by plain day arithmetic from the first Sunday of January, formats them,
 * and tests whether a date lies in the accepted years.
 */
#include "tours/TourDates.h"

#include <QStringList>

namespace TourDates {

QDate FirstSundayOfJanuary(int year) {
    const QDate first(year, 1, 1);
    // Qt counts Monday as 1 and Sunday as 7: 1 January 2024, a Monday, moves 6 days to the 7th.
    return first.addDays((7 - first.dayOfWeek()) % 7);
}

QList<QDate> BerechneTourTermine(int year, int beginn, int laenge, int woche, int tag) {
    const QDate start = FirstSundayOfJanuary(year);
    if (laenge <= 0 || !start.isValid())
        return {};
    // Integer division: a cycle of 4 weeks gives 54 / 4 + 1 = 14 dates.
    const int count = 54 / laenge + 1;
    QList<QDate> dates;
    dates.reserve(count);
    for (int j = 0; j < count; ++j)
        dates.append(start.addDays(7 * (beginn - 1) + 7 * laenge * j + 7 * (woche - 1) + tag));
    return dates;
}

QString Text(const QList<QDate>& dates) {
    QStringList texts;
    for (const QDate& date : dates)
        texts << date.toString(QStringLiteral("dd.MM.yyyy"));
    return texts.join(QStringLiteral("; "));
}

bool InOfficeYears(const QDate& date) {
    return date.isValid() && date.year() >= kFirstOfficeYear && date.year() <= kLastOfficeYear;
}

} // namespace TourDates
