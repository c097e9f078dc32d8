#pragma once

#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/PrintToPdf.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

// What a PDF file shows, as a line two prints can be compared by: its pages
// and the words on them (as pdftotext reads them), counted and hashed in
// sorted order, so that a print and its anchor that draw the same texts on
// as many pages give the same line wherever each places them.
namespace PdfWork {

inline QString Describe(const QString& pdf) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(-1) || reader.exitCode() != 0)
        return QStringLiteral("no text: ") + pdf;
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::sort(words.begin(), words.end());
    const QByteArray hash =
        QCryptographicHash::hash(words.join(QLatin1Char(' ')).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QStringLiteral("pages %1, words %2 (%3)")
        .arg(text.count(QLatin1Char('\f')))
        .arg(words.size())
        .arg(QString::fromLatin1(hash));
}

// An anchor's side that paints `pdf`: the file is removed before each round,
// kept where $RUVOL_BENCH_KEEP_PDF says and described after it.
inline AlternatingRuns::Side AnchorSide(const QString& pdf, const std::function<void()>& paint) {
    return {.name = QStringLiteral("anchor"),
            .prepare = [pdf] { QFile::remove(pdf); },
            .run = paint,
            .check =
                [pdf] {
                    PrintToPdf::Keep(pdf);
                    return Describe(pdf);
                }};
}

} // namespace PdfWork
