#include "calendar/Install.h"

#include "calendar/CalendarPanes.h"
#include "calendar/frmKalender.h"
#include "calendar/frmNotizen.h"
#include "core/ui/WindowCatalog.h"

namespace calendar {

void install() {
    // The docking panes ask for their windows by these names; each window is
    // created once per run and handed out again after that.
    WindowCatalog::registerWindow(QStringLiteral("frmKalender"), WindowPresentation::Modeless,
                                  [] { return calendarPane(true); });
    WindowCatalog::registerWindow(QStringLiteral("frmNotizen"), WindowPresentation::Modeless,
                                  [] { return CalendarPanes::notesPane(true); });
    WindowCatalog::registerWindow(QStringLiteral("frmMonatskalender"), WindowPresentation::Modeless,
                                  [] { return CalendarPanes::monthOverviewPane(true); });
}

} // namespace calendar
