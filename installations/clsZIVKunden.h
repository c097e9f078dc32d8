#pragma once

#include "core/util/InstanceList.h"
#include "installations/ZivRecordList.h"
#include "installations/clsZIVKunde.h"

// The customer records of one upload, in the order they are sent.
class clsZIVKunden : public ZivRecordList<clsZIVKunde> {
public:
    // A record with the installation (or register line) number, the customer
    // number and the name text; null when the key is already in use.
    Pointer Add(long lng26AnlagenNummer, const QString& str25KundenNummer, const QString& str24KundenName,
                const QString& key = QString());

private:
    InstanceRegistration registration_{QStringLiteral("clsZIVKunden")};
};
