#pragma once

#include "core/util/InstanceList.h"
#include "installations/ZivRecordList.h"
#include "installations/clsZIVMessung.h"

// The measurement records of one transfer, in the order they arrived.
class clsZIVMessdaten : public ZivRecordList<clsZIVMessung> {
public:
    // A record with field 24 = the name, 25 = the customer number and 26 =
    // the installation number; null when the key is already in use.
    Pointer Add(long lng26AnlagenNummer, const QString& str25KundenNummer, const QString& str24KundenName,
                const QString& key = QString());
    // An empty record without a key.
    Pointer AddNew();

private:
    InstanceRegistration registration_{QStringLiteral("clsZIVMessdaten")};
};
