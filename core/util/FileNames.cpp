/*
 * Works on file names and paths as text: makes names usable, cuts them into parts, forms new ones
 * and writes sizes for display. Apart from ResolvedPath(), which asks the file system about links
 * in the folder, the results depend on the text or number passed in, with Format() writing the
 * figures of a size. The cutting functions all start from FileNameFromPath() and differ in which
 * dot they cut at.
 */
#include "core/util/FileNames.h"

#include "core/util/Format.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace Globales {

QString CleanFileName(const QString& name) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name)
        cleaned += (c.unicode() < 0x20 || refused.contains(c)) ? QLatin1Char('_') : c;
    // Three dots become "._.", so no pair is left.
    while (cleaned.contains(QStringLiteral("..")))
        cleaned.replace(QStringLiteral(".."), QStringLiteral("._"));
    // Trimming follows the replacements and sees their result: ".." has become "._" and loses its
    // dot, which leaves "_".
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

QString FormatFileSize(double bytes) {
    constexpr double kilo = 1024.0;
    constexpr double mega = 1024.0 * 1024.0;
    constexpr double giga = 1024.0 * 1024.0 * 1024.0;
    if (bytes < 1000.0)
        return Format(bytes, QStringLiteral("###0")) + QStringLiteral(" Byte");
    if (bytes < 1000000.0) {
        // The decimals shrink as the number grows, which keeps about three digits: 1500 bytes give
        // 1.46, 50000 give 48.8 and 500000 give 488.
        const QString pattern = bytes < 10000.0    ? QStringLiteral("###0.00")
                                : bytes < 100000.0 ? QStringLiteral("###0.0")
                                                   : QStringLiteral("###0");
        return Format(bytes / kilo, pattern) + QStringLiteral(" KB");
    }
    if (bytes < 100000000.0)
        return Format(bytes / mega, bytes < 10000000.0 ? QStringLiteral("###0.00") : QStringLiteral("###0.0")) +
               QStringLiteral(" MB");
    if (bytes < 1000000000.0)
        return Format(bytes / mega, QStringLiteral("###0")) + QStringLiteral(" MB");
    // The unit changes at a thousand million bytes but divides by 1024 three times, so GB values
    // start at 0.93.
    return Format(bytes / giga, QStringLiteral("###0.00")) + QStringLiteral(" GB");
}

QString FileNameFromPath(const QString& path) {
    // Both searches give -1 when nothing is found, and cutting from position 0 then returns the
    // whole text.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString GetFileName(const QString& path, bool withExtension) {
    const QString name = FileNameFromPath(path);
    if (withExtension)
        return name;
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    return dot < 0 ? name : name.left(dot);
}

QString FileTitleFromPath(const QString& path) {
    const QString name = FileNameFromPath(path);
    // A dot in front counts here, unlike in GetFileName(): ".profile" gives "", and "a.b.c" gives
    // "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString NameBeside(const QString& path, const QString& tag, int n) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString counter = n > 1 ? QStringLiteral("_%1").arg(n) : QString();
    // The complete base name keeps inner dots, so "a.b.pdf" with tag "neu" and n = 2 becomes
    // "a.b_neu_2.pdf".
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('_') + tag + counter + suffix);
}

QString ResolvedPath(const QString& path) {
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the absolute path, cleaned as
    // text, then has to do. A link at the last name itself is not followed in either case.
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    return folder + QLatin1Char('/') + info.fileName();
}

} // namespace Globales
