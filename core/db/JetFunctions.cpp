#include "core/db/JetFunctions.h"

#include "core/db/JetTypes.h"
#include "core/base/Clock.h"
#include "core/util/DateHelpers.h"
#include "core/util/Format.h"
#include "core/base/ProcessValues.h"
#include "core/util/RegionalFormats.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace JetFunctions {

namespace {

using Args = sqlite3_value**;

QString text(sqlite3_value* v) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

std::optional<double> number(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        const QString t = text(v).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (auto n = Globales::ReadNumberText(t))
            return n;
        if (auto d = Globales::ReadDateTimeTextOfAnyYear(t))
            return Globales::DateToSerial(*d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> dateOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Globales::SerialToDate(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Globales::ReadDateTimeTextOfAnyYear(text(v).trimmed());
    default:
        return std::nullopt;
    }
}

bool looksLikeIsoDate(const QString& t) {
    return (t.size() == 10 || t.size() == 19) && t[4] == '-' && t[7] == '-' && t[0].isDigit() &&
           t[9].isDigit();
}

// The value as Jet functions see it: ISO date text becomes a date again.
QVariant variant(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const QString t = text(v);
        if (looksLikeIsoDate(t))
            if (auto d = Globales::ReadDateTimeTextOfAnyYear(t))
                return t.size() == 10 ? QVariant(d->date()) : QVariant(*d);
        return t;
    }
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QVariant();
    }
}

void resultText(sqlite3_context* ctx, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    sqlite3_result_text(ctx, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

// A calendar day as its ISO text (Null when there is no such day). Built
// without a local time: the machine's time zone would have the C library
// read its zone file for every row, and a zone whose clocks jump at midnight
// has no midnight on its switching day.
void resultDay(sqlite3_context* ctx, const QDate& day) {
    if (!day.isValid())
        return sqlite3_result_null(ctx);
    if (day.year() < 1 || day.year() > 9999)
        return resultText(ctx, day.toString(Qt::ISODate));
    // Written straight as "yyyy-MM-dd": a due-date condition asks for it on every row.
    char text[10];
    const auto digits = [&text](int at, int count, int value) {
        for (int i = at + count - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    digits(0, 4, day.year());
    text[4] = '-';
    digits(5, 2, day.month());
    text[7] = '-';
    digits(8, 2, day.day());
    sqlite3_result_text(ctx, text, 10, SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15)
        sqlite3_result_int64(ctx, qint64(value));
    else
        sqlite3_result_double(ctx, value);
}

void resultDate(sqlite3_context* ctx, const std::optional<QDateTime>& moment) {
    if (moment && moment->isValid())
        resultText(ctx, isoText(*moment));
    else
        sqlite3_result_null(ctx);
}

void mismatch(sqlite3_context* ctx, const char* function) {
    const QByteArray message = QByteArray("Datentypen unverträglich in ") + function;
    sqlite3_result_error(ctx, message.constData(), message.size());
}

// Jet's refusal of a value that cannot take the type it must have.
void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx,
                         Globales::Lang("Datentypen in Kriterienausdruck unverträglich.",
                                        "Tipo di dati non corrispondente nell'espressione criterio."),
                         -1);
}

bool truthy(sqlite3_value* v) {
    const auto n = number(v);
    return n && *n != 0;
}

// The whole number VBA rounds a scaled value to: the value taken to 15
// significant digits (as its decimal conversion does), then half to even.
double wholeByDecimalText(double scaled) {
    const double decimal = QString::number(scaled, 'g', 15).toDouble();
    const double floor = std::floor(decimal);
    const double diff = decimal - floor;
    return diff > 0.5 ? floor + 1 : diff < 0.5 ? floor : (std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
}

// The same whole number without the text, where the 15 digits cannot change
// it; empty where they might. Round runs on every line of a statistics
// statement, and the text conversion is most of its cost.
//
// For |scaled| in [10^k, 10^(k+1)) the 15-digit value is the point nearest to
// scaled on a decimal grid of unit u = 10^(k-14); so u/2 lies in
// (5e-16, 5e-15] times |scaled|, and below 1e13 whole and half numbers lie
// on that grid. Within 4.9e-16 * |scaled| of a whole or half number the
// 15-digit value is that number; more than 5.1e-15 * |scaled| away from
// every whole and half number it lies on the same side of each as scaled.
std::optional<double> wholeWithoutText(double scaled) {
    const double magnitude = std::fabs(scaled);
    // Between -1 and 0 the fraction below would not be exact.
    if (!(magnitude < 1e13) || (scaled < 0 && scaled > -1))
        return std::nullopt;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor; // exact for these values
    if (fraction == 0)
        return scaled == 0 ? 0.0 : floor; // the text of -0 is "0"
    const double toWhole = std::min(fraction, 1.0 - fraction);
    const double toHalf = std::fabs(fraction - 0.5);
    if (toWhole < 4.9e-16 * magnitude)
        return fraction < 0.5 ? floor : floor + 1;
    if (toHalf < 4.9e-16 * magnitude)
        return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    const double clear = 5.1e-15 * magnitude;
    if (toWhole > clear && toHalf > clear)
        return fraction < 0.5 ? floor : floor + 1;
    return std::nullopt;
}

// VBA's rounding of Round, CInt, CLng and \ : half to even, on the decimal value.
double roundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const std::optional<double> whole = wholeWithoutText(scaled);
    return (whole ? *whole : wholeByDecimalText(scaled)) / scale;
}

// The text of a value as Jet's string conversion gives it (regional decimal sign).
QString textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        QString t = QString::number(sqlite3_value_double(v), 'g', 15);
        return t.replace('.', RegionalFormats::current().decimalPoint);
    }
    default: {
        // A date turns into text in the regional form, as Jet converted it.
        const QString t = text(v);
        return looksLikeIsoDate(t) ? Globales::Format(variant(v)) : t;
    }
    }
}

// The bytes textOf gives a value, taken without the QString where that is
// plainly the same: a whole number, or ASCII text that is not a stored date.
// Nothing for any other value, which goes the general way. Left and & run on
// every line of a statistics grouped by leading digits.
bool plainTextBytes(sqlite3_value* v, QByteArray& out) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        out += QByteArray::number(sqlite3_value_int64(v));
        return true;
    }
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    for (int i = 0; i < size; ++i)
        if (t[i] == 0 || static_cast<unsigned char>(t[i]) >= 0x80) // NUL, or part of a non-ASCII character
            return false;
    const auto digit = [t](int i) { return t[i] >= '0' && t[i] <= '9'; };
    if ((size == 10 || size == 19) && t[4] == '-' && t[7] == '-' && digit(0) && digit(9))
        return false; // a date, which turns into its regional text
    out.append(t, size);
    return true;
}

#define FN(name) void name(sqlite3_context* ctx, int argc, Args argv)
#define UNUSED_ARGS                                                                                          \
    (void)argc;                                                                                              \
    (void)argv

FN(iif) {
    (void)argc;
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

FN(nz) {
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

FN(isnull_) {
    (void)argc;
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

FN(isnumeric) {
    (void)argc;
    const int type = sqlite3_value_type(argv[0]);
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
                         (type == SQLITE_TEXT && Globales::ReadNumberText(text(argv[0]).trimmed()));
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

FN(isdate) {
    (void)argc;
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && dateOf(argv[0]) ? -1 : 0);
}

FN(format) {
    resultText(ctx, Globales::Format(variant(argv[0]), argc > 1 ? text(argv[1]) : QString()));
}

template <int Kind> // 0 double, 1 long, 2 currency
FN(convertNumber) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = number(argv[0]);
    if (!n)
        return mismatch(ctx, Kind == 1 ? "CLng" : "CDbl");
    if (Kind == 1)
        sqlite3_result_int64(ctx, qint64(roundHalfEven(*n, 0)));
    else if (Kind == 2)
        sqlite3_result_double(ctx, roundHalfEven(*n, 4));
    else
        sqlite3_result_double(ctx, *n);
}

FN(cstr) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(argv[0]));
}

FN(cdate) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[0]);
    if (!d)
        return mismatch(ctx, "CDate");
    resultDate(ctx, d);
}

FN(cbool) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, truthy(argv[0]) ? -1 : 0);
}

FN(val) {
    (void)argc;
    QString t = text(argv[0]);
    t.remove(' ');
    int end = 0;
    bool digits = false, point = false, exponent = false;
    while (end < t.size()) {
        const QChar c = t[end];
        if (c.isDigit()) {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == '-' || c == '+') && (end == 0 || t[end - 1].toLower() == 'e')) {
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
        } else {
            break;
        }
        ++end;
    }
    resultNumber(ctx, t.left(end).toDouble());
}

// Functions of one text argument; Null in, Null out.
template <QString (*F)(const QString&)> FN(textFunction) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, F(textOf(argv[0])));
}

QString upper(const QString& s) {
    return s.toUpper();
}
QString lower(const QString& s) {
    return s.toLower();
}
QString trimBoth(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.mid(a, b - a);
}
QString trimLeft(const QString& s) {
    int a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return s.mid(a);
}
QString trimRight(const QString& s) {
    int b = s.size();
    while (b > 0 && s[b - 1] == ' ')
        --b;
    return s.left(b);
}
QString reversed(const QString& s) {
    QString r(s);
    std::reverse(r.begin(), r.end());
    return r;
}

FN(left) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int count = qMax(0, sqlite3_value_int(argv[1]));
    if (QByteArray plain; plainTextBytes(argv[0], plain)) {
        plain.truncate(count);
        return sqlite3_result_text(ctx, plain.constData(), int(plain.size()), SQLITE_TRANSIENT);
    }
    resultText(ctx, textOf(argv[0]).left(count));
}

FN(right) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

FN(mid) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const QString s = textOf(argv[0]);
    resultText(ctx, argc > 2 ? s.mid(start - 1, qMax(0, sqlite3_value_int(argv[2]))) : s.mid(start - 1));
}

FN(len) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(textOf(argv[0]).size()));
}

FN(instr) {
    int start = 1, first = 0;
    if (argc >= 3) {
        start = sqlite3_value_int(argv[0]);
        first = 1;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(ctx);
    const bool binary = argc == 4 && sqlite3_value_int(argv[3]) == 0;
    const qsizetype at = textOf(argv[first])
                             .indexOf(textOf(argv[first + 1]), qMax(0, start - 1),
                                      binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int(ctx, int(at + 1));
}

// The parts of a stored date read straight from its ISO text ("2026-12-13"
// or "2026-12-13 10:00:00"), as dateOf reads them; false for any other value,
// which goes the general way. Year and Month run on every line of a month
// statistics statement.
bool isoDateParts(sqlite3_value* v, int parts[6]) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const auto* t = sqlite3_value_text(v);
    const int size = sqlite3_value_bytes(v);
    if (size != 10 && size != 19)
        return false;
    const auto field = [t](int at, int count, int& value) {
        value = 0;
        for (int i = at; i < at + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            value = value * 10 + (t[i] - '0');
        }
        return true;
    };
    if (!field(0, 4, parts[0]) || t[4] != '-' || !field(5, 2, parts[1]) || t[7] != '-' ||
        !field(8, 2, parts[2]) || !QDate::isValid(parts[0], parts[1], parts[2]))
        return false;
    parts[3] = parts[4] = parts[5] = 0;
    if (size == 10)
        return true;
    return t[10] == ' ' && field(11, 2, parts[3]) && t[13] == ':' && field(14, 2, parts[4]) && t[16] == ':' &&
           field(17, 2, parts[5]) && QTime::isValid(parts[3], parts[4], parts[5]);
}

template <int Part> // 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second
FN(datePart) {
    (void)argc;
    if (int parts[6]; isoDateParts(argv[0], parts))
        return sqlite3_result_int(ctx, parts[Part]);
    const auto d = dateOf(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    const int values[] = {d->date().year(), d->date().month(),  d->date().day(),
                          d->time().hour(), d->time().minute(), d->time().second()};
    sqlite3_result_int(ctx, values[Part]);
}

FN(weekday) {
    const auto d = dateOf(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    const int firstDay = argc > 1 ? qMax(1, sqlite3_value_int(argv[1])) : 1; // 1 = Sunday
    const int sundayBased = d->date().dayOfWeek() % 7 + 1;                   // Sunday 1 .. Saturday 7
    sqlite3_result_int(ctx, (sundayBased - firstDay + 7) % 7 + 1);
}

FN(dateserial) {
    (void)argc;
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    resultDay(ctx,
              Globales::DateSerial(sqlite3_value_int(argv[0]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])));
}

FN(timeserial) {
    (void)argc;
    const int seconds =
        sqlite3_value_int(argv[0]) * 3600 + sqlite3_value_int(argv[1]) * 60 + sqlite3_value_int(argv[2]);
    resultDate(ctx, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(seconds));
}

QDateTime addInterval(const QDateTime& d, const QString& interval, qint64 n) {
    const QString i = interval.toLower();
    if (i == QLatin1String("yyyy"))
        return d.addYears(int(n));
    if (i == QLatin1String("q"))
        return d.addMonths(int(n * 3));
    if (i == QLatin1String("m"))
        return d.addMonths(int(n));
    if (i == QLatin1String("ww"))
        return d.addDays(n * 7);
    if (i == QLatin1String("h"))
        return d.addSecs(n * 3600);
    if (i == QLatin1String("n"))
        return d.addSecs(n * 60);
    if (i == QLatin1String("s"))
        return d.addSecs(n);
    if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w"))
        return d.addDays(n);
    return QDateTime();
}

FN(dateadd) {
    (void)argc;
    const auto d = dateOf(argv[2]);
    const auto n = number(argv[1]);
    if (!d || !n)
        return sqlite3_result_null(ctx);
    const QDateTime moment = addInterval(*d, text(argv[0]), qint64(roundHalfEven(*n, 0)));
    if (!moment.isValid())
        return mismatch(ctx, "DateAdd");
    resultDate(ctx, moment);
}

FN(datediff) {
    const auto a = dateOf(argv[1]);
    const auto b = dateOf(argv[2]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    const QString i = text(argv[0]).toLower();
    const QDate da = a->date(), db = b->date();
    qint64 result = 0;
    if (i == QLatin1String("yyyy"))
        result = db.year() - da.year();
    else if (i == QLatin1String("q"))
        result = (db.year() - da.year()) * 4 + (db.month() - 1) / 3 - (da.month() - 1) / 3;
    else if (i == QLatin1String("m"))
        result = (db.year() - da.year()) * 12 + db.month() - da.month();
    else if (i == QLatin1String("d") || i == QLatin1String("y"))
        result = da.daysTo(db);
    else if (i == QLatin1String("w"))
        result = da.daysTo(db) / 7;
    else if (i == QLatin1String("ww")) {
        const int firstDay = argc > 3 ? qMax(1, sqlite3_value_int(argv[3])) : 1;
        auto weekStart = [firstDay](QDate d) {
            const int sundayBased = d.dayOfWeek() % 7 + 1;
            return d.addDays(-((sundayBased - firstDay + 7) % 7));
        };
        result = weekStart(da).daysTo(weekStart(db)) / 7;
    } else if (i == QLatin1String("h"))
        result = (a->secsTo(*b) + a->time().minute() * 60 + a->time().second()) / 3600;
    else if (i == QLatin1String("n"))
        result = (a->secsTo(*b) + a->time().second()) / 60;
    else if (i == QLatin1String("s"))
        result = a->secsTo(*b);
    else
        return mismatch(ctx, "DateDiff");
    sqlite3_result_int64(ctx, result);
}

FN(datepart) {
    const auto d = dateOf(argv[1]);
    if (!d)
        return sqlite3_result_null(ctx);
    const QString i = text(argv[0]).toLower();
    const QDate date = d->date();
    if (i == QLatin1String("yyyy"))
        return sqlite3_result_int(ctx, date.year());
    if (i == QLatin1String("q"))
        return sqlite3_result_int(ctx, (date.month() - 1) / 3 + 1);
    if (i == QLatin1String("m"))
        return sqlite3_result_int(ctx, date.month());
    if (i == QLatin1String("y"))
        return sqlite3_result_int(ctx, date.dayOfYear());
    if (i == QLatin1String("d"))
        return sqlite3_result_int(ctx, date.day());
    if (i == QLatin1String("w"))
        return weekday(ctx, argc > 2 ? 2 : 1, argv + 1);
    if (i == QLatin1String("ww"))
        return sqlite3_result_int(ctx, date.weekNumber());
    if (i == QLatin1String("h"))
        return sqlite3_result_int(ctx, d->time().hour());
    if (i == QLatin1String("n"))
        return sqlite3_result_int(ctx, d->time().minute());
    if (i == QLatin1String("s"))
        return sqlite3_result_int(ctx, d->time().second());
    mismatch(ctx, "DatePart");
}

FN(datevalue) {
    (void)argc;
    const auto d = dateOf(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    resultDay(ctx, d->date());
}

FN(today) {
    UNUSED_ARGS;
    resultDay(ctx, Clock::today());
}

FN(now) {
    UNUSED_ARGS;
    resultDate(ctx, Clock::now());
}

FN(timeOfDay) {
    UNUSED_ARGS;
    resultDate(ctx, QDateTime(QDate(1899, 12, 30), Clock::now().time(), Qt::UTC));
}

template <int Kind> // 0 Int, 1 Fix, 2 Abs, 3 Sgn, 4 Sqr
FN(numberFunction) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = number(argv[0]);
    if (!n)
        return mismatch(ctx, "Int");
    switch (Kind) {
    case 0:
        return resultNumber(ctx, std::floor(*n));
    case 1:
        return resultNumber(ctx, std::trunc(*n));
    case 2:
        return sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                   ? sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])))
                   : sqlite3_result_double(ctx, std::fabs(*n));
    case 3:
        return sqlite3_result_int(ctx, *n > 0 ? 1 : *n < 0 ? -1 : 0);
    default:
        return sqlite3_result_double(ctx, std::sqrt(*n));
    }
}

FN(round) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = number(argv[0]);
    if (!n)
        return mismatch(ctx, "Round");
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double r = roundHalfEven(*n, decimals);
    if (decimals == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

FN(power) {
    (void)argc;
    const auto a = number(argv[0]);
    const auto b = number(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, std::pow(*a, *b));
}

FN(idiv) {
    (void)argc;
    const auto a = number(argv[0]);
    const auto b = number(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    const qint64 divisor = qint64(roundHalfEven(*b, 0));
    if (divisor == 0)
        return sqlite3_result_error(ctx, "Division durch Null", -1);
    sqlite3_result_int64(ctx, qint64(roundHalfEven(*a, 0)) / divisor);
}

FN(asc) {
    (void)argc;
    const QString s = textOf(argv[0]);
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, s[0].unicode());
}

FN(chr) {
    (void)argc;
    resultText(ctx, QString(QChar(char16_t(sqlite3_value_int(argv[0])))));
}

std::optional<int> repeatCount(sqlite3_context* ctx, sqlite3_value* v);

FN(space) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const auto count = repeatCount(ctx, argv[0]))
        resultText(ctx, QString(*count, ' '));
}

// Longest text String and Space build; a larger count is a mistake, not a
// wish for gigabytes of blanks.
constexpr double kLongestRepeatedText = 1000000;

// The count of String and Space, or nullopt (with Jet's error) when it is
// negative or absurdly large.
std::optional<int> repeatCount(sqlite3_context* ctx, sqlite3_value* v) {
    const auto n = number(v);
    if (!n || *n < 0 || *n > kLongestRepeatedText) {
        sqlite3_result_error(ctx,
                             Globales::Lang("Ungültiger Prozeduraufruf oder ungültiges Argument",
                                            "Chiamata di routine o argomento non validi"),
                             -1);
        return std::nullopt;
    }
    return int(*n);
}

FN(string) {
    (void)argc;
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto count = repeatCount(ctx, argv[0]);
    if (!count)
        return;
    const QString c = sqlite3_value_type(argv[1]) == SQLITE_TEXT
                          ? text(argv[1]).left(1)
                          : QString(QChar(char16_t(sqlite3_value_int(argv[1]))));
    resultText(ctx, c.repeated(*count));
}

FN(strcomp) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const bool binary = argc > 2 && sqlite3_value_int(argv[2]) == 0;
    const int c = binary ? QString::compare(textOf(argv[0]), textOf(argv[1]))
                         : compareText(textOf(argv[0]), textOf(argv[1]));
    sqlite3_result_int(ctx, c < 0 ? -1 : c > 0 ? 1 : 0);
}

FN(str) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = number(argv[0]);
    if (!n)
        return mismatch(ctx, "Str");
    resultText(ctx, Globales::StrOfNumber(*n));
}

FN(hex) {
    (void)argc;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, QString::number(qint64(roundHalfEven(number(argv[0]).value_or(0), 0)), 16).toUpper());
}

FN(switch_) {
    for (int i = 0; i + 1 < argc; i += 2)
        if (truthy(argv[i]))
            return sqlite3_result_value(ctx, argv[i + 1]);
    sqlite3_result_null(ctx);
}

FN(choose) {
    const auto n = number(argv[0]);
    const int index = n ? int(std::trunc(*n)) : 0;
    if (index < 1 || index >= argc)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[index]);
}

// a & b & c ...: Null only when every part is Null.
FN(cat) {
    QByteArray plain;
    bool allPlain = true, allNull = true;
    for (int i = 0; i < argc && allPlain; ++i)
        if (!isNull(argv[i])) {
            allNull = false;
            allPlain = plainTextBytes(argv[i], plain);
        }
    if (allNull)
        return sqlite3_result_null(ctx);
    if (allPlain)
        return sqlite3_result_text(ctx, plain.constData(), int(plain.size()), SQLITE_TRANSIENT);
    QString joined;
    for (int i = 0; i < argc; ++i)
        if (!isNull(argv[i]))
            joined += textOf(argv[i]);
    resultText(ctx, joined);
}

FN(dateplus) {
    (void)argc;
    const auto d = dateOf(argv[0]);
    const auto n = number(argv[1]);
    if (!d || !n)
        return sqlite3_result_null(ctx);
    resultDate(ctx, Globales::SerialToDate(Globales::DateToSerial(*d) + *n));
}

FN(dateminus) {
    (void)argc;
    const auto d = dateOf(argv[0]);
    if (!d || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        if (const auto other = dateOf(argv[1]))
            return resultNumber(ctx, Globales::DateToSerial(*d) - Globales::DateToSerial(*other));
    }
    const auto n = number(argv[1]);
    if (!n)
        return sqlite3_result_null(ctx);
    resultDate(ctx, Globales::SerialToDate(Globales::DateToSerial(*d) - *n));
}

// A value where Jet wants a number (arithmetic, a comparison with a number):
// numbers pass, text is read with the regional settings (ISO date text as
// its day serial), text that is no number is a type mismatch. Null stays Null.
FN(num) {
    (void)argc;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_NULL:
        return sqlite3_result_value(ctx, argv[0]);
    case SQLITE_TEXT:
        if (const auto n = number(argv[0]))
            return resultNumber(ctx, *n);
        break;
    default:
        break;
    }
    typeMismatch(ctx);
}

// Jet's +: two texts are joined, a date plus a number is a date, anything
// else adds as numbers (text read with the regional settings).
FN(plus) {
    (void)argc;
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const bool leftText = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    const bool rightText = sqlite3_value_type(argv[1]) == SQLITE_TEXT;
    if (leftText && rightText) {
        if (looksLikeIsoDate(text(argv[0])) && !looksLikeIsoDate(text(argv[1])) && number(argv[1]))
            return dateplus(ctx, 2, argv);
        if (looksLikeIsoDate(text(argv[1])) && !looksLikeIsoDate(text(argv[0])) && number(argv[0])) {
            sqlite3_value* swapped[] = {argv[1], argv[0]};
            return dateplus(ctx, 2, swapped);
        }
        return resultText(ctx, text(argv[0]) + text(argv[1]));
    }
    if (leftText && looksLikeIsoDate(text(argv[0])))
        return dateplus(ctx, 2, argv);
    if (rightText && looksLikeIsoDate(text(argv[1]))) {
        sqlite3_value* swapped[] = {argv[1], argv[0]};
        return dateplus(ctx, 2, swapped);
    }
    const auto a = number(argv[0]);
    const auto b = number(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, *a + *b);
}

// Jet's - where the left side may be text: a date minus a number is a date,
// a date minus a date the days between; text is read as a number.
FN(minus) {
    (void)argc;
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && looksLikeIsoDate(text(argv[0])))
        return dateminus(ctx, 2, argv);
    const auto a = number(argv[0]);
    const auto b = number(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) - sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, *a - *b);
}

// Jet's Mod rounds both operands to whole numbers first (7.6 Mod 3 = 2).
FN(mod) {
    (void)argc;
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto a = number(argv[0]);
    const auto b = number(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    const qint64 divisor = qint64(roundHalfEven(*b, 0));
    if (divisor == 0)
        return sqlite3_result_error(ctx, Globales::Lang("Division durch Null", "Divisione per zero"), -1);
    sqlite3_result_int64(ctx, qint64(roundHalfEven(*a, 0)) % divisor);
}

// A value assigned to a numeric column, converted as Jet converts it by the
// column's type: text read with the regional settings, whole-number types
// rounded half to even; text that is no number is refused.
FN(assign) {
    (void)argc;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return sqlite3_result_value(ctx, argv[0]);
    const auto n = number(argv[0]);
    if (!n)
        return typeMismatch(ctx);
    const bool whole = sqlite3_value_int(argv[1]) != 0;
    if (whole)
        return sqlite3_result_int64(ctx, qint64(roundHalfEven(*n, 0)));
    if (type == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_double(ctx, *n);
}

// The rule of a column (its CHECK constraint): text no longer than its size,
// whole numbers within their range, no text in a numeric column. Refuses
// with Jet's error; true otherwise. Arguments: value, kind, size.
FN(fieldRule) {
    (void)argc;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_int(ctx, 1);
    const QByteArray kind = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (kind == "T") {
        const int size = sqlite3_value_int(argv[2]);
        if (type == SQLITE_TEXT && text(argv[0]).size() > size)
            return sqlite3_result_error(
                ctx,
                Globales::Lang("Feld zu klein: Das Feld ist zu klein für die Datenmenge, die Sie hinzufügen "
                               "möchten.",
                               "Campo troppo piccolo: il campo è troppo piccolo per la quantità di dati che "
                               "si desidera aggiungere."),
                -1);
        return sqlite3_result_int(ctx, 1);
    }
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        return typeMismatch(ctx);
    if (kind != "N") {
        const double value = sqlite3_value_double(argv[0]);
        // A fraction in a whole-number column comes from a path that did not
        // convert the value (Jet rounds when it assigns); refused, not kept.
        if (type == SQLITE_FLOAT && value != std::floor(value))
            return typeMismatch(ctx);
        const double low = kind == "B" ? 0 : kind == "S" ? -32768 : -2147483648.0;
        const double high = kind == "B" ? 255 : kind == "S" ? 32767 : 2147483647.0;
        if (value < low || value > high)
            return sqlite3_result_error(
                ctx, Globales::Lang("Numerischer Feldüberlauf.", "Overflow del campo numerico."), -1);
    }
    sqlite3_result_int(ctx, 1);
}

FN(likeFunction) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    (void)argc;
    sqlite3_result_int(ctx, like(textOf(argv[1]), text(argv[0])) ? 1 : 0);
}

// Aggregates.
struct FirstLast {
    sqlite3_value* value;
    bool seen;
};

// With two arguments only the rows whose first argument holds count (the
// cells of a crosstab).
template <bool Last> void firstLastStep(sqlite3_context* ctx, int argc, Args argv) {
    if (argc == 2 && !truthy(argv[0]))
        return;
    auto* state = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!state)
        return;
    if (state->seen && !Last)
        return;
    sqlite3_value_free(state->value);
    state->value = sqlite3_value_dup(argv[argc - 1]);
    state->seen = true;
}

void firstLastFinal(sqlite3_context* ctx) {
    auto* state = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->seen)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, state->value);
    sqlite3_value_free(state->value);
}

struct Sum {
    double real;
    qint64 integer;
    qint64 count;
    bool isReal;
};

void sumStep(sqlite3_context* ctx, int, Args argv) {
    auto* state = static_cast<Sum*>(sqlite3_aggregate_context(ctx, sizeof(Sum)));
    if (!state || isNull(argv[0]))
        return;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && !state->isReal) {
        state->integer += sqlite3_value_int64(argv[0]);
    } else {
        const auto n = number(argv[0]);
        if (!n)
            return sqlite3_result_error(ctx, "Datentypen unverträglich in Sum", -1);
        if (!state->isReal) {
            state->real = double(state->integer);
            state->isReal = true;
        }
        state->real += *n;
    }
    ++state->count;
}

template <bool Average> void sumFinal(sqlite3_context* ctx) {
    auto* state = static_cast<Sum*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || state->count == 0)
        return sqlite3_result_null(ctx);
    const double total = state->isReal ? state->real : double(state->integer);
    if (Average)
        sqlite3_result_double(ctx, total / double(state->count));
    else if (state->isReal)
        sqlite3_result_double(ctx, total);
    else
        sqlite3_result_int64(ctx, state->integer);
}

// The order of two UTF-8 texts: ASCII compared byte by byte, case folded;
// any other character sends both texts through compareText.
int compareUtf8(const unsigned char* a, int n1, const unsigned char* b, int n2) {
    const void* s1 = a;
    const void* s2 = b;
    const int n = qMin(n1, n2);
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        if ((ca | cb) & 0x80)
            return compareText(QString::fromUtf8(reinterpret_cast<const char*>(s1), n1),
                               QString::fromUtf8(reinterpret_cast<const char*>(s2), n2));
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    for (int i = n; i < n1; ++i)
        if (a[i] & 0x80)
            return compareText(QString::fromUtf8(reinterpret_cast<const char*>(s1), n1),
                               QString::fromUtf8(reinterpret_cast<const char*>(s2), n2));
    for (int i = n; i < n2; ++i)
        if (b[i] & 0x80)
            return compareText(QString::fromUtf8(reinterpret_cast<const char*>(s1), n1),
                               QString::fromUtf8(reinterpret_cast<const char*>(s2), n2));
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

int collate(void*, int n1, const void* s1, int n2, const void* s2) {
    const auto* a = static_cast<const unsigned char*>(s1);
    const auto* b = static_cast<const unsigned char*>(s2);
    // The order maps each character on its own, so leading characters whose
    // bytes are the same decide nothing: they are passed over, back to the
    // start of a character. A grouping or sort of many equal or alike texts
    // ("Hauptstraße 12", "Hauptstraße 13") then rarely reaches compareText.
    const int n = qMin(n1, n2);
    int same = 0;
    while (same < n && a[same] == b[same])
        ++same;
    if (same == n1 && same == n2)
        return 0;
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (same > 0 && ((same < n1 && continuation(a[same])) || (same < n2 && continuation(b[same]))))
        --same;
    return compareUtf8(a + same, n1 - same, b + same, n2 - same);
}

// The primary key of a text: lower case, letters without their accents, ß as ss.
QString primaryKey(const QString& s) {
    QString key;
    key.reserve(s.size() + 2);
    for (QChar c : s) {
        c = c.toLower();
        if (c.unicode() < 0x80) {
            key += c;
        } else if (c == QChar(0xDF)) {
            key += QLatin1String("ss");
        } else if (c.decompositionTag() == QChar::Canonical) {
            key += c.decomposition().at(0);
        } else {
            key += c;
        }
    }
    return key;
}

} // namespace

int compareText(const QString& a, const QString& b) {
    const int primary = QString::compare(primaryKey(a), primaryKey(b));
    if (primary != 0)
        return primary;
    return QString::compare(a.toLower(), b.toLower());
}

QString collationKey(const QString& text) {
    // The primary key, then the lower-case text for ties: a NUL between them
    // sorts a shorter primary key before a longer one it begins. Of a text
    // in ASCII the primary key is the lower-case text itself.
    const QString lower = text.toLower();
    const bool ascii = std::all_of(lower.cbegin(), lower.cend(), [](QChar c) { return c.unicode() < 0x80; });
    QString key;
    key.reserve(2 * lower.size() + 4);
    key += ascii ? lower : primaryKey(text);
    key += QChar(0);
    key += lower;
    return key;
}

bool like(const QString& textIn, const QString& patternIn) {
    const QString s = textIn.toLower();
    const QString p = patternIn.toLower();
    int si = 0, pi = 0, starP = -1, starS = 0;
    auto matchOne = [&](int& pj, QChar c) -> bool { // advances pj past one pattern element
        if (p[pj] == '_') {
            ++pj;
            return true;
        }
        if (p[pj] == '[') {
            const int close = p.indexOf(']', pj + 1);
            if (close > pj + 1) {
                int k = pj + 1;
                const bool negate = p[k] == '!';
                if (negate)
                    ++k;
                bool found = false;
                for (; k < close; ++k) {
                    if (k + 2 < close && p[k + 1] == '-') {
                        found = found || (c >= p[k] && c <= p[k + 2]);
                        k += 2;
                    } else {
                        found = found || c == p[k];
                    }
                }
                pj = close + 1;
                return found != negate;
            }
        }
        return p[pj++] == c;
    };
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '%') {
            starP = ++pi;
            starS = si;
            continue;
        }
        int next = pi;
        if (pi < p.size() && matchOne(next, s[si])) {
            pi = next;
            ++si;
            continue;
        }
        if (starP < 0)
            return false;
        pi = starP;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == '%')
        ++pi;
    return pi == p.size();
}

QString isoText(const QDateTime& moment) {
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(Qt::ISODate);
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void registerAll(sqlite3* db) {
    struct Scalar {
        const char* name;
        int args;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    const Scalar scalars[] = {
        {"jet_iif", 3, iif, true},
        {"jet_nz", 1, nz, true},
        {"jet_nz", 2, nz, true},
        {"jet_isnull", 1, isnull_, true},
        {"jet_isnumeric", 1, isnumeric, true},
        {"jet_isdate", 1, isdate, true},
        {"jet_format", 1, format, true},
        {"jet_format", 2, format, true},
        {"jet_cdbl", 1, convertNumber<0>, true},
        {"jet_csng", 1, convertNumber<0>, true},
        {"jet_ccur", 1, convertNumber<2>, true},
        {"jet_clng", 1, convertNumber<1>, true},
        {"jet_cint", 1, convertNumber<1>, true},
        {"jet_cstr", 1, cstr, true},
        {"jet_cdate", 1, cdate, true},
        {"jet_cbool", 1, cbool, true},
        {"jet_val", 1, val, true},
        {"jet_left", 2, left, true},
        {"jet_right", 2, right, true},
        {"jet_mid", 2, mid, true},
        {"jet_mid", 3, mid, true},
        {"jet_len", 1, len, true},
        {"jet_instr", 2, instr, true},
        {"jet_instr", 3, instr, true},
        {"jet_instr", 4, instr, true},
        {"jet_ucase", 1, textFunction<upper>, true},
        {"jet_lcase", 1, textFunction<lower>, true},
        {"jet_trim", 1, textFunction<trimBoth>, true},
        {"jet_ltrim", 1, textFunction<trimLeft>, true},
        {"jet_rtrim", 1, textFunction<trimRight>, true},
        {"jet_strreverse", 1, textFunction<reversed>, true},
        {"jet_year", 1, datePart<0>, true},
        {"jet_month", 1, datePart<1>, true},
        {"jet_day", 1, datePart<2>, true},
        {"jet_hour", 1, datePart<3>, true},
        {"jet_minute", 1, datePart<4>, true},
        {"jet_second", 1, datePart<5>, true},
        {"jet_weekday", 1, weekday, true},
        {"jet_weekday", 2, weekday, true},
        {"jet_dateserial", 3, dateserial, true},
        {"jet_timeserial", 3, timeserial, true},
        {"jet_dateadd", 3, dateadd, true},
        {"jet_datediff", 3, datediff, true},
        {"jet_datediff", 4, datediff, true},
        {"jet_datediff", 5, datediff, true},
        {"jet_datepart", 2, datepart, true},
        {"jet_datepart", 3, datepart, true},
        {"jet_datevalue", 1, datevalue, true},
        {"jet_date", 0, today, false},
        {"jet_now", 0, now, false},
        {"jet_time", 0, timeOfDay, false},
        {"jet_int", 1, numberFunction<0>, true},
        {"jet_fix", 1, numberFunction<1>, true},
        {"jet_abs", 1, numberFunction<2>, true},
        {"jet_sgn", 1, numberFunction<3>, true},
        {"jet_sqr", 1, numberFunction<4>, true},
        {"jet_round", 1, round, true},
        {"jet_round", 2, round, true},
        {"jet_pow", 2, power, true},
        {"jet_idiv", 2, idiv, true},
        {"jet_asc", 1, asc, true},
        {"jet_chr", 1, chr, true},
        {"jet_space", 1, space, true},
        {"jet_string", 2, string, true},
        {"jet_strcomp", 2, strcomp, true},
        {"jet_strcomp", 3, strcomp, true},
        {"jet_str", 1, str, true},
        {"jet_hex", 1, hex, true},
        {"jet_switch", -1, switch_, true},
        {"jet_choose", -1, choose, true},
        {"jet_cat", -1, cat, true},
        {"jet_dateplus", 2, dateplus, true},
        {"jet_dateminus", 2, dateminus, true},
        {"jet_num", 1, num, true},
        {"jet_plus", 2, plus, true},
        {"jet_minus", 2, minus, true},
        {"jet_mod", 2, mod, true},
        {"jet_assign", 2, assign, true},
        {"like", 2, likeFunction, true},
        {"like", 3, likeFunction, true},
    };
    for (const Scalar& f : scalars)
        sqlite3_create_function_v2(db, f.name, f.args,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.function, nullptr, nullptr, nullptr);
    // Column rules run inside CHECK constraints, which SQLite allows only for
    // deterministic functions that are safe in the schema.
    sqlite3_create_function_v2(db, "jet_field_rule", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, fieldRule, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, firstLastStep<false>,
                               firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, firstLastStep<true>,
                               firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_first_if", 2, SQLITE_UTF8, nullptr, nullptr, firstLastStep<false>,
                               firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last_if", 2, SQLITE_UTF8, nullptr, nullptr, firstLastStep<true>,
                               firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_sum", 1, SQLITE_UTF8, nullptr, nullptr, sumStep, sumFinal<false>,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_avg", 1, SQLITE_UTF8, nullptr, nullptr, sumStep, sumFinal<true>,
                               nullptr);
    sqlite3_create_collation_v2(db, JetTypes::kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace JetFunctions
