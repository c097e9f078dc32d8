#pragma once

#include <QString>
#include <QStringList>

// Reads back what a written PDF holds, through poppler's command-line tools.
namespace PdfText {

bool available();
// The text of the file, pages separated by form feeds; empty when it cannot be read.
QString text(const QString& pdfPath);
int pageCount(const QString& pdfPath);
// What a printed text gets wrong: each wanted text it lacks and each
// unwanted one it holds, named; empty when it is right.
QStringList Mismatches(const QString& text, const QStringList& wanted, const QStringList& unwanted);

} // namespace PdfText
