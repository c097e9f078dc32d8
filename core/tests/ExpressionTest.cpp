/*
 * Checks the expression evaluator from text to result: operators, Null handling, built-in
 * functions, dates, error messages and the hooks by which a caller adds names of its own. Tables
 * of cases go through expectValues() and run(), which compile and evaluate in one step; tests that
 * care when something happens call compile() and evaluate() separately. What an expression can see
 * comes from env_, so a test registers its variables, functions or resolver there before
 * compiling. GoogleTest builds a new fixture for each test, so these registrations do not carry
 * over, whereas the message language is a global and has to be set back by hand.
 */
#include "core/base/Clock.h"
#include "core/expression/Expression.h"

#include "core/util/AppError.h"
#include "core/expression/ExpressionCall.h"
#include "core/expression/ExpressionEnvironment.h"
#include "core/expression/ExpressionValue.h"
#include "core/base/ProcessValues.h"
#include "testsupport/TestEnvironment.h"

#include <QDateTime>

namespace {

// The type of `expected` counts as well as its value: 7 demands an int result, 2.0 a double.
struct ValueCase {
    const char* expression;
    QVariant expected;
};

struct ErrorCase {
    const char* expression;
    bool compiles; // false: the error shows at compile time
    // A fragment is enough, so a case can pin down just the position or the offending name.
    const char* messagePart;
};

class ExpressionTest : public RuvolTest {
protected:
    QVariant run(const QString& text, QString* error = nullptr) {
        return Expression::evaluate(text, env_, error);
    }

    // Uses EXPECT rather than ASSERT, so one wrong case does not hide those after it. `error` is
    // declared inside the loop so that a message cannot leak into the next case.
    void expectValues(std::initializer_list<ValueCase> cases) {
        for (const ValueCase& c : cases) {
            QString error;
            const QVariant result = run(QString::fromUtf8(c.expression), &error);
            EXPECT_EQ(error, QString()) << c.expression;
            // QVariant's == compares numbers across types, so an int 2 would pass for 2.0. Without
            // this check "6 / 3" could return either.
            EXPECT_EQ(result.typeId(), c.expected.typeId())
                << c.expression << " gave " << qPrintable(result.toString());
            EXPECT_EQ(result, c.expected) << c.expression << " gave " << qPrintable(result.toString());
        }
    }

    ExpressionEnvironment env_;
};

// A default QVariant is invalid, and that is how the evaluator represents Null. The type check in
// expectValues() keeps it apart from an empty string.
const QVariant Null;

} // namespace

TEST_F(ExpressionTest, OperatorsFollowTheLanguagesPrecedence) {
    expectValues({
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2 ^ 2", -4.0},
        {"2 ^ -1", 0.5},
        {"10 - 7 Mod 4", 7},
        {"2 * 3 \\ 4", 1},
        {"7.5 \\ 2", 4},
        {"-7 Mod 3", -1},
        {"10 / 4", 2.5},
        {"6 / 3", 2.0},
        {"1 + 2 & 3", "33"},
        {"Not 1 = 2", true},
        {"1 <> 2 And 3 > 2 Or False", true},
        {"True Xor True", false},
        {"5 And 3", 1},
        {"Not 0", -1},
        {"2147483647 + 1", 2147483648.0},
        {".5 + 1E3 + 2e-1", 1000.7},
        {"\"a\"&\"b\"&1", "ab1"},
        {"3 =< 3", true},
    });
}

TEST_F(ExpressionTest, NullPropagatesExceptThroughConcatenation) {
    // Concatenation skips a Null operand and yields Null only if both sides are Null. And and Or
    // still give a result when the other operand settles it: False And Null is false, but True And
    // Null stays open.
    expectValues({
        {"\"a\" & 1 & Null", "a1"},
        {"Null & Null", Null},
        {"1 + Null", Null},
        {"-Null", Null},
        {"Null = Null", Null},
        {"Not Null", Null},
        {"False And Null", false},
        {"True And Null", Null},
        {"True Or Null", true},
        {"Len(Null)", Null},
        {"IsNull(Null)", true},
        {"Nz(Null, 0)", 0},
        {"Nz(5, 0)", 5},
        {"Nz(Null)", ""},
    });
}

TEST_F(ExpressionTest, ComparesAndCombinesMixedKinds) {
    // In doubles 0.1 + 0.2 is not exactly 0.3, so equality has to tolerate a tiny difference. Date
    // literals between # signs are read month first, while dates in text are day first. Adding a
    // number to a date keeps it a date, whereas subtracting two dates gives the days between them
    // as a double.
    expectValues({
        {"\"3\" + 4", 7.0},
        {"\"a\" + \"b\"", "ab"},
        {"1 = 1.0", true},
        {"0.1 + 0.2 = 0.3", true},
        {"\"10\" = 10", true},
        {"\"abc\" < \"abd\"", true},
        {"\"a\" = \"A\"", false},
        {"\"x\" > 5", true},
        {"#12/13/2026# = \"13.12.2026\"", true},
        {"\"Ein \"\"Wort\"\"\"", "Ein \"Wort\""},
        {"#12/13/2026# + 1", QDate(2026, 12, 14)},
        {"#2026-12-13# - #2026-12-01#", 12.0},
        {"#12/13/2026 10:30#", QDateTime(QDate(2026, 12, 13), QTime(10, 30))},
        {"1.5 & \"\"", "1,5"},
        {"#12/13/2026# & \"\"", "13.12.2026"},
        {"True & \"\"", "True"},
    });
}

TEST_F(ExpressionTest, BuiltInTextFunctions) {
    // IIf must evaluate just the branch it picks, otherwise 1 / 0 would fail the first case. InStr
    // counts from 1 and from the beginning of the text even with a start position, hence 7 and not
    // 1 for the search starting at 7.
    expectValues({
        {"IIf(1 > 2, 1 / 0, \"ok\")", "ok"},
        {"IIf(Null, 1, 2)", 2},
        {"Mid(\"Rauchfang\", 2, 3)", "auc"},
        {"Mid(\"abc\", 5)", ""},
        {"Left(\"abc\", 2) & Right(\"abc\", 5)", "ababc"},
        {"Len(12.5)", 4},
        {"Trim(\"  a b  \") & \"|\"", "a b|"},
        {"LTrim(\"  a \") & \"|\"", "a |"},
        {"UCase(\"äb\") & LCase(\"ÖX\")", "ÄBöx"},
        {"InStr(\"Kaminkehrer\", \"kehr\")", 6},
        {"InStr(7, \"abcabcabc\", \"abc\")", 7},
        {"InStr(\"abc\", \"\")", 1},
        {"InStr(\"abc\", \"x\")", 0},
        {"InStr(1, \"ABC\", \"b\", 1)", 2},
        {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
        {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "ab-c"},
        {"Chr(65) & Asc(\"a\")", "A97"},
        {"String(3, \"x\") & Space(2) & \"|\"", "xxx  |"},
        {"vbCrLf", "\r\n"},
        {"Format(1234.5, \"#,##0.00\") & \"|\" & Format(#12/13/2026#, \"yyyymmdd\")", "1.234,50|20261213"},
        {"Format(Null, \"0\")", ""},
    });
}

TEST_F(ExpressionTest, BuiltInConversionAndNumberFunctions) {
    // CInt rounds halves to the even neighbour (2.5 to 2, 3.5 to 4), but Round goes away from zero
    // (-2.5 to -3). Int goes down to -3 where Fix cuts off to -2. Val reads a decimal point, CDbl
    // here a decimal comma.
    expectValues({
        {"CStr(1.5)", "1,5"},
        {"CInt(2.5)", 2},
        {"CInt(3.5)", 4},
        {"CLng(\"42\")", 42},
        {"CDbl(\"1,5\")", 1.5},
        {"CBool(\"true\")", true},
        {"CDate(\"13.12.2026\")", QDate(2026, 12, 13)},
        {"Val(\"12.5 kg\")", 12.5},
        {"Val(\"x\")", 0.0},
        {"IsNumeric(\"1,5\")", true},
        {"IsNumeric(\"x\")", false},
        {"IsDate(\"13.12.2026\")", true},
        {"IsDate(5)", false},
        {"IsDate(\"45000\")", false},
        {"IsDate(Now)", true},
        {"Round(2.345, 2)", 2.35},
        {"Round(-2.5)", -3},
        {"Abs(-3)", 3},
        {"Int(-2.5)", -3.0},
        {"Fix(-2.5)", -2.0},
        {"Sgn(-0.5)", -1},
    });
}

TEST_F(ExpressionTest, DateFunctionsUseTheProgramClock) {
    // The body sets no clock, so these cases depend on it already standing at 13 December 2026,
    // 10:00, a Sunday. Weekday counts from Sunday by default and from Monday when given 2, hence 1
    // and 7. DateSerial carries out-of-range parts over: month 13 is the next January, day 0 of
    // March the last of February.
    expectValues({
        {"Now", Clock::wallClock(QDate(2026, 12, 13), QTime(10, 0))},
        {"Date()", QDate(2026, 12, 13)},
        {"Year(Date) * 100 + Month(Date)", 202612},
        {"Day(#12/13/2026#)", 13},
        {"Hour(Now) & \":\" & Minute(#10:45#)", "10:45"},
        {"Weekday(#12/13/2026#)", 1},
        {"Weekday(#12/13/2026#, 2)", 7},
        {"DateSerial(2026, 13, 1)", QDate(2027, 1, 1)},
        {"DateSerial(26, 3, 0)", QDate(2026, 2, 28)},
    });
}

TEST_F(ExpressionTest, BadInputGivesAClearErrorAndNull) {
    // Positions count from 1, so "1 +" fails at 4, just past its end, while an unclosed string is
    // reported at its opening quote. Unknown names and wrong argument counts already fail in
    // compile(); bad values show up in evaluate().
    const ErrorCase cases[] = {
        {"1 +", false, "Syntaxfehler an Position 4"},
        {"(1", false, ") ?"},
        {"\"abc", false, "Position 1"},
        {"1 2", false, "Position 3"},
        {"", false, "Syntaxfehler"},
        {"#13/45/2026#", false, "#13/45/2026#"},
        {"1 $ 2", false, "$"},
        {"Unbekannt + 1", false, "Unbekannter Name 'Unbekannt'"},
        {"Mid(\"a\")", false, "Anzahl an Argumenten für 'Mid'"},
        {"1 / 0", true, "Division durch Null"},
        {"5 Mod 0", true, "Division durch Null"},
        {"\"x\" * 2", true, "Typen unverträglich: 'x'"},
        {"Mid(\"abc\", 0)", true, "'Mid'"},
        {"CInt(40000)", true, "Überlauf"},
        {"CStr(Null)", true, "Ungültige Verwendung von Null: 'CStr'"},
        {"IIf(\"vielleicht\", 1, 2)", true, "Typen unverträglich"},
    };
    for (const ErrorCase& c : cases) {
        const Expression expression = Expression::compile(QString::fromUtf8(c.expression), env_);
        EXPECT_EQ(expression.isValid(), c.compiles) << c.expression;
        QString error;
        // Evaluating an expression that did not compile is allowed: it returns Null and, as
        // checked below, hands back the compile error.
        EXPECT_FALSE(expression.evaluate(&error).isValid()) << c.expression;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.messagePart)))
            << c.expression << ": " << qPrintable(error);
        if (!c.compiles) {
            EXPECT_EQ(expression.errorMessage(), error) << c.expression;
        }
    }
}

TEST_F(ExpressionTest, TreesDeeperThanTheLimitAreRefusedNotOverflowed) {
    const QString deepParens = QString(100000, '(') + '1' + QString(100000, ')');
    QStringList nots(100000, QStringLiteral("Not"));
    // A flat chain has no nesting in its text, yet it counts towards the depth limit: 5000
    // operands are refused, while the 500 of fineChain must still work.
    QStringList longChain(5000, QStringLiteral("\"a\""));
    QStringList fineChain(500, QStringLiteral("\"a\""));
    const QStringList tooDeep = {deepParens, QString(nots.join(' ') + QStringLiteral(" True")),
                                 longChain.join(QStringLiteral(" & "))};
    for (const QString& text : tooDeep) {
        const Expression expression = Expression::compile(text, env_);
        EXPECT_FALSE(expression.isValid());
        EXPECT_TRUE(expression.errorMessage().contains("zu tief verschachtelt"))
            << qPrintable(expression.errorMessage().left(200));
    }
    QString error;
    const QVariant joined = Expression::compile(fineChain.join(QStringLiteral(" & ")), env_).evaluate(&error);
    EXPECT_EQ(joined.toString().size(), 500) << qPrintable(error);
    // The count fits a 32-bit int, so String itself has to refuse it, with an error that names the
    // function.
    EXPECT_FALSE(
        Expression::compile(QStringLiteral("String(2000000000, \"x\")"), env_).evaluate(&error).isValid());
    EXPECT_TRUE(error.contains("'String'")) << qPrintable(error);
}

TEST_F(ExpressionTest, ErrorsAreInItalianForAnItalianFirm) {
    Globales::AktuelleSprache = 1;
    QString error;
    run("1 / 0", &error);
    // Set back because the value outlives this fixture and other tests match German messages.
    Globales::AktuelleSprache = 0;
    EXPECT_EQ(error, "Divisione per zero");
}

TEST_F(ExpressionTest, CallersVariablesAreReadAtEachEvaluation) {
    QVariant name = "Huber";
    // The getter holds a reference to the local, so a change to `name` reaches the compiled
    // expression without compiling again. Lookup ignores case: kunde.NAME finds Kunde.Name.
    env_.addVariable("Kunde.Name", [&name] { return name; });
    env_.setVariable("Rabatt", 3);
    const Expression expression = Expression::compile("UCase(kunde.NAME) & [Rabatt]", env_);
    ASSERT_TRUE(expression.isValid()) << qPrintable(expression.errorMessage());
    EXPECT_EQ(expression.evaluate(), QVariant("HUBER3"));
    // With the name Null, concatenation leaves just the discount, "3".
    name = QVariant();
    EXPECT_EQ(expression.evaluate(), QVariant("3"));
}

TEST_F(ExpressionTest, ResolverSuppliesNamesNobodyRegistered) {
    QStringList asked;
    env_.setResolver([&asked](const QString& name) -> ExpressionEnvironment::Getter {
        asked << name;
        // An empty getter means the resolver does not know the name either, and the expression
        // then fails with an error naming it.
        if (!name.startsWith(QLatin1String("Rechnung.")))
            return {};
        // Cuts off "Rechnung.", nine characters. The name is captured by copy because the getter
        // runs after the resolver has returned.
        return [name] { return QVariant(name.mid(9)); };
    });
    EXPECT_EQ(run("Rechnung.Betrag & [Rechnung].[Offener Rest] & Null & Year(Date)"),
              QVariant("BetragOffener Rest2026"));
    QString error;
    EXPECT_FALSE(run("Kunde.Name", &error).isValid());
    EXPECT_TRUE(error.contains("Kunde.Name"));
    // Bracketed parts arrive joined by a dot and without brackets. Null, Year and Date are missing
    // from the list because the resolver is not asked for names already known.
    EXPECT_EQ(asked, (QStringList{"Rechnung.Betrag", "Rechnung.Offener Rest", "Kunde.Name"}));
}

TEST_F(ExpressionTest, CallersFunctionsReplaceBuiltInsAndSeeTheirCallSite) {
    env_.addSimpleFunction(
        "Len", [](const QVariantList&) { return QVariant(99); }, 1, 1);
    EXPECT_EQ(run("Len(\"a\")"), QVariant(99));

    // A running total per call, as a band sum keeps it.
    QHash<const void*, double> totals;
    double row = 0;
    env_.addVariable("Betrag", [&row] { return QVariant(row); });
    // site() tells the two Summe calls in one expression apart and stays the same from one
    // evaluation to the next, so it can serve as the key of a running total. A new key starts at
    // 0.
    env_.addFunction(
        "Summe",
        [&totals](const ExpressionCall& call) {
            bool ok = false;
            return QVariant(totals[call.site()] += ExpressionValue::toDouble(call.value(0), &ok));
        },
        1, 1);
    const Expression expression = Expression::compile("Summe(Betrag) & \"/\" & Summe(Betrag * 2)", env_);
    for (row = 1; row <= 3; ++row)
        expression.evaluate();
    EXPECT_EQ(totals.size(), 2);
    // After the loop row is 4, which would add to the totals again and give "10/20". With 0 the
    // evaluation just reads them: 1 + 2 + 3 = 6 and 2 + 4 + 6 = 12.
    row = 0;
    EXPECT_EQ(expression.evaluate(), QVariant("6/12"));
}

TEST_F(ExpressionTest, FunctionsWithoutArgumentsNeedNoParentheses) {
    // With 0 as both the least and the greatest argument count, the bare name is taken as a call
    // too, so the sum is 3 + 3.
    env_.addSimpleFunction(
        "Count", [](const QVariantList&) { return QVariant(3); }, 0, 0);
    EXPECT_EQ(run("Count + Count()"), QVariant(6));
}

TEST_F(ExpressionTest, ExceptionsOfCallersFunctionsBecomeErrors) {
    env_.addSimpleFunction("Datenbank", [](const QVariantList&) -> QVariant {
        throw AppError(3021, "Kein aktueller Datensatz.");
    });
    QString error;
    // The exception is thrown inside an operand, yet it must not escape evaluate(): the whole
    // expression becomes Null and the exception's text becomes the error.
    EXPECT_FALSE(run("1 + Datenbank()", &error).isValid());
    EXPECT_EQ(error, "Kein aktueller Datensatz.");
}
