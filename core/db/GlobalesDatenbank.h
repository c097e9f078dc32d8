#pragma once

#include <QString>
#include <functional>

// The schema upgrade and the creation of the current company's database, as
// the program start, the company switch and the menu use them.
namespace Globales {

// True when the database's version is equal to or higher than the program's;
// false when it is lower, when DBVersion cannot be read or holds no row.
// Changes nothing.
bool DBVersionAktuell();

// Runs the upgrade (menu command "Datenbank aktualisieren"): returns the text
// to show, which is the refusal text when the database is newer than the
// program, empty when the user declines, otherwise the collected error text
// (empty when no statement failed). Failures other than changes already in
// place are also written to the log.
QString DatenbankAktualisieren();

// Program start and company switch: when the database is behind the program,
// runs the upgrade, shows "Die Datenbank wurde aktualisiert!" and then, if
// any statement failed for another reason than its change being in place
// already, those failures in a second message (which also logs them).
// Returns true when the upgrade ran.
bool DatenbankBeimStartAktualisieren();

// Program start: when the current company's database file does not exist,
// creates it with the delivered tables and the firm settings row, tells the
// user and runs the upgrade. True when the file exists afterwards; false when
// it could not be created (the error was reported).
bool EnsureCompanyDatabase();

// Refreshes the company database's copy of the manufacturer catalogue when
// the catalogue file is newer than `version` (the copy's version, 0 when it
// has none). Until the findings subsystem installs the import, there is
// nothing to do when no catalogue file exists.
void KesaDatenAktualisieren(qint16 version);
using KesaImport = std::function<void(qint16 version)>;
void SetKesaDatenAktualisieren(KesaImport import);

} // namespace Globales
