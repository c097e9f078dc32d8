#pragma once

#include "installations/ZivFields.h"

#include <QMap>
#include <QString>
#include <QVariant>

// One record of a device file: every field kept as the text it is written
// as, converted by the field's type when it is set. A field set a second
// time keeps its first value.
class ZivRecord {
public:
    explicit ZivRecord(ZivFields::RecordKind kind) : kind_(kind) {}
    virtual ~ZivRecord() = default;

    void setField(int field, const QVariant& value);
    // The stored text, or the empty value of the field's type.
    QVariant field(int field) const;
    bool isSet(int field) const { return fields_.contains(field); }
    // The stored text ("" when never set).
    QString text(int field) const { return fields_.value(field); }
    // A number field as a number; 0 when it was never set.
    double number(int field) const;

private:
    ZivFields::RecordKind kind_;
    QMap<int, QString> fields_;
};
