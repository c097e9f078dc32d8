#pragma once

#include <QtGlobal>

namespace Globales {

// Reads the setting "Firmennummer" into AktuelleFirmennummer. Only a whole
// number from 0 to 99 names a company database ("Rv7100NN.db"); anything else
// gives company 1 and one message, shown once for the same stored value.
// Once the process has pinned its company, the setting is no longer read:
// the stored number only tells the next start which company to open, and a
// second program instance keeps its own company until it switches itself.
void ReadCompanyNumber();

// The process works on that company from now on (the start and the company
// switch); AktuelleFirmennummer follows. Unpinning (tests) reads the setting
// again at every ReadCompanyNumber.
void PinCompanyNumber(qint16 company);
void UnpinCompanyNumber();

} // namespace Globales
