/*
 * Parses a pattern into a list of elements and then matches the text against that list with
 * backtracking. Matches and IsValidPattern share parse, so a pattern that one calls malformed
 * matches nothing in the other. No state is kept between calls.
 */
#include "services/VbLike.h"

#include <QList>
#include <optional>
#include <utility>

namespace VbLike {
namespace {

// One element of a pattern: a literal, "?", "#", "*" or a character list.
struct Element {
    enum class Kind { Literal, AnyOne, Digit, AnyRun, List } kind = Kind::Literal;
    QChar literal{};
    bool negated = false;
    QString singles{};
    QList<std::pair<QChar, QChar>> ranges{};

    // Tests a single character. AnyRun ends in false here because matchFrom handles runs itself
    // before it asks for a character.
    bool accepts(QChar c) const {
        switch (kind) {
        case Kind::Literal:
            return c == literal;
        case Kind::AnyOne:
            return true;
        case Kind::Digit:
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        case Kind::List: {
            bool inList = singles.contains(c);
            for (const auto& [low, high] : ranges)
                inList = inList || (c >= low && c <= high);
            return inList != negated;
        }
        case Kind::AnyRun:
            break;
        }
        return false;
    }
};

// The list that begins after "[" at `at`; `at` ends after its "]".
std::optional<Element> parseList(const QString& pattern, qsizetype& at) {
    // The first "]" closes the list, so "]" cannot be a member of one.
    const qsizetype close = pattern.indexOf(QLatin1Char(']'), at);
    if (close < 0)
        return std::nullopt;
    QString body = pattern.mid(at, close - at);
    at = close + 1;
    Element list;
    list.kind = Element::Kind::List;
    if (body.startsWith(QLatin1Char('!'))) {
        list.negated = true;
        body.remove(0, 1);
    }
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A hyphen between two characters makes a range; at either end it is itself.
        if (i + 2 < body.size() && body[i + 1] == QLatin1Char('-')) {
            if (body[i + 2] < body[i])
                return std::nullopt;
            list.ranges.append({body[i], body[i + 2]});
            // Together with the loop's own step this passes low, hyphen and high: "a-cx" goes on
            // at "x".
            i += 2;
        } else {
            list.singles.append(body[i]);
        }
    }
    return list;
}

std::optional<QList<Element>> parse(const QString& pattern) {
    QList<Element> elements;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar c = pattern[at++];
        Element element;
        if (c == QLatin1Char('?')) {
            element.kind = Element::Kind::AnyOne;
        } else if (c == QLatin1Char('#')) {
            element.kind = Element::Kind::Digit;
        } else if (c == QLatin1Char('*')) {
            element.kind = Element::Kind::AnyRun;
        } else if (c == QLatin1Char('[')) {
            const auto list = parseList(pattern, at);
            if (!list)
                return std::nullopt;
            // "[!]" is not skipped: as a negated empty list it excludes nothing and accepts any
            // one character.
            if (list->singles.isEmpty() && list->ranges.isEmpty() && !list->negated)
                continue; // "[]" stands for nothing
            element = *list;
        } else {
            element.literal = c;
        }
        elements.append(element);
    }
    return elements;
}

// Walks the elements from e and the text from t, one character per element. At a run it tries each
// possible length, the empty one first, and lets a recursive call match the rest. For "a*c" on
// "abcc" the run fails as "" and as "b" and succeeds as "bc".
bool matchFrom(const QString& text, qsizetype t, const QList<Element>& elements, qsizetype e) {
    for (; e < elements.size(); ++e) {
        const Element& element = elements[e];
        if (element.kind == Element::Kind::AnyRun) {
            // rest may equal the text's length, so a "*" at the end also matches when no character
            // is left.
            for (qsizetype rest = t; rest <= text.size(); ++rest)
                if (matchFrom(text, rest, elements, e + 1))
                    return true;
            return false;
        }
        if (t >= text.size() || !element.accepts(text[t]))
            return false;
        ++t;
    }
    // The whole text has to be used up: pattern "a" does not match "ab", and an empty pattern
    // matches only an empty text.
    return t == text.size();
}

} // namespace

bool Matches(const QString& text, const QString& pattern) {
    const auto elements = parse(pattern);
    return elements && matchFrom(text, 0, *elements, 0);
}

bool IsValidPattern(const QString& pattern) {
    return parse(pattern).has_value();
}

} // namespace VbLike
