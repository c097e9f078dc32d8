#pragma once

#include <QString>

// The texts of the report engine's error codes (-1 to -103), shown by the
// error handler for errors whose source is the report engine: German, and
// Italian for an Italian firm where the program's own engine raises the code.
namespace ReportEngineErrorTexts {

// The text of an engine error code. Code -77 carries the system's own errors:
// its text is the description of the error being handled. Any code without a
// text of its own gives the text for unknown engine errors.
QString text(int code, const QString& currentDescription = QString());

} // namespace ReportEngineErrorTexts
