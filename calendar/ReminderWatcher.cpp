/*
 * Polls the calendar store on a timer and compares the due reminders with the pending list. New
 * ones play their sound, and a changed list is signalled to listeners. Snoozing and dismissing go
 * to the store first and drop the entry from the list when the store accepts, so a refused one
 * stays pending.
 */
#include "calendar/ReminderWatcher.h"

#include "calendar/ReminderSound.h"
#include "core/base/Clock.h"

#include <QSet>

namespace {

// The start counts too: two due entries with one RowID but different starts are two reminders.
bool sameReminder(const DueReminder& a, const DueReminder& b) {
    return a.RowID == b.RowID && a.Event.StartDateTime == b.Event.StartDateTime;
}

} // namespace

ReminderWatcher::ReminderWatcher(CalendarStore& store, QObject* parent) : QObject(parent), store_(store) {
    timer_.setInterval(15000);
    connect(&timer_, &QTimer::timeout, this, &ReminderWatcher::tick);
}

void ReminderWatcher::setEnabled(bool on) {
    if (on == timer_.isActive())
        return;
    if (on) {
        timer_.start();
        tick();
    } else {
        timer_.stop();
        pending_.clear();
        Q_EMIT notification(Stopped);
    }
}

void ReminderWatcher::tick() {
    const QList<DueReminder> due = store_.dueReminders(Clock::now());
    QStringList sounds;
    // A differing count shows entries that went away; if one went and another came, the unknown
    // one below sets the flag.
    bool changed = due.size() != pending_.size();
    for (const DueReminder& r : due) {
        const bool known =
            std::any_of(pending_.begin(), pending_.end(), [&r](const DueReminder& p) { return sameReminder(p, r); });
        if (!known) {
            changed = true;
            if (!sounds.contains(r.Event.RemainderSoundFile))
                sounds << r.Event.RemainderSoundFile;
        }
    }
    if (!changed)
        return;
    // Set before the signal, so a listener that calls Reminders() reads the new list.
    pending_ = due;
    for (const QString& file : sounds)
        ReminderSound::play(file);
    // Reminders that went elsewhere (another workstation dismissed them)
    // only refresh the list.
    Q_EMIT notification(sounds.isEmpty() ? Dismissed : FellDue);
}

void ReminderWatcher::snooze(int index, int minutes) {
    if (index < 0 || index >= pending_.size())
        return;
    // Negative minutes count as 0, and the product is taken in 64 bits.
    if (store_.snoozeReminder(pending_.at(index), Clock::now().addSecs(qint64(qMax(0, minutes)) * 60)))
        pending_.removeAt(index);
    Q_EMIT notification(Snoozed);
}

void ReminderWatcher::dismiss(int index) {
    if (index < 0 || index >= pending_.size())
        return;
    if (store_.dismissReminder(pending_.at(index)))
        pending_.removeAt(index);
    Q_EMIT notification(Dismissed);
}

void ReminderWatcher::DismissAll() {
    QList<DueReminder> left;
    for (const DueReminder& r : pending_)
        if (!store_.dismissReminder(r))
            left.append(r);
    pending_ = left;
    Q_EMIT notification(AllDismissed);
}
