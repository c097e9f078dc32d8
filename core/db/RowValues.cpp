#include "core/db/RowValues.h"

#include "core/util/ValueReading.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QString columnText(sqlite3_stmt* stmt, int c) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, c));
}

} // namespace

namespace RowValues {

QVariant parseIsoDate(const char* p, int n) {
    if ((n != 10 && n < 19) || p[4] != '-' || p[7] != '-')
        return QVariant();
    const QDate date(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
    if (!date.isValid())
        return QVariant();
    if (n == 10)
        return date;
    const QTime time(digits(p + 11, 2), digits(p + 14, 2), digits(p + 17, 2));
    if (!time.isValid() || (p[10] != ' ' && p[10] != 'T'))
        return QVariant();
    return time == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, time));
}

QVariant read(sqlite3_stmt* stmt, int c, JetType jet) {
    const int storage = sqlite3_column_type(stmt, c);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (jet) {
    case JetType::Text:
    case JetType::Memo:
        return columnText(stmt, c);
    case JetType::Logical:
        if (storage == SQLITE_TEXT) {
            const QString t = columnText(stmt, c);
            return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (t.toDouble() != 0);
        }
        return sqlite3_column_double(stmt, c) != 0;
    case JetType::DateTime:
        if (storage == SQLITE_TEXT) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            const QVariant date = parseIsoDate(bytes, sqlite3_column_bytes(stmt, c));
            return date.isValid() ? date : QVariant(columnText(stmt, c));
        }
        if (const auto moment = Globales::SerialToDate(sqlite3_column_double(stmt, c)))
            return *moment;
        return QVariant();
    case JetType::Long:
    case JetType::Short:
    case JetType::Byte:
    case JetType::AutoIncrement:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(stmt, c);
            return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
        }
        break;
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, c);
        break;
    case JetType::Binary:
    case JetType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, c);
        return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c));
    default:
        return columnText(stmt, c);
    }
}

} // namespace RowValues
