#pragma once

#include "core/util/InstanceList.h"
#include "installations/ZivRecord.h"

// One customer record sent to a measuring device: the name (24), the
// customer number (25) and the installation or register line number (26).
class clsZIVKunde : public ZivRecord {
public:
    clsZIVKunde() : ZivRecord(ZivFields::RecordKind::Customer) {}

    QVariant FeldNummer(const QString& number) const { return field(number.trimmed().toInt()); }
    void SetFeldNummer(const QString& number, const QVariant& value) {
        setField(number.trimmed().toInt(), value);
    }

private:
    InstanceRegistration registration_{QStringLiteral("clsZIVKunde")};
};
