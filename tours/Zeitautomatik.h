#pragma once

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

// One appointment of an automatic-time run: a customer (DS.ID) in a service
// month.
struct clsKundeMonat {
    qint64 KundeID = 0;
    int Monat = 0;
    bool operator==(const clsKundeMonat&) const = default;
};

// Lays appointments out one after the other from a start moment: each lasts
// a fixed number of minutes or the customer's time requirement of the month;
// past the working day's end time the next one moves to the next day at the
// start time, and after the last day the run stops. Weekends and holidays
// are not skipped.
namespace Zeitautomatik {

struct Vorgaben {
    QDateTime DatumStart; // first day, and the start time of every day
    QDateTime DatumEnde;  // last day, and the end time of every day
    bool FixesIntervall = false;
    int Intervall = 0; // minutes when fixed, and the fallback otherwise
};

// Each (customer, month) pair once, in the order of its first occurrence.
QList<clsKundeMonat> EinmalJePaar(const QList<clsKundeMonat>& paare);

// The customer's time requirement of the month in minutes; nullopt (or a
// value not above 0) takes the fallback.
using Zeitbedarf = std::function<std::optional<double>(const clsKundeMonat&)>;

// The moment of each pair in order; fewer moments than pairs when the run
// stopped after its last day. The running time keeps fractions of minutes.
QList<QDateTime> Termine(const QList<clsKundeMonat>& paare, const Vorgaben& vorgaben, const Zeitbedarf& zeitbedarf);

} // namespace Zeitautomatik
