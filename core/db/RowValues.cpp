/*
 * Converts field values between SQLite's storage and QVariant, by the column's Jet type. Reading
 * goes through capture, which takes the raw cell from the statement, and make, which turns it into
 * a value; read does both at once. Writing goes through storable, which picks the stored form, and
 * then bindStorable, which hands it to a statement parameter. Captured text and blob bytes still
 * belong to the statement, so they must be used or copied before it steps on.
 */
#include "core/db/RowValues.h"

#include "core/base/ProcessValues.h"
#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>
#include <utility>

namespace {

// Gives -1 at the first character that is no digit, a result no run of digits can produce.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// A number stored into a whole-number column: rounded half to even, as Jet
// does; a value beyond 64 bits stays a double for the column's check to refuse.
QVariant wholeNumberOf(double n) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(n);
    // The limit lies just under 2^63 (about 9.22e18), so the cast below cannot overflow. The
    // negated test also sends NaN this way, as a comparison with NaN is false.
    if (!(std::fabs(rounded) < 9.2e18))
        return n;
    return qlonglong(rounded);
}

} // namespace

namespace RowValues {

bool isNumberType(JetType jet) {
    return jet == JetType::Single || jet == JetType::Double || jet == JetType::Currency ||
           jet == JetType::Decimal;
}

bool isIntegerType(JetType jet) {
    return jet == JetType::Long || jet == JetType::Short || jet == JetType::Byte ||
           jet == JetType::AutoIncrement;
}

QVariant storable(const QVariant& value, JetType jet) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.typeId();
    // Comes before the type checks below, so a value other than Null ends as -1 or 0 in a Yes/No
    // column. Text counts as true for "true", "wahr" or a number other than 0; other text counts
    // as false.
    if (jet == JetType::Logical) {
        bool flag = value.toBool();
        if (id == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            flag = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                   t.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0 ||
                   Globales::ReadNumberText(t).value_or(0) != 0;
        }
        return qlonglong(flag ? -1 : 0);
    }
    if (id == QMetaType::QDate) {
        const QDate date = value.toDate();
        if (date.isValid())
            return date.toString(Qt::ISODate);
    }
    if (id == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        // Midnight is stored as the bare date, so a QDateTime of 2026-01-12 00:00:00 gives the
        // same text as the QDate 2026-01-12.
        if (moment.isValid())
            return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate)
                                                : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (id == QMetaType::QDate || id == QMetaType::QDateTime ||
        (jet == JetType::DateTime && id == QMetaType::QString)) {
        const auto moment = Globales::ReadDateTime(value);
        if (!moment)
            DbError::raise(DbError::Provider,
                           QString::fromUtf8(Globales::Lang("Ungültiges Datum: %1", "Data non valida: %1"))
                               .arg(value.toString()));
        return JetFunctions::isoText(*moment);
    }
    if (holdsWholeNumber(value))
        return value.toLongLong();
    switch (id) {
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? -1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        if (isIntegerType(jet))
            return wholeNumberOf(value.toDouble());
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    default:
        break;
    }
    const QString text = value.toString();
    if (isNumberType(jet)) {
        if (const auto n = Globales::ReadNumberText(text.trimmed()))
            return *n;
    } else if (isIntegerType(jet)) {
        // The one reading rule for numbers: "1.030" is 1030 under de_AT.
        if (const auto n = Globales::ReadNumberText(text.trimmed()))
            return wholeNumberOf(*n);
    }
    // Text that does not read as a number is kept as text even for a numeric column; it is not
    // refused here.
    return text;
}

// Expects the types storable produces. A plain int has no case here and would be bound as the text
// "5" instead of the number 5.
void bindStorable(sqlite3_stmt* stmt, int index, const QVariant& storage) {
    switch (storage.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, storage.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, storage.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = storage.toByteArray();
        // SQLite must take its own copy (SQLITE_TRANSIENT), because bytes is gone at the end of
        // this block, before the statement runs.
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray bytes = storage.toString().toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    }
}

QVariant parseIsoDate(const char* p, int n) {
    // The length is tested first, so p[4] and p[7] are not read from a shorter text. Lengths 11 to
    // 18 fit neither form and are refused.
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
    // Asked before sqlite3_column_text, since the type SQLite reports is undefined once a
    // conversion has taken place.
    const int storage = sqlite3_column_type(stmt, c);
    const auto text = [&] {
        stored.kind = Stored::Text;
        // The text is fetched before its size: the call may convert the cell to UTF-8, and
        // sqlite3_column_bytes then counts the converted bytes.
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
        // A flag stored as -1 or a date stored as a serial number is taken as a double, the form
        // make tests for these types.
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
        // A number that survives the cast to int is returned as int, a larger one as qlonglong:
        // 3000000000 does not fit in 32 bits.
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
    // Text in a date column that parseIsoDate rejects goes on as plain text. fromUtf8 copies, so
    // the value outlives the statement's row.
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
