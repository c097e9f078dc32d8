/*
 * Builds the SQL conditions that limit a run to the chosen customers; both leave out customers
 * flagged NichtAbrechnen, but only the first applies the criteria fragments.
 */
#include "billing/BillingSettings.h"

#include "customers/CustomerRange.h"

QString BillingSettings::CustomerCondition() const {
    QString condition = QStringLiteral(" AND DS.NichtAbrechnen = False");
    const QString range = CustomerRange::Comparison(KundeVon, KundeBis, QStringLiteral("DS.KNR"));
    if (!range.isEmpty())
        condition += QStringLiteral(" AND ") + range;
    // The brackets keep an OR inside a fragment from loosening the conditions before it.
    for (const QString& fragment : ColWhere)
        if (!fragment.trimmed().isEmpty())
            condition += QStringLiteral(" AND (") + fragment + QLatin1Char(')');
    return condition;
}

QString BillingSettings::ArrearsCondition() const {
    // There is no leading blank here, unlike in CustomerCondition, so the SQL before it must
    // supply one.
    QString condition = QStringLiteral("AND DS.NichtAbrechnen = False");
    const QString own = CustomerRange::Comparison(KundeVon, KundeBis, QStringLiteral("DS.KNR"));
    if (!own.isEmpty())
        condition += QStringLiteral(" AND (") + own + QStringLiteral(" OR ") +
                     CustomerRange::Comparison(KundeVon, KundeBis, QStringLiteral("DS.AbhaengigVon")) + QLatin1Char(')');
    return condition;
}
