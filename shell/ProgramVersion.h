#pragma once

#include <QString>

// The program's version as the start shows and logs it.
namespace ProgramVersion {

int Major();
int Minor();
int Revision();

// "Version 7.01.0000": minor with two digits, revision with four.
QString VersionText();

// The system's default language as a Windows language identifier
// (3079 for German (Austria)); 0 when it has none.
int SystemLanguageId();

// "\nProgrammstart Version 7.01.0000 - Sprachversion 3079".
QString StartLogLine();
// "\nFirmenwechsel zu Firma 99, Version 7.01.0000 - Sprachversion 3079".
QString SwitchLogLine(int company);
// Writes the start line to the program log as information; false where
// the log cannot be written.
bool WriteStartLogLine(const QString& line);

} // namespace ProgramVersion
