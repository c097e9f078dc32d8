#pragma once

class clsFS;

namespace Ledger {

// The firm's euro factor as the office typed it. FS.Euro_Kurs is a
// single-precision column: read back as a double, 13.7603 comes out as
// 13.76029968..., which is 0.32 off on a million. Seven significant digits
// give back the typed decimal; 1 when the column is empty or 0.
double TypedEuroFactor(const clsFS& firm);

} // namespace Ledger
