#pragma once

#include <QString>
#include <QStringList>

// Rewrites payment-slip report projects for the transition to the euro: the
// conditions of the lines that print the amount and the reading zone get the
// transition-slip switch UebergangsZS, so those lines are left out on
// transition slips. The first conversion keeps the original as ".lst.sav" /
// ".crd.sav"; a later one keeps the file it replaces as ".lst.tmp" /
// ".crd.tmp" (an older ".tmp" copy is replaced).
namespace EuroLayoutConversion {

// The payment-slip form keys, in the order they are converted.
const QStringList& FormKeys();

// Converts one line; true when the line counts as converted.
bool ConvertLine(QString& line);

// Converts one project file and adds its converted lines to *count. A file
// that does not exist is skipped (true). False with a message in *error when
// the file cannot be moved, read or written; the moved copy is then left in
// place.
bool ConvertFile(const QString& path, int* count, QString* error);

// The backup name of a project: "x.lst" -> "x.lst" + suffix ("x.crd" alike).
QString BackupName(const QString& path, const QString& suffix);

} // namespace EuroLayoutConversion
