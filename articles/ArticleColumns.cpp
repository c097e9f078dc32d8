/*
 * One table ties each grid column to its database field, its sort order and the way it is
 * compared, and the functions here turn typed cells, title clicks and prefix searches into pieces
 * of SQL from it. Columns() builds the grid in the same order, so table, grid and the constants in
 * the header have to change together. Field names come from the table alone; typed text goes in
 * through a quoted literal or as a number that was read first.
 */
#include "articles/ArticleColumns.h"

#include "core/db/Recordset.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/ValueReading.h"

#include <QLocale>

namespace {

const QString kArticleAmountPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");

// The pointers are null where a column has no field or no order. Column 0 has neither, and the ID
// has no order, so callers rule these columns out first.
struct ArticleField {
    const char* field; // the AS column
    const char* order; // the prefix search's order
    bool number;       // compared as a number in the search row
};

// Index = grid column.
const ArticleField kArticleFields[ArticleColumns::Count] = {
    {nullptr, nullptr, false},
    {"ID", nullptr, true},
    {"Artikelnummer", "Artikelnummer", false},
    {"Matchcode", "Matchcode, Artikelnummer", false},
    {"Kurzbezeichnung", "Kurzbezeichnung, Artikelnummer", false},
    {"EKPreis", "EKPreis, Artikelnummer", true},
    {"VKPreis", "VKPreis, Artikelnummer", true},
    {"Steuersatz", "Steuersatz, Artikelnummer", true},
};

// Does not check the index; it must lie from 0 to Count - 1.
QString fieldOf(int column) {
    return QString::fromLatin1(kArticleFields[column].field);
}

bool knownColumn(int column) {
    return column >= ArticleColumns::IdColumn && column < ArticleColumns::Count;
}

// The C locale writes a decimal point whatever the user's settings are, as SQL needs it. Fifteen
// digits hide the binary rounding of a double, so 0.1 stays 0.1.
QString articleNumberLiteral(double value) {
    return QLocale::c().toString(value, 'g', 15);
}

// A text column shows Null as empty, a number column as 0.
RecordsetColumn articleTextColumn(const char* field, const QString& header) {
    return {.field = QString::fromLatin1(field), .header = header};
}

RecordsetColumn articleAmountColumn(const char* name, const QString& header) {
    const QString field = QString::fromLatin1(name);
    return {.field = field,
            .header = header,
            .alignment = Qt::AlignRight,
            .format = kArticleAmountPattern,
            .compute = [field](const Recordset& row) {
                // The field name is captured by value, because the function's own variable is gone
                // when the grid calls this.
                const QVariant value = row.Value(field);
                return value.isNull() ? QVariant(0.0) : value;
            }};
}

// Text columns match by beginning, the ID exactly, and the other numbers from the typed value
// upwards: 12.5 in column 6 gives (VKPreis >= 12.5).
std::optional<QString> cellTerm(int column, const QString& text) {
    const QString field = fieldOf(column);
    if (!kArticleFields[column].number)
        return QLatin1Char('(') + field + QStringLiteral(" LIKE ") +
               CriterionBuilder::BeginsWithLiteral(text) + QLatin1Char(')');
    const std::optional<double> value = Globales::ReadNumberText(text.trimmed());
    if (!value)
        return std::nullopt;
    const QString comparison =
        column == ArticleColumns::IdColumn ? QStringLiteral(" = ") : QStringLiteral(" >= ");
    return QLatin1Char('(') + field + comparison + articleNumberLiteral(*value) + QLatin1Char(')');
}

} // namespace

namespace ArticleColumns {

QList<RecordsetColumn> Columns(bool italian) {
    const auto title = [italian](const char* german, const char* italianTitle) {
        return QString::fromUtf8(italian ? italianTitle : german);
    };
    // The position in this list is the column number, so the order must match kArticleFields.
    return {
        {.header = QString(), .width = 12},
        {.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
        articleTextColumn("Artikelnummer", title("Art.Nr.", "no.art.")),
        articleTextColumn("Matchcode", title("Matchcode", "match")),
        articleTextColumn("Kurzbezeichnung", title("Kurzbezeichnung", "testo")),
        articleAmountColumn("EKPreis", title("Preis EK", "prezzo aquisto")),
        articleAmountColumn("VKPreis", title("Preis VK", "prezzo vendita")),
        articleAmountColumn("Steuersatz", title("MwSt.", "IVA")),
    };
}

QString SearchRowCondition(const QStringList& cells) {
    QStringList terms;
    // Starts at the ID because column 0 has no field. A list shorter than the grid is accepted;
    // its missing cells count as empty.
    for (int column = IdColumn; column < Count && column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        if (const std::optional<QString> term = cellTerm(column, cells.at(column)))
            terms << *term;
    }
    return terms.join(QStringLiteral(" AND "));
}

std::optional<QString> TitleOrder(int column, bool descending) {
    if (!knownColumn(column))
        return std::nullopt;
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QString order = fieldOf(column) + direction;
    // Equal values are ordered by article number in the same direction: column 3 descending gives
    // Matchcode DESC, Artikelnummer DESC.
    if (column > NumberColumn)
        order += QStringLiteral(", Artikelnummer") + direction;
    return order;
}

std::optional<Search> PrefixSearch(int column, const QString& text) {
    // The ID is hidden and has no order in the table, so the search begins with the article
    // number.
    if (column < NumberColumn || column >= Count)
        return std::nullopt;
    return Search{fieldOf(column) + QStringLiteral(" LIKE ") + CriterionBuilder::BeginsWithLiteral(text),
                  QString::fromLatin1(kArticleFields[column].order)};
}

} // namespace ArticleColumns
