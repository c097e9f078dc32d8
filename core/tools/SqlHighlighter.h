#pragma once

#include <QSyntaxHighlighter>

// Colours SQL text in the direct SQL window: key words, quoted texts and
// names, date literals and numbers. Works line by line; a text quoted over a
// line break is coloured up to the line's end.
class SqlHighlighter : public QSyntaxHighlighter {
public:
    explicit SqlHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};
