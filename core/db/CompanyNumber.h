#pragma once

namespace Globales {

// Reads the setting "Firmennummer" into AktuelleFirmennummer. Only a whole
// number from 0 to 99 names a company database ("Rv7100NN.db"); anything else
// gives company 1 and one message, shown once for the same stored value.
void ReadCompanyNumber();

} // namespace Globales
