/*
 * Builds two lookup tables, functions and constants, keyed by lower-case name and kept for the
 * life of the process. A function entry joins a callable with its smallest and largest argument
 * count. Most bodies are plain functions wrapped by one of three registration helpers, which
 * decide how Null is treated before the body runs; IIf is entered directly because it picks which
 * argument to evaluate. The bodies read their arguments through a few shared helpers, which round,
 * check the range and raise an expression failure instead of returning a substitute value.
 */
#include "core/expression/ExpressionBuiltins.h"

#include "core/base/Clock.h"
#include "core/util/DateHelpers.h"
#include "core/util/DecimalNumber.h"
#include "core/expression/ExpressionCall.h"
#include "core/expression/ExpressionMessages.h"
#include "core/expression/ExpressionValue.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

using ExpressionValue::Kind;

namespace {

using Entry = ExpressionEnvironment::FunctionEntry;
using Table = QHash<QString, Entry>;

bool isNull(const QVariant& value) {
    return ExpressionValue::isNull(value);
}

// Gives the number or raises a type mismatch that quotes the value's text. Functions that give
// Null for Null test for it before they come here.
double numberArgument(const QVariant& value) {
    bool ok = false;
    const double number = ExpressionValue::toDouble(value, &ok);
    if (!ok)
        ExpressionCall::raise(ExpressionMessages::typeMismatch(ExpressionValue::toText(value)));
    return number;
}

// A whole-number argument (counts, positions), rounded as the language does.
qint64 wholeArgument(const QVariant& value, const char* function) {
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, so Left(text, 2.5) takes
    // two characters.
    const double rounded = ExpressionValue::roundHalfEven(numberArgument(value));
    // The limit is the same on both sides, so -2147483648 is refused as well. Each result
    // therefore fits an int, which dateSerial() relies on for its casts.
    if (std::fabs(rounded) > 2147483647.0)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QLatin1String(function)));
    return static_cast<qint64>(rounded);
}

// The sign is tested after rounding: -0.4 becomes 0 and passes, -1 raises.
qint64 nonNegative(const QVariant& value, const char* function) {
    const qint64 number = wholeArgument(value, function);
    if (number < 0)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QLatin1String(function)));
    return number;
}

// The count of String and Space: a larger one is a mistake, not a wish for
// gigabytes of text.
qint64 repeatCount(const QVariant& value, const char* function) {
    constexpr qint64 kLongestRepeatedText = 1000000;
    const qint64 count = nonNegative(value, function);
    // The limit itself is still allowed: 1000000 passes, 1000001 raises.
    if (count > kLongestRepeatedText)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QLatin1String(function)));
    return count;
}

QDateTime momentArgument(const QVariant& value) {
    bool ok = false;
    const QDateTime moment = ExpressionValue::toDateTime(value, &ok);
    if (!ok)
        ExpressionCall::raise(ExpressionMessages::typeMismatch(ExpressionValue::toText(value)));
    return moment;
}

// Registers a function whose arguments are all evaluated first.
void add(Table& table, const char* name, int minArguments, int maxArguments,
         QVariant (*body)(const QVariantList&)) {
    // The key is lower-cased here, so a lookup has to lower-case its name too. Inserting a name a
    // second time would replace the first entry silently, so names must differ across all the
    // groups.
    table.insert(QString::fromLatin1(name).toLower(),
                 Entry{[body](const ExpressionCall& call) { return body(call.values()); }, minArguments,
                       maxArguments});
}

// Registers a function of one argument that gives Null for Null.
void addNullPropagating(Table& table, const char* name, QVariant (*body)(const QVariant&)) {
    // The body is not called with Null, which is why the functions registered this way make no
    // check of their own.
    table.insert(QString::fromLatin1(name).toLower(), Entry{[body](const ExpressionCall& call) {
                                                                const QVariant value = call.value(0);
                                                                return isNull(value) ? QVariant()
                                                                                     : body(value);
                                                            },
                                                            1, 1});
}

// Registers a conversion, which rejects Null.
void addConversion(Table& table, const char* name, QVariant (*body)(const QVariant&)) {
    // The lambda keeps the name pointer, not a copy of the text, so the name must live as long as
    // the table, as a string literal does.
    table.insert(QString::fromLatin1(name).toLower(),
                 Entry{[body, name](const ExpressionCall& call) {
                           const QVariant value = call.value(0);
                           if (isNull(value))
                               ExpressionCall::raise(
                                   ExpressionMessages::invalidUseOfNull(QLatin1String(name)));
                           return body(value);
                       },
                       1, 1});
}

// Removes only the space character; tabs and line breaks stay, unlike with QString::trimmed(). For
// a text of nothing but spaces the first loop stops at begin == end, the second then does nothing,
// and the result is empty.
QString trimSpaces(const QString& text, bool left, bool right) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (left && begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (right && end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// Positions count from 1: Mid("Rechnung", 3, 4) starts at index 2 and gives "chnu". A start behind
// the end gives an empty text, not an error.
QVariant mid(const QVariantList& a) {
    if (isNull(a[0]))
        return {};
    const qint64 start = wholeArgument(a[1], "Mid");
    if (start < 1)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("Mid")));
    // QString::mid() takes -1 as "up to the end". nonNegative() keeps a length of -1 written in
    // the expression from being read that way.
    const qint64 length = a.size() > 2 ? nonNegative(a[2], "Mid") : -1;
    return ExpressionValue::toText(a[0]).mid(start - 1, length);
}

// Null is tested before the count, so Left(Null, -1) gives Null and no error. A count beyond the
// length gives the whole text.
QVariant left(const QVariantList& a) {
    if (isNull(a[0]))
        return {};
    return ExpressionValue::toText(a[0]).left(nonNegative(a[1], "Left"));
}

// Works like left() from the other end: Right("00123", 3) gives "123".
QVariant right(const QVariantList& a) {
    if (isNull(a[0]))
        return {};
    return ExpressionValue::toText(a[0]).right(nonNegative(a[1], "Right"));
}

// InStr([start,] text, sought [, compare]): 1-based position or 0.
QVariant inStr(const QVariantList& a) {
    // With three or more arguments the first one is the start, and text and sought move up by one.
    // A compare mode can therefore be given only together with a start.
    const bool withStart = a.size() >= 3;
    qint64 start = 1;
    if (withStart) {
        // A Null start is an error, while a Null text or sought text further down gives Null.
        if (isNull(a[0]))
            ExpressionCall::raise(ExpressionMessages::invalidUseOfNull(QStringLiteral("InStr")));
        start = wholeArgument(a[0], "InStr");
        if (start < 1)
            ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("InStr")));
    }
    const QVariant& haystack = a[withStart ? 1 : 0];
    const QVariant& needle = a[withStart ? 2 : 1];
    if (isNull(haystack) || isNull(needle))
        return {};
    // Only a mode of 1 ignores case; other numbers compare exactly.
    const Qt::CaseSensitivity sensitivity =
        a.size() > 3 && wholeArgument(a[3], "InStr") == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = ExpressionValue::toText(haystack);
    const QString sought = ExpressionValue::toText(needle);
    // Must come before the test for an empty sought text, or InStr(9, "abc", "") would give 9. It
    // also makes InStr("", "") give 0, because start 1 is already behind an empty text.
    if (start > text.size())
        return 0;
    if (sought.isEmpty())
        return static_cast<int>(start);
    // indexOf() counts from 0 and gives -1 for no hit, so adding 1 yields the position or 0.
    // InStr(3, "banana", "an") searches from index 2, hits index 3 and gives 4.
    return static_cast<int>(text.indexOf(sought, start - 1, sensitivity) + 1);
}

// Replace(text, find, with [, start [, count [, compare]]]): the result begins
// at start, as the language defines it.
QVariant replace(const QVariantList& a) {
    if (isNull(a[0]))
        return {};
    const qint64 start = a.size() > 3 ? wholeArgument(a[3], "Replace") : 1;
    // A count of -1 replaces every hit and 0 replaces none; anything lower raises.
    const qint64 count = a.size() > 4 ? wholeArgument(a[4], "Replace") : -1;
    if (start < 1 || count < -1)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("Replace")));
    const Qt::CaseSensitivity sensitivity =
        a.size() > 5 && wholeArgument(a[5], "Replace") == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // What stands before start is dropped from the result: Replace("abcabc", "b", "x", 3) works on
    // "cabc" and gives "caxc".
    const QString text = ExpressionValue::toText(a[0]).mid(start - 1);
    const QString find = ExpressionValue::toText(a[1]);
    const QString with = ExpressionValue::toText(a[2]);
    // An empty find would hit at the same place again and again without moving on, so the loop
    // below would not end when no count is given.
    if (find.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (qint64 done = 0; count < 0 || done < count; ++done) {
        const qsizetype hit = text.indexOf(find, from, sensitivity);
        if (hit < 0)
            break;
        out += QStringView(text).mid(from, hit - from) + with;
        // The search goes on behind the hit in the source text, so inserted text is not searched
        // again: Replace("aa", "a", "aa") gives "aaaa" and stops.
        from = hit + find.size();
    }
    return QString(out + QStringView(text).mid(from));
}

QVariant wholeInRange(const QVariant& value, double lowest, double highest) {
    const double rounded = ExpressionValue::roundHalfEven(numberArgument(value));
    if (rounded < lowest || rounded > highest)
        ExpressionCall::raise(ExpressionMessages::overflow());
    return static_cast<int>(rounded);
}

QVariant toBoolean(const QVariant& value) {
    bool ok = false;
    const bool truth = ExpressionValue::toBoolean(value, &ok);
    if (!ok)
        ExpressionCall::raise(ExpressionMessages::typeMismatch(ExpressionValue::toText(value)));
    return truth;
}

// Val: the number at the start of the text, blanks ignored, '.' as decimal
// point; 0 when there is none.
QVariant val(const QVariant& value) {
    static const QRegularExpression leading(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    QString text = ExpressionValue::toText(value);
    // Blanks go from the whole text, also between digits: "1 200,50" becomes "1200,50", and the
    // match ends at the comma, giving 1200.
    text.remove(QRegularExpression(QStringLiteral(R"([ \t\r\n])")));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? QLocale::c().toDouble(match.captured(0)) : 0.0;
}

// Round(number [, places]): half away from zero on the decimal value
// (2.345 to two places is 2.35).
QVariant round(const QVariantList& a) {
    // Rounds differently from the conversions: Round(2.5) gives 3, CInt(2.5) gives 2.
    if (isNull(a[0]))
        return {};
    const double number = numberArgument(a[0]);
    const qint64 places = a.size() > 1 ? nonNegative(a[1], "Round") : 0;
    DecimalNumber decimal = DecimalNumber::fromDouble(number);
    // More than 15 places are cut to 15, about as many decimal digits as a double holds reliably.
    decimal.roundTo(static_cast<int>(std::min<qint64>(places, 15)));
    const double rounded = decimal.toDouble();
    // A result without places becomes an integer if it fits; larger ones, and those rounded to
    // places, stay double.
    if (places == 0 && std::fabs(rounded) < 2147483648.0)
        return static_cast<int>(rounded);
    return rounded;
}

// Replaces Null only; an empty text or 0 is returned as it is. Both arguments are evaluated
// beforehand, so unlike with IIf an error in the replacement surfaces even when the value is not
// Null.
QVariant nz(const QVariantList& a) {
    if (!isNull(a[0]))
        return a[0];
    return a.size() > 1 ? a[1] : QVariant(QString());
}

QVariant dateSerial(const QVariantList& a) {
    // A Null in any of the three parts is an error here, not a Null result, and it is reported
    // before the parts are read as numbers.
    for (const QVariant& value : a) {
        if (isNull(value))
            ExpressionCall::raise(ExpressionMessages::invalidUseOfNull(QStringLiteral("DateSerial")));
    }
    const QDate date = Globales::DateSerial(static_cast<int>(wholeArgument(a[0], "DateSerial")),
                                            static_cast<int>(wholeArgument(a[1], "DateSerial")),
                                            static_cast<int>(wholeArgument(a[2], "DateSerial")));
    if (!date.isValid())
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("DateSerial")));
    return date;
}

// Weekday(date [, first day]): 1 for the first day of the week, Sunday
// unless given (1 Sunday ... 7 Saturday).
QVariant weekday(const QVariantList& a) {
    if (isNull(a[0]))
        return {};
    // Qt counts Monday as 1 to Sunday as 7. The remainder turns Sunday into 0, so adding 1 gives
    // Sunday 1, Monday 2 and Saturday 7.
    const int sundayBased = momentArgument(a[0]).date().dayOfWeek() % 7 + 1;
    const qint64 first = a.size() > 1 ? wholeArgument(a[1], "Weekday") : 1;
    if (first < 1 || first > 7)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("Weekday")));
    // The added 7 keeps the left side from going negative, as % in C++ keeps the sign. For a
    // Sunday with Monday as first day, (1 - 2 + 7) % 7 + 1 gives 7.
    return static_cast<int>((sundayBased - first + 7) % 7 + 1);
}

// The code becomes a single UTF-16 unit, so characters above 0xFFFF cannot be made this way.
QVariant chr(const QVariant& value) {
    const qint64 code = wholeArgument(value, "Chr");
    if (code < 0 || code > 0xFFFF)
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("Chr")));
    return QString(QChar(static_cast<char16_t>(code)));
}

// The reverse of chr(): the first UTF-16 unit of the text, the rest being ignored. An empty text
// has no such unit and raises.
QVariant asc(const QVariant& value) {
    const QString text = ExpressionValue::toText(value);
    if (text.isEmpty())
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("Asc")));
    return static_cast<int>(text.at(0).unicode());
}

QVariant repeated(const QVariantList& a) {
    if (isNull(a[1]))
        return {};
    const qint64 count = repeatCount(a[0], "String");
    // A text gives its first character, anything else is read as a character code: String(3, "65")
    // gives "666", String(3, 65) gives "AAA".
    const QString character =
        ExpressionValue::kindOf(a[1]) == Kind::Text ? a[1].toString().left(1) : chr(a[1]).toString();
    // Only an empty text argument gets here, since chr() returns one character or raises.
    if (character.isEmpty())
        ExpressionCall::raise(ExpressionMessages::invalidArgument(QStringLiteral("String")));
    return character.repeated(count);
}

void addTextFunctions(Table& t) {
    add(t, "Mid", 2, 3, mid);
    add(t, "Left", 2, 2, left);
    add(t, "Right", 2, 2, right);
    add(t, "InStr", 2, 4, inStr);
    add(t, "Replace", 3, 6, replace);
    addNullPropagating(t, "Len", [](const QVariant& v) -> QVariant {
        // Counts UTF-16 units of the value's text form, so numbers and dates have a length too.
        return static_cast<int>(ExpressionValue::toText(v).size());
    });
    addNullPropagating(t, "Trim", [](const QVariant& v) -> QVariant {
        return trimSpaces(ExpressionValue::toText(v), true, true);
    });
    addNullPropagating(t, "LTrim", [](const QVariant& v) -> QVariant {
        return trimSpaces(ExpressionValue::toText(v), true, false);
    });
    addNullPropagating(t, "RTrim", [](const QVariant& v) -> QVariant {
        return trimSpaces(ExpressionValue::toText(v), false, true);
    });
    addNullPropagating(t, "UCase",
                       [](const QVariant& v) -> QVariant { return ExpressionValue::toText(v).toUpper(); });
    addNullPropagating(t, "LCase",
                       [](const QVariant& v) -> QVariant { return ExpressionValue::toText(v).toLower(); });
    // Chr and Asc are registered as conversions, so they raise on Null where Len or Trim would
    // give Null.
    addConversion(t, "Chr", chr);
    addConversion(t, "Asc", asc);
    add(t, "Space", 1, 1, [](const QVariantList& a) -> QVariant {
        return QString(repeatCount(a[0], "Space"), QLatin1Char(' '));
    });
    add(t, "String", 2, 2, repeated);
    add(t, "Format", 1, 2, [](const QVariantList& a) -> QVariant {
        return Globales::Format(a[0], a.size() > 1 ? ExpressionValue::toText(a[1]) : QString());
    });
}

void addConversions(Table& t) {
    addConversion(t, "CStr", [](const QVariant& v) -> QVariant { return ExpressionValue::toText(v); });
    // Differs from CLng only in its limits: 40000 overflows here and passes there.
    addConversion(t, "CInt", [](const QVariant& v) { return wholeInRange(v, -32768, 32767); });
    addConversion(t, "CLng", [](const QVariant& v) { return wholeInRange(v, -2147483648.0, 2147483647.0); });
    addConversion(t, "CDbl", [](const QVariant& v) -> QVariant { return numberArgument(v); });
    addConversion(t, "CBool", toBoolean);
    addConversion(t, "CDate",
                  [](const QVariant& v) { return ExpressionValue::fromDateTime(momentArgument(v)); });
    // Null raises as with the other conversions, but a text without a leading number gives 0 and
    // no error.
    addConversion(t, "Val", val);
}

void addDateFunctions(Table& t) {
    // Each call reads the clock anew, so Date and Time in one expression may fall on different
    // sides of midnight; Now takes both from one reading.
    add(t, "Now", 0, 0, [](const QVariantList&) -> QVariant { return Clock::now(); });
    add(t, "Date", 0, 0, [](const QVariantList&) -> QVariant { return Clock::today(); });
    add(t, "Time", 0, 0, [](const QVariantList&) -> QVariant { return Clock::now().time(); });
    addNullPropagating(t, "Year",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).date().year(); });
    addNullPropagating(t, "Month",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).date().month(); });
    addNullPropagating(t, "Day",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).date().day(); });
    addNullPropagating(t, "Hour",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).time().hour(); });
    addNullPropagating(t, "Minute",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).time().minute(); });
    addNullPropagating(t, "Second",
                       [](const QVariant& v) -> QVariant { return momentArgument(v).time().second(); });
    add(t, "Weekday", 1, 2, weekday);
    add(t, "DateSerial", 3, 3, dateSerial);
}

void addNumberFunctions(Table& t) {
    addNullPropagating(t, "Abs", [](const QVariant& v) -> QVariant {
        // Integers keep their kind and do not pass through double. The widening to 64 bits leaves
        // room for the positive counterpart of -2147483648.
        if (ExpressionValue::kindOf(v) == Kind::Integer)
            return ExpressionValue::fromInteger(std::llabs(v.toLongLong()));
        return std::fabs(numberArgument(v));
    });
    // Int goes down and Fix goes towards zero: for -2.5 they give -3 and -2. Both results are
    // doubles, not integers.
    addNullPropagating(t, "Int", [](const QVariant& v) -> QVariant { return std::floor(numberArgument(v)); });
    addNullPropagating(t, "Fix", [](const QVariant& v) -> QVariant { return std::trunc(numberArgument(v)); });
    addNullPropagating(t, "Sgn", [](const QVariant& v) -> QVariant {
        const double n = numberArgument(v);
        // Each comparison counts as 0 or 1, so -4 gives 0 - 1 = -1 and zero gives 0.
        return (n > 0) - (n < 0);
    });
    add(t, "Round", 1, 2, round);
}

void addInspection(Table& t) {
    // Bypasses add(), which would evaluate all three arguments. Only the chosen branch runs, so
    // IIf(x = 0, 0, 1 / x) does not divide when x is 0. The key has to be written in lower case by
    // hand here.
    t.insert(QStringLiteral("iif"), Entry{[](const ExpressionCall& call) {
                                              bool ok = false;
                                              const QVariant condition = call.value(0);
                                              const bool truth = ExpressionValue::toBoolean(condition, &ok);
                                              if (!ok)
                                                  ExpressionCall::raise(ExpressionMessages::typeMismatch(
                                                      ExpressionValue::toText(condition)));
                                              return call.value(truth ? 1 : 2);
                                          },
                                          3, 3});
    // Registered with add() because the body has to see the Null; addNullPropagating() would
    // answer Null instead of True.
    add(t, "IsNull", 1, 1, [](const QVariantList& a) -> QVariant { return isNull(a[0]); });
    add(t, "IsNumeric", 1, 1,
        [](const QVariantList& a) -> QVariant { return ExpressionValue::isNumeric(a[0]); });
    add(t, "IsDate", 1, 1, [](const QVariantList& a) -> QVariant {
        switch (ExpressionValue::kindOf(a[0])) {
        case Kind::Date:
            return true;
        case Kind::Text:
            return Globales::ReadDateTimeText(a[0].toString()).has_value();
        // Numbers, Null and all other kinds are not dates.
        default:
            return false;
        }
    });
    add(t, "Nz", 1, 2, nz);
}

Table buildFunctions() {
    Table table;
    addTextFunctions(table);
    addConversions(table);
    addDateFunctions(table);
    addNumberFunctions(table);
    addInspection(table);
    return table;
}

} // namespace

namespace ExpressionBuiltins {

const QHash<QString, ExpressionEnvironment::FunctionEntry>& functions() {
    // Built on the first call, once even if threads arrive together, and unchanged afterwards, so
    // the returned reference stays valid until the program ends.
    static const Table table = buildFunctions();
    return table;
}

// Keys are in lower case, as in the function table. The entry for "null" holds an invalid
// QVariant, which QHash::value() also returns for an unknown name, so a lookup has to test whether
// the key is present.
const QHash<QString, QVariant>& constants() {
    static const QHash<QString, QVariant> table{
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("null"), QVariant()},
        {QStringLiteral("vbcrlf"), QStringLiteral("\r\n")},
        {QStringLiteral("vbnewline"), QStringLiteral("\r\n")},
        {QStringLiteral("vbcr"), QStringLiteral("\r")},
        {QStringLiteral("vblf"), QStringLiteral("\n")},
        {QStringLiteral("vbtab"), QStringLiteral("\t")},
        {QStringLiteral("vbnullstring"), QString()},
    };
    return table;
}

} // namespace ExpressionBuiltins
