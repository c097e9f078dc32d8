/*
 * Templates with bracketed placeholders are run through `clsStringFunktionen::sprintf` and checked
 * for the text they give or the `AppError` they raise. The cases stand in tables, and each runs in
 * its own try block with checks that don't abort, so one bad template is reported with its pattern
 * and the rest still run. Patterns and expected texts are read as UTF-8 because some hold umlauts.
 */
#include "core/expression/clsStringFunktionen.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

#include <QDate>

namespace {

struct FillCase {
    const char* pattern;
    QVariantList values;
    const char* expected;
};

struct FailCase {
    const char* pattern;
    QVariantList values;
    qint32 number;
    const char* description; // contained in the error's description
};

class SprintfTest : public RuvolTest {
protected:
    // One object serves a whole test, so a case also shows that the calls before it, failed ones
    // included, left nothing behind that changes its result.
    clsStringFunktionen strings;
};

} // namespace

// A plain placeholder takes the next value, a numbered one leaves that position alone: `[2:0]
// [1:0] [0]` with 5 and 7 gives 7, 5 and again 5. A number past the end takes the last value, so
// `[9:*][*]` with a and b gives "ba". `[]` uses up a value and prints nothing, while `[(]` and
// `[\]` print a character and use none. Inserted text is not scanned again: a value "[*]" stays as
// it is.
TEST_F(SprintfTest, FillsPlaceholdersEscapesAndExpressions) {
    const FillCase cases[] = {
        {"[*] und [*]", {"a", "b"}, "a und b"},
        {"\\[0]", {}, "[0]"},
        {"[2:0] [1:0] [0]", {5, 7}, "7 5 5"},
        {"\\nProgrammstart Version [0].[00].[0000] - Sprachversion [0000]",
         {2, 2, 30, 1},
         "\r\nProgrammstart Version 2.02.0030 - Sprachversion 0001"},
        {"[=Value(-1)*2]", {21}, "42"},
        {"[=Count]", {1, 2, 3}, "3"},
        {"[=Index]-[=Index]-[3:=MSCHelper.Index]", {"a", "b", "c"}, "1-2-3"},
        {"[=Value(2) & \"/\" & UCase(Value(-1))]", {"x", "y"}, "y/X"},
        {"[] [*]", {"x", "y"}, " y"},
        {"[9:*][*]", {"a", "b"}, "ba"},
        {"[*] [*]", {"[*]", "b"}, "[*] b"},
        {"[=\"[\" & Value(1)]", {"x"}, "[x"},
        {"a\\\\nb [\\][*] \\t|\\r", {"x"}, "a\\nb \\x \t|\r"},
        {"[(][*]", {"x"}, "[x"},
        {"[0.00] am [dd.mm.yyyy]", {2.345, QDate(2026, 12, 13)}, "2,35 am 13.12.2026"},
        {"ohne Platzhalter", {}, "ohne Platzhalter"},
        {"Es wurden [0] Kunden gefunden, für die im Zeitraum [*] - [*] keine Rechnung erstellt wurde.",
         {3, "01.01.2026", "31.12.2026"},
         "Es wurden 3 Kunden gefunden, für die im Zeitraum 01.01.2026 - 31.12.2026 keine Rechnung erstellt "
         "wurde."},
    };
    for (const FillCase& c : cases) {
        try {
            EXPECT_EQ(strings.sprintf(QString::fromUtf8(c.pattern), c.values), QString::fromUtf8(c.expected))
                << c.pattern;
        } catch (const AppError& error) {
            ADD_FAILURE() << c.pattern << ": " << qPrintable(error.err.Description);
        }
    }
}

TEST_F(SprintfTest, MalformedTemplatesRaiseTheirErrors) {
    const FailCase cases[] = {
        {"[0] [0]",
         {1},
         clsStringFunktionen::ErrMissingValue,
         "Missing value in printf-call for format string '[0]'!"},
        {"[*]", {}, clsStringFunktionen::ErrMissingValue, "format string '[*]'"},
        {"[2:=Count]", {}, clsStringFunktionen::ErrMissingValue, "format string '[=Count]'"},
        {"Text [0", {1}, clsStringFunktionen::ErrMissingBracket, "Missing ']' after '[' at position 6!"},
        {"[=1/0]", {1}, clsStringFunktionen::ErrExpression, "Division durch Null"},
        {"[=Value(5)]", {1}, clsStringFunktionen::ErrExpression, "Index außerhalb des gültigen Bereichs"},
        {"[=Value(\"x\")]", {1}, clsStringFunktionen::ErrExpression, "Typen unverträglich"},
        {"[=Unbekannt(]", {1}, clsStringFunktionen::ErrExpression, "Syntaxfehler"},
    };
    for (const FailCase& c : cases) {
        try {
            const QString result = strings.sprintf(QString::fromUtf8(c.pattern), c.values);
            // Coming back with a result is the failure here.
            ADD_FAILURE() << c.pattern << " gave " << qPrintable(result);
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, c.number) << c.pattern;
            EXPECT_EQ(error.err.Source, "printf") << c.pattern;
            EXPECT_TRUE(error.err.Description.contains(QString::fromUtf8(c.description)))
                << c.pattern << ": " << qPrintable(error.err.Description);
        }
    }
}

TEST_F(SprintfTest, ExpressionsSeeTheValuesOfTheirOwnCall) {
    EXPECT_EQ(strings.sprintf("[=Value(1) + Value(2)]", {1, 2}), "3");
    EXPECT_EQ(strings.sprintf("[=Value(1) + Value(2)]", {10, 20}), "30");
    // The table above compares with the constants by name and would not notice a renumbering; this
    // pins the value itself.
    EXPECT_EQ(clsStringFunktionen::ErrMissingBracket, -2147221503);
}
