#pragma once

#include <QDateTime>

// What the calendar's view has selected: the new appointment's begin and end,
// the day and month the recurrence editor presets.
struct CalendarSelection {
    bool isValid = false;
    QDateTime Begin;
    QDateTime End;
    bool AllDay = false;
    int GroupIndex = 0;
};

// The number of modal calendar dialogs open at the moment. The reminders
// window waits while it is not 0, so that it never appears over one.
namespace CalendarContext {
int ModalFormsRunningCounter();
} // namespace CalendarContext

// Counts one open modal calendar dialog for as long as it lives.
class ModalCalendarDialog {
public:
    ModalCalendarDialog();
    ~ModalCalendarDialog();
    ModalCalendarDialog(const ModalCalendarDialog&) = delete;
    ModalCalendarDialog& operator=(const ModalCalendarDialog&) = delete;
};
