#pragma once

#include <QDate>
#include <QString>
#include <optional>

class clsZIVMessung;

// The values the imports derive from a measurement record. A number field
// that was never set counts as 0.
namespace DeviceRecordValues {

struct Identifier {
    QString customerNumber;
    std::optional<long> lineNumber; // nullopt when the text is not a whole number
};

// Field 25 "812/2" or "812-2" names customer 812, line 2; field 25 alone is
// the customer number and field 26 the line number.
Identifier identifier(const clsZIVMessung& record);
// Why the record names no line: its identifier gives no whole number for
// it; `what` names the line ("Anlagennummer").
QString noLineNumber(const clsZIVMessung& record, const QString& what);
// Field 23 read as year, month and day; nullopt when it holds no date of the
// calendar ("20241345"), or the empty date "18993012" (never set, or set
// from something that was not a date).
std::optional<QDate> measurementDate(const clsZIVMessung& record);
// Why the record cannot be imported as it stands: the damage of its fields
// and lines, else a missing or impossible measurement date; empty when it can.
QString defectOf(const clsZIVMessung& record);
// The mean of the first soot reading and the non-zero others, half to even.
int sootNumber(const clsZIVMessung& record);
// Field 53, or field 69 when 53 is 0.
double coValue(const clsZIVMessung& record);
// Field 92, or computed from fields 36 and 51 (50 when 51 is 0).
double airRatio(const clsZIVMessung& record);
// The fuel name by the code of field 32, else field 31.
QString fuelName(const clsZIVMessung& record);
// False when field 84 is 1 (no oil derivatives found).
bool oilFound(const clsZIVMessung& record);
// The fuel code of the register by field 32.
int registerFuelCode(const clsZIVMessung& record);

// Rounds to a whole number with a half going to the even neighbour.
long roundHalfEven(double value);

} // namespace DeviceRecordValues
