/*
 * Builds the stamp of one sending and the file names made from it, and takes the stamp back out of
 * an archive name. NewStamp, ArchiveFile and the pattern in StampOfArchive must change together,
 * or newly written archives are no longer recognised.
 */
#include "billing/RemotePrintNames.h"

#include <QRegularExpression>
#include <QUuid>

namespace Globales {

QString NewGuidString() {
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull())
        return QStringLiteral("00000000");
    // Id128 is the first field (8 digits), the second and third (4 each)
    // and the eight bytes of the last, each zero-padded.
    return guid.toString(QUuid::Id128).toUpper();
}

} // namespace Globales

namespace RemotePrintNames {

QString NewStamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + Globales::NewGuidString();
}

QString DataFile(const QString& stamp) {
    return QStringLiteral("rgdaten_") + stamp + QStringLiteral(".xml");
}

QString FirmFile(const QString& stamp) {
    return QStringLiteral("firmenst_") + stamp + QStringLiteral(".xml");
}

QString ArchiveFile(const QString& stamp) {
    return QStringLiteral("rgdaten_ ") + stamp + QStringLiteral(".zip");
}

std::optional<QString> StampOfArchive(const QString& name) {
    // The second form of the last part, eight zeros, admits the stamps made when NewGuidString
    // falls back.
    static const QRegularExpression form(
        QStringLiteral("^rgdaten_ ((\\d{8})_(\\d{6})_([0-9A-F]{32}|0{8}))\\.zip$"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern only counts digits: 20240231 passes it and is turned away here, as February has
    // no 31st.
    if (!QDate::fromString(match.captured(2), QStringLiteral("yyyyMMdd")).isValid() ||
        !QTime::fromString(match.captured(3), QStringLiteral("HHmmss")).isValid())
        return std::nullopt;
    return match.captured(1);
}

} // namespace RemotePrintNames
