#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The dates of a sweep tour in a billing year: every `laenge` weeks on
// weekday `tag` (1 Monday ... 7 Sunday), from week `beginn` of the year and
// week `woche` of the cycle (both counted from 1). The weeks are counted
// from the first Sunday of January, and 54 weeks are covered: the last dates
// fall into the next January or February.
namespace TourDates {

// The first Sunday of January of the year.
QDate FirstSundayOfJanuary(int year);

// 54 \ laenge + 1 dates; none when laenge is 0 or less, or for no year (a
// firm whose billing year is not set).
QList<QDate> BerechneTourTermine(int year, int beginn, int laenge, int woche, int tag);

// The dates as "dd.MM.yyyy", separated by "; ".
QString Text(const QList<QDate>& dates);

// The years an office date falls into. A computed date outside them (a
// copy into the year 9999, dates computed for a billing year of 1) is a
// fault of what it was computed from and is never stored.
constexpr int kFirstOfficeYear = 1900;
constexpr int kLastOfficeYear = 2100;
bool InOfficeYears(const QDate& date);

} // namespace TourDates
