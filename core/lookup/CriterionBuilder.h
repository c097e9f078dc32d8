#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "core/lookup/CriterionInput.h"

#include <QString>

struct CriteriaField;

// Turns one criterion of the selection dialog into its readable sentence and
// its WHERE fragment on table DS. Typed values reach the SQL text only as
// literals: text quoted with its quotes doubled, LIKE wildcards typed by the
// user escaped, numbers and dates parsed first.
namespace CriterionBuilder {

struct Check {
    enum class Focus { None, Von, Bis, List };
    QString message; // empty when the input is valid
    Focus focus = Focus::None;
    bool ok() const { return message.isEmpty(); }
};

struct Text {
    QString sentence;
    QString fragment;
};

// The SQL literals that stand for the from and to value in a fragment.
struct Literals {
    QString von;
    QString bis;
};

// Whether the input can become a criterion; the message to show otherwise.
Check Validate(const CriteriaField& field, const CriterionInput& input);
// The literals of a valid input.
Literals LiteralsOf(const CriteriaField& field, const CriterionInput& input);
// Sentence and fragment with the given literals (the input gives the
// operator, the check box and the texts shown in the sentence).
Text Compose(const CriteriaField& field, const CriterionInput& input, const Literals& literals);
// Sentence and fragment of a valid input.
Text Build(const CriteriaField& field, const CriterionInput& input);

// " WHERE ((a) AND (b)) " over the fragments in order; "" without any.
QString Ergebnis(const WhereCollection& fragments);

// The text as a LIKE pattern that matches it literally: "%", "_" and "["
// stand in brackets.
QString EscapeLike(const QString& text);
// The LIKE literal that finds the texts beginning with the text as typed
// (the list searches and search rows): quoted, "%", "_" and "[" taken
// literally, "%" after it.
QString BeginsWithLiteral(const QString& text);
// A whole number as typed (optional minus, digits, blanks around); nullopt otherwise.
std::optional<qint64> WholeNumber(const QString& text);

} // namespace CriterionBuilder
