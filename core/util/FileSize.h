#pragma once

#include <QString>

namespace Globales {

// A file size for people: below 1,000 bytes in Byte, below 1,000,000 in KB,
// below 1,000,000,000 in MB, above in GB; the thresholds count thousands
// while the units divide by powers of 1024.
QString FormatFileSize(double bytes);

} // namespace Globales
