#pragma once

#include <QString>
#include <QStringList>

// The password-protected archive of a remote-print sending: its files
// without folders, deflated at the highest level and each encrypted with
// AES-256 (WinZip AES) under the exchange password. Results use the codes of
// the archive layer (ArchiveCodes): 0 done, anything else an error whose
// text the error handler shows for an archive source
// (clsErrHandler::ArchiveSource).
namespace RemotePrintArchive {

struct Result {
    int code = 0;
    QString detail;      // what went wrong, for the log box and the message
    QStringList missing; // unpacking: expected names the archive does not hold
};

// Writes the archive (replacing one of the same name) from the files,
// each stored under its own name without folder.
Result Pack(const QString& zipPath, const QStringList& files, const QString& password);

// Unpacks the entries named `names` (exactly these names, without folder;
// any other entry is never written) into `folder`, each into a new file.
// A name the archive lacks is listed in missing and is no error. An entry
// that would unpack to more than `maxBytes`, a wrong password or a damaged
// entry is an error; files written before it stay.
Result Unpack(const QString& zipPath, const QStringList& names, const QString& folder,
              const QString& password, qint64 maxBytes = qint64(1) << 31);

} // namespace RemotePrintArchive
