#include "reports/PdfProtection.h"

#include "core/settings/clsOption.h"

#include <QFile>
#include <functional>
#define POINTERHOLDER_TRANSITION 4 // qpdf: use std::shared_ptr throughout
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfProtection {
namespace {

// Reads the document (from `read`) and writes it encrypted under a name of
// its own, which then replaces the target; the target is left as it was
// when anything fails.
bool writeEncrypted(const QString& target, const QString& ownerPassword, QString* error,
                    const std::function<void(QPDF&)>& read) {
    const QString encrypted = target + QStringLiteral(".verschluesselt");
    try {
        // The writer keeps the name it is given until it is done, so the
        // name lives as long as the QPDF objects.
        const QByteArray name = QFile::encodeName(encrypted);
        QPDF pdf;
        read(pdf);
        QPDFWriter writer(pdf, name.constData());
        const QByteArray owner = ownerPassword.toUtf8();
        writer.setR6EncryptionParameters("", owner.constData(), true, false, false, false, false, false,
                                         qpdf_r3p_full, true);
        writer.write();
    } catch (const std::exception& e) {
        QFile::remove(encrypted);
        if (error)
            *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschützt werden: %2")
                         .arg(target, QString::fromLocal8Bit(e.what()));
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(encrypted, target)) {
        QFile::remove(encrypted);
        if (error)
            *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht ersetzt werden.").arg(target);
        return false;
    }
    return true;
}

} // namespace

QString OwnerPassword() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("PDFBesitzerPasswort"), QStringLiteral("plom"));
}

bool Protect(const QString& path, const QString& ownerPassword, QString* error) {
    const QByteArray source = QFile::encodeName(path);
    return writeEncrypted(path, ownerPassword, error,
                          [&source](QPDF& pdf) { pdf.processFile(source.constData()); });
}

bool WriteProtected(const QByteArray& pdf, const QString& path, const QString& ownerPassword,
                    QString* error) {
    const QByteArray description = QFile::encodeName(path);
    return writeEncrypted(path, ownerPassword, error, [&](QPDF& document) {
        document.processMemoryFile(description.constData(), pdf.constData(), size_t(pdf.size()));
    });
}

} // namespace PdfProtection
