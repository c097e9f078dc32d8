/*
 * Runs poppler's tools on a file and takes the text or the page count from their standard output;
 * Mismatches then checks such a text for wanted and unwanted parts. A tool that fails shows as
 * empty text or a count of -1.
 */
#include "testsupport/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace PdfText {
namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Covers a program that could not start, one that takes over 30 seconds and one that reports
    // an error.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

QString text(const QString& pdfPath) {
    // -layout keeps the arrangement of the page, and "-" sends the text to standard output instead
    // of a file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
}

int pageCount(const QString& pdfPath) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    // "Pages:   12" gives 12; empty output has no match.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList Mismatches(const QString& text, const QStringList& wanted, const QStringList& unwanted) {
    QStringList wrong;
    for (const QString& part : wanted)
        if (!text.contains(part))
            wrong << QStringLiteral("missing: ") + part;
    for (const QString& part : unwanted)
        if (text.contains(part))
            wrong << QStringLiteral("unwanted: ") + part;
    return wrong;
}

} // namespace PdfText
