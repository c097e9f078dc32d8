#pragma once

#include <QString>

class QVariant;

// Literals and clauses for SQL text in the company database's dialect: text
// between single quotes, dates between "#" signs (month first).
namespace Globales {

// "NULL" for Null; else the text between single quotes with every quote
// doubled, its blanks squeezed to single ones when squeeze is set.
QString SQLString(const QVariant& value, bool squeeze = false);
// "#MM/dd/yyyy#"; "NULL" for Null and for a value that is not a date.
QString SQLDate(const QVariant& value);
// "#hh:mm MM/dd/yyyy#"; "NULL" for Null and for a value that is not a date.
QString SQLDateTime(const QVariant& value);
// "'yyyy-MM-dd hh:mm:ss'" for the MySQL server; "NULL" as above.
QString SQLDateTimeISO(const QVariant& value);
// "TRUE" when IsTrueText holds, else "FALSE".
QString SQLBoolean(const QVariant& value);

// The upper-cased text occurs in "WAHRJATRUESIYES1" (so the empty text is
// true, and so are fragments such as "RUE"); Null is not true.
bool IsTrueText(const QVariant& value);
// The counterpart on "FALSCHNEINFALSENO2".
bool IsFalseText(const QVariant& value);

// Removes every ";" from sql (in the caller's variable too) and replaces an
// ORDER BY clause (any case) by " ORDER BY " + orderList, the text before it
// with its blanks squeezed. Without an ORDER BY the order is appended to the
// text as it stands.
QString SetOrderBy(QString& sql, const QString& orderList);
// The text after the first ORDER BY, blanks squeezed, cut at the first ";",
// in upper case; "" without an ORDER BY.
QString GetOrderBy(const QString& sql);
// "+Name;-Datum" gives "Name ASC,Datum DESC".
QString OrderByFromSortSpec(const QString& spec);

// A literal by field-type code: 1 Boolean; 2, 3, 4, 6, 7 numbers in the C
// form (0 when not a number); 8 date and time; 10, 12 quoted text (quotes
// inside doubled). Another code shows "Keine richtige Zuordnung" and gives
// a null text.
QString SQLLiteralByFieldType(int typeCode, const QVariant& value);

} // namespace Globales
