#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace Globales {
// A new GUID as 32 upper-case hexadecimal digits without separators;
// "00000000" when none can be made.
QString NewGuidString();
} // namespace Globales

// The names of one remote-print sending: the stamp that ties its two data
// files and its archive together, and the check of archive names found on
// the print service's server.
namespace RemotePrintNames {

// "yyyyMMdd_HHmmss_" of the moment and a new GUID: no dot, no blank.
QString NewStamp(const QDateTime& moment);

QString DataFile(const QString& stamp);    // "rgdaten_" + stamp + ".xml"
QString FirmFile(const QString& stamp);    // "firmenst_" + stamp + ".xml"
QString ArchiveFile(const QString& stamp); // "rgdaten_ " + stamp + ".zip" (with the blank)

// Whether a server name may be fetched: exactly "rgdaten_ " + a stamp +
// ".zip", the stamp of a valid date and time and a GUID (or "00000000").
// The stamp of such a name; nullopt for any other name.
std::optional<QString> StampOfArchive(const QString& name);

} // namespace RemotePrintNames
