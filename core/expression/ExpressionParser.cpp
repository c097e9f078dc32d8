/*
 * Turns the text of an expression into a tree of nodes by recursive descent over a list of tokens
 * made beforehand. Each precedence level is a method that calls the next tighter one, from Xor
 * down to literals, names and parentheses, and the levels share the read position at_ and the
 * nesting count depth_. Names are bound while parsing, so an unknown name or a wrong number of
 * arguments is reported before anything is evaluated. Errors leave as ExpressionFailure.
 */
#include "core/expression/ExpressionParser.h"

#include "core/expression/ExpressionEnvironment.h"
#include "core/expression/ExpressionMessages.h"
#include "core/expression/ExpressionTokenizer.h"

namespace {

using Token = ExpressionTokenizer::Token;
using Type = ExpressionTokenizer::Type;
using Op = ExpressionOperator;

struct OperatorWord {
    const char* text;
    Op op;
};

class Parser {
public:
    Parser(const QString& text, const ExpressionEnvironment& environment)
        : tokens_(ExpressionTokenizer::tokenize(text)), environment_(environment) {}

    ExpressionNodePtr run() {
        if (current().type == Type::End)
            fail(QStringLiteral("?"));
        ExpressionNodePtr root = parseXor();
        // parseXor stops at the first token it cannot use, so anything left over, such as a second
        // literal straight after the first, has to be refused here or it would be silently
        // dropped.
        if (current().type != Type::End)
            fail(current().type == Type::Literal ? QStringLiteral("...") : current().text);
        return root;
    }

private:
    // Parsing and evaluating recurse once per level of the tree; deeper
    // trees than any real template are refused before they exhaust the stack.
    static constexpr int kDeepestTree = 1000;

    // Counts one level deeper for as long as it lives.
    class Deeper {
    public:
        explicit Deeper(Parser& parser, int levels = 1) : parser_(parser), levels_(levels) {
            parser_.depth_ += levels_;
            // When this throws, the destructor does not run and depth_ stays raised; the exception
            // ends the whole parse, so the count is not used again.
            if (parser_.depth_ > kDeepestTree)
                throw ExpressionFailure{ExpressionMessages::nestedTooDeeply(kDeepestTree)};
        }
        ~Deeper() { parser_.depth_ -= levels_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Parser& parser_;
        int levels_;
    };

    // There is no range check, so the list must be closed by an End token. at_ moves only past
    // literals, names and symbols and therefore stops there.
    const Token& current() const { return tokens_[at_]; }

    [[noreturn]] void fail(const QString& detail) const {
        throw ExpressionFailure{ExpressionMessages::syntaxError(current().position, detail)};
    }

    bool isWord(const char* word) const {
        const Token& token = current();
        // Literals are left out on purpose: a text literal with the content And must not be taken
        // for the operator.
        return (token.type == Type::Name || token.type == Type::Symbol) &&
               token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool accept(const char* word) {
        if (!isWord(word))
            return false;
        ++at_;
        return true;
    }

    void expect(const char* word) {
        if (!accept(word))
            fail(QString::fromLatin1(word) + QStringLiteral(" ?"));
    }

    // One left-associative level: operand (op operand)*.
    template <size_t N>
    ExpressionNodePtr level(const OperatorWord (&words)[N], ExpressionNodePtr (Parser::*operand)()) {
        // Folding each new operand into left makes the level left-associative: 10 - 4 - 3 becomes
        // (10 - 4) - 3, which is 3. Tokens are matched whole, so the order of the words in a table
        // does not matter.
        ExpressionNodePtr left = (this->*operand)();
        int chain = 0;
        for (;;) {
            const OperatorWord* found = nullptr;
            for (const OperatorWord& word : words) {
                if (isWord(word.text)) {
                    found = &word;
                    break;
                }
            }
            if (!found)
                return left;
            ++at_;
            // each operator of a chain puts the tree's left side one level deeper
            ++chain;
            if (depth_ + chain > kDeepestTree)
                throw ExpressionFailure{ExpressionMessages::nestedTooDeeply(kDeepestTree)};
            left = ExpressionNodes::binary(found->op, std::move(left), (this->*operand)());
        }
    }

    ExpressionNodePtr parseXor() {
        static const OperatorWord words[] = {{"Xor", Op::Xor}};
        return level(words, &Parser::parseOr);
    }
    ExpressionNodePtr parseOr() {
        static const OperatorWord words[] = {{"Or", Op::Or}};
        return level(words, &Parser::parseAnd);
    }
    ExpressionNodePtr parseAnd() {
        static const OperatorWord words[] = {{"And", Op::And}};
        return level(words, &Parser::parseNot);
    }
    // Not binds looser than the comparisons, so Not a = b means Not (a = b). It calls itself for
    // the operand, which allows Not Not a.
    ExpressionNodePtr parseNot() {
        const Deeper deeper(*this);
        if (accept("Not"))
            return ExpressionNodes::logicalNot(parseNot());
        return parseComparison();
    }
    // Comparisons chain from the left as well: 3 > 2 > 1 compares True, that is -1, with 1 and
    // gives False.
    ExpressionNodePtr parseComparison() {
        static const OperatorWord words[] = {{"=", Op::Equal},        {"<>", Op::NotEqual},
                                             {"<=", Op::LessOrEqual}, {">=", Op::GreaterOrEqual},
                                             {"<", Op::Less},         {">", Op::Greater}};
        return level(words, &Parser::parseConcatenation);
    }
    ExpressionNodePtr parseConcatenation() {
        static const OperatorWord words[] = {{"&", Op::Concatenate}};
        return level(words, &Parser::parseAdditive);
    }
    ExpressionNodePtr parseAdditive() {
        static const OperatorWord words[] = {{"+", Op::Add}, {"-", Op::Subtract}};
        return level(words, &Parser::parseModulo);
    }
    // Mod binds looser than \, which binds looser than * and /: 10 Mod 2 * 3 is 10 Mod 6, that is
    // 4.
    ExpressionNodePtr parseModulo() {
        static const OperatorWord words[] = {{"Mod", Op::Modulo}};
        return level(words, &Parser::parseIntegerDivision);
    }
    ExpressionNodePtr parseIntegerDivision() {
        static const OperatorWord words[] = {{"\\", Op::IntegerDivide}};
        return level(words, &Parser::parseMultiplicative);
    }
    ExpressionNodePtr parseMultiplicative() {
        static const OperatorWord words[] = {{"*", Op::Multiply}, {"/", Op::Divide}};
        return level(words, &Parser::parseUnary);
    }
    // A leading plus leaves no node, so it neither converts nor checks its operand.
    ExpressionNodePtr parseUnary() {
        const Deeper deeper(*this);
        if (accept("-"))
            return ExpressionNodes::negate(parseUnary());
        if (accept("+"))
            return parseUnary();
        return parsePower();
    }
    // ^ binds tighter than a leading minus (-2^2 is -4) but takes one as
    // its exponent (2^-1 is 0.5).
    ExpressionNodePtr parsePower() {
        ExpressionNodePtr left = parsePrimary();
        // Powers group from the left: 2^3^2 is (2^3)^2, that is 64. The minus of an exponent
        // covers just the next primary, so 2^-2^2 is (2^-2)^2, or 0.0625.
        while (accept("^")) {
            ExpressionNodePtr right = accept("-") ? ExpressionNodes::negate(parsePrimary()) : parsePrimary();
            left = ExpressionNodes::binary(Op::Power, std::move(left), std::move(right));
        }
        return left;
    }

    ExpressionNodePtr parsePrimary() {
        // The reference stays valid while at_ moves on, because tokens_ is not changed after the
        // constructor.
        const Token& token = current();
        switch (token.type) {
        case Type::Literal:
            ++at_;
            return ExpressionNodes::constant(token.value);
        case Type::Name:
            // Has to come before the step forward, as both isReservedWord and fail look at the
            // current token.
            if (isReservedWord())
                fail(token.text);
            ++at_;
            return parseName(token);
        case Type::Symbol:
            if (accept("(")) {
                // parseNot and parseUnary each add a level inside, so one pair of parentheses
                // costs three: around a plain number 332 nested pairs fit the limit of 1000 and
                // 333 do not.
                const Deeper deeper(*this);
                ExpressionNodePtr inner = parseXor();
                expect(")");
                return inner;
            }
            break;
        case Type::End:
            break;
        }
        fail(token.type == Type::End ? QStringLiteral("?") : token.text);
    }

    bool isReservedWord() const {
        return isWord("And") || isWord("Or") || isWord("Not") || isWord("Xor") || isWord("Mod");
    }

    ExpressionNodePtr parseName(const Token& token) {
        // A name followed by a parenthesis is looked up only as a function, even if a variable has
        // the same name. Without one, the resolver comes last and so cannot replace a known name.
        if (accept("(")) {
            const Deeper deeper(*this);
            std::vector<ExpressionNodePtr> arguments;
            // The empty list is tested first because parseXor needs an expression; for the same
            // reason a comma must be followed by another argument.
            if (!accept(")")) {
                do
                    arguments.push_back(parseXor());
                while (accept(","));
                expect(")");
            }
            return bindCall(token.text, std::move(arguments));
        }
        if (ExpressionEnvironment::Getter getter = environment_.variable(token.text))
            return ExpressionNodes::variable(std::move(getter));
        if (environment_.function(token.text))
            return bindCall(token.text, {});
        if (ExpressionEnvironment::Getter getter = environment_.resolve(token.text))
            return ExpressionNodes::variable(std::move(getter));
        throw ExpressionFailure{ExpressionMessages::unknownName(token.text)};
    }

    ExpressionNodePtr bindCall(const QString& name, std::vector<ExpressionNodePtr> arguments) const {
        const ExpressionEnvironment::FunctionEntry* entry = environment_.function(name);
        if (!entry)
            throw ExpressionFailure{ExpressionMessages::unknownName(name)};
        const int count = static_cast<int>(arguments.size());
        // AnyCount is -1 and must be ruled out before the comparison, or any number of arguments
        // would be too many.
        if (count < entry->minArguments ||
            (entry->maxArguments != ExpressionEnvironment::AnyCount && count > entry->maxArguments))
            throw ExpressionFailure{ExpressionMessages::wrongArgumentCount(name)};
        // The function is copied into the node, so the tree holds no pointer into the
        // environment's tables.
        return ExpressionNodes::call(entry->function, std::move(arguments));
    }

    std::vector<Token> tokens_;
    const ExpressionEnvironment& environment_;
    size_t at_ = 0;
    int depth_ = 0;
};

} // namespace

ExpressionNodePtr ExpressionParser::parse(const QString& text, const ExpressionEnvironment& environment) {
    return Parser(text, environment).run();
}
