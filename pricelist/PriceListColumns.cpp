/*
 * Describes the price list grid and translates what the user does in it into SQL fragments.
 * Columns() fixes the position of each column, and the other functions take such a position and
 * return a condition or an ORDER BY list for that field. They all ask BezeichnungColumn() and
 * TariftextColumn() first, since these two positions swap with the language, and then switch over
 * the fixed ones. The functions keep no state, so the caller has to pass the same language flag to
 * all of them.
 */
#include "pricelist/PriceListColumns.h"

#include "core/db/Recordset.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/ValueReading.h"

#include <QLocale>

namespace {

// In Visual Basic's Format notation the four sections are for positive, negative, zero and Null
// values, so a zero shows as a bare 0 and not as 0.00.
const QString kAmountPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");

// Indexed by grid column minus 8, so column 11 is entry 3, Zuschlag1. Columns() appends the
// amounts in this same order; changing one without the other would filter and sort the wrong
// field.
const char* const kAmountFields[] = {"Preis1", "Preis2", "Preis3", "Zuschlag1", "Zuschlag2", "Zuschlag3"};

QString field(const char* name) {
    return QString::fromLatin1(name);
}

// An amount column shows 0 where the price is Null.
RecordsetColumn amountColumn(const char* name, const QString& header) {
    // The lambda below keeps its own copy of the name because it is called after this function has
    // returned.
    const QString column = field(name);
    return {.field = column,
            .header = header,
            .alignment = Qt::AlignRight,
            .format = kAmountPattern,
            .compute = [column](const Recordset& row) {
                const QVariant value = row.Value(column);
                return value.isNull() ? QVariant(0.0) : value;
            }};
}

QString numberLiteral(double value) {
    // The C locale writes a decimal point whatever the user's settings are, as SQL needs it: 12.5
    // and not 12,5. Fifteen digits keep binary noise such as 0.1000000000000000056 out of the
    // text.
    return QLocale::c().toString(value, 'g', 15);
}

// J, 1 or - (as in "-1", a ticked box) mean set; any other text not set.
bool meansSet(const QString& text) {
    // Text of blanks alone gives a null QChar, which matches none of the three marks and so counts
    // as not set.
    const QChar first = text.trimmed().isEmpty() ? QChar() : text.trimmed().at(0).toUpper();
    return first == u'J' || first == u'1' || first == u'-';
}

QString like(const char* column, const QString& text) {
    return QLatin1Char('(') + field(column) + QStringLiteral(" LIKE ") +
           CriterionBuilder::BeginsWithLiteral(text) + QLatin1Char(')');
}

std::optional<QString> atLeast(const char* column, const QString& text) {
    // An unreadable number gives no condition at all, so the typed text never gets into the SQL.
    const std::optional<double> value = Globales::ReadNumberText(text.trimmed());
    if (!value)
        return std::nullopt;
    return QLatin1Char('(') + field(column) + QStringLiteral(" >= ") + numberLiteral(*value) +
           QLatin1Char(')');
}

std::optional<QString> cellCondition(int column, const QString& text, bool italian) {
    using namespace PriceListColumns;
    // The two text columns are tested before the switch because their positions depend on the
    // language and cannot be case labels.
    if (column == BezeichnungColumn(italian))
        return like("Bezeichnung", text);
    if (column == TariftextColumn(italian))
        return like("Tariftext", text);
    switch (column) {
    case 2: {
        const std::optional<double> value = Globales::ReadNumberText(text.trimmed());
        if (!value)
            return std::nullopt;
        return QStringLiteral("(Gruppe = ") + numberLiteral(*value) + QLatin1Char(')');
    }
    case 3:
        return like("LNR", text);
    case 6:
        return like("Einheit", text);
    case 7:
        // This column takes any text: what does not mean set asks for the entries that are not
        // set, so "Nein" and "x" both filter on False.
        return meansSet(text) ? QStringLiteral("(Tarifposition = TRUE)")
                              : QStringLiteral("(Tarifposition = False)");
    default:
        // The amounts filter from the typed value upwards: 10 in column 8 gives (Preis1 >= 10).
        if (column >= 8 && column <= 13)
            return atLeast(kAmountFields[column - 8], text);
        return std::nullopt;
    }
}

} // namespace

namespace PriceListColumns {

int BezeichnungColumn(bool italian) {
    return italian ? 5 : 4;
}

int TariftextColumn(bool italian) {
    return italian ? 4 : 5;
}

QList<RecordsetColumn> Columns(bool italian) {
    const auto text = [italian](const char* german, const char* italianText) {
        return QString::fromUtf8(italian ? italianText : german);
    };
    QList<RecordsetColumn> columns;
    // The order of the append calls is the column numbering used throughout this namespace, and
    // their number must stay equal to Count: eight here and six amounts in the loop below.
    columns.append({.header = QString(), .width = 12});
    columns.append({.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true});
    columns.append({.field = QStringLiteral("Gruppe"), .header = text("Gruppe", "insieme")});
    columns.append({.field = QStringLiteral("LNR"),
                    .header = text("L-Nr.", "numero"),
                    .compute = [](const Recordset& row) {
                        const QVariant value = row.Value(QStringLiteral("LNR"));
                        return value.isNull() ? QVariant(QStringLiteral("0000")) : value;
                    }});
    const RecordsetColumn bezeichnung{.field = QStringLiteral("Bezeichnung"),
                                      .header = text("Bezeichnung", "indicazione tedesco")};
    const RecordsetColumn tariftext{.field = QStringLiteral("Tariftext"),
                                    .header = text("Tariftext", "indicazione italiano")};
    columns.append(italian ? tariftext : bezeichnung);
    columns.append(italian ? bezeichnung : tariftext);
    columns.append({.field = QStringLiteral("Einheit"), .header = text("Einheit", "unita")});
    columns.append({.field = QStringLiteral("Tarifposition"),
                    .header = text("Tarif?", "tariffa?"),
                    .alignment = Qt::AlignCenter,
                    .check = true});
    const char* const german[] = {"Preis A", "Preis B", "Preis C", "Zuschlag A", "Zuschlag B", "Zuschlag C"};
    const char* const italianTitles[] = {"prezzo A",   "prezzo B",   "prezzo C",
                                         "aggiunta A", "aggiunta B", "aggiunta C"};
    for (int i = 0; i < 6; ++i)
        columns.append(amountColumn(kAmountFields[i], text(german[i], italianTitles[i])));
    return columns;
}

QString SearchRowCondition(const QStringList& cells, bool italian) {
    QStringList conditions;
    // Starts behind column 0, which has no data, and stops at the shorter of grid and list, so a
    // short list of cells is accepted.
    for (int column = 1; column < Count && column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        // A cell that yields no condition is skipped and the others still apply: "abc" under
        // Gruppe with "12" under L-Nr. filters by LNR alone.
        if (const std::optional<QString> condition = cellCondition(column, cells.at(column), italian))
            conditions << *condition;
    }
    return conditions.join(QStringLiteral(" AND "));
}

std::optional<QString> TitleOrder(int column, bool descending, bool italian) {
    const QString direction = descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // SQL applies a direction to a single field, so it is repeated behind each one; otherwise
    // GRUPPE, LNR DESC would sort the groups upwards.
    const auto order = [&direction](const QStringList& fields) {
        QStringList parts;
        for (const QString& f : fields)
            parts << f + QLatin1Char(' ') + direction;
        return parts.join(QStringLiteral(", "));
    };
    if (column == BezeichnungColumn(italian))
        return order({QStringLiteral("BEZEICHNUNG")});
    if (column == TariftextColumn(italian))
        return order({QStringLiteral("TARIFTEXT")});
    switch (column) {
    case 2:
        return order({QStringLiteral("GRUPPE"), QStringLiteral("LNR")});
    case 3:
        return order({QStringLiteral("LNR")});
    case 6:
        return order({QStringLiteral("EINHEIT")});
    case 7:
        return order({QStringLiteral("TARIFPOSITION"), QStringLiteral("LNR")});
    default:
        if (column >= 8 && column <= 13)
            return order({field(kAmountFields[column - 8]).toUpper()});
        return std::nullopt;
    }
}

std::optional<Search> ListSearch(int column, const QString& text, bool italian) {
    // Amounts and groups are searched by their leading characters too, unlike in the search row,
    // which compares them as numbers.
    const auto begins = [&text](const char* name) -> QString {
        return field(name) + QStringLiteral(" LIKE ") + CriterionBuilder::BeginsWithLiteral(text);
    };
    if (column == BezeichnungColumn(italian))
        return Search{begins("Bezeichnung"), QStringLiteral("Bezeichnung,Gruppe,LNR")};
    if (column == TariftextColumn(italian))
        return Search{begins("Tariftext"), QStringLiteral("Tariftext,Gruppe,LNR")};
    switch (column) {
    case 2:
        return Search{begins("GRUPPE"), QStringLiteral("Gruppe, LNR")};
    case 3:
        return Search{begins("LNR"), QStringLiteral("LNR, Gruppe")};
    case 6:
        return Search{begins("Einheit"), QStringLiteral("Einheit,Gruppe,LNR")};
    case 7: {
        const QString order = QStringLiteral("TARIFPOSITION,Gruppe,LNR");
        // The typed text may be any part of the listed words, in either case: "j", "wahr" and "1"
        // ask for TRUE, "n" and "0" for FALSE. The order of the two tests matters, as "a" occurs
        // in both strings and an empty text is part of any; both end here with TRUE.
        if (QStringLiteral("JajaWahr1").contains(text, Qt::CaseInsensitive))
            return Search{QStringLiteral("TARIFPOSITION = TRUE"), order};
        if (QStringLiteral("NeinneinFalsch0").contains(text, Qt::CaseInsensitive))
            return Search{QStringLiteral("TARIFPOSITION = FALSE"), order};
        return Search{QString(), order};
    }
    default:
        if (column >= 8 && column <= 13) {
            const char* name = kAmountFields[column - 8];
            return Search{begins(name), field(name) + QStringLiteral(",Gruppe,LNR")};
        }
        return std::nullopt;
    }
}

} // namespace PriceListColumns
