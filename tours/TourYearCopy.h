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

// Why a copy into the target date's year cannot be made (a target outside
// the office's years); empty when it can.
QString TargetRefusal(const Request& request);

// What the question before the copy named: the dates of the source year and
// those the target year held already (SourceCount, TargetCount).
struct Counted {
    long source = 0, target = 0;
};

struct Result : PlannedDateShift::Result {
    // Another workstation changed the dates of the source or the target year
    // after the question (it copied the same year, say): nothing was written.
    bool changedMeanwhile = false;
    // Why nothing was written when a copy would fall outside the office's
    // years (TourDates::InOfficeYears); empty otherwise.
    QString outsideYears;
};

// Adds the copies in one short write transaction that counts both years
// again first: when the counts are no longer those the user was asked
// about, nothing is written (changedMeanwhile), so two workstations copying
// at once leave each date once. An insert that fails rolls every copy back
// and is reported once the transaction has ended (failed set, rows 0). The
// report lists one line per date a rule moved, "KurzBez Bezeichnung von
// <date> auf <date> (<days>)", the holiday's line when both rules moved it.
// A target date or a copy outside the office's years writes nothing.
Result Copy(const Request& request, const clsFeiertage& holidays, const Counted& asked);

} // namespace TourYearCopy
