#pragma once

#include <QString>

namespace Globales {

// A file name (without folder) made from outside text such as a customer's
// name: path separators, drive colons, the characters Windows refuses and
// control characters become "_", ".." sequences are broken up, and leading or
// trailing dots and blanks are dropped. An empty result becomes "_".
QString CleanFileName(const QString& name);

} // namespace Globales
