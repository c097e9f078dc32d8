/*
 * Finds the mounted media that can be offered as drives. list() asks a replacement source if one
 * is set, and otherwise walks the mounted volumes, traces each back to its block device and reads
 * that device's removable flag under /sys. GetVolumeLabel() supplies the display name.
 */
#include "core/tools/RemovableDrives.h"

#include "core/util/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

std::function<QList<RemovableDrive>()>& driveSource() {
    // Returned by reference, so list() reads and setSource() assigns the same object.
    static std::function<QList<RemovableDrive>()> source;
    return source;
}

// The block device a mounted partition lies on: /dev/sdb1 -> sdb,
// /dev/mmcblk0p1 -> mmcblk0.
QString driveBlockDevice(const QString& device) {
    // The device may be given as a symbolic link; its target then supplies the name the patterns
    // expect.
    QString name =
        QFileInfo(QFile::symLinkTarget(device).isEmpty() ? device : QFile::symLinkTarget(device)).fileName();
    // These device names end in a digit themselves, so the partition number is set off by a "p":
    // nvme0n1p2 gives nvme0n1.
    static const QRegularExpression partitioned(QStringLiteral("^(mmcblk\\d+|nvme\\d+n\\d+)p\\d+$"));
    if (const auto match = partitioned.match(name); match.hasMatch())
        return match.captured(1);
    static const QRegularExpression plain(QStringLiteral("^([a-z]+)\\d+$"));
    if (const auto match = plain.match(name); match.hasMatch())
        return match.captured(1);
    return name;
}

bool driveRemovable(const QString& block) {
    QFile flag(QStringLiteral("/sys/block/") + block + QStringLiteral("/removable"));
    // The kernel ends the flag with a newline, hence the trim. A missing or unreadable flag file
    // counts as not removable.
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

QList<RemovableDrive> driveSystemList(bool withCd) {
    QList<RemovableDrive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The root file system is left out even if it runs from a removable medium.
        if (!volume.isValid() || !volume.isReady() || volume.rootPath() == QLatin1String("/"))
            continue;
        const QString device = QString::fromLocal8Bit(volume.device());
        // Leaves out volumes without a device node, such as network shares and virtual file
        // systems.
        if (!device.startsWith(QLatin1String("/dev/")))
            continue;
        const QString block = driveBlockDevice(device);
        // The digit pattern turns sr0 into "sr", so the test is for the prefix.
        const bool cd = block.startsWith(QLatin1String("sr"));
        // A CD is accepted by its device name alone, without the removable flag; other devices
        // need the flag.
        if ((cd && withCd) || (!cd && driveRemovable(block)))
            drives.append({volume.rootPath(), Globales::GetVolumeLabel(volume.rootPath()), cd});
    }
    return drives;
}

} // namespace

namespace RemovableDrives {

QList<RemovableDrive> list(bool withCd) {
    if (driveSource()) {
        QList<RemovableDrive> drives = driveSource()();
        // The replacement source is not told about withCd, so its CDs are filtered out here.
        if (!withCd)
            drives.removeIf([](const RemovableDrive& drive) { return drive.cd; });
        return drives;
    }
    return driveSystemList(withCd);
}

void setSource(std::function<QList<RemovableDrive>()> source) {
    driveSource() = std::move(source);
}

} // namespace RemovableDrives

namespace Globales {

QString GetVolumeLabel(const QString& root) {
    QString label = QStorageInfo(root).name();
    // The label is cut at the first NUL, so that padding behind it does not end up in the
    // displayed text.
    const int nul = label.indexOf(QChar(0));
    if (nul >= 0)
        label.truncate(nul);
    return SqueezeBlanks(label.trimmed(), 1);
}

} // namespace Globales
