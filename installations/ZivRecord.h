#pragma once

#include "installations/ZivFields.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// One record of a device file: every field kept as the text it is written
// as, converted by the field's type when it is set. A field set a second
// time keeps its first value. A text that its field's type cannot take (a
// number field holding "12;5", a date field holding letters) is stored as
// that type's empty value and noted as damage, as is a damaged line the
// reader met; a damaged record is not imported.
class ZivRecord {
public:
    explicit ZivRecord(ZivFields::RecordKind kind) : kind_(kind) {}
    virtual ~ZivRecord() = default;

    void setField(int field, const QVariant& value);
    // The stored text, or the empty value of the field's type.
    QVariant field(int field) const;
    bool isSet(int field) const { return fields_.contains(field); }
    // Whether the field was given a value: set, and not as an empty line.
    bool hasValue(int field) const { return fields_.contains(field) && !givenEmpty_.contains(field); }
    // The stored text ("" when never set).
    QString text(int field) const { return fields_.value(field); }
    // A number field as a number; 0 when it was never set.
    double number(int field) const;

    // What is wrong with the record, one reason each, in the firm's language.
    const QStringList& damage() const { return damage_; }
    void addDamage(const QString& reason) { damage_.append(reason); }

private:
    ZivFields::RecordKind kind_;
    QMap<int, QString> fields_;
    QList<int> givenEmpty_; // set from an empty line: stored as the type's empty value
    QStringList damage_;
};
