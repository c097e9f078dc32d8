#pragma once

#include "core/expression/ExpressionEnvironment.h"

// The functions and constants every expression knows, keyed by lower-case
// name: IIf, Mid, Left, Right, Len, Trim, UCase, InStr, Replace, the
// conversions CStr/CInt/CLng/CDbl/CBool/CDate/Val, Now/Date/Time and the
// date parts, IsNull/Nz/IsNumeric/IsDate, Abs/Int/Fix/Sgn/Round, Chr/Asc/
// Space/String, Format (Globales::Format); True, False, Null, vbCrLf, vbCr, vbLf, vbTab, vbNewLine,
// vbNullString.
namespace ExpressionBuiltins {

const QHash<QString, ExpressionEnvironment::FunctionEntry>& functions();
const QHash<QString, QVariant>& constants();

} // namespace ExpressionBuiltins
