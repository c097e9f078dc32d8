/*
 * Colours one line of SQL at a time from a fixed list of patterns. The list is built once and
 * shared by all highlighters; its order matters, because each pattern paints over what earlier
 * ones painted. No state passes from one line to the next.
 */
#include "core/tools/SqlHighlighter.h"

#include <QRegularExpression>
#include <QTextCharFormat>

namespace {

QTextCharFormat sqlColour(const QColor& colour, bool bold = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold)
        format.setFontWeight(QFont::Bold);
    return format;
}

struct SqlColourRule {
    QRegularExpression pattern;
    QTextCharFormat format;
};

// Built on the first call and kept, so the patterns are not set up again for every line. Order is
// part of the meaning: numbers and key words come first, then bracketed names, dates and quoted
// texts, which must cover them. The closing mark is optional in those last three, so an unfinished
// 'abc is coloured while being typed. A doubled quote stays inside its text: 'it''s' is one match.
const QList<SqlColourRule>& sqlColourRules() {
    static const QList<SqlColourRule> rules = {
        {QRegularExpression(QStringLiteral("\\b\\d+(\\.\\d+)?\\b")), sqlColour(Qt::darkMagenta)},
        {QRegularExpression(
             QStringLiteral("\\b(SELECT|DISTINCT|DISTINCTROW|TOP|FROM|WHERE|AND|OR|NOT|IN|IS|NULL|LIKE|BETWEEN|"
                            "GROUP|BY|HAVING|ORDER|ASC|DESC|AS|ON|INNER|LEFT|RIGHT|JOIN|UNION|ALL|INTO|"
                            "INSERT|VALUES|UPDATE|SET|DELETE|CREATE|DROP|ALTER|TABLE|INDEX|COLUMN|ADD|"
                            "CONSTRAINT|PRIMARY|KEY|TRANSFORM|PIVOT|TRUE|FALSE|MOD|EXISTS)\\b"),
             QRegularExpression::CaseInsensitiveOption),
         sqlColour(Qt::darkBlue, true)},
        {QRegularExpression(QStringLiteral("\\[[^\\]]*\\]?")), sqlColour(Qt::darkCyan)},
        {QRegularExpression(QStringLiteral("#[^#]*#?")), sqlColour(Qt::darkGreen)},
        {QRegularExpression(QStringLiteral("'([^']|'')*'?|\"([^\"]|\"\")*\"?")), sqlColour(Qt::darkRed)},
    };
    return rules;
}

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Later rules win: a key word inside a quoted text is coloured as text.
void SqlHighlighter::highlightBlock(const QString& text) {
    for (const SqlColourRule& rule : sqlColourRules()) {
        auto matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
}
