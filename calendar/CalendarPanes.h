#pragma once

class frmMonatskalender;
class frmNotizen;

// The calendar's docking-pane windows of this run, each created once when
// its pane is first shown and kept until the program ends (the calendar pane
// itself: calendarPane() in frmKalender.h).
namespace CalendarPanes {

frmNotizen* notesPane(bool create);
frmMonatskalender* monthOverviewPane(bool create);
// Attaches the month overview, when it exists, to the calendar pane.
void attachMonthOverview();

} // namespace CalendarPanes
