#include "reports/PdfProtection.h"

#include "core/settings/clsOption.h"

#include <QFile>
#define POINTERHOLDER_TRANSITION 4 // qpdf: use std::shared_ptr throughout
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfProtection {

QString OwnerPassword() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("PDFBesitzerPasswort"), QStringLiteral("plom"));
}

bool Protect(const QString& path, const QString& ownerPassword, QString* error) {
    const QString encrypted = path + QStringLiteral(".verschluesselt");
    try {
        // The writer keeps the name it is given until it is done, so both
        // names live as long as the QPDF objects.
        const QByteArray source = QFile::encodeName(path);
        const QByteArray target = QFile::encodeName(encrypted);
        QPDF pdf;
        pdf.processFile(source.constData());
        QPDFWriter writer(pdf, target.constData());
        const QByteArray owner = ownerPassword.toUtf8();
        writer.setR6EncryptionParameters("", owner.constData(), true, false, false, false, false, false,
                                         qpdf_r3p_full, true);
        writer.write();
    } catch (const std::exception& e) {
        QFile::remove(encrypted);
        if (error)
            *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschützt werden: %2")
                         .arg(path, QString::fromLocal8Bit(e.what()));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(encrypted, path)) {
        if (error)
            *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht ersetzt werden.").arg(path);
        return false;
    }
    return true;
}

} // namespace PdfProtection
