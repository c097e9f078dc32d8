#pragma once

#include <QString>

// The German texts of the zip archive layer's codes, for the backup, restore
// and update windows and the error handler.
namespace ArchiveCodes {

// Why a file was skipped (0..7); "" for any other code.
QString ZipErrorText(int code);

// The text of a result code; "" for the codes that need no message (10, 30,
// 140); "Ein unbekannter Fehler trat auf." for a code not listed.
QString ZipResultText(int code);

} // namespace ArchiveCodes
