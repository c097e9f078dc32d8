#include "core/util/FileNames.h"

namespace Globales {

QString CleanFileName(const QString& name) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name)
        cleaned += (c.unicode() < 0x20 || refused.contains(c)) ? QLatin1Char('_') : c;
    while (cleaned.contains(QStringLiteral("..")))
        cleaned.replace(QStringLiteral(".."), QStringLiteral("._"));
    qsizetype first = 0;
    while (first < cleaned.size() &&
           (cleaned[first] == QLatin1Char('.') || cleaned[first] == QLatin1Char(' ')))
        ++first;
    qsizetype last = cleaned.size();
    while (last > first && (cleaned[last - 1] == QLatin1Char('.') || cleaned[last - 1] == QLatin1Char(' ')))
        --last;
    cleaned = cleaned.mid(first, last - first);
    return cleaned.isEmpty() ? QStringLiteral("_") : cleaned;
}

} // namespace Globales
