/*
 * Fills a record one field at a time and reads it back, leaving the rules of each type to
 * ZivFields and keeping here what was set, what came in empty and what was wrong.
 */
#include "installations/ZivRecord.h"

#include "core/base/LangText.h"

void ZivRecord::setField(int field, const QVariant& value) {
    if (fields_.contains(field))
        return;
    const ZivFields::FieldType type = ZivFields::typeOf(field);
    const auto stored = ZivFields::storedText(type, value, kind_);
    // A field number without a type ends here and stays unset.
    if (!stored)
        return;
    fields_.insert(field, *stored);
    if (!value.isValid() || value.toString().trimmed().isEmpty())
        givenEmpty_.append(field);
    if (ZivFields::takesValue(type, value, kind_))
        return;
    const LangText reason =
        type == ZivFields::FieldType::Number
            ? LangText{"Feld %1 ist keine Zahl: '%2'", "Il campo %1 non è un numero: '%2'"}
        : type == ZivFields::FieldType::Date
            ? LangText{"Feld %1 ist kein Datum: '%2'", "Il campo %1 non è una data: '%2'"}
            : LangText{"Feld %1 ist keine Uhrzeit: '%2'", "Il campo %1 non è un orario: '%2'"};
    // The value goes in last, so a percent sign in it is not taken for a place marker.
    addDamage(reason.text().arg(field).arg(value.toString()));
}

QVariant ZivRecord::field(int field) const {
    const auto found = fields_.constFind(field);
    if (found != fields_.cend())
        return *found;
    return ZivFields::emptyValue(ZivFields::typeOf(field));
}

double ZivRecord::number(int field) const {
    // A stored text that is no number also reads as 0.
    return ZivFields::parseNumber(fields_.value(field)).value_or(0.0);
}
