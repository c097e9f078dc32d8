#include "billing/BillingSettings.h"

#include "services/SqlValue.h"

namespace {

bool openStart(const QString& von) {
    const QString v = von.trimmed();
    return v.isEmpty() || v.compare(QLatin1String("[Erster]"), Qt::CaseInsensitive) == 0;
}

bool openEnd(const QString& bis) {
    const QString b = bis.trimmed();
    return b.isEmpty() || b.compare(QLatin1String("[Letzter]"), Qt::CaseInsensitive) == 0;
}

QString inRange(const QString& column, const QString& von, const QString& bis) {
    const bool first = openStart(von);
    const bool last = openEnd(bis);
    if (first && last)
        return {};
    if (first)
        return column + QStringLiteral(" <= ") + SqlValue::Text(bis.trimmed());
    if (last)
        return column + QStringLiteral(" >= ") + SqlValue::Text(von.trimmed());
    return column + QStringLiteral(" BETWEEN ") + SqlValue::Text(von.trimmed()) + QStringLiteral(" AND ") +
           SqlValue::Text(bis.trimmed());
}

} // namespace

QString BillingSettings::CustomerCondition() const {
    QString condition = QStringLiteral(" AND DS.NichtAbrechnen = False");
    const QString range = inRange(QStringLiteral("DS.KNR"), KundeVon, KundeBis);
    if (!range.isEmpty())
        condition += QStringLiteral(" AND ") + range;
    for (const QString& fragment : ColWhere)
        if (!fragment.trimmed().isEmpty())
            condition += QStringLiteral(" AND (") + fragment + QLatin1Char(')');
    return condition;
}

QString BillingSettings::ArrearsCondition() const {
    QString condition = QStringLiteral("AND DS.NichtAbrechnen = False");
    const QString own = inRange(QStringLiteral("DS.KNR"), KundeVon, KundeBis);
    if (!own.isEmpty())
        condition += QStringLiteral(" AND (") + own + QStringLiteral(" OR ") +
                     inRange(QStringLiteral("DS.AbhaengigVon"), KundeVon, KundeBis) + QLatin1Char(')');
    return condition;
}
