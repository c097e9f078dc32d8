#include "core/base/ProcessValues.h"

namespace Globales {
qint16 AktuelleFirmennummer = 1;
int AktuelleSprache = 0;
} // namespace Globales
