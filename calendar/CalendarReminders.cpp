/*
 * Passes each watcher notification to the reminders window, created on first need, and shows that
 * window when reminders fall due. While a modal form runs, a one-second timer keeps trying, then
 * stops itself.
 */
#include "calendar/CalendarReminders.h"

#include "calendar/CalendarContext.h"
#include "calendar/frmReminders.h"
#include "core/util/AppError.h"

#include <QWidget>

CalendarReminders::CalendarReminders(CalendarStore& store, QWidget* owner)
    : QObject(owner), store_(store), owner_(owner), watcher_(store) {
    timerRMDForm.setInterval(1000);
    connect(&timerRMDForm, &QTimer::timeout, this, &CalendarReminders::timerRMDFormTick);
    connect(&watcher_, &ReminderWatcher::notification, this, &CalendarReminders::OnReminders);
}

CalendarReminders::~CalendarReminders() { delete window_; }

frmReminders& CalendarReminders::ensureWindow() {
    // window_ is a QPointer: it turns null when the window is destroyed elsewhere, and the next
    // call makes a new one.
    if (!window_)
        window_ = new frmReminders(watcher_, store_, owner_);
    return *window_;
}

void CalendarReminders::OnReminders(int kind) {
    try {
        ensureWindow().OnReminders(kind);
    } catch (const AppError&) {
        // A failing window must not stop the reminders.
    }
    if (kind != ReminderWatcher::FellDue)
        return;
    if (CalendarContext::ModalFormsRunningCounter() == 0)
        showWindow();
    else
        timerRMDForm.start();
}

void CalendarReminders::timerRMDFormTick() {
    if (CalendarContext::ModalFormsRunningCounter() != 0)
        return;
    timerRMDForm.stop();
    showWindow();
}

void CalendarReminders::showWindow() {
    frmReminders& window = ensureWindow();
    // The list may have emptied while the timer waited for a dialog to close.
    if (watcher_.Reminders().isEmpty())
        return;
    window.show();
    window.raise();
}
