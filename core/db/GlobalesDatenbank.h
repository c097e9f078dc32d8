#pragma once

#include <QString>
#include <functional>

class Connection;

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
// runs the upgrade and shows one message: "Die Datenbank wurde
// aktualisiert!", or the failures that were not changes in place already
// (logged too; the upgrade then runs again at the next start), or the
// failure of the database that stopped it. A database of a newer program is
// left as it is and named once per run of the program. Nothing runs on a file
// that is no company database or cannot be written. True when the upgrade ran.
bool DatenbankBeimStartAktualisieren();

// Program start: makes sure the current company's database can be used, with
// at most one message. A missing file is created complete (delivered tables,
// firm row, upgrade) for the default path, or for a configured path after the
// office confirms it; a configured folder that is missing is an error naming
// the path. A file that is no company database (empty, not a database,
// damaged, creation never finished) is never written: the office may restore
// a backup, or have a new database created, the file kept under another name.
// A read-only file or folder is announced, and so is a file no connection
// may open here (a restore replacing it, a link where its lock files
// belong). True when the database can be used.
bool EnsureCompanyDatabase();
// Why no connection may open the database at `path` here (a restore is
// replacing it, a link or a file stands where its lock files belong), in the
// firm's language; empty when one may.
QString RefusedUseText(const QString& path);

// Refreshes the company database's copy of the manufacturer catalogue when
// the catalogue file is newer than `version` (the copy's version, 0 when it
// has none). Until the findings subsystem installs the import, there is
// nothing to do when no catalogue file exists. Inside the schema upgrade it
// writes through the upgrade's connection (`connection`), so its rows belong
// to the upgrade's transaction; nullptr: a connection of its own.
void KesaDatenAktualisieren(qint16 version, Connection* connection = nullptr);
using KesaImport = std::function<void(qint16 version, Connection* connection)>;
void SetKesaDatenAktualisieren(KesaImport import);
// Before the schema upgrade's transaction: whether the catalogue copy at
// `version` is to be refreshed inside it (the office is asked here, never
// while the upgrade holds the database). True until the findings subsystem
// installs its question.
bool KesaDatenAktualisierenFragen(qint16 version);
using KesaQuestion = std::function<bool(qint16 version)>;
void SetKesaDatenAktualisierenFragen(KesaQuestion question);

} // namespace Globales
