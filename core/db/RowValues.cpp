#include "core/db/RowValues.h"

#include "core/util/ValueReading.h"

#include <QDateTime>
#include <sqlite3.h>
#include <utility>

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

Stored capture(sqlite3_stmt* stmt, int c, JetType jet) {
    Stored stored;
    if (jet == JetType::Text || jet == JetType::Memo) {
        // the text, or no pointer for Null
        stored.bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        if (stored.bytes) {
            stored.kind = Stored::Text;
            stored.size = sqlite3_column_bytes(stmt, c);
        }
        return stored;
    }
    const int storage = sqlite3_column_type(stmt, c);
    const auto text = [&] {
        stored.kind = Stored::Text;
        stored.bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        stored.size = sqlite3_column_bytes(stmt, c);
        return stored;
    };
    const auto real = [&] {
        stored.kind = Stored::Real;
        stored.real = sqlite3_column_double(stmt, c);
        return stored;
    };
    if (storage == SQLITE_NULL)
        return stored;
    switch (jet) {
    case JetType::Logical:
    case JetType::DateTime:
        return storage == SQLITE_TEXT ? text() : real();
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return real();
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        stored.kind = Stored::Integer;
        stored.integer = sqlite3_column_int64(stmt, c);
        return stored;
    case SQLITE_FLOAT:
        return real();
    case SQLITE_BLOB:
        stored.kind = Stored::Blob;
        stored.bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        stored.size = sqlite3_column_bytes(stmt, c);
        return stored;
    default:
        return text();
    }
}

QVariant make(const Stored& stored, JetType jet) {
    switch (stored.kind) {
    case Stored::Null:
        return QVariant();
    case Stored::Integer:
        return stored.integer == qint64(int(stored.integer)) ? QVariant(int(stored.integer))
                                                             : QVariant(qlonglong(stored.integer));
    case Stored::Blob:
        return QByteArray(stored.bytes, stored.size);
    case Stored::Real:
        if (jet == JetType::Logical)
            return stored.real != 0;
        if (jet == JetType::DateTime) {
            if (const auto moment = Globales::SerialToDate(stored.real))
                return *moment;
            return QVariant();
        }
        return stored.real;
    case Stored::Text:
        break;
    }
    if (jet == JetType::DateTime) {
        QVariant date = parseIsoDate(stored.bytes, stored.size);
        if (date.isValid())
            return date;
    }
    QString text = QString::fromUtf8(stored.bytes, stored.size);
    if (jet == JetType::Logical)
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (text.toDouble() != 0);
    return QVariant(std::move(text));
}

bool holdsWholeNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

QVariant read(sqlite3_stmt* stmt, int c, JetType jet) {
    return make(capture(stmt, c, jet), jet);
}

} // namespace RowValues
