#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The fixed table of field types that both kinds of device record carry, and
// the conversion of a value into the stored text of its field.
namespace ZivFields {

enum class FieldType { None, Number, EmptyMarker, Text, Date, Time };

FieldType typeOf(int field);

// Which conversion rules apply: a measurement record also takes a number or
// a text of digits for a date or a time; a customer record takes only a real
// date or time value there.
enum class RecordKind { Customer, Measurement };

// The stored text for a value set into a field of the given type; nullopt
// for a field number without a type (nothing is stored).
std::optional<QString> storedText(FieldType type, const QVariant& value, RecordKind kind);

// Whether the field takes the value as it is: false where storedText falls
// back to the empty value of the type for a value that is not one (the text
// "12;5" for a number, letters for a date). Nothing given is taken.
bool takesValue(FieldType type, const QVariant& value, RecordKind kind);

// What a field that was never set reads as.
QVariant emptyValue(FieldType type);

// A number as a number field stores it: a point as the decimal mark and a
// leading blank when it is not negative (" 12.5", " 3", "-2").
QString numberText(double value);

// Reads a number written with a point or a comma as the decimal mark,
// blanks around it allowed; nullopt for anything else.
std::optional<double> parseNumber(const QString& text);

} // namespace ZivFields
