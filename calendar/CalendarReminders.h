#pragma once

#include "calendar/ReminderWatcher.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class frmReminders;
class QWidget;

// Brings the watcher's reminders to the user: every notification goes to
// the reminders window; reminders that fall due show it modeless over the
// owner, but never over an open modal calendar dialog: then timerRMDForm
// looks every second until the dialog has closed.
class CalendarReminders : public QObject {
    Q_OBJECT
public:
    CalendarReminders(CalendarStore& store, QWidget* owner);
    ~CalendarReminders() override;

    ReminderWatcher& watcher() { return watcher_; }
    // The reminders window while it exists.
    frmReminders* window() const { return window_; }

    void OnReminders(int kind);
    // One tick of timerRMDForm.
    void timerRMDFormTick();
    QTimer timerRMDForm;

private:
    void showWindow();
    frmReminders& ensureWindow();

    CalendarStore& store_;
    QWidget* owner_;
    ReminderWatcher watcher_;
    QPointer<frmReminders> window_;
};
