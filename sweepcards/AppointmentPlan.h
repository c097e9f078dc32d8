#pragma once

#include "sweepcards/SweepArguments.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <optional>

// The appointments of the timed sweep list: one customer after the other,
// without gaps, from the first day's start time on; a day ends once an
// appointment reaches its working end (an appointment is never cut), and
// the next one starts on the next calendar day, weekends and holidays
// included. Only the four times of day count; the dates of the window are
// taken as calendar days.
struct Appointment {
    QDateTime start;
    QDateTime end;
    bool operator==(const Appointment&) const = default;
};

class AppointmentPlanner {
public:
    explicit AppointmentPlanner(const Zeitangabe& window);

    // The next customer's appointment of so many minutes (fractions
    // allowed); nullopt once the window is full.
    std::optional<Appointment> next(double minutes);
    bool full() const { return full_; }

private:
    QDateTime at(const QDate& day, const QTime& time) const;

    Zeitangabe window_;
    QDate lastDay_;
    QDate day_;
    QDateTime time_;
    bool full_ = false;
};

// The appointments of customers with these durations in minutes, in their
// order; nullopt for those that no longer fit into the window.
QList<std::optional<Appointment>> PlanAppointments(const QList<double>& minutes, const Zeitangabe& window);

// The minutes of a customer: the fixed time when there is one, else its own
// time need of the month when that is above 0, else the alternative.
double AppointmentMinutes(const Zeitangabe& window, const QVariant& ownNeed);
