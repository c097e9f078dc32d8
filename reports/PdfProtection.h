#pragma once

#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class PdfEncryptingDevice;
namespace FilePlacement {
class NewFile;
}

// Protected PDF files: encrypted with an owner password, printing allowed,
// no password needed to open them.
namespace PdfProtection {

// The owner password: setting "PDFBesitzerPasswort" in "Options\TextBox_Values".
QString OwnerPassword();

// A protected PDF file in the making. Its pages are encrypted as they are
// written into a hidden file in the folder, so no unprotected copy and no
// whole document is ever kept; it gets its name only once it is complete.
class ProtectedPdfFile {
public:
    ProtectedPdfFile(const QString& folder, const QString& ownerPassword);
    ~ProtectedPdfFile();
    ProtectedPdfFile(const ProtectedPdfFile&) = delete;
    ProtectedPdfFile& operator=(const ProtectedPdfFile&) = delete;

    // Where the document is written; null when the file could not be
    // created, and error() says why.
    QIODevice* device();
    QString error() const { return error_; }
    // Ends the document and names it `path`, replacing a file of that name
    // (a link there is replaced, never followed); false and a message with
    // its cause in the firm's language otherwise, and the hidden file is
    // gone.
    bool commit(const QString& path, QString* error);
    // Ends the document and names it the first of the names `nameFor`
    // gives (1, 2, ... up to `most`) under which nothing stands, never
    // replacing a file or a link; that name in *placed. False and a message
    // otherwise, and the hidden file is gone.
    bool commitUnderFreeName(const std::function<QString(int)>& nameFor, int most, QString* placed,
                             QString* error);

private:
    bool place(const std::function<QString(int)>& nameFor, int most, bool onlyFree, QString* placed,
               QString* error);

    std::unique_ptr<FilePlacement::NewFile> file_;
    std::unique_ptr<PdfEncryptingDevice> encrypting_;
    QString error_;
    bool committed_ = false;
};

} // namespace PdfProtection
