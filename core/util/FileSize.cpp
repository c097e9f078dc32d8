/*
 * Turns a byte count into short text by testing ascending limits, so each branch relies on the
 * earlier ones having returned.
 */
#include "core/util/FileSize.h"

#include "core/util/Format.h"

namespace Globales {

QString FormatFileSize(double bytes) {
    // A negative count also ends here, unscaled.
    if (bytes < 1000)
        return Format(bytes, QStringLiteral("###0")) + QStringLiteral(" Byte");
    if (bytes < 1000000) {
        // Decimals shrink as the number grows: 5000 bytes become 4.88, 50000 become 48.8, 500000
        // become 488.
        const QString pattern = bytes < 10000    ? QStringLiteral("###0.00")
                                : bytes < 100000 ? QStringLiteral("###0.0")
                                                 : QStringLiteral("###0");
        return Format(bytes / 1024.0, pattern) + QStringLiteral(" KB");
    }
    if (bytes < 100000000)
        return Format(bytes / 1048576.0,
                      bytes < 10000000 ? QStringLiteral("###0.00") : QStringLiteral("###0.0")) +
               QStringLiteral(" MB");
    if (bytes < 1000000000)
        return Format(bytes / 1048576.0, QStringLiteral("###0")) + QStringLiteral(" MB");
    // Just past the limit the number is below one: 1000000000 bytes give 0.93.
    return Format(bytes / 1073741824.0, QStringLiteral("###0.00")) + QStringLiteral(" GB");
}

} // namespace Globales
