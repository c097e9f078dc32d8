/*
 * Keeps one count for the whole program, raised and lowered by the lifetime of ModalCalendarDialog
 * objects.
 */
#include "calendar/CalendarContext.h"

namespace {
int openModalDialogs = 0;
}

namespace CalendarContext {
int ModalFormsRunningCounter() { return openModalDialogs; }
} // namespace CalendarContext

ModalCalendarDialog::ModalCalendarDialog() { ++openModalDialogs; }
ModalCalendarDialog::~ModalCalendarDialog() { --openModalDialogs; }
