#pragma once

#include <QString>

// Routines that tidy data of the current company's database.
namespace Globales {

// Empties BuchungsOP, the booking window's working copy of the open items,
// after the user confirmed. Refused with a message while the booking batch
// (Buchungsstapel) holds lines: posting it needs the working copy.
void BuchungsOPLoeschen();

// The CREATE TABLE statement that rebuilds the table's columns with
// explicit types ("[Name] TEXT(25) , ..."); a column of a type it has no
// word for gets "ACHTUNG". Throws AppError when the table cannot be read.
QString TabellenstrukturKopieren(const QString& table);

} // namespace Globales
