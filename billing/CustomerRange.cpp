/*
 * Turns a from/to pair of customer numbers into an SQL condition; both ends are normalised once,
 * when the range is built, so Condition need only test for emptiness.
 */
#include "billing/CustomerRange.h"

#include "services/SqlValue.h"

namespace {

QString bound(const QString& text, const QString& open) {
    const QString trimmed = text.trimmed();
    // Blank text and the placeholder both end up empty: " [erster] " opens the start just as ""
    // does.
    return trimmed.compare(open, Qt::CaseInsensitive) == 0 ? QString() : trimmed;
}

} // namespace

CustomerRange::CustomerRange(const QString& von, const QString& bis)
    : von_(bound(von, kErster)), bis_(bound(bis, kLetzter)) {}

QString CustomerRange::Condition(const QString& column) const {
    if (OpenStart() && OpenEnd())
        return {};
    if (OpenStart())
        return column + QStringLiteral(" <= ") + SqlValue::Text(bis_);
    if (OpenEnd())
        return column + QStringLiteral(" >= ") + SqlValue::Text(von_);
    return column + QStringLiteral(" BETWEEN ") + SqlValue::Text(von_) + QStringLiteral(" AND ") +
           SqlValue::Text(bis_);
}
