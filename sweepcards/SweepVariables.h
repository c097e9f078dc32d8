#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Names and contents of the sweep documents' report variables: every value
// goes to the engine as text, numbers in invariant notation, Booleans "T" or
// "F", dates as day numbers since 30.12.1899.
namespace SweepVariables {

QString Number(double value);
// The value's text; empty for Null.
QString Text(const QVariant& value);
// "T" for a true Yes/No value, else "F" (also for Null).
QString Boolean(const QVariant& value);
QString Date(const QDate& date);
// A date or moment as a day number with the time of day as the fraction;
// nullopt for Null, a value that is no date and the day 0 itself.
std::optional<QString> DayNumber(const QVariant& value);

// "Kehrkartei.Zusatztext0" + n.
QString Zusatztext(int n);
// "Kehrkartei.Monat" + the position with two digits.
QString Monat(int position);

} // namespace SweepVariables
