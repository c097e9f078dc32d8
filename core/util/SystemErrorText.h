#pragma once

#include <QString>

namespace Globales {

// The operating system's message text for a system error code, in the
// system's language; the empty text when the system has none for the code.
QString SystemErrorText(qint32 code);

} // namespace Globales
