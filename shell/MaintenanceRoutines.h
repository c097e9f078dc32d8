#pragma once

#include <QString>
#include <functional>

// The short routines the main window runs itself for its maintenance
// commands, each with its own messages.
namespace MaintenanceRoutines {

// Shows the due customer reminders and, on Yes, moves them on by their
// intervals.
void ErinnerungenAnzeigen();
// Divides the amounts of the invoice lines not yet converted by the firm's
// euro factor, in one transaction committed only after the user agreed to
// the number of lines.
void RechnungsdetailsUmrechnen();
// Registers the standard report forms the registry lacks and lists them.
void FormulareInitialisieren();
// Compacts the company database; closeConnections runs first so that the
// program's own windows let go of the file, reopen runs afterwards.
void DatenbankKomprimieren(const std::function<void()>& closeConnections, const std::function<void()>& reopen);
// Replaces the test company's (99) database by a copy of the current one.
void TestfirmaAktualisieren();
// The form update planned for the program's version, if any.
void Formularupdate(const QString& versionText);
// Copies the direct-debit file to a folder the user picks.
void BankdateiKopieren();
// Starts the remote-maintenance program the setting "FernwartungProgramm"
// names; says so when none is set or it does not start.
void FernwartungStarten();

} // namespace MaintenanceRoutines
