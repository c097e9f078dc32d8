#pragma once

#include <QString>

class clsDatei;

// The file links of one customer as the editor uses them: a linked file
// gets a zipped copy in the database, opening restores that copy when the
// file is missing here, and a file changed in its program can be written
// back.
namespace CustomerFileLinks {

// The name part of a path, after the last "\" or "/".
QString FileNameOf(const QString& path);

// Links the file and stores its copy; the link's ID, 0 when nothing was
// linked (reported).
long DateiHinzufuegen(clsDatei& files, long customerId, const QString& path);

// Restores the stored copy when the file is missing, opens the file with its
// program and offers to write the changes back. False when the file could
// not be opened (reported; the link stays).
bool DateiOeffnen(long customerId, const QString& path);

// Replaces the stored copy by the file as it is now.
bool DateiZurueckschreiben(long customerId, const QString& path);

} // namespace CustomerFileLinks
