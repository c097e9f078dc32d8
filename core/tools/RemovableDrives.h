#pragma once

#include <QList>
#include <QString>
#include <functional>

// The drives the backup, restore and update windows offer: mounted media of
// the removable type (USB sticks, memory cards) and, for the update, CDs.
struct RemovableDrive {
    QString root;  // the folder the medium is mounted at
    QString label; // its volume label ("" when it has none)
    bool cd = false;
};

namespace RemovableDrives {

QList<RemovableDrive> list(bool withCd);

// Replaces the system's list (tests); an empty function restores it.
void setSource(std::function<QList<RemovableDrive>()> source);

} // namespace RemovableDrives

namespace Globales {

// The volume label of the medium mounted at `root`, without leading or
// trailing blanks and with at most one blank in a row; "" when it has none
// or cannot be read.
QString GetVolumeLabel(const QString& root);

} // namespace Globales
