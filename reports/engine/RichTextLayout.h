#pragma once

#include <QString>
#include <memory>

class QTextDocument;

namespace ReportEngine {

// Rich text of a report laid out for print: an RTF document (or plain text)
// becomes a QTextDocument laid out at a fixed resolution, so its line breaks
// and height are the same on screen, in a PDF and on paper.
class RichTextLayout {
public:
    static constexpr double kUnitsPerMm = 300.0 / 25.4; // layout at 300 dpi

    static std::shared_ptr<QTextDocument> create(const QString& rtfOrText, double widthMm);
    // The height of the laid-out document in millimetres.
    static double heightMm(const QTextDocument& document);
};

} // namespace ReportEngine
