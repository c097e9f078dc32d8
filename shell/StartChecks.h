#pragma once

class StartTrace;

// The checks the main window runs once it is shown at start. Each writes its
// lines to the start trace and ignores its own failures, so a failing check
// never stops the start.
namespace StartChecks {

// Unprinted invoices, when the option "ErinnernFakturen" is on: asks
// whether to print them now. True when the office wants the invoice output.
bool UnprintedInvoices(StartTrace& trace);

// Due customer reminders, when the option "ErinnernTermine" is on: shows
// their text in one information message.
void CustomerReminders(StartTrace& trace);

// A pending booking batch, when the option "ErinnernBuchungsstapel" is on:
// offers to post it. False when the posting failed: the start then skips
// its remaining steps, so the office goes to the booking window first.
bool BookingBatch(StartTrace& trace);

// Customer numbers held by more than one customer: while there are any, the
// unique index of the numbers is missing and every start names them in one
// message; once they are renumbered the index is added.
void DuplicateCustomerNumbers(StartTrace& trace);

// Bank-collection files whose run was booked but stopped before the file
// took its name: put in place, and the office told where they lie.
void BankCollectionFiles(StartTrace& trace);

} // namespace StartChecks
