// Protected PDF files are encrypted while they are written. qpdf, an
// implementation of its own, reads them back: with no password, with the
// owner password, and object by object against the unencrypted document.

#include "reports/PdfEncryptingDevice.h"
#include "reports/PdfProtection.h"
#include "testsupport/PdfText.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// Has to be defined before the first qpdf header is included, since those headers read it.
#define POINTERHOLDER_TRANSITION 4 // qpdf: use std::shared_ptr throughout
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

namespace {

// The checks in expectSameDocumentProtected spell this password out again as "plom", so both must
// change together.
const QString kOwnerPassword = QStringLiteral("plom");

// What one pass through the device gave. The flags are kept apart because bad input can be refused
// during a write or only be noticed by finish().
struct Encrypted {
    bool written = false; // every write was taken
    bool finished = false;
    QByteArray bytes;
    QString failure;
};

// Passes `plain` through the device in pieces of `piece` bytes.
Encrypted encryptInPieces(const QByteArray& plain, qsizetype piece,
                          const QString& ownerPassword = kOwnerPassword) {
    Encrypted result;
    // The buffer writes straight into result.bytes, so whatever the device passed on is there even
    // after a failure.
    QBuffer target(&result.bytes);
    target.open(QIODevice::WriteOnly);
    PdfEncryptingDevice device(target, ownerPassword);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    result.written = true;
    // The loop stops at the first refused piece. `piece` must be greater than 0, or `at` would
    // never advance. The last piece may be shorter: 10 bytes in pieces of 4 go out as 4, 4 and 2,
    // because mid() stops at the end.
    for (qsizetype at = 0; at < plain.size() && result.written; at += piece) {
        const QByteArray part = plain.mid(at, piece);
        result.written = device.write(part) == part.size();
    }
    // finish() is called even after a refused write, so that a test can check that the device does
    // not report success later.
    result.finished = device.finish();
    result.failure = device.failure();
    return result;
}

// Raw means decrypted by qpdf but with the stream's filters not applied. One hand-written stream
// claims /FlateDecode over bytes that are no deflate data, so asking for decoded data would not
// work here.
std::string bytesOf(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The object as text, without what encryption changes on purpose: a
// stream's length, and the extension the catalog names.
std::string comparable(QPDFObjectHandle object) {
    // A QPDFObjectHandle refers to shared data, so removing keys without a copy would change the
    // opened document itself. The copy is also a direct object: unparse() on an indirect one would
    // give just a reference such as "5 0 R", and the comparison would say nothing about the
    // content.
    QPDFObjectHandle copy = object.isStream() ? object.getDict().shallowCopy() : object.shallowCopy();
    if (copy.isDictionary()) {
        copy.removeKey("/Length");
        copy.removeKey("/Extensions");
    }
    // References inside the object are printed by number, so two objects compare equal only if the
    // encrypted file kept the numbering.
    return copy.unparse();
}

// qpdf reads the bytes as it needs them: they must outlive `pdf`.
void openWithQpdf(QPDF& pdf, const QByteArray& bytes, const char* password) {
    // This only keeps the warnings off the error output. qpdf still collects them, and
    // anyWarnings() reports them afterwards.
    pdf.setSuppressWarnings(true);
    // Throws when the password fits neither as user nor as owner password; the callers' checks for
    // exceptions rely on that.
    pdf.processMemoryFile("encrypted", bytes.constData(), size_t(bytes.size()), password);
}

// qpdf reads the encrypted document as the plain one, with the permissions
// the owner password guards, and only the owner password as owner's.
void expectSameDocumentProtected(const QByteArray& plain, const QByteArray& encrypted) {
    QPDF original;
    original.setSuppressWarnings(true);
    original.processMemoryFile("plain", plain.constData(), size_t(plain.size()));
    QPDF opened;
    // The user password is empty, so a reader opens the file without asking. ASSERT leaves this
    // function if that fails, because the checks below need an open document.
    ASSERT_NO_THROW(openWithQpdf(opened, encrypted, ""));
    EXPECT_FALSE(opened.anyWarnings());
    int revision = 0, permissions = 0, version = 0;
    QPDF::encryption_method_e streams{}, strings{}, file{};
    ASSERT_TRUE(opened.isEncrypted(revision, permissions, version, streams, strings, file));
    // Revision 6 with AESV3 is AES with a 256-bit key. Extension level 8, checked below, is what
    // the catalog declares for it, and the reason comparable() leaves /Extensions out.
    EXPECT_EQ(revision, 6);
    EXPECT_EQ(streams, QPDF::e_aesv3);
    EXPECT_EQ(strings, QPDF::e_aesv3);
    EXPECT_TRUE(opened.userPasswordMatched());
    EXPECT_FALSE(opened.ownerPasswordMatched());
    EXPECT_TRUE(opened.allowPrintHighRes());
    EXPECT_TRUE(opened.allowAccessibility());
    EXPECT_FALSE(opened.allowExtractAll());
    EXPECT_FALSE(opened.allowModifyAnnotation());
    EXPECT_FALSE(opened.allowModifyForm());
    EXPECT_FALSE(opened.allowModifyAssembly());
    EXPECT_FALSE(opened.allowModifyOther());
    EXPECT_EQ(opened.getExtensionLevel(), 8);

    // The loop runs over the plain document's objects, so objects added by the encryption, such as
    // its own dictionary, are not compared.
    for (QPDFObjectHandle object : original.getAllObjects()) {
        // AES puts a 16-byte start vector in front and pads to whole blocks of 16, so the 6 bytes
        // of object 9 in the hand-written document become 32 and the number in object 8 must
        // change with them.
        if (object.isInteger())
            continue; // a stream's length, now that of the encrypted data
        // Looked up under the same number and generation: the encryption has to keep both, since
        // they also tie the references together.
        QPDFObjectHandle mine = opened.getObjectByObjGen(object.getObjGen());
        SCOPED_TRACE(object.getObjGen().unparse());
        EXPECT_EQ(comparable(mine), comparable(object));
        if (object.isStream()) {
            EXPECT_EQ(bytesOf(mine), bytesOf(object));
        }
    }

    QPDF asOwner;
    ASSERT_NO_THROW(openWithQpdf(asOwner, encrypted, "plom"));
    EXPECT_TRUE(asOwner.ownerPasswordMatched());
    QPDF wrong; // neither the owner's password nor the empty one
    EXPECT_THROW(openWithQpdf(wrong, encrypted, "Plom"), std::exception);
}

// A document as QPdfWriter writes it: text, an image, a pattern,
// transparency and a second page, a title with brackets and umlauts.
QByteArray paintedDocument() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is declared after the writer and so is destroyed first. Both must be gone
        // before `bytes` is returned, because the writer completes the document only when painting
        // ends.
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        // Brackets and the backslash have a meaning of their own inside a PDF string and are
        // written escaped, so the device must find the true end of the string.
        writer.setTitle(QStringLiteral("Zahlschein (Rechnung 17) für Müller \\ Söhne"));
        writer.setCreator(QStringLiteral("Ruvol 7100"));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(100, 500, QStringLiteral("Zu zahlen: 1.234,50 € (Kehrung)"));
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        painter.drawImage(QRect(1000, 1000, 400, 400), image);
        painter.setBrush(QBrush(Qt::Dense4Pattern));
        painter.drawRect(2000, 2000, 500, 500);
        painter.setOpacity(0.5);
        painter.drawRect(3000, 2000, 500, 500);
        writer.newPage();
        painter.drawText(100, 500, QStringLiteral("Seite 2"));
    }
    return bytes;
}

// A small document of our own with what QPdfWriter happens not to write:
// escapes, octal codes and continued lines in strings, hexadecimal strings
// with an odd digit, a stream whose data holds the word "endstream", a
// length written before its stream, CR LF after "stream", an empty object.
QByteArray handWrittenDocument(const QByteArray& trailerExtra = {}) {
    // The data imitates the end of its own stream and then a whole object 6 with the length 5. A
    // reader that trusts the first "endstream" would cut the stream short and take the false
    // length; the real object 6 follows later.
    const QByteArray tricky = "BT (endstream) Tj ET\nendstream\nendobj\n6 0 obj\n5\nendobj\n(x) Tj";
    // Entry i becomes object i + 1, and the references in the texts count on that order: 1 is the
    // info dictionary, 2 the catalog, 5, 7 and 9 the streams, 6 and 8 the lengths of 5 and 9. Add
    // new bodies at the end. In the title, \053 is an octal "+" and \7 an octal code of one digit;
    // <41424> counts as 41 42 40, since a missing last digit is 0. The data of object 9 ends in
    // two line feeds that belong to its 6 bytes.
    const std::vector<QByteArray> bodies = {
        "<< /Title (Zahlschein \\(1\\) \\\\ Ende\\053\\7 mit\\\nFortsetzung\r\nund (Klammer)) "
        "/Author <4d7573746572 20> /Subject <41424> /Keywords () >>",
        "<< /Type /Catalog /Pages 3 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] /Contents [5 0 R 7 0 R 9 0 R] "
        "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (https://example.at) "
        ">> >>] >>",
        "<< /Length 6 0 R >>\nstream\n" + tricky + "\nendstream",
        QByteArray::number(tricky.size()),
        "<< /Length 11 >>\nstream\r\n0 0 m 9 9 l\nendstream",
        QByteArray::number(6),
        "<< /Length 8 0 R /Filter /FlateDecode >>\nstream\n\x01\x02(\x03\n\nendstream",
        "",
        "null",
    };
    // The four bytes above 127 in the second line mark the file as binary, as PDF writers usually
    // do.
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The header is
        // 15 bytes long, which makes 15 the first offset.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects, because entry 0 heads the list of free entries: 11
    // bodies give 12, as in /Size below.
    pdf += "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    // Every entry must be exactly 20 bytes long, the blank before the line feed included, because
    // readers compute its position. The first one is "0000000015 00000 n ".
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // trailerExtra lands inside the trailer dictionary, which lets a test add keys such as /Prev
    // or /Encrypt without moving any offset above.
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) +
           " /Root 2 0 R /Info 1 0 R " + trailerExtra + ">>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return pdf;
}

TEST(PdfEncryption, QpdfReadsTheDocumentBackWhateverPiecesItWasWrittenIn) {
    const struct {
        const char* name;
        QByteArray plain;
    } documents[] = {{"QPdfWriter", paintedDocument()}, {"hand-written", handWrittenDocument()}};
    for (const auto& document : documents) {
        // Pieces of one byte split every word, escape and number between two writes, so the device
        // must carry its state from one to the next. The last size hands over the document in a
        // single write.
        for (qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4096), document.plain.size()}) {
            SCOPED_TRACE(std::string(document.name) + ", pieces of " + std::to_string(piece));
            const Encrypted encrypted = encryptInPieces(document.plain, piece);
            ASSERT_TRUE(encrypted.written && encrypted.finished) << encrypted.failure.toStdString();
            EXPECT_TRUE(encrypted.failure.isEmpty());
            // An ASSERT failing in there leaves only that function; the loop goes on with the next
            // size.
            expectSameDocumentProtected(document.plain, encrypted.bytes);
        }
    }
}

TEST(PdfEncryption, EachFileAnswersToTheOwnerPasswordItWasWrittenWith) {
    const QByteArray plain = handWrittenDocument();
    // The same password comes twice in a row and once more after another one. Anything kept from
    // an earlier file and wrongly used again would make the owner password fail here.
    for (const char* password : {"plom", "plom", "geheim", "plom"}) {
        SCOPED_TRACE(password);
        const Encrypted encrypted = encryptInPieces(plain, plain.size(), QString::fromUtf8(password));
        ASSERT_TRUE(encrypted.finished) << encrypted.failure.toStdString();
        QPDF asOwner;
        ASSERT_NO_THROW(openWithQpdf(asOwner, encrypted.bytes, password));
        EXPECT_TRUE(asOwner.ownerPasswordMatched());
        QPDF asAnyone;
        // The empty password opens the same file, but must not count as the owner's.
        ASSERT_NO_THROW(openWithQpdf(asAnyone, encrypted.bytes, ""));
        EXPECT_FALSE(asAnyone.ownerPasswordMatched());
    }
}

TEST(PdfEncryption, NoStringOrStreamIsLeftInTheClear) {
    const Encrypted encrypted = encryptInPieces(handWrittenDocument(), 64);
    ASSERT_TRUE(encrypted.finished) << encrypted.failure.toStdString();
    // The words come from different places: the title, a link nested in a page's annotation, and
    // two streams. Names and numbers outside strings and streams stay readable in an encrypted
    // PDF, so they are not looked for.
    for (const char* clear : {"Zahlschein", "Fortsetzung", "example.at", "BT (", "0 0 m"})
        EXPECT_FALSE(encrypted.bytes.contains(clear)) << clear;
}

TEST(PdfEncryption, QPdfWriterWritesThroughTheDeviceIntoAReadableFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rechnung.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    PdfEncryptingDevice device(file, kOwnerPassword);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    {
        // The block ends the painter and the writer before finish(), as the writer still sends the
        // end of the document through the device when it is closed.
        QPdfWriter writer(&device);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Rauchfangkehrer Muster"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Seite zwei"));
    }
    ASSERT_TRUE(device.finish()) << device.failure().toStdString();
    // Closing flushes what QFile still holds; without it the read below could miss the end of the
    // file.
    file.close();

    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QPDF opened;
    ASSERT_NO_THROW(openWithQpdf(opened, bytes, ""));
    EXPECT_TRUE(opened.isEncrypted());
    EXPECT_EQ(opened.getAllPages().size(), 2u);
    // Only the text check needs pdftotext. The qpdf checks above have run by then, and their
    // failures still count.
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(PdfText::text(path).contains(QStringLiteral("Rauchfangkehrer Muster")));
}

TEST(PdfEncryption, WhatCannotBeEncryptedFailsWithAMessage) {
    const QByteArray whole = handWrittenDocument();
    // A wrong structure is refused in the write itself. Input that merely stops too early could
    // still go on, so its write succeeds and finish() has to notice what is missing.
    const struct {
        const char* name;
        QByteArray input;
        bool writeRefused; // the failure shows at once, not only at the end
    } cases[] = {
        {"not a PDF", "Hallo Welt\nund mehr\n", true},
        {"cut short", whole.left(whole.size() / 2), false},
        {"no end of file", whole.left(whole.indexOf("startxref")), false},
        {"an update of an earlier document", handWrittenDocument("/Prev 9 "), true},
        {"already encrypted", handWrittenDocument("/Encrypt 99 0 R "), true},
        {"a stray bracket", "%PDF-1.4\n1 0 obj\n<< /A ) >>\nendobj\n", true},
        {"a stream without length", "%PDF-1.4\n1 0 obj\n<< >>\nstream\nabc\nendstream\nendobj\n", true},
        {"a string that is no hex", "%PDF-1.4\n1 0 obj\n<< /A <4x> >>\nendobj\nxref\n", true},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        // The whole input goes in as one write, so `written` tells directly whether that write was
        // refused.
        const Encrypted encrypted = encryptInPieces(bad.input, bad.input.size());
        EXPECT_EQ(encrypted.written, !bad.writeRefused);
        EXPECT_FALSE(encrypted.finished);
        // Only the start of the message is compared, leaving the details after it free to differ
        // by cause.
        EXPECT_TRUE(
            encrypted.failure.startsWith(QStringLiteral("Die PDF-Datei konnte nicht verschlüsselt werden")))
            << encrypted.failure.toStdString();
    }
}

TEST(PdfEncryption, ATargetThatRefusesTheBytesFailsTheDevice) {
    QByteArray nothing;
    // A buffer opened for reading refuses every write, standing in for a full disk or the like.
    QBuffer readOnly(&nothing);
    readOnly.open(QIODevice::ReadOnly);
    PdfEncryptingDevice device(readOnly, kOwnerPassword);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray plain = handWrittenDocument();
    // The input is a valid document, so the error can come only from the target. It must reach the
    // caller as -1 and also last until finish().
    EXPECT_EQ(device.write(plain), -1);
    EXPECT_FALSE(device.finish());
    EXPECT_FALSE(device.failure().isEmpty());
}

TEST(PdfEncryption, AProtectedFileIsNamedWhenWholeAndWhatAKilledPrintLeftIsRemovedADayLater) {
    QTemporaryDir folder;
    // Creates an empty file and dates it back. setFileTime() needs the file open, and nothing is
    // written afterwards that would renew the time.
    const auto leftBehind = [&](const char* name, int daysAgo) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
    };
    // Two days old and named like an unfinished print, so it has to go. The next one has such a
    // name but is new, and rechnung_1.pdf is old but has an ordinary name; both must stay.
    leftBehind(".entsteht-0badf00d.pdf", 2);
    leftBehind(".entsteht-00c0ffee.pdf", 0); // perhaps another print's
    leftBehind("rechnung_1.pdf", 30);
    const QString path = folder.filePath(QStringLiteral("rechnung_2.pdf"));
    {
        // The document goes to the device first and gets its final name only through commit().
        PdfProtection::ProtectedPdfFile file(folder.path(), kOwnerPassword);
        ASSERT_TRUE(file.device());
        EXPECT_EQ(file.device()->write(handWrittenDocument()), handWrittenDocument().size());
        QString error;
        ASSERT_TRUE(file.commit(path, &error)) << error.toStdString();
    }
    {
        // Never committed: when the block ends, the destructor has to take its partial file away,
        // so no further name may show up in the listing below.
        PdfProtection::ProtectedPdfFile unfinished(folder.path(), kOwnerPassword);
        unfinished.device()->write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n");
    }
    // Names starting with a dot are hidden on Unix, so without QDir::Hidden a leftover would go
    // unnoticed. Sorting by name gives the fixed order the comparison needs.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".entsteht-00c0ffee.pdf", "rechnung_1.pdf", "rechnung_2.pdf"}));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QPDF opened;
    ASSERT_NO_THROW(openWithQpdf(opened, bytes, ""));
    EXPECT_TRUE(opened.isEncrypted());
}

} // namespace
