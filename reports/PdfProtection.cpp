#include "reports/PdfProtection.h"

#include "core/base/LangText.h"
#include "core/settings/clsOption.h"
#include "core/util/FilePlacement.h"
#include "reports/PdfEncryptingDevice.h"
#include "reports/engine/ReportOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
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
// permissions every other file of the folder gets. Made under a random
// name that did not exist, so no link planted in the folder is followed.
ProtectedPdfFile::ProtectedPdfFile(const QString& folder, const QString& ownerPassword) {
    removeAbandonedFiles(folder);
    for (int attempt = 0; attempt < 20; ++attempt) {
        file_ = std::make_unique<FilePlacement::NewFile>(QDir(folder).filePath(
            kUnfinishedPrefix +
            QStringLiteral("%1.pdf").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (file_->created() || file_->failure() != EEXIST)
            break;
    }
    if (!file_->created()) {
        error_ = LangText{"Im Ordner \"%1\" kann keine PDF-Datei angelegt werden: %2",
                          "Nella cartella \"%1\" non può essere creato alcun file PDF: %2"}
                     .text()
                     .arg(QDir::toNativeSeparators(folder), file_->cause());
        return;
    }
    encrypting_ = std::make_unique<PdfEncryptingDevice>(*file_, ownerPassword);
    encrypting_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ProtectedPdfFile::~ProtectedPdfFile() {
    if (encrypting_ && !committed_) { // an unfinished document
        encrypting_.reset();
        file_->finish();
        QFile::remove(file_->path());
    }
}

QIODevice* ProtectedPdfFile::device() {
    return encrypting_.get();
}

bool ProtectedPdfFile::commit(const QString& path, QString* error) {
    return place([&path](int) { return path; }, 1, false, nullptr, error);
}

bool ProtectedPdfFile::commitUnderFreeName(const std::function<QString(int)>& nameFor, int most,
                                           QString* placed, QString* error) {
    return place(nameFor, most, true, placed, error);
}

bool ProtectedPdfFile::place(const std::function<QString(int)>& nameFor, int most, bool onlyFree,
                             QString* placed, QString* error) {
    QString path = nameFor(1);
    const auto failed = [&](const QString& why) {
        if (encrypting_) { // the file is ours
            file_->finish();
            QFile::remove(file_->path());
        }
        committed_ = true; // nothing is left to remove
        if (error)
            *error = ReportEngine::PdfPageSink::FailureText(path, why);
        return false;
    };
    if (!encrypting_)
        return failed(error_);
    // A failure of the file itself is told by its cause, before the
    // encryption's account of the bytes it could not write.
    const bool encrypted = encrypting_->finish();
    if (file_->failure())
        return failed(file_->cause());
    if (!encrypted)
        return failed(encrypting_->failure());
    if (!file_->finish())
        return failed(file_->cause());
    QString why;
    if (!onlyFree) {
        if (FilePlacement::MoveIntoPlace(file_->path(), path, &why) != FilePlacement::Outcome::Placed)
            return failed(why);
    } else {
        FilePlacement::Outcome outcome = FilePlacement::Outcome::Taken;
        for (int n = 1; n <= most; ++n) {
            path = nameFor(n);
            outcome = FilePlacement::MoveIntoFreePlace(file_->path(), path, &why);
            if (outcome != FilePlacement::Outcome::Taken)
                break;
        }
        if (outcome != FilePlacement::Outcome::Placed)
            return failed(why);
    }
    committed_ = true;
    if (placed)
        *placed = path;
    return true;
}

} // namespace PdfProtection
