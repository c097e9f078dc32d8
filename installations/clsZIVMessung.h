#pragma once

#include "core/util/InstanceList.h"
#include "installations/ZivRecord.h"

// One measurement record from a measuring device (also the translation of an
// MRU record), fields by their numbers.
class clsZIVMessung : public ZivRecord {
public:
    clsZIVMessung() : ZivRecord(ZivFields::RecordKind::Measurement) {}

    QVariant FeldNummer(const QString& number) const { return field(number.trimmed().toInt()); }
    void SetFeldNummer(const QString& number, const QVariant& value) {
        setField(number.trimmed().toInt(), value);
    }
    QVariant FeldByEnum(int number) const { return field(number); }
    void SetFeldByEnum(int number, const QVariant& value) { setField(number, value); }

private:
    InstanceRegistration registration_{QStringLiteral("clsZIVMessung")};
};
