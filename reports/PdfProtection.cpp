#include "reports/PdfProtection.h"

#include "core/settings/clsOption.h"
#include "reports/PdfEncryptingDevice.h"

#include <QDir>
#include <QFile>

namespace PdfProtection {

QString OwnerPassword() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("PDFBesitzerPasswort"), QStringLiteral("plom"));
}

ProtectedPdfFile::ProtectedPdfFile(const QString& folder, const QString& ownerPassword)
    : file_(QDir(folder).filePath(QStringLiteral(".entsteht-XXXXXX.pdf"))) {
    if (!file_.open()) {
        error_ = QStringLiteral("Im Ordner \"%1\" kann keine PDF-Datei angelegt werden: %2")
                     .arg(QDir::toNativeSeparators(folder), file_.errorString());
        return;
    }
    encrypting_ = std::make_unique<PdfEncryptingDevice>(file_, ownerPassword);
    encrypting_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ProtectedPdfFile::~ProtectedPdfFile() = default;

QIODevice* ProtectedPdfFile::device() {
    return encrypting_.get();
}

bool ProtectedPdfFile::commit(const QString& path, QString* error) {
    const auto failed = [&](const QString& why) {
        file_.remove();
        if (error)
            *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!encrypting_)
        return failed(error_);
    if (!encrypting_->finish())
        return failed(encrypting_->failure());
    if (!file_.flush())
        return failed(file_.errorString());
    QFile::remove(path); // a print of the same document replaces its file
    if (!file_.rename(path))
        return failed(file_.errorString());
    file_.setAutoRemove(false); // it is the named file now
    return true;
}

} // namespace PdfProtection
