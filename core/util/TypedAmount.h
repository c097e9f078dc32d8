#pragma once

#include <QString>
#include <optional>

// An amount or a percentage typed into a field. The text is read as
// Globales::ReadNumberText reads it and then checked against the field:
// separators that do not fit the regional number format, more decimals than
// the field keeps and a value outside the field's range are refused, with a
// message that names the field, instead of being read as something else,
// rounded or cut to the range.
namespace TypedAmount {

struct Field {
    QString name;     // as the user sees it ("Betrag")
    int decimals = 2; // the decimals the field keeps
    double min = -99999999.99;
    double max = 99999999.99;
};

struct Reading {
    std::optional<double> value; // the amount; nullopt when refused
    QString refusal;             // why, in the user's language; empty when read
};

// Reads the text of the field; empty text is refused too.
Reading Read(const QString& text, const Field& field);

} // namespace TypedAmount
