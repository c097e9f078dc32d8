/*
 * Helpers without shared state that filter digits, check article numbers, compute a checksum and
 * create folders; none depends on another having run.
 */
#include "reports/PrintGlobales.h"

#include "core/util/FirmFileRights.h"
#include "reports/engine/Ean13.h"

#include <QDir>

namespace Globales {

QString DigitsOnly(const QString& text, int maxLength) {
    QString digits;
    for (QChar c : text) {
        if (c >= '0' && c <= '9')
            digits.append(c);
        if (maxLength > 0 && digits.size() >= maxLength)
            break;
    }
    return digits;
}

bool PruefeEAN13(QString& text) {
    if (text.isEmpty())
        return true;
    // An empty result means the number was rejected; the caller's text then stays as it was.
    const QString normalized = ReportEngine::Ean13::normalized(text);
    if (normalized.isEmpty())
        return false;
    text = normalized;
    return true;
}

qint32 BerechneKontrollsumme(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones or zero, so the constant is
        // applied only when that bit was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return qint32(~crc);
}

void CreateFolderPath(const QString& path) {
    // The folders of the program folder serve every workstation of the firm.
    if (QDir().mkpath(path))
        FirmFileRights::ShareWithFirm(path);
}

} // namespace Globales
