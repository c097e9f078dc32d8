#pragma once

#include <QString>

// The German texts of the zip archive's result codes, as the backup, restore
// and update report them.
namespace ZipResultTexts {

// The text of a result code; codes 10, 30 and 140 mean no message and give
// the empty text; a code without a text gives the text for unknown errors.
QString text(int code);

} // namespace ZipResultTexts
