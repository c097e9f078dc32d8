#pragma once

class QApplication;

// The program's only entry point after main(): sets up the process-wide
// values, shows the splash, creates, loads and shows the main window and runs
// the event loop. Returns the program's exit code.
namespace ProgramStart {

int Run(QApplication& app);

// The company the program starts with: the setting "Firmennummer", 1 when it
// is missing or no company number.
int StartCompanyNumber();

} // namespace ProgramStart
