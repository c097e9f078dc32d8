#pragma once

#include <QString>

// Reads back what a written PDF holds, through poppler's command-line tools.
namespace PdfText {

bool available();
// The text of the file, pages separated by form feeds; empty when it cannot be read.
QString text(const QString& pdfPath);
int pageCount(const QString& pdfPath);

} // namespace PdfText
