#pragma once

#include <QString>
#include <functional>

// Fetches one file of the update server (HTTPS, HTTP or FTP; FTP passive)
// into a local file, which appears only when the transfer is complete.
namespace UpdateDownload {

// Bytes received so far and the size when the server told it (else 0).
// Returning false aborts the transfer.
using Progress = std::function<bool(qint64 received, qint64 total)>;

// False, with the reason in *error, when the server cannot be reached within
// connectSeconds, stalls, answers with an error, the whole transfer takes
// longer than totalSeconds (0: no limit) or the file cannot be written.
bool fetch(const QString& url, const QString& targetFile, const Progress& progress, QString* error,
           int connectSeconds = 10, int totalSeconds = 0);

} // namespace UpdateDownload
