/*
 * Turns the choices of a customer selection into pieces of SQL text and touches no database
 * itself. The fragments that MakeRange builds go with the criteria into Condition, which makes one
 * WHERE clause of them. Sort choices pass through SortColumns into an ORDER BY clause, either
 * directly or after InfoLineSortClause has regrouped them. An empty string stands for no
 * restriction or no order.
 */
#include "customers/CustomerRangeQuery.h"

#include "core/base/ProcessValues.h"
#include "core/db/SqlLiterals.h"

#include <QVariant>

namespace CustomerRangeQuery {

// The markers are compared in upper case, so "[Erster]" and "[ERSTER]" both leave that end open.
// From "[Erster]" to "500" gives KNR <= '500' OR AbhaengigVon <= '500'. The fragment has a bare OR
// and must be put in parentheses before it is combined, which Condition does.
std::optional<Range> MakeRange(const QString& from, const QString& to) {
    const bool openStart = from.toUpper() == QLatin1String("[ERSTER]");
    const bool openEnd = to.toUpper() == QLatin1String("[LETZTER]");
    if (openStart && openEnd)
        return std::nullopt;
    const QString f = Globales::SQLString(from), t = Globales::SQLString(to);
    if (!openStart && !openEnd)
        return Range{QStringLiteral("Kundennummer zwischen '") + from + QStringLiteral("' und '") + to +
                         QLatin1Char('\''),
                     QStringLiteral("KNR between ") + f + QStringLiteral(" AND ") + t +
                         QStringLiteral(" OR AbhaengigVon between ") + f + QStringLiteral(" AND ") + t};
    if (!openStart)
        return Range{QString::fromUtf8("Kundennummer grösser als '") + from + QLatin1Char('\''),
                     QStringLiteral("KNR >= ") + f + QStringLiteral(" OR AbhaengigVon >= ") + f};
    return Range{QStringLiteral("Kundennummer kleiner als '") + to + QLatin1Char('\''),
                 QStringLiteral("KNR <= ") + t + QStringLiteral(" OR AbhaengigVon <= ") + t};
}

QString Condition(const QStringList& criteria, const QStringList& ranges) {
    // Parentheses around each part keep an OR inside it from mixing with the separator. An empty
    // list yields an empty string, which the tests below rely on.
    const auto joined = [](const QStringList& parts, const QString& separator) {
        QStringList wrapped;
        for (const QString& part : parts)
            wrapped << QLatin1Char('(') + part + QLatin1Char(')');
        return wrapped.join(separator);
    };
    const QString c = joined(criteria, QStringLiteral(" AND "));
    const QString r = joined(ranges, QStringLiteral(" OR "));
    if (!c.isEmpty() && !r.isEmpty())
        return QStringLiteral("WHERE ((") + c + QStringLiteral(") AND (") + r + QStringLiteral("))");
    if (c.isEmpty() && r.isEmpty())
        return QString();
    return QStringLiteral("WHERE (") + (c.isEmpty() ? r : c) + QLatin1Char(')');
}

QStringList SortChoices() {
    return {QString::fromUtf8(Globales::Lang("[Ohne]", "[senza]")),
            QString::fromUtf8(Globales::Lang("Kunden-Nr.", "codice cliente")),
            QString::fromUtf8(Globales::Lang("Matchcode", "matchcode")),
            QString::fromUtf8(Globales::Lang("Name", "nome")),
            QString::fromUtf8(Globales::Lang("Postleitzahl", "C.A.P.")),
            QString::fromUtf8(Globales::Lang("Straße", "via")),
            QString::fromUtf8(Globales::Lang("Code 2", "codice 2"))};
}

// The numbers must match the positions in SortChoices, since the sort boxes store the position as
// the choice. 0 and unknown numbers give an empty string, which ends the key list in both sort
// clauses.
QString SortColumns(int choice) {
    switch (choice) {
    case 1:
        return QStringLiteral("DS.KNR");
    case 2:
        return QStringLiteral("DS.MATCHCODE");
    case 3:
        return QStringLiteral("DS.NAME1");
    case 4:
        return QStringLiteral("DS.PLZ");
    case 5:
        return QStringLiteral("DS.STR");
    case 6:
        return QStringLiteral("DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e");
    default:
        return QString();
    }
}

QString SortClause(const QList<SortKey>& keys) {
    QStringList parts;
    for (const SortKey& key : keys) {
        const QString columns = SortColumns(key.choice);
        if (columns.isEmpty())
            break; // a later key counts only after the ones before it
        parts << columns + (key.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return parts.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

// With Name ascending, then Code 2 descending, the Name key is dropped and Code 2 takes over its
// ascending direction. A third key such as Postleitzahl is still appended after that. Code 2 as
// the first key is kept as it is.
QString InfoLineSortClause(const QList<SortKey>& keys) {
    constexpr int kCode2 = 6;
    QList<SortKey> effective;
    for (const SortKey& key : keys) {
        if (SortColumns(key.choice).isEmpty())
            break;
        if (key.choice == kCode2 && !effective.isEmpty())
            effective = {{kCode2, effective.first().ascending}};
        else
            effective.append(key);
    }
    return SortClause(effective);
}

} // namespace CustomerRangeQuery
