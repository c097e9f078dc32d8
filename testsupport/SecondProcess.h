#pragma once

#include <QString>
#include <gtest/gtest.h>

class QProcess;

// A second workstation for tests that need two real processes on one
// company database: this test executable started once more, running one
// test of its own.
namespace SecondProcess {

// Starts the executable as a second process that runs only `test`
// ("Suite.Name") with `variable` set to `value`; the test there skips itself
// when the variable is missing.
void start(QProcess& process, const char* variable, const QString& value, const char* test);
// Starts it likewise as another system user ("nobody", its own group, no
// others), so that it reaches the first process's files by their rights as
// a workstation of another user does; its temporary folders and settings
// are its own, and `home` (a folder it may write) is its home. Only a
// process of the superuser can do that: false, and nothing started,
// elsewhere or where there is no such user or no setpriv. With `group` (a
// group id, 0 or more) the user belongs to that group too, as a second user
// of the firm's group does.
bool startAsAnotherUser(QProcess& process, const char* variable, const QString& value, const char* test,
                        const QString& home, int group = -1);
// Waits for the second process and succeeds when its one test passed; the
// failure message holds what the process wrote.
::testing::AssertionResult passed(QProcess& process);

// Run as the other workstation: opens the company database `file` and
// changes every customer's Name2 to "anderswo" in a write of its own, which
// must begin and commit at once (no wait for a lock the first process holds).
void writeAtOnce(const QString& file);

// Run as the other workstation: opens the company database `file`, begins a
// write that changes nothing and holds it at `folder` (see holdAt) until the
// first process lets it go, then commits.
void holdAWrite(const QString& file, const QString& folder);

// A hand-shake through marker files in a folder both processes see, so a
// test can hold the second process at a chosen point of its work:
// the second process calls holdAt when it gets there and waits (at most two
// minutes) until the first calls letGo; the first waits for that point with
// waitUntilHeld (false when it was not reached within two minutes).
void holdAt(const QString& folder);
bool waitUntilHeld(const QString& folder);
void letGo(const QString& folder);

// The id of a process that has ended (a short command started and waited
// for), so that what a run leaves under its id can be planted as left by a
// run that is over; 0 when no process could be started.
qint64 idOfAnEndedProcess();

} // namespace SecondProcess
