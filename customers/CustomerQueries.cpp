/*
 * Turns list columns, typed texts and sort directions into SQL text; nothing here runs a
 * statement. The list's column number is the shared key: columnExpression maps it to a sort
 * expression, from which the two sort functions and the search build their clauses, while the
 * filter row keeps its own table of expressions. The resulting conditions and sorts carry no WHERE
 * or ORDER BY, since Statement adds these words and leaves them out for blank parts. A column
 * added or renumbered therefore has to be changed in both mappings and in the special cases of the
 * switches.
 */
#include "customers/CustomerQueries.h"

#include "core/db/SqlLiterals.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/ValueReading.h"

#include <QLocale>

namespace CustomerQueries {
namespace {

// The & operator joins month and year to text such as "3/2003", so a search for "3/20" can match
// it by prefix.
const QString kFakturiert = QStringLiteral("(FaktMonat & '/' & FaktJahr)");
const QString kTarifiert = QStringLiteral("(TarifberMonat & '/' & TarifberJahr)");

// The sort expression of a list column (without direction); empty for the
// columns that do not sort.
QString columnExpression(int column) {
    // Columns 1, 17 and 22 get no expression here. The callers handle 22 themselves, because it
    // spans several code fields, and treat an empty result as not sortable or not searchable.
    switch (column) {
    case 2: return QStringLiteral("KNR");
    case 3: return QStringLiteral("MATCHCODE");
    case 4: return QStringLiteral("NAME1");
    case 5: return QStringLiteral("NAME2");
    case 6: return QStringLiteral("NAME3");
    case 7: return QStringLiteral("PLZ");
    case 8: return QStringLiteral("ORT");
    case 9: return QStringLiteral("Str");
    case 10: return QStringLiteral("Tel");
    case 11: return QStringLiteral("Tel2");
    case 12: return QStringLiteral("KurzBez");
    case 13: return kFakturiert;
    case 14: return kTarifiert;
    case 15: return QStringLiteral("Abrechart");
    case 16: return QStringLiteral("Rechnungsformular");
    case 18: return QStringLiteral("AbhaengigVon");
    case 19: return QStringLiteral("Barzahler");
    case 20: return QStringLiteral("BLZ");
    case 21: return QStringLiteral("NICHTABRECHNEN");
    case 23: return QStringLiteral("TE");
    case 24: return QStringLiteral("HauptNeben");
    case 25: return QStringLiteral("Gewerbeprivat");
    default: return QString();
    }
}

// The suffix is put behind each name before joining: count 2 with " DESC" gives "CODE2A DESC,
// CODE2B DESC". SQL applies a direction to one term only, so it has to be repeated.
QString codeLetters(int count, const QString& suffix) {
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("CODE2") + QChar(u'A' + i) + suffix;
    return parts.join(QStringLiteral(", "));
}

// A number typed by the user in the C form for SQL text; nullopt when the
// text is not a number.
std::optional<QString> numberLiteral(const QString& text) {
    const std::optional<double> value = Globales::ReadNumberText(text.trimmed());
    if (!value)
        return std::nullopt;
    // The C locale writes a decimal point whatever the user's locale, and 15 digits keep an
    // eight-digit number such as 12345678 free of an exponent.
    return QLocale::c().toString(*value, 'g', 15);
}

// The yes/no test of the search and the filter: J (or 1, - in the filter)
// means set, N (or anything else in the filter) not set.
QChar firstLetter(const QString& text) {
    return text.isEmpty() ? QChar() : text.at(0).toUpper();
}

QString describe(const QString& label, const QString& text) {
    return QLatin1Char('\'') + label + QStringLiteral("' wie '") + text + QStringLiteral("%'\n");
}

} // namespace

QString BaseStatement() {
    // The tour's KurzBez comes from a subquery, so DS stands alone in FROM and a customer without
    // a tour stays in the list with a Null KurzBez.
    return QStringLiteral(
        "SELECT DS.*, (SELECT Kehrtour.KurzBez FROM Kehrtour WHERE Kehrtour.ID = DS.KehrtourID) "
        "AS KurzBez FROM DS ");
}

// Both parts are inserted as they are, so user text must already be a literal in them. An empty
// condition with the sort "KNR" gives "... FROM DS ORDER BY KNR;".
QString Statement(const QString& condition, const QString& sort) {
    QString sql = BaseStatement();
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral("WHERE ") + condition + QLatin1Char(' ');
    if (!sort.trimmed().isEmpty())
        sql += QStringLiteral("ORDER BY ") + sort;
    return sql + QLatin1Char(';');
}

// The join lets the condition name KurzBez as a plain column, and being a LEFT JOIN it keeps
// customers without a tour. There is no ORDER BY, so the result answers whether a customer
// matches, not which one comes first.
QString FirstMatchStatement(const QString& condition) {
    QString sql =
        QStringLiteral("SELECT TOP 1 DS.ID FROM DS LEFT JOIN KEHRTOUR ON DS.KehrtourID = Kehrtour.ID");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QLatin1Char(';');
}

QString WithSort(const QString& sql, const QString& sort) {
    QString statement = sql;
    if (Globales::GetOrderBy(statement).isEmpty()) {
        // The closing semicolon has to go before the clause is appended: "SELECT * FROM DS;" with
        // "KNR" becomes "SELECT * FROM DS ORDER BY KNR;".
        statement.remove(QLatin1Char(';'));
        return statement.trimmed() + QStringLiteral(" ORDER BY ") + sort + QLatin1Char(';');
    }
    return Globales::SetOrderBy(statement, sort) + QLatin1Char(';');
}

QString Quoted(const QString& text) {
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString PrefixPattern(const QString& text) {
    return CriterionBuilder::BeginsWithLiteral(text);
}

// KNR is the second key, which gives customers with equal values a fixed order; column 2 is KNR
// already. Column 4 gives "NAME1 , KNR". Column 22 sorts by five code fields here, but by ten in
// HeaderSort.
QString SelectionWhereSort(int column) {
    if (column == 1 || column == 17 || column == 19)
        return QString();
    if (column == 22)
        return codeLetters(5, QStringLiteral(" ")) + QStringLiteral(", KNR");
    const QString expression = columnExpression(column);
    if (expression.isEmpty())
        return QString();
    return column == 2 ? expression : expression + QStringLiteral(" , KNR");
}

// The direction applies to the column alone and KNR stays ascending within equal values: column 8
// descending gives "ORT DESC, KNR". Columns without an expression, such as 1, return nullopt just
// like 17.
std::optional<QString> HeaderSort(int column, bool descending) {
    const QString direction = descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    if (column == 17)
        return std::nullopt;
    if (column == 22)
        return codeLetters(10, QLatin1Char(' ') + direction) + QStringLiteral(", KNR");
    const QString expression = columnExpression(column);
    if (expression.isEmpty())
        return std::nullopt;
    if (column == 2)
        return expression + QLatin1Char(' ') + direction;
    if (column == 3 || column == 4)
        return expression + QLatin1Char(' ') + direction + QStringLiteral(", KNR ASC");
    return expression + QLatin1Char(' ') + direction + QStringLiteral(", KNR");
}

std::optional<int> CustomerKindCode(const QString& text) {
    const QChar first = firstLetter(text.trimmed());
    // A digit counts only when it stands alone: "2" gives 2, while "21" falls through to the
    // switch and gives nullopt. Words are judged by their first letter, so "gew" gives 1. Empty
    // text yields a null character and also ends in nullopt.
    if (first >= u'0' && first <= u'3' && text.trimmed().size() == 1)
        return first.unicode() - u'0';
    switch (first.unicode()) {
    case u'P': return 0;
    case u'G': return 1;
    case u'M': return 2;
    case u'L': return 3;
    default: return std::nullopt;
    }
}

std::optional<Search> ListSearch(int column, const QString& text) {
    const QString expression = columnExpression(column);
    // For a column without an expression this is just ", KNR", which is never returned: column 22
    // builds its own sort and the default branch gives nullopt.
    const QString sort = column == 2 ? expression : expression + QStringLiteral(", KNR");
    switch (column) {
    case 19:
    case 21:
    case 24: {
        // An emptied search box must show the whole list again, so the condition is one that is
        // true for any row.
        if (text.isEmpty())
            return Search{QStringLiteral("1 = 1"), sort};
        const QChar letter = firstLetter(text);
        if (letter == u'J')
            return Search{expression + QStringLiteral(" = TRUE"), sort};
        if (letter == u'N')
            return Search{expression + QStringLiteral(" = FALSE"), sort};
        return std::nullopt;
    }
    case 25: {
        // The customer kind is a code 0 to 3, not a yes/no column.
        if (text.isEmpty())
            return Search{QStringLiteral("1 = 1"), sort};
        if (const std::optional<int> code = CustomerKindCode(text))
            return Search{expression + QStringLiteral(" = ") + QString::number(*code), sort};
        return std::nullopt;
    }
    case 22:
        // The five codes are compared as one string, so "AB" finds a customer with A in Code2a and
        // B in Code2b. An empty code adds nothing, and the later ones move up.
        return Search{QStringLiteral("(Code2a & Code2b & Code2c & Code2d & Code2e) LIKE ") + PrefixPattern(text),
                      codeLetters(5, QStringLiteral(" ")) + QStringLiteral(", KNR")};
    default:
        if (expression.isEmpty())
            return std::nullopt;
        return Search{expression + QStringLiteral(" LIKE ") + PrefixPattern(text), sort};
    }
}

// Each condition is returned in its own parentheses, which FilterRow relies on when joining.
// Unlike ListSearch, a yes/no cell takes any other letter as not set: "x" in column 19 gives
// "(Barzahler = FALSE)". Columns 1 and 22 add no condition.
FilterPart FilterCell(int column, const QString& text) {
    if (text.isEmpty())
        return {};
    struct Like {
        int column;
        const char* expression;
        const char* label;
    };
    static const Like likes[] = {
        {2, "KNR", "Kundennummer"},        {3, "MATCHCODE", "Matchcode"},
        {4, "NAME1", "Name"},              {5, "NAME2", "Name 2. Zeile"},
        {6, "NAME3", "Branche"},           {7, "PLZ", "Postleitzahl"},
        {8, "ORT", "Ort"},                 {9, "[Str]", "Straße"},
        {10, "Tel", "Telefon(1)"},         {11, "Tel2", "Telefon(2)"},
        {12, "KurzBez", "Kehrtour"},       {13, "(FaktMonat & '/' & FaktJahr)", "Fakturiert bis"},
        {14, "(TarifberMonat & '/' & TarifberJahr)", "Tarifberechnet bis"},
        {15, "Abrechart", "Abrechnungsart"}, {18, "AbhaengigVon", "Abhängig von"},
    };
    for (const Like& like : likes) {
        // Column 7 with "80" gives "(PLZ LIKE '80%')" and the line "'Postleitzahl' wie '80%'".
        if (like.column == column)
            return {QLatin1Char('(') + QString::fromUtf8(like.expression) + QStringLiteral(" LIKE ") +
                        PrefixPattern(text) + QLatin1Char(')'),
                    describe(QString::fromUtf8(like.label), text)};
    }
    const QChar letter = firstLetter(text);
    // The minus sign covers "-1", the value Access uses for True.
    const bool set = letter == u'J' || letter == u'1' || letter == u'-';
    auto check = [&](const QString& expression) {
        return FilterPart{QLatin1Char('(') + expression + (set ? QStringLiteral(" = TRUE)") : QStringLiteral(" = FALSE)")),
                          QString()};
    };
    switch (column) {
    case 16:
        // Text that is no number yields an empty part, so the cell does not narrow the list. The
        // condition takes the parsed number, the description the text as typed.
        if (const auto number = numberLiteral(text))
            return {QStringLiteral("(Rechnungsformular = ") + *number + QLatin1Char(')'),
                    QStringLiteral("'Rechnungsformular' ist '") + text + QStringLiteral("'\n")};
        return {};
    case 17:
        // Column 17 tests whether a text is present. Nz turns Null into '', so customers with Null
        // and with empty text both count as not set.
        return {set ? QStringLiteral("(RechName1 > '')") : QStringLiteral("(Nz(RechName1, '') = '')"), QString()};
    case 19: return check(QStringLiteral("Barzahler"));
    case 20:
        if (const auto number = numberLiteral(text))
            return {QStringLiteral("(BLZ = ") + *number + QLatin1Char(')'), QString()};
        return {};
    case 21: return check(QStringLiteral("NICHTABRECHNEN"));
    case 23:
        if (const auto number = numberLiteral(text))
            return {QStringLiteral("(TE = ") + *number + QLatin1Char(')'), QString()};
        return {};
    case 24: return check(QStringLiteral("HauptNeben"));
    case 25:
        if (const auto code = CustomerKindCode(text))
            return {QStringLiteral("(Gewerbeprivat = ") + QString::number(*code) + QLatin1Char(')'), QString()};
        return {};
    default: return {};
    }
}

FilterPart FilterRow(const QStringList& cells) {
    QStringList conditions;
    QString description;
    // Index 0 is skipped because columns count from 1, and a list shorter than 26 cells is
    // allowed. Without any condition the joined text is empty, which Statement takes as no WHERE.
    for (int column = 1; column <= 25 && column < cells.size(); ++column) {
        const FilterPart part = FilterCell(column, cells.at(column));
        if (!part.condition.isEmpty())
            conditions << part.condition;
        description += part.description;
    }
    return {conditions.join(QStringLiteral(" AND ")), description};
}

} // namespace CustomerQueries
