#pragma once

#include "services/PlannedDateShift.h"

#include <QDate>

class clsFeiertage;

// Carries the tour dates of one service year into another: each date moves
// by the days from the source to the target date, then by the shift of a
// holiday of the target year it lands on, then (when asked) from a Saturday
// to the Friday before and from a Sunday to the Monday after. A copy keeps
// its tour and service month and takes the target year as service year.
namespace TourYearCopy {

struct Request {
    QDate source, target; // their years are the source and the target year
    bool weekdayCorrection = true;
};

// The dates of the source year; -1 when they cannot be read (reported).
long SourceCount(const Request& request);
// The dates the target year holds already of the tours with source dates;
// -1 when they cannot be read (reported).
long TargetCount(const Request& request);

// Adds the copies in one transaction: an insert that fails rolls every copy
// back and is reported (failed set, rows 0). The report lists one line per
// date a rule moved, "KurzBez Bezeichnung von <date> auf <date> (<days>)",
// the holiday's line when both rules moved it.
PlannedDateShift::Result Copy(const Request& request, const clsFeiertage& holidays);

} // namespace TourYearCopy
