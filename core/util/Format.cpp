/*
 * Turns values into text by format patterns such as "#,##0.00" or "dd/mm/yyyy", and offers some
 * helpers for fixed widths and decimals. A pattern text is parsed once per thread into a
 * ParsedPattern, which is then shared read-only by the rendering functions. Regional separators
 * and names are fetched while rendering, so they are not part of what is cached. Numbers take one
 * of two routes, a short one that writes straight from a digit buffer when all sections are plain,
 * and a token-by-token engine for the rest. The two routes have to give the same text, so a change
 * to rounding, sign or padding in one belongs in the other too.
 */
#include "core/util/Format.h"
#include "core/util/FormatThroughPatternEngine.h"

#include "core/base/RegionalLocale.h"
#include "core/util/DecimalNumber.h"
#include "core/util/RegionalFormats.h"
#include "core/util/ScientificDigits.h"
#include "core/util/ValueReading.h"

#include <QHash>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// ---------------------------------------------------------------- patterns

struct NumberToken {
    enum Kind { Literal, IntegerDigit, Point, FractionDigit };
    Kind kind = Literal;
    bool zero = false; // "0" (always shown) rather than "#"
    QString text;      // literal text
};

// One semicolon-separated part of a number pattern. The counts are gathered during parsing, so
// rendering knows them before it meets the first token. "#,##0.0#" gives grouping, 4 integer
// placeholders, minIntegerDigits 1, minDecimals 1 and maxDecimals 2.
struct NumberSection {
    QList<NumberToken> tokens;
    bool grouping = false;
    bool percent = false;
    // Counted from the first "0" onward, so a "#" to its right counts as well: "0##" asks for 3
    // digits.
    int minIntegerDigits = 0;
    int integerPlaceholders = 0;
    // The position of the last "0" after the point, so "0.#0" asks for 2 decimals, not 1.
    int minDecimals = 0;
    int maxDecimals = 0;
};

struct DateToken {
    enum Kind {
        Literal,
        Day,
        DayShortName,
        DayName,
        ShortDate,
        LongDate,
        Weekday,
        WeekOfYear,
        // Exists only while parsing: resolveMonthOrMinute turns it into Month or Minute once the
        // neighbouring tokens are known.
        MonthOrMinute,
        Month,
        MonthShortName,
        MonthName,
        Quarter,
        DayOfYear,
        Year2,
        Year4,
        Hour,
        Minute,
        Second,
        AmPm,
        DateSeparator,
        TimeSeparator,
    };
    Kind kind = Literal;
    // 2 pads the number with a leading zero, 1 does not; kinds that are not padded numbers ignore
    // it.
    int width = 1;
    QString text; // literal text, or the AM/PM spelling ("AM/PM", "am/pm", "A/P", "a/p")
};

enum class PatternKind {
    GeneralNumber,
    Number,
    Date,
    Scientific,
    YesNo,
    TrueFalse,
    OnOff,
    GeneralDate,
    LongDate,
    ShortDate,
};

// A number section of the usual kind ("#,##0.00", "-0.00", "0"): literal
// text before and after, the integer placeholders side by side, a point and
// its decimals. Such a section shows the whole integer part (grouped, when
// the section groups) where its placeholders stand, so its text can be
// written straight from the digits without walking the tokens.
struct PlainSection {
    QString prefix;
    QString suffix;
    bool integerPart = false; // the integer digits are shown (placeholders or a point)
    bool grouping = false;
    int minIntegerDigits = 0;
    bool point = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Which fields are filled depends on kind: Number uses sections and plainSections, Date uses
// dateTokens and twelveHour, and the other kinds carry nothing but the kind itself. sections and
// plainSections run in parallel, with the same index meaning the same section.
struct ParsedPattern {
    PatternKind kind = PatternKind::Number;
    QList<NumberSection> sections;
    QList<DateToken> dateTokens;
    // One AM/PM marker anywhere in the pattern switches all of its hours to twelve-hour form,
    // including those that stand before the marker.
    bool twelveHour = false;
    // Every section plain: numbers take the short way (formatPlainNumber).
    QList<PlainSection> plainSections;
    bool plain = false;
};

bool isDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'w':
    case 'q':
        return true;
    default:
        return false;
    }
}

// A pattern with digit placeholders is a number pattern; one with date
// letters (outside literal text) and no placeholders is a date pattern.
bool looksLikeDatePattern(const QString& pattern) {
    bool dateLetters = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\')) {
            // The escaped character is skipped, so the "d" in "\d" does not make a date pattern.
            ++i;
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote swallows the rest of the text, which ends the scan.
            i = end < 0 ? pattern.size() : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // A single placeholder settles the matter, even when date letters came before it: "d0"
            // is a number pattern.
            return false;
        } else if (isDateLetter(c)) {
            dateLetters = true;
        }
    }
    // Text with neither placeholders nor date letters also counts as a number pattern, one that
    // consists of literal text.
    return dateLetters;
}

// Appends the literal at pattern[i] (a "\x" escape or a "..." text) and
// returns true, or returns false when pattern[i] is not a literal marker.
bool takeQuotedLiteral(const QString& pattern, qsizetype& i, QString& literal) {
    // On success i is left on the last character consumed, because the callers' loops add one
    // more. On false neither i nor literal has changed.
    const QChar c = pattern[i];
    if (c == QLatin1Char('\\')) {
        // A backslash at the very end is consumed and adds nothing.
        if (i + 1 < pattern.size())
            literal += pattern[++i];
        return true;
    }
    if (c == QLatin1Char('"')) {
        qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
        if (end < 0)
            end = pattern.size();
        // Without a closing quote, end is the pattern's size and the literal takes everything that
        // is left.
        literal += pattern.mid(i + 1, end - i - 1);
        i = end;
        return true;
    }
    return false;
}

// Splits at semicolons outside quotes and escapes. The quotes and backslashes are copied along,
// since parseNumberSection has to recognise the literals again. The result has at least one entry,
// so sections[0] exists for any number pattern, and "0;" gives two entries, the second one empty.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
        } else if (c == QLatin1Char('"')) {
            qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            // Here end must be the last character rather than the size, as the copy below includes
            // the position end itself.
            if (end < 0)
                end = pattern.size() - 1;
            current += pattern.mid(i, end - i + 1);
            i = end;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

NumberSection parseNumberSection(const QString& text) {
    NumberSection section;
    bool afterPoint = false;
    bool seenZero = false;
    // Neighbouring literal characters are merged into one token. plainSectionOf depends on this:
    // two literal tokens in a row would make it refuse the section, so " kg" has to arrive as one
    // token and not as three.
    auto addLiteral = [&section](const QString& literal) {
        if (!section.tokens.isEmpty() && section.tokens.back().kind == NumberToken::Literal)
            section.tokens.back().text += literal;
        else
            section.tokens.append({NumberToken::Literal, false, literal});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QString literal;
        if (takeQuotedLiteral(text, i, literal)) {
            addLiteral(literal);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            if (afterPoint) {
                section.tokens.append({NumberToken::FractionDigit, zero, {}});
                ++section.maxDecimals;
                // Takes the current position rather than adding one, so "#" places to the left of
                // a "0" become compulsory too.
                if (zero)
                    section.minDecimals = section.maxDecimals;
            } else {
                section.tokens.append({NumberToken::IntegerDigit, zero, {}});
                ++section.integerPlaceholders;
                seenZero = seenZero || zero;
                if (seenZero)
                    ++section.minIntegerDigits;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            // Only the first point is the decimal point; a later one ends up as literal text in
            // the last branch.
            afterPoint = true;
            section.tokens.append({NumberToken::Point, false, {}});
        } else if (c == QLatin1Char(',')) {
            // A comma leaves no token behind. It switches grouping on once an integer placeholder
            // has been seen, wherever it stands among them, and has no effect before the first
            // placeholder or after the point.
            if (!afterPoint && section.integerPlaceholders > 0)
                section.grouping = true;
        } else {
            // The sign is kept as literal text as well as raising the flag. A quoted or escaped
            // "%" was taken by takeQuotedLiteral above, so it is shown without multiplying the
            // number by 100.
            if (c == QLatin1Char('%'))
                section.percent = true;
            addLiteral(QString(c));
        }
    }
    return section;
}

// The section as a plain one; nullopt when its tokens stand in another
// order (a literal between the digits, "00\\-0000") or it shows a percentage.
std::optional<PlainSection> plainSectionOf(const NumberSection& section) {
    // renderPlain does not move the decimal point, so percentages have to stay with renderNumber.
    if (section.percent)
        return std::nullopt;
    PlainSection plain;
    // The state only moves forward, and a token that would need a step back ends the attempt.
    // "-0.00 kg" passes through all the states and gives prefix "-", a point with 2 decimals and
    // suffix " kg", while in "00-00" the digits after the literal are refused.
    enum { Start, Prefixed, Integer, Fraction, Suffix } at = Start;
    for (const NumberToken& token : section.tokens) {
        switch (token.kind) {
        case NumberToken::Literal:
            if (at == Start) {
                plain.prefix = token.text;
                at = Prefixed;
            } else if (at == Integer || at == Fraction) {
                plain.suffix = token.text;
                at = Suffix;
            } else {
                return std::nullopt;
            }
            break;
        case NumberToken::IntegerDigit:
            if (at != Start && at != Prefixed && at != Integer)
                return std::nullopt;
            at = Integer;
            break;
        case NumberToken::Point:
            if (at != Start && at != Prefixed && at != Integer)
                return std::nullopt;
            at = Fraction;
            plain.point = true;
            break;
        case NumberToken::FractionDigit:
            if (at != Fraction)
                return std::nullopt;
            break;
        }
    }
    // A point alone is enough to show the integer part: ".00" writes 1.5 with its 1, just as the
    // Point case in renderNumber does.
    plain.integerPart = section.integerPlaceholders > 0 || plain.point;
    plain.grouping = section.grouping;
    plain.minIntegerDigits = section.minIntegerDigits;
    plain.minDecimals = section.minDecimals;
    plain.maxDecimals = section.maxDecimals;
    return plain;
}

// Counts how often a letter repeats from i on, in either case. The argument lower must already be
// lower case, since only the pattern's side is converted.
int runLength(const QString& pattern, qsizetype i, QChar lower) {
    int run = 0;
    while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
        ++run;
    return run;
}

bool startsWithIgnoringCase(const QString& pattern, qsizetype i, QLatin1StringView word) {
    // Near the end of the pattern mid() returns a shorter piece, which simply compares unequal.
    return QStringView(pattern).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

DateToken::Kind dayKind(int run) {
    switch (run) {
    case 1:
    case 2:
        return DateToken::Day;
    case 3:
        return DateToken::DayShortName;
    case 4:
        return DateToken::DayName;
    case 5:
        return DateToken::ShortDate;
    // Six letters and any longer run all mean the long date.
    default:
        return DateToken::LongDate;
    }
}

// "m" and "mm" mean minutes right after an hour or right before a second,
// otherwise the month.
void resolveMonthOrMinute(QList<DateToken>& tokens) {
    // Literals and separators are looked through, so in "hh:mm" the field before "mm" is the hour
    // and not the colon.
    auto isField = [](const DateToken& t) {
        return t.kind != DateToken::Literal && t.kind != DateToken::DateSeparator &&
               t.kind != DateToken::TimeSeparator;
    };
    // Looks at the nearest field on each side: "hh:mm" and "mm:ss" give minutes, "dd/mm/yyyy"
    // gives the month. An AM/PM marker is a field too, so in "hh AM/PM mm" it hides the hour and
    // "mm" becomes the month.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != DateToken::MonthOrMinute)
            continue;
        bool minute = false;
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (isField(tokens[j])) {
                minute = tokens[j].kind == DateToken::Hour;
                break;
            }
        }
        // The right-hand side is searched only when the left-hand field was not an hour.
        for (qsizetype j = i + 1; !minute && j < tokens.size(); ++j) {
            if (isField(tokens[j])) {
                minute = tokens[j].kind == DateToken::Second;
                break;
            }
        }
        tokens[i].kind = minute ? DateToken::Minute : DateToken::Month;
    }
}

void parseDatePattern(const QString& pattern, ParsedPattern& parsed) {
    QList<DateToken>& tokens = parsed.dateTokens;
    auto addLiteral = [&tokens](const QString& literal) {
        if (!tokens.isEmpty() && tokens.back().kind == DateToken::Literal)
            tokens.back().text += literal;
        else
            tokens.append({DateToken::Literal, 1, literal});
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        QString literal;
        if (takeQuotedLiteral(pattern, i, literal)) {
            addLiteral(literal);
            continue;
        }
        if (lower == QLatin1Char('a')) {
            // The marker is stored in the spelling of the pattern, because amPmText later cuts its
            // output out of that text and so keeps upper or lower case.
            for (QLatin1StringView word : {QLatin1StringView("am/pm"), QLatin1StringView("a/p")}) {
                if (startsWithIgnoringCase(pattern, i, word)) {
                    tokens.append({DateToken::AmPm, 1, pattern.mid(i, word.size())});
                    parsed.twelveHour = true;
                    i += word.size() - 1;
                    break;
                }
            }
            if (tokens.isEmpty() || tokens.back().kind != DateToken::AmPm)
                addLiteral(QString(c));
            continue;
        }
        if (c == QLatin1Char('/')) {
            tokens.append({DateToken::DateSeparator, 1, {}});
            continue;
        }
        if (c == QLatin1Char(':')) {
            tokens.append({DateToken::TimeSeparator, 1, {}});
            continue;
        }
        if (!isDateLetter(c)) {
            addLiteral(QString(c));
            continue;
        }
        const int run = runLength(pattern, i, lower);
        // Moves to the last letter of the run; the loop's own increment then leaves it.
        i += run - 1;
        // Longer runs of a padded field mean the same as two letters, so "hhh" is read as "hh".
        const int width = qMin(run, 2);
        switch (lower.unicode()) {
        case 'd':
            tokens.append({dayKind(run), width, {}});
            break;
        case 'w':
            tokens.append({run == 1 ? DateToken::Weekday : DateToken::WeekOfYear, 1, {}});
            break;
        case 'm':
            // One or two letters stay undecided until the whole pattern is tokenised. Three or
            // more can only be a month name.
            tokens.append({run <= 2 ? DateToken::MonthOrMinute
                                    : (run == 3 ? DateToken::MonthShortName : DateToken::MonthName),
                           width,
                           {}});
            break;
        case 'n':
            tokens.append({DateToken::Minute, width, {}});
            break;
        case 'q':
            tokens.append({DateToken::Quarter, 1, {}});
            break;
        case 'y':
            // "y" is the day of the year, "yy" and "yyy" the two-digit year, and four or more
            // letters the full year.
            tokens.append(
                {run == 1 ? DateToken::DayOfYear : (run < 4 ? DateToken::Year2 : DateToken::Year4), 1, {}});
            break;
        case 'h':
            tokens.append({DateToken::Hour, width, {}});
            break;
        case 's':
            tokens.append({DateToken::Second, width, {}});
            break;
        default:
            break;
        }
    }
    // Has to run last, as the decision needs the fields on both sides of each "m".
    resolveMonthOrMinute(tokens);
}

// Keys are in lower case because parsePattern looks them up with the lowered text. The values are
// ordinary patterns and go through the same parsing as any other, including the choice between
// date and number.
const QHash<QString, QString>& namedNumberPatterns() {
    static const QHash<QString, QString> patterns{
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
        {QStringLiteral("currency"), QStringLiteral("#,##0.00 \"\u20AC\";-#,##0.00 \"\u20AC\"")},
        {QStringLiteral("long time"), QStringLiteral("hh:nn:ss")},
        {QStringLiteral("medium time"), QStringLiteral("hh:nn AM/PM")},
        {QStringLiteral("short time"), QStringLiteral("hh:nn")},
        {QStringLiteral("medium date"), QStringLiteral("dd-mmm-yy")},
    };
    return patterns;
}

// Names that have a branch of their own in the rendering code instead of a pattern text. The keys
// must be in lower case here as well.
const QHash<QString, PatternKind>& namedKinds() {
    static const QHash<QString, PatternKind> kinds{
        {QStringLiteral("general number"), PatternKind::GeneralNumber},
        {QStringLiteral("scientific"), PatternKind::Scientific},
        {QStringLiteral("yes/no"), PatternKind::YesNo},
        {QStringLiteral("true/false"), PatternKind::TrueFalse},
        {QStringLiteral("on/off"), PatternKind::OnOff},
        {QStringLiteral("general date"), PatternKind::GeneralDate},
        {QStringLiteral("long date"), PatternKind::LongDate},
        {QStringLiteral("short date"), PatternKind::ShortDate},
    };
    return kinds;
}

ParsedPattern parsePattern(const QString& pattern) {
    ParsedPattern parsed;
    const QString name = pattern.toLower();
    // A name matches only as the whole pattern, and it is tested first: the letters of "Yes/No" or
    // "Short Date" would otherwise be read as date fields.
    if (const auto kind = namedKinds().constFind(name); kind != namedKinds().constEnd()) {
        parsed.kind = *kind;
        return parsed;
    }
    // When the text is not a known name, the pattern comes back in its original case, so literal
    // text and the AM/PM spelling are not lowered.
    const QString effective = namedNumberPatterns().value(name, pattern);
    if (looksLikeDatePattern(effective)) {
        parsed.kind = PatternKind::Date;
        parseDatePattern(effective, parsed);
        return parsed;
    }
    parsed.kind = PatternKind::Number;
    for (const QString& section : splitSections(effective))
        parsed.sections.append(parseNumberSection(section));
    parsed.plain = true;
    for (const NumberSection& section : parsed.sections) {
        const std::optional<PlainSection> plain = plainSectionOf(section);
        parsed.plain = parsed.plain && plain.has_value();
        // A section that is not plain still adds an empty entry, which keeps the indexes in step
        // with sections. A single such section clears the flag for the whole pattern: "0;0%" goes
        // through the engine even for positive numbers.
        parsed.plainSections.append(plain.value_or(PlainSection()));
    }
    return parsed;
}

// Parsed patterns by text. The database calls Format once per row with the
// same few patterns, so parsing happens once per pattern and thread.
// Shared ownership keeps a pattern alive while the cache is emptied.
std::shared_ptr<const ParsedPattern> cachedPattern(const QString& pattern) {
    // Each thread has its own cache, so no lock is needed, at the price of parsing a pattern once
    // in each thread that uses it.
    thread_local QHash<QString, std::shared_ptr<const ParsedPattern>> cache;
    auto found = cache.constFind(pattern);
    if (found != cache.constEnd())
        return *found;
    // Keeps patterns built at run time from piling up. With 513 entries held, the next new pattern
    // empties the cache before it is added.
    if (cache.size() > 512)
        cache.clear();
    auto parsed = std::make_shared<const ParsedPattern>(parsePattern(pattern));
    cache.insert(pattern, parsed);
    return parsed;
}

// The pattern of the call before, when it is the same text object: a grid
// or a list formats its rows with one pattern, so most calls skip the hash.
// The copy of the text kept here holds its characters, so no other text can
// take its place in memory while it is remembered.
std::shared_ptr<const ParsedPattern> patternOf(const QString& pattern) {
    thread_local QString lastText;
    thread_local std::shared_ptr<const ParsedPattern> lastParsed;
    // Compares the address of the characters, not the characters. An equal text in another buffer
    // just takes the longer way through the hash. A caller that edits its string detaches from the
    // shared buffer first, so its address no longer matches.
    if (lastParsed && pattern.constData() == lastText.constData() && pattern.size() == lastText.size())
        return lastParsed;
    lastParsed = cachedPattern(pattern);
    lastText = pattern;
    return lastParsed;
}

// ----------------------------------------------------------------- numbers

bool isIntegerType(const QVariant& value) {
    // Unsigned 64-bit values are not listed, as their upper half does not fit the toLongLong that
    // both users of this test call. Bool is not listed either, so the short way leaves yes/no
    // values to the engine.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

std::optional<DecimalNumber> decimalOf(const QVariant& value) {
    // Whole numbers do not pass through double, which would lose digits beyond 2^53.
    if (isIntegerType(value))
        return DecimalNumber::fromInteger(value.toLongLong());
    // A single-precision 0.1 is about 0.10000000149 once widened to double; limiting it to 7
    // digits brings back 0.1. plainDigitsOf has to use the same limit.
    if (value.typeId() == QMetaType::Float)
        return DecimalNumber::fromDouble(value.toFloat(), 7);
    if (const auto number = Globales::ReadNumber(value))
        return DecimalNumber::fromDouble(*number);
    return std::nullopt;
}

QString grouped(const QString& digits, const QString& separator) {
    QString text;
    text.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts from the right, so the first group may be short: in "1234567" the separator goes
        // in before indexes 1 and 4, which gives 1, 234 and 567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits[i];
    }
    return text;
}

QString renderNumber(DecimalNumber number, const NumberSection& section, bool showMinus) {
    const RegionalFormats& formats = RegionalFormats::current();
    // The shift must come before rounding, as the decimals of the pattern belong to the
    // percentage: 0.1256 with "0.0%" becomes 12.56 and then 12.6.
    if (section.percent)
        number.shiftPoint(2);
    // Rounding comes before the digits are split, because a carry can reach the integer part:
    // 9.996 with two decimals has to give 10.00.
    number.roundTo(section.maxDecimals);
    QString integer = number.integerDigits();
    if (integer.size() < section.minIntegerDigits)
        integer = QString(section.minIntegerDigits - integer.size(), QLatin1Char('0')) + integer;
    QString fraction = number.fractionDigits();
    if (fraction.size() < section.minDecimals)
        fraction += QString(section.minDecimals - fraction.size(), QLatin1Char('0'));

    QString text;
    // Tested after rounding, so -0.001 with "0.00" shows no minus. The number passed in has lost
    // its sign already, and showMinus tells whether one is to be written.
    if (showMinus && !number.isZero())
        text += QLatin1Char('-');
    // Integer digits fill the placeholders from the right; the leftmost
    // placeholder takes all remaining digits.
    int placeholder = 0;
    qsizetype fractionIndex = 0;
    for (const NumberToken& token : section.tokens) {
        switch (token.kind) {
        case NumberToken::Literal:
            text += token.text;
            break;
        case NumberToken::IntegerDigit: {
            // How many placeholders stand to the right of this one. With "00-00" and 12345 the
            // first of the four takes "12", the others take one digit each, and the result is
            // "123-45".
            const int fromRight = section.integerPlaceholders - 1 - placeholder++;
            // With grouping the first placeholder writes the whole integer part and the others
            // write nothing.
            if (section.grouping) {
                if (fromRight == section.integerPlaceholders - 1)
                    text += grouped(integer, formats.groupSeparator);
            } else if (fromRight == section.integerPlaceholders - 1) {
                // The limit at 0 covers numbers with fewer digits than placeholders, where the
                // leftmost one has nothing to show.
                text += integer.left(qMax<qsizetype>(0, integer.size() - fromRight));
            } else if (fromRight < integer.size()) {
                text += integer[integer.size() - 1 - fromRight];
            }
            break;
        }
        case NumberToken::Point:
            // With a pattern like ".00" no placeholder has written the integer digits, so they go
            // in here.
            if (section.integerPlaceholders == 0)
                text += integer;
            // Written even if no decimals follow: "0.#" shows 3 with a trailing point.
            text += formats.decimalPoint;
            break;
        case NumberToken::FractionDigit:
            // Optional places beyond the digits left after rounding stay empty, so "0.0##" shows
            // 1.5 with one decimal.
            if (fractionIndex < fraction.size())
                text += fraction[fractionIndex];
            ++fractionIndex;
            break;
        }
    }
    return text;
}

// The sections stand for positive, negative and zero, in that order. The choice looks at the
// number before rounding: 0.001 with "0.00;;\"zero\"" uses the first section and shows 0.00. A
// negative number shown by its own section gets no automatic minus, so that section has to write
// one itself if it is wanted.
QString formatNumber(const ParsedPattern& parsed, const DecimalNumber& number) {
    const QList<NumberSection>& sections = parsed.sections;
    // A section left empty counts as absent: with "0.00;;\"zero\"" the value -5 falls back to the
    // first section and gets an automatic minus.
    auto present = [&sections](int i) { return i < sections.size() && !sections[i].tokens.isEmpty(); };
    DecimalNumber magnitude = number;
    magnitude.setNegative(false);
    if (number.isNegative() && present(1))
        return renderNumber(magnitude, sections[1], false);
    if (number.isZero() && present(2))
        return renderNumber(magnitude, sections[2], false);
    return renderNumber(magnitude, sections[0], number.isNegative());
}

QString generalNumber(const DecimalNumber& number) {
    QString text = number.toPlainText();
    text.replace(QLatin1Char('.'), RegionalFormats::current().decimalPoint);
    return text;
}

QString scientific(double value) {
    // Two decimals and at least two exponent digits: 12345 gives 1.23E+04 before the decimal point
    // is replaced by the regional one.
    QString text = QString::number(value, 'E', 2);
    text.replace(QLatin1Char('.'), RegionalFormats::current().decimalPoint);
    return text;
}

QString truthText(bool value, PatternKind kind) {
    // By pattern (Yes/No, True/False, On/Off), then language (German, Italian, other).
    static const char* const words[3][3][2] = {
        {{"Ja", "Nein"}, {"Sì", "No"}, {"Yes", "No"}},
        {{"Wahr", "Falsch"}, {"Vero", "Falso"}, {"True", "False"}},
        {{"Ein", "Aus"}, {"Sì", "No"}, {"On", "Off"}},
    };
    // Any kind other than YesNo and OnOff falls to the True/False row.
    const int pattern = kind == PatternKind::YesNo ? 0 : kind == PatternKind::OnOff ? 2 : 1;
    const QLocale::Language language = RegionalLocale::current().language();
    const int column = language == QLocale::German ? 0 : language == QLocale::Italian ? 1 : 2;
    // The words include a non-ASCII letter, hence the UTF-8 conversion.
    return QString::fromUtf8(words[pattern][column][value ? 0 : 1]);
}

// ------------------------------------------------------------------- dates

QString twoDigits(int value, int width) {
    return width >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

int weekOfYearFromSunday(const QDate& date) {
    // Week 1 is the one that holds 1 January, and a new week starts each Sunday. If 1 January is a
    // Saturday, firstWeekday is 6 and 2 January gives (1 + 6) / 7 + 1 = 2.
    const int firstWeekday = QDate(date.year(), 1, 1).dayOfWeek() % 7; // 0 Sunday
    return (date.dayOfYear() - 1 + firstWeekday) / 7 + 1;
}

QString hourText(int hour, int width, bool twelveHour) {
    if (twelveHour) {
        // Midnight and noon both show as 12, and 13 becomes 1.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    return twoDigits(hour, width);
}

QString amPmText(const QString& spelling, int hour) {
    const bool pm = hour >= 12;
    if (spelling.size() == 3) // "A/P" in the case written
        return QString(pm ? spelling[2] : spelling[0]);
    // Takes the first two letters or the two after the slash of the five-character spelling.
    return pm ? spelling.mid(3, 2) : spelling.left(2);
}

QString renderDateToken(const DateToken& token, bool twelveHour, const QDateTime& moment) {
    const RegionalFormats& formats = RegionalFormats::current();
    const QDate date = moment.date();
    const QTime time = moment.time();
    switch (token.kind) {
    case DateToken::Literal:
        return token.text;
    case DateToken::Day:
        return twoDigits(date.day(), token.width);
    case DateToken::DayShortName:
        // Qt counts Monday as 1 to Sunday as 7; the remainder moves Sunday to 0, so the name
        // tables have to start with Sunday.
        return formats.dayShortNames[date.dayOfWeek() % 7];
    case DateToken::DayName:
        return formats.dayNames[date.dayOfWeek() % 7];
    case DateToken::ShortDate:
        // Calls Format again, which replaces the pattern remembered by patternOf while the outer
        // one is still being rendered.
        return Globales::Format(QVariant(date), QStringLiteral("Short Date"));
    case DateToken::LongDate:
        return RegionalLocale::ofFirmLanguage().toString(date, QLocale::LongFormat);
    case DateToken::Weekday:
        // Numbers the days from Sunday as 1 to Saturday as 7.
        return QString::number(date.dayOfWeek() % 7 + 1);
    case DateToken::WeekOfYear:
        return QString::number(weekOfYearFromSunday(date));
    case DateToken::MonthOrMinute:
    case DateToken::Month:
        return twoDigits(date.month(), token.width);
    case DateToken::MonthShortName:
        return formats.monthShortNames[date.month() - 1];
    case DateToken::MonthName:
        return formats.monthNames[date.month() - 1];
    case DateToken::Quarter:
        // Integer division puts the months in threes: August gives 7 / 3 + 1 = 3.
        return QString::number((date.month() - 1) / 3 + 1);
    case DateToken::DayOfYear:
        return QString::number(date.dayOfYear());
    case DateToken::Year2:
        return twoDigits(date.year() % 100, 2);
    case DateToken::Year4:
        return QString::number(date.year());
    case DateToken::Hour:
        return hourText(time.hour(), token.width, twelveHour);
    case DateToken::Minute:
        return twoDigits(time.minute(), token.width);
    case DateToken::Second:
        return twoDigits(time.second(), token.width);
    case DateToken::AmPm:
        return amPmText(token.text, time.hour());
    case DateToken::DateSeparator:
        return formats.dateSeparator;
    case DateToken::TimeSeparator:
        return formats.timeSeparator;
    }
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // out a new kind that was not added here.
    return QString();
}

QString formatDate(const QList<DateToken>& tokens, bool twelveHour, const QDateTime& moment) {
    QString text;
    for (const DateToken& token : tokens)
        text += renderDateToken(token, twelveHour, moment);
    return text;
}

QString generalDate(const QDateTime& moment) {
    // This day stands for "no date", which marks a value that is only a time of day. Such a value
    // shows its time alone, any other day at midnight shows its date alone, and this day at
    // midnight still shows its date.
    const bool hasDate = moment.date() != QDate(1899, 12, 30);
    const bool hasTime = moment.time() != QTime(0, 0);
    const QString date = Globales::Format(QVariant(moment.date()), QStringLiteral("Short Date"));
    const QString time = Globales::Format(QVariant(moment), QStringLiteral("hh:nn:ss"));
    if (hasDate && hasTime)
        return date + QLatin1Char(' ') + time;
    return hasTime ? time : date;
}

QString textOf(const QVariant& value) {
    // The result is dereferenced directly, so null values must be dealt with before the call, as
    // formatThroughEngine does at its start.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return generalDate(*Globales::ReadDateTime(value));
    return value.toString();
}

QString formatAsDate(const QVariant& value, const ParsedPattern& parsed) {
    const auto moment = Globales::ReadDateTime(value);
    // Anything that cannot be read as a moment is shown as its own text instead of failing.
    if (!moment)
        return value.toString();
    switch (parsed.kind) {
    case PatternKind::GeneralDate:
        return generalDate(*moment);
    case PatternKind::LongDate:
        return RegionalLocale::ofFirmLanguage().toString(moment->date(), QLocale::LongFormat);
    case PatternKind::ShortDate: {
        // The regional pattern is fetched for each call, so a change of region takes effect at
        // once. Using cachedPattern leaves the text remembered by patternOf in place, and the
        // local pointer keeps the tokens alive during the loop.
        const auto shortDate = cachedPattern(RegionalFormats::current().shortDatePattern);
        return formatDate(shortDate->dateTokens, false, *moment);
    }
    default:
        return formatDate(parsed.dateTokens, parsed.twelveHour, *moment);
    }
}

QString formatGeneral(const QVariant& value) {
    switch (value.typeId()) {
    // Text is returned before any attempt to read a number from it, so "007" keeps its zeros.
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return truthText(value.toBool(), PatternKind::TrueFalse);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return generalDate(*Globales::ReadDateTime(value));
    default:
        break;
    }
    if (const auto number = decimalOf(value))
        return generalNumber(*number);
    return value.toString();
}

// ------------------------------------------------------- plain number patterns

// The decimal digits of a number as DecimalNumber holds them, in a buffer of
// its own: value = 0.d1 d2 ... dn * 10^point, no leading or trailing zeros.
struct PlainDigits {
    // Characters without a terminator; only the first count of them are valid. A 64-bit magnitude
    // here has at most 19 digits and a double is read with 15, which leaves room for the digit a
    // carry in roundTo can add.
    char digits[24];
    int count = 0;
    // Where the decimal point lies relative to the first digit: 1234.5 is "12345" with point 4,
    // 1200 is "12" with point 4, and 0.05 is "5" with point -1.
    int point = 0;
    bool negative = false;

    bool isZero() const { return count == 0; }

    void dropTrailingZeros() {
        // Removing zeros does not move point, since it is counted from the front. When nothing is
        // left, the number becomes the one form of zero, without a sign, that isZero and the
        // section choice rely on.
        while (count > 0 && digits[count - 1] == '0')
            --count;
        if (count == 0) {
            point = 0;
            negative = false;
        }
    }

    static PlainDigits fromDouble(double value, int significantDigits) {
        PlainDigits number;
        if (!std::isfinite(value) || value == 0.0)
            return number;
        const ScientificDigits digits = ScientificDigitsOf(std::fabs(value), significantDigits);
        std::copy(digits.digits, digits.digits + digits.count, number.digits);
        number.count = digits.count;
        number.point = digits.point;
        number.negative = value < 0;
        number.dropTrailingZeros();
        return number;
    }

    static PlainDigits fromInteger(qint64 value) {
        PlainDigits number;
        // Negated as an unsigned number, because the lowest qint64 has no positive counterpart and
        // negating it as signed would overflow.
        const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
        if (magnitude == 0)
            return number;
        number.count = int(std::to_chars(number.digits, number.digits + sizeof number.digits, magnitude).ptr -
                           number.digits);
        number.point = number.count;
        number.negative = value < 0;
        number.dropTrailingZeros();
        return number;
    }

    // Half away from zero, as DecimalNumber::roundTo.
    void roundTo(int decimals) {
        // The number of leading digits that survive. 1234.567 with 2 decimals has point 4 and
        // keeps 6, and the 7 behind them turns 123456 into 123457.
        const int keep = point + decimals;
        if (isZero() || keep >= count)
            return;
        // The first dropped place lies in front of the first digit and is therefore 0, so the
        // number rounds to zero: 0.004 with one decimal gives keep -1. With keep 0 the first digit
        // still decides, and 0.06 becomes 0.1.
        if (keep < 0) {
            *this = PlainDigits();
            return;
        }
        const bool roundUp = digits[keep] >= '5';
        count = keep;
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // All the kept digits were nines, or none were kept, so the carry needs a new
                // leading 1. 9.996 with 2 decimals goes from 999 to 000 and then to 1000 with
                // point 2, which is 10.
                std::memmove(digits + 1, digits, size_t(count));
                digits[0] = '1';
                ++count;
                ++point;
            }
        }
        const bool wasNegative = negative;
        // The carry leaves zeros behind, and these have to go to restore the form without trailing
        // zeros.
        dropTrailingZeros();
        negative = wasNegative && !isZero();
    }
};

// The number of a value that the plain way can take: whole numbers and
// finite floating-point values (a single-precision one with its 7 digits),
// as decimalOf reads them; nullopt for anything else (text, yes/no, Null,
// infinity), which the general engine shows.
std::optional<PlainDigits> plainDigitsOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isIntegerType(value))
        return PlainDigits::fromInteger(value.toLongLong());
    double number = 0;
    // Fifteen digits leave out the binary noise of a double, so 0.1 + 0.2 is shown as 0.3.
    int significantDigits = 15;
    switch (value.typeId()) {
    case QMetaType::Double:
        number = value.toDouble();
        break;
    case QMetaType::Float:
        number = value.toFloat();
        significantDigits = 7;
        break;
    default:
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return PlainDigits::fromDouble(number, significantDigits);
}

void appendLatin1(QString& text, const char* from, qsizetype count) {
    text.append(QLatin1StringView(from, count));
}

// renderNumber's text for a plain section, from the digits alone.
QString renderPlain(PlainDigits number, const PlainSection& section, bool showMinus) {
    const RegionalFormats& formats = RegionalFormats::current();
    // First of all, since both the sign and the number of integer digits depend on the rounded
    // value.
    number.roundTo(section.maxDecimals);
    QString text;
    text.reserve(section.prefix.size() + section.suffix.size() + number.count + 12);
    if (showMinus && !number.isZero())
        text += QLatin1Char('-');
    text += section.prefix;
    if (section.integerPart) {
        // The buffer leaves out trailing zeros, so the integer part can be longer than what it
        // holds: 1200 holds 2 digits but shows 4. The limit at 0 covers numbers below 0.1, where
        // point is negative.
        const int held = qBound(0, number.point, number.count); // integer digits held in the buffer
        const int integerDigits = qMax(0, number.point);
        const int padding = qMax(0, section.minIntegerDigits - integerDigits);
        const int width = padding + integerDigits;
        // Padding zeros are counted in width and so are grouped like real digits, as in
        // renderNumber. With "00000" the value 42 has padding 3 and gives 00042; with "#,##0" the
        // value 1200 gets its separator at i = 1, where 3 digits remain.
        for (int i = 0; i < width; ++i) {
            if (section.grouping && i > 0 && (width - i) % 3 == 0)
                text += formats.groupSeparator;
            const int digit = i - padding;
            text += QLatin1Char(digit < 0 || digit >= held ? '0' : number.digits[digit]);
        }
    }
    if (section.point) {
        text += formats.decimalPoint;
        int written = 0;
        // Zeros between the point and the first digit, which the buffer does not hold: 0.05 has
        // point -1 and needs one zero before its 5.
        for (int place = number.point; place < 0 && written < section.maxDecimals; ++place, ++written)
            text += QLatin1Char('0');
        const int from = qMax(0, number.point);
        // After roundTo no more than maxDecimals digits can lie behind the point, so the rest of
        // the buffer is copied without a further limit.
        if (from < number.count) {
            appendLatin1(text, number.digits + from, number.count - from);
            written += number.count - from;
        }
        for (; written < section.minDecimals; ++written)
            text += QLatin1Char('0');
    }
    text += section.suffix;
    return text;
}

// formatNumber for a pattern whose sections are all plain.
QString formatPlainNumber(const ParsedPattern& parsed, const PlainDigits& number) {
    const QList<PlainSection>& sections = parsed.plainSections;
    // Asks the token lists, because an empty section and its PlainSection entry cannot be told
    // apart by the latter. The choice has to match formatNumber.
    auto present = [&parsed](int i) { return i < parsed.sections.size() && !parsed.sections[i].tokens.isEmpty(); };
    PlainDigits magnitude = number;
    magnitude.negative = false;
    if (number.negative && present(1))
        return renderPlain(magnitude, sections[1], false);
    if (number.isZero() && present(2))
        return renderPlain(magnitude, sections[2], false);
    return renderPlain(magnitude, sections[0], number.negative);
}

// The general engine: every pattern and every value, token by token.
QString formatThroughEngine(const QVariant& value, const ParsedPattern& parsed) {
    if (!value.isValid() || value.isNull()) {
        // The fourth section is for null values and is rendered with zero as the number; with
        // fewer sections null gives no text.
        if (parsed.kind == PatternKind::Number && parsed.sections.size() >= 4)
            return renderNumber(DecimalNumber(), parsed.sections[3], false);
        return QString();
    }
    // Date kinds branch off before decimalOf, so that a number under a date pattern is read as a
    // moment.
    switch (parsed.kind) {
    case PatternKind::Date:
    case PatternKind::GeneralDate:
    case PatternKind::LongDate:
    case PatternKind::ShortDate:
        return formatAsDate(value, parsed);
    default:
        break;
    }
    // Under a number or truth pattern, a value that cannot be read as a number is shown as its own
    // text.
    const auto number = decimalOf(value);
    if (!number)
        return textOf(value);
    switch (parsed.kind) {
    case PatternKind::GeneralNumber:
        return generalNumber(*number);
    case PatternKind::Scientific:
        return scientific(number->toDouble());
    case PatternKind::YesNo:
    case PatternKind::TrueFalse:
    case PatternKind::OnOff:
        // Any number other than zero counts as true, negative ones included.
        return truthText(!number->isZero(), parsed.kind);
    default:
        return formatNumber(parsed, *number);
    }
}

} // namespace

namespace Globales {

// Gives the engine's text even where Format would take the short way, and has to agree with Format
// for every value and pattern.
QString FormatThroughPatternEngine(const QVariant& value, const QString& pattern) {
    if (pattern.isEmpty())
        return !value.isValid() || value.isNull() ? QString() : formatGeneral(value);
    return formatThroughEngine(value, *cachedPattern(pattern));
}

// Says whether Format may use the short way for this pattern; the value still has its own say
// through plainDigitsOf. Named patterns are resolved first, so "Fixed" is plain and "Percent" is
// not.
bool IsPlainNumberPattern(const QString& pattern) {
    if (pattern.isEmpty())
        return false;
    const auto parsed = cachedPattern(pattern);
    return parsed->plain && parsed->kind == PatternKind::Number;
}

QString Format(const QVariant& value, const QString& pattern) {
    if (pattern.isEmpty())
        return !value.isValid() || value.isNull() ? QString() : formatGeneral(value);
    // This copy of the pointer has to stay for the whole call. Rendering a date can call Format
    // again, which overwrites the remembered pattern and may empty the cache, and parsed would
    // then refer to a destroyed object.
    const auto pinned = patternOf(pattern);
    const ParsedPattern& parsed = *pinned;
    if (parsed.plain && parsed.kind == PatternKind::Number)
        if (const std::optional<PlainDigits> number = plainDigitsOf(value))
            return formatPlainNumber(parsed, *number);
    return formatThroughEngine(value, parsed);
}

namespace {

// How many decimals the value holds at the given precision, at most 10.
int decimalsHeld(double value, int significantDigits) {
    if (value == 0 || !std::isfinite(value))
        return 0;
    // Half a unit in the last significant digit, scaled to the size of the value. Differences
    // below it are treated as noise of the floating-point form.
    const double tolerance = std::fabs(value) * 0.5 * std::pow(10.0, 1 - significantDigits);
    for (int decimals = 0; decimals < 10; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        // Takes the smallest number of decimals that reproduces the value: 1.125 fails with 0, 1
        // and 2 decimals and matches with 3.
        if (std::fabs(std::round(value * scale) / scale - value) <= tolerance)
            return decimals;
    }
    return 10;
}

} // namespace

QString PatternKeepingDecimals(double value, int significantDigits) {
    const int held = decimalsHeld(value, significantDigits);
    // Two decimals are the minimum. In both patterns the third section shows zero as a bare 0, and
    // the fourth does the same for null.
    if (held <= 2)
        return QStringLiteral("#,##0.00;-#,##0.00;0;0");
    const QString zeros(held, QLatin1Char('0'));
    // One arg call fills both places marked %1, so the positive and negative sections get the same
    // number of decimals.
    return QStringLiteral("#,##0.%1;-#,##0.%1;0;0").arg(zeros);
}

QString FormatFixedWidth(const QVariant& value, const QString& pattern, int width) {
    const bool isNull = !value.isValid() || value.isNull();
    // Null is formatted as the number 0, so a fourth section in the pattern is not used here.
    const QString text = Format(isNull ? QVariant(0) : value, pattern);
    // A text that is too long is replaced as a whole, as a shortened number would read as a
    // different value.
    if (text.size() > width)
        return QString(width, QLatin1Char('#'));
    return text.rightJustified(width, QLatin1Char(' '));
}

QString StrOfNumber(double value) {
    // 'g' with 15 digits writes the fixed form from 1E-4 up to 1E15 and the
    // exponent form (two exponent digits at least) beyond, as Str does.
    QString text = QString::number(std::fabs(value), 'g', 15);
    // Drops the zero before the point, so 0.5 becomes " .5" and -0.5 becomes "-.5". This works for
    // negative numbers because the sign was taken off above. A plain "0" does not match and stays.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    // The first character is reserved for the sign, with a space for zero and positive numbers.
    // The decimal point stays "." in every region, since QString::number does not use the locale.
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + text;
}

} // namespace Globales
