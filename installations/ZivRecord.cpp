#include "installations/ZivRecord.h"

void ZivRecord::setField(int field, const QVariant& value) {
    if (fields_.contains(field))
        return;
    if (const auto stored = ZivFields::storedText(ZivFields::typeOf(field), value, kind_))
        fields_.insert(field, *stored);
}

QVariant ZivRecord::field(int field) const {
    const auto found = fields_.constFind(field);
    if (found != fields_.cend())
        return *found;
    return ZivFields::emptyValue(ZivFields::typeOf(field));
}

double ZivRecord::number(int field) const {
    return ZivFields::parseNumber(fields_.value(field)).value_or(0.0);
}
