#include "reports/engine/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

namespace ReportEngine {
namespace {

QPaintDevice* layoutDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(RichTextLayout::kUnitsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Destinations whose text is not part of the document.
bool isSkippedDestination(const QString& word) {
    static const QStringList skipped{"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer"};
    return skipped.contains(word);
}

} // namespace

QString RichTextLayout::plainTextOfRtf(const QString& rtf) {
    QString text;
    QList<bool> skipStack{false};
    QStringDecoder windows1252("windows-1252");
    int i = 0;
    auto skipping = [&] { return skipStack.last(); };
    while (i < rtf.size()) {
        const QChar c = rtf[i];
        if (c == '{') {
            skipStack.append(skipping());
            ++i;
        } else if (c == '}') {
            if (skipStack.size() > 1)
                skipStack.removeLast();
            ++i;
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const QChar next = rtf[i + 1];
            if (next == '\'' && i + 3 < rtf.size()) {
                bool ok = false;
                const char byte = char(rtf.mid(i + 2, 2).toInt(&ok, 16));
                if (ok && !skipping())
                    text += windows1252.decode(QByteArray(1, byte));
                i += 4;
            } else if (next == '*') {
                skipStack.last() = true;
                i += 2;
            } else if (!next.isLetter()) {
                if (!skipping() && (next == '\\' || next == '{' || next == '}'))
                    text += next;
                i += 2;
            } else {
                int j = i + 1;
                while (j < rtf.size() && rtf[j].isLetter())
                    ++j;
                const QString word = rtf.mid(i + 1, j - i - 1);
                int k = j;
                if (k < rtf.size() && (rtf[k] == '-' || rtf[k].isDigit()))
                    ++k;
                while (k < rtf.size() && rtf[k].isDigit())
                    ++k;
                const QString parameter = rtf.mid(j, k - j);
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                if (isSkippedDestination(word))
                    skipStack.last() = true;
                else if (!skipping() && (word == QLatin1String("par") || word == QLatin1String("line")))
                    text += '\n';
                else if (!skipping() && word == QLatin1String("tab"))
                    text += '\t';
                else if (!skipping() && word == QLatin1String("u")) {
                    text += QChar(ushort(parameter.toInt()));
                    if (k < rtf.size() && rtf[k] == '?')
                        ++k;
                }
                i = k;
            }
        } else {
            if (!skipping() && c != '\r' && c != '\n')
                text += c;
            ++i;
        }
    }
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

std::shared_ptr<QTextDocument> RichTextLayout::create(const QString& rtfOrText, double widthMm) {
    auto document = std::make_shared<QTextDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document->setDefaultFont(font);
    if (rtfOrText.trimmed().startsWith(QLatin1String("{\\rtf")))
        document->setPlainText(plainTextOfRtf(rtfOrText));
    else
        document->setPlainText(rtfOrText);
    document->setTextWidth(widthMm * kUnitsPerMm);
    return document;
}

double RichTextLayout::heightMm(const QTextDocument& document) {
    return document.size().height() / kUnitsPerMm;
}

} // namespace ReportEngine
