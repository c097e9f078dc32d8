/*
 * Cuts a text into single SQL statements and sorts each one by its first word. Split() collects
 * the positions of the semicolon tokens, cuts the text there, cleans each piece and asks KindOf()
 * for its kind; both take the word from firstWordOf(), so kind and verb agree.
 */
#include "core/tools/DirectSqlStatements.h"

#include "core/db/JetTokenizer.h"

#include <QRegularExpression>

namespace {

constexpr int kShortestStatement = 6;

// Empty when the text does not begin with a letter after blanks, "(" for instance; KindOf() then
// answers Other.
QString firstWordOf(const QString& statement) {
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z]+)"));
    const QRegularExpressionMatch match = word.match(statement);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

QString withoutLineBreaks(QString piece) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return piece.replace(lineBreaks, QStringLiteral(" ")).trimmed();
}

} // namespace

namespace DirectSqlStatements {

Kind KindOf(const QString& statement) {
    const QString verb = firstWordOf(statement);
    if (verb == QLatin1String("SELECT") || verb == QLatin1String("TRANSFORM"))
        return Kind::Query;
    if (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE"))
        return Kind::Change;
    if (verb == QLatin1String("DROP") || verb == QLatin1String("ALTER"))
        return Kind::Destructive;
    return Kind::Other;
}

QList<Statement> Split(const QString& text) {
    QList<QPair<int, int>> spans;
    const JetTokens tokens = JetTokenizer::tokenize(text, &spans);
    QList<int> cuts;
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == JetToken::Semicolon)
            cuts << spans[i].first;
    // The end of the text is the last cut, so a final semicolon is optional. "DROP x;SELECT 1" has
    // cuts 6 and 15 and gives "DROP x", just long enough with six characters, and "SELECT 1".
    cuts << int(text.size());

    QList<Statement> statements;
    int start = 0;
    for (int cut : cuts) {
        const QString piece = withoutLineBreaks(text.mid(start, cut - start));
        start = cut + 1;
        if (piece.size() < kShortestStatement)
            continue;
        statements << Statement{piece, KindOf(piece), firstWordOf(piece)};
    }
    return statements;
}

} // namespace DirectSqlStatements
