/*
 * Builds the SQL condition for a customer-number range from two box texts, and the progress line
 * of a customer. IsFirst and IsLast decide which ends are open, Comparison picks the operator from
 * that, and AndCondition makes it ready to append.
 */
#include "customers/CustomerRange.h"

#include "core/db/SqlLiterals.h"

namespace CustomerRange {

bool IsFirst(const QString& von) {
    const QString text = von.trimmed();
    return text.isEmpty() || text.compare(QLatin1String("[Erster]"), Qt::CaseInsensitive) == 0;
}

bool IsLast(const QString& bis) {
    const QString text = bis.trimmed();
    return text.isEmpty() || text.compare(QLatin1String("[Letzter]"), Qt::CaseInsensitive) == 0;
}

QString Comparison(const QString& von, const QString& bis, const QString& column) {
    const bool first = IsFirst(von);
    const bool last = IsLast(bis);
    // Both literals are made up front, but the one of an open end, such as '[Erster]', is not used
    // in any branch below.
    const QString from = Globales::SQLString(von.trimmed());
    const QString to = Globales::SQLString(bis.trimmed());
    if (first && last)
        return {};
    if (first)
        return QLatin1Char('(') + column + QStringLiteral(" <= ") + to + QLatin1Char(')');
    if (last)
        return QLatin1Char('(') + column + QStringLiteral(" >= ") + from + QLatin1Char(')');
    // Both ends are included.
    return QLatin1Char('(') + column + QStringLiteral(" BETWEEN ") + from + QStringLiteral(" AND ") + to +
           QLatin1Char(')');
}

// "100" and "200" on KNR give " AND (KNR BETWEEN '100' AND '200') ". An open range adds nothing,
// so callers can append the result untested.
QString AndCondition(const QString& von, const QString& bis, const QString& column) {
    const QString comparison = Comparison(von, bis, column);
    return comparison.isEmpty() ? comparison : QStringLiteral(" AND ") + comparison + QLatin1Char(' ');
}

QString ProgressText(const QVariant& knr, const QVariant& vorname, const QVariant& name,
                     const QVariant& str) {
    // Empty parts take their separator with them: number 12 with only a street gives "12, street".
    QString text = knr.toString();
    for (const QVariant& part : {vorname, name})
        if (!part.toString().isEmpty())
            text += QLatin1Char(' ') + part.toString();
    if (!str.toString().isEmpty())
        text += QStringLiteral(", ") + str.toString();
    return text;
}

} // namespace CustomerRange
