#pragma once

#include <QString>

class StartTrace;
struct VersionLine;

// Where the program update keeps its files and how it puts a new program
// version in place: the program package is an archive of the program
// folder's files; it is unpacked into a folder beside the program folder and
// moved in once the program has ended (or, when that was interrupted, at the
// next start).
namespace ProgramUpdate {

// The program folder + "Download/", created when missing.
QString DownloadPath();
// The setting "Optionen"/"UpdateServer": the address of the folder on the
// update server that holds download.txt (https://, http:// or ftp://); ""
// when none is set.
QString ServerAddress();
// The program file the version list's "RUVOL7100" line is compared with.
QString ProgramFile();

// The local file a package of the list is compared with and replaced.
QString LocalFileFor(const VersionLine& line);
// Whether the local file is missing or was last changed before the line's date.
bool IsOutOfDate(const VersionLine& line);

// Fetches download.txt and download.txt.sig into the download folder and
// checks the signature; false with the reason in *error (the old list is
// deleted first, so a failure leaves none).
bool FetchVersionList(QString* error, int connectSeconds = 10);

// Unpacks the program package beside the program folder and records it as
// pending; false, with the reason, when the archive is unsafe or unreadable.
bool StageProgramPackage(const QString& packageFile, QString* error);
// The folder a staged package waits in.
QString StagingFolder();
// Moves a staged package into the program folder; true when nothing is left
// pending (also when nothing was).
bool CompletePendingSwap();

// The start-up check for a newer program version, in two halves so the
// network part can run beside the start (its settings are read first, on
// the window thread):
struct StartupRequest {
    QString server;       // ServerAddress(); "" for no check
    QByteArray publicKey; // the key the list's signature is checked with
    QString downloadPath;
    QString programFile;
};
struct StartupResult {
    bool fetched = false; // the signed list arrived
    QString error;        // why not
    bool newer = false;   // it names a newer program
};
// How long the whole start-up check may take, however slowly a server answers.
inline constexpr int StartupCheckSeconds = 6;
StartupRequest startupRequest();
// Fetches and checks the list; touches no window and no setting.
StartupResult FetchForStartup(const StartupRequest& request);
// Writes the trace lines (when a trace is given) and asks whether to start
// the internet update; true when the user wants the update window.
bool AnswerStartup(const StartupResult& result, StartTrace* trace);
// Both halves at once.
bool StartupCheck(StartTrace& trace);

} // namespace ProgramUpdate
