#pragma once

#include "calendar/CalendarStore.h"

#include <QObject>
#include <QTimer>

// Watches the store for reminders that fall due, on a timer and the
// program's clock, and keeps the list of pending ones. Snoozing and
// dismissing are stored, so every workstation and the next start see them.
class ReminderWatcher : public QObject {
    Q_OBJECT
public:
    // The notifications: the watcher stopped, reminders fell due, one was
    // snoozed, one dismissed, all dismissed.
    enum Kind { Stopped = 2, FellDue = 3, Snoozed = 4, Dismissed = 5, AllDismissed = 6 };

    explicit ReminderWatcher(CalendarStore& store, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return timer_.isActive(); }

    // One look at the store (the timer calls it every 15 seconds).
    void tick();

    const QList<DueReminder>& Reminders() const { return pending_; }
    void snooze(int index, int minutes);
    void dismiss(int index);
    void DismissAll();

Q_SIGNALS:
    void notification(int kind);

private:
    CalendarStore& store_;
    QTimer timer_;
    QList<DueReminder> pending_;
};
