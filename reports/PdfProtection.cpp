#include "reports/PdfProtection.h"

#include "core/settings/clsOption.h"
#include "reports/PdfEncryptingDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <mutex>

namespace PdfProtection {

QString OwnerPassword() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("PDFBesitzerPasswort"), QStringLiteral("plom"));
}

namespace {

// The hidden name of a document still being written.
const QString kUnfinishedPrefix = QStringLiteral(".entsteht-");

// What a print that was killed left behind; a file written to in the last
// day may still be another print's. Looked for once per folder and run: the
// archive holds a file per invoice, and reading it before every invoice of a
// long run would cost more the longer the run gets.
void removeAbandonedFiles(const QString& folder) {
    static std::mutex guard;
    static QSet<QString> done;
    const std::lock_guard<std::mutex> lock(guard);
    if (done.contains(folder))
        return;
    done.insert(folder);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QDir dir(folder);
    for (const QFileInfo& file :
         dir.entryInfoList({kUnfinishedPrefix + QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden))
        if (file.lastModified() < dayAgo)
            QFile::remove(file.filePath());
}

} // namespace

// A plain new file rather than a temporary one: the named file keeps the
// permissions every other file of the folder gets.
ProtectedPdfFile::ProtectedPdfFile(const QString& folder, const QString& ownerPassword) {
    removeAbandonedFiles(folder);
    for (int attempt = 0; attempt < 20; ++attempt) {
        file_.setFileName(QDir(folder).filePath(
            kUnfinishedPrefix +
            QStringLiteral("%1.pdf").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file_.exists())
            break;
    }
    if (!file_.isOpen()) {
        error_ = QStringLiteral("Im Ordner \"%1\" kann keine PDF-Datei angelegt werden: %2")
                     .arg(QDir::toNativeSeparators(folder), file_.errorString());
        return;
    }
    encrypting_ = std::make_unique<PdfEncryptingDevice>(file_, ownerPassword);
    encrypting_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ProtectedPdfFile::~ProtectedPdfFile() {
    if (encrypting_ && !committed_)
        file_.remove(); // an unfinished document
}

QIODevice* ProtectedPdfFile::device() {
    return encrypting_.get();
}

bool ProtectedPdfFile::commit(const QString& path, QString* error) {
    const auto failed = [&](const QString& why) {
        if (encrypting_) // the file is ours
            file_.remove();
        committed_ = true; // nothing is left to remove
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
    file_.close();
    QFile::remove(path); // a print of the same document replaces its file
    if (!file_.rename(path))
        return failed(file_.errorString());
    committed_ = true;
    return true;
}

} // namespace PdfProtection
