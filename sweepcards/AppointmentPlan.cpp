/*
 * Lays appointments end to end over a window of days. The planner keeps a cursor of day and time:
 * next() hands out the slot at the cursor, then moves it on or marks the window full.
 * PlanAppointments runs one planner through a list, so its result has one entry per duration, in
 * the same position.
 */
#include "sweepcards/AppointmentPlan.h"

#include <cmath>

namespace {

// Times of day without seconds, as the dialog's pickers give them.
QTime minutesOnly(const QTime& time) {
    return time.isValid() ? QTime(time.hour(), time.minute()) : QTime(0, 0);
}

} // namespace

AppointmentPlanner::AppointmentPlanner(const Zeitangabe& window) : window_(window) {
    window_.UhrzeitersterTag = minutesOnly(window.UhrzeitersterTag);
    window_.UhrzeitFolgetagVon = minutesOnly(window.UhrzeitFolgetagVon);
    window_.UhrzeitFolgetagBis = minutesOnly(window.UhrzeitFolgetagBis);
    window_.UhrzeitLetzterTag = minutesOnly(window.UhrzeitLetzterTag);
    day_ = window.DatumVon.date();
    lastDay_ = window.DatumBis.date();
    time_ = at(day_, window_.UhrzeitersterTag);
    // Without two valid dates the window starts out full, and next() gives nullopt from the first
    // call.
    full_ = !day_.isValid() || !lastDay_.isValid();
}

// Wall-clock times: a change to summer time must not move an appointment.
QDateTime AppointmentPlanner::at(const QDate& day, const QTime& time) const {
    return QDateTime(day, time, Qt::UTC);
}

std::optional<Appointment> AppointmentPlanner::next(double minutes) {
    if (full_)
        return std::nullopt;
    // A negative need counts as 0; 12.5 minutes become 750000 ms.
    const qint64 length = std::llround(qMax(0.0, minutes) * 60000.0);
    const Appointment appointment{time_, time_.addMSecs(length)};
    time_ = appointment.end;
    // The day is over when a minute or less is left: with an end of 16:00, finishing at 15:59 ends
    // it, finishing at 15:58 does not.
    const QDateTime oneMinuteOn = time_.addSecs(60);
    if (day_ < lastDay_) {
        if (oneMinuteOn >= at(day_, window_.UhrzeitFolgetagBis)) {
            day_ = day_.addDays(1);
            time_ = at(day_, window_.UhrzeitFolgetagVon);
        }
    } else if (oneMinuteOn >= at(day_, window_.UhrzeitLetzterTag)) {
        full_ = true;
    }
    return appointment;
}

QList<std::optional<Appointment>> PlanAppointments(const QList<double>& minutes, const Zeitangabe& window) {
    QList<std::optional<Appointment>> plan;
    plan.reserve(minutes.size());
    AppointmentPlanner planner(window);
    for (const double customer : minutes)
        plan.append(planner.next(customer));
    return plan;
}

double AppointmentMinutes(const Zeitangabe& window, const QVariant& ownNeed) {
    if (window.Zeitbedarf != 0)
        return window.Zeitbedarf;
    bool isNumber = false;
    // Null or non-numeric text leaves isNumber false and falls through to the alternative.
    const double own = ownNeed.isNull() ? 0.0 : ownNeed.toDouble(&isNumber);
    if (isNumber && own > 0)
        return own;
    return window.ZeitbedarfAlternativ;
}
