#include "calendar/Install.h"

namespace calendar {

void install() {
    // The appointment store, the editors and the reminders are reached
    // through the calendar pane, which the main window hosts; nothing else
    // opens them by name.
}

} // namespace calendar
