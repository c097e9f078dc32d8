#pragma once

#include <QString>
#include <QStringList>

// Waiting, outside programs and the system's folders and files.
namespace Globales {

// Waits that long while the windows stay responsive (a monotonic clock, so a
// wait over midnight ends on time).
void WaitMs(int milliseconds);

// Starts an outside program through the interaction seam and waits for its
// end; returns its exit code, or -1 when it could not be started. Each step is
// written to the program log as information (waitFlag only changes which).
long WaitForProcess(const QString& program, const QStringList& arguments, bool waitFlag);

// Starts the system's calculator.
void StartCalculator();

// The system's program-library folder with exactly one trailing separator.
QString SystemPath();
// The system's own folder, without trailing separator.
QString WindowsFolder();

// The number of files matching the pattern (a path with wildcards); none
// gives a message and 0.
int CountFiles(const QString& pathPattern);

// When the program folder holds a non-empty user layout "<base>.ulst" for the
// given report file, fileName becomes that layout's name.
void UserLayoutFile(QString& fileName);

// Raises an AppError for a system error code (number code - 2147192504).
[[noreturn]] void RaiseWindowsError(long code);
void RaiseIfWindowsError(long code);

} // namespace Globales
