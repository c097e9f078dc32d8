#pragma once

#include <QString>

// This machine and its processes, as the files of several workstations in
// one folder name them (presence entries, temporary files).
namespace LocalProcess {

// The machine's host name ("localhost" when it has none).
QString hostName();
// The system user this process runs as; empty where it cannot be told.
QString userName();
// The machine and its system user, as a holder of a lock names itself
// ("otto@vm"): two workstations on one machine are told apart.
QString workstationName();
// This process's id.
qint64 id();
// Whether a process of this machine with that id is running.
bool runs(qint64 processId);

} // namespace LocalProcess
