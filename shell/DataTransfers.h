#pragma once

#include "calendar/CalendarEvent.h"

#include <QDate>
#include <QString>
#include <functional>

class CalendarStore;

// The two commands of the Verwaltung menu that carry data from one part of
// the company database into another: customer reminders into the calendar,
// and the boiler register with its latest measurements into the findings.
namespace DataTransfers {

// A customer info line that carries a reminder.
struct ReminderLine {
    qint32 KundenNr = 0;
    qint32 NR = 0;
    QString KNR, Name1, Text;
    QDate DIDatum;
    bool DIIntervall = false, DIIntTag = false, DIIntMonat = false;
    qint32 DIIntervallZahl = 0;
};

// The appointment (or series) a reminder line becomes: 08:00 for an hour,
// reminded 15 minutes before with the program's sound.
CalendarEvent appointmentFor(const ReminderLine& line, CalendarStore& store);

struct ReminderResult {
    int transferred = 0;
    int withoutDate = 0; // lines left as they are: no date to put them on
    bool failed = false; // the run stopped at a line it could not write
};

// Writes one appointment per reminder line, each together with the cleared
// marks of its line in one transaction, so a line is transferred exactly
// once even when the run is cut short. beforeCommit (tests) runs inside each
// line's transaction.
ReminderResult RemindersIntoCalendar(CalendarStore& store, const std::function<void()>& beforeCommit = {});

struct BoilerResult {
    int boilers = 0;            // copied
    int chimneysAdded = 0;      // new chimney rows
    int installationsAdded = 0; // new installation rows
    int leftOut = 0;            // boilers whose type numbers name no row of their lists
    bool failed = false;
};

// Copies every boiler (with its chimney and its latest measurement) into
// the customer's chimney and installation rows, one transaction per
// customer. A row found by customer and chimney or boiler number is updated:
// it keeps its catalogue picks and any value the boiler leaves empty.
BoilerResult BoilersIntoFindings();

// The commands: they run, ask where needed and tell the user the outcome.
void ErinnerungenInKalender();
void KesseldatenInBefunde();

} // namespace DataTransfers
