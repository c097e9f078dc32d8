/*
 * Turns C++ values into literals for SQL text and reads date columns back. The zero date counts as
 * no date in both directions, so a caller of MomentOf has to test only isValid().
 */
#include "services/SqlValue.h"

#include "core/db/SqlLiterals.h"

#include <QLocale>

namespace SqlValue {
namespace {

bool isZeroDate(const QDate& date) {
    return date == QDate(1899, 12, 30);
}

} // namespace

QString Text(const QString& text) {
    return Globales::SQLString(text);
}

QString TextList(const QStringList& texts) {
    QStringList items;
    for (const QString& text : texts)
        items << Text(text);
    return items.join(QStringLiteral(", "));
}

QString Number(double value) {
    // The C locale keeps "." as the decimal point under every system language. Fifteen digits drop
    // binary noise: 0.1 + 0.2 is written as 0.3.
    return QLocale::c().toString(value, 'g', 15);
}

QString Amount(Cents amount) {
    return Number(amount.toDouble());
}

QString Whole(qint64 value) {
    return QString::number(value);
}

QString Moment(const QDateTime& moment) {
    if (!moment.isValid() || isZeroDate(moment.date()))
        return QStringLiteral("NULL");
    return Globales::SQLDateTime(moment);
}

QDateTime MomentOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    QDateTime moment = value.toDateTime();
    if (!moment.isValid()) {
        const QDate date = value.toDate();
        if (date.isValid())
            moment = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    if (!moment.isValid() || isZeroDate(moment.date()))
        return {};
    return moment;
}

} // namespace SqlValue
