#include "core/util/SystemErrorText.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstring>
#endif

#ifndef Q_OS_WIN
namespace {
// strerror_r comes in two forms: the GNU one may return a static text instead
// of filling the buffer, the POSIX one returns 0 on success.
[[maybe_unused]] QString strerrorResult(const char* result, const char*) {
    return QString::fromLocal8Bit(result);
}
[[maybe_unused]] QString strerrorResult(int result, const char* buffer) {
    return result == 0 ? QString::fromLocal8Bit(buffer) : QString();
}
} // namespace
#endif

namespace Globales {

QString SystemErrorText(qint32 code) {
#ifdef Q_OS_WIN
    wchar_t buffer[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        DWORD(code), 0, buffer, 256, nullptr);
    return QString::fromWCharArray(buffer, int(length));
#else
    // glibc answers unknown codes with a made-up text in the machine's
    // language ("Unknown error 42", "Unbekannter Fehler 42"); the system has none.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (!strerrorname_np(code))
        return QString();
#endif
    char buffer[256] = {};
    const QString text = strerrorResult(strerror_r(code, buffer, sizeof buffer), buffer);
    if (text.startsWith(QLatin1String("Unknown error")))
        return QString();
    return text;
#endif
}

} // namespace Globales
