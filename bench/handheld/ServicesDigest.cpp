/*
 * Reduces a round's services to one hash that does not depend on their order: each service becomes
 * a line of six fields, and the sorted lines are joined and hashed.
 */
#include "bench/handheld/ServicesDigest.h"

#include <QCryptographicHash>
#include <QList>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace {

// Rounds by way of double, so that "3" and "3.0" give the same digits; empty text stays empty,
// which keeps Null apart from 0.
QByteArray wholeNumber(const QByteArray& text) {
    return text.isEmpty() ? QByteArray() : QByteArray::number(qint64(std::llround(text.toDouble())));
}

} // namespace

namespace ServicesDigest {

QByteArray Text(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

QByteArray Of(const std::vector<Service>& services) {
    if (services.empty())
        return QByteArrayLiteral("keine");
    QList<QByteArray> lines;
    for (const Service& s : services)
        lines << wholeNumber(s[0]) + '|' + s[1].trimmed() + '|' + wholeNumber(s[2]) + '|' +
                     wholeNumber(s[3]) + '|' + wholeNumber(s[4]) + '|' + s[5].left(10);
    std::sort(lines.begin(), lines.end());
    // Safe to take the front: the empty case returned above.
    QByteArray joined = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i)
        joined += '\n' + lines.at(i);
    return QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex();
}

} // namespace ServicesDigest
