/*
 * Maps Jet column types to their SQLite declarations, ADO types and schema words, and reads them
 * back. One table, kTraits, indexed by JetType, feeds the forward lookups through traitsOf, while
 * fromWord goes from a written word to a type. fromDeclaration reverses sqliteDeclaration and then
 * falls back to SQLite's affinity rules for declarations it does not know. columnRules adds the
 * column constraints and withoutColumnRules strips them again by pattern, so the wording of the
 * two has to change together.
 */
#include "core/db/JetTypes.h"

#include <QHash>
#include <QRegularExpression>
#include <iterator>

namespace JetTypes {

namespace {

// What each Jet type is called, declared as and reported as, in the order of
// the JetType enumerators.
struct TypeTraits {
    const char* word;        // in the schema statements
    const char* declaration; // in SQLite; text types add their size and collation
    AdoType ado;
    int adoSize; // Text reports its own size instead
};

constexpr int kLongValueSize = 1073741823; // what ADO reports for long values

// The row position is the enumerator's value, so a new JetType needs its row at the same place.
// The assertion below compares only the number of rows; two swapped rows would still compile.
constexpr TypeTraits kTraits[] = {
    {nullptr, nullptr, AdoType::Empty, 0},                          // Unknown
    {"TEXT", "VARCHAR", AdoType::VarWChar, 0},                      // Text
    {"MEMO", "TEXT", AdoType::LongVarWChar, kLongValueSize},        // Memo
    {"LONG", "INTEGER", AdoType::Integer, 4},                       // Long
    {"SHORT", "SMALLINT", AdoType::SmallInt, 2},                    // Short
    {"BYTE", "TINYINT", AdoType::UnsignedTinyInt, 1},               // Byte
    {"SINGLE", "REAL", AdoType::Single, 4},                         // Single
    {"DOUBLE", "DOUBLE", AdoType::Double, 8},                       // Double
    {"CURRENCY", "CURRENCY", AdoType::Currency, 8},                 // Currency
    {"DECIMAL", "DECIMAL", AdoType::Numeric, 19},                   // Decimal
    {"LOGICAL", "BOOLEAN", AdoType::Boolean, 2},                    // Logical
    {"DATE", "DATETIME", AdoType::Date, 8},                         // DateTime
    {"AUTOINCREMENT", "INTEGER", AdoType::Integer, 4},              // AutoIncrement
    {"LONGBINARY", "BLOB", AdoType::LongVarBinary, kLongValueSize}, // Binary
};
static_assert(std::size(kTraits) == int(JetType::Binary) + 1, "one row for each JetType");

// A value outside the table, such as an integer cast to JetType, gets the Unknown row with its
// null names instead of reading past the end. A negative value becomes a huge index and takes the
// same path.
const TypeTraits& traitsOf(JetType type) {
    const auto index = std::size_t(type);
    return index < std::size(kTraits) ? kTraits[index] : kTraits[0];
}

} // namespace

// Looks the word up trimmed and in upper case, so "long" and " LONG " both give Long. The table is
// built once, on the first call.
JetColumnType fromWord(const QString& word, int size) {
    static const QHash<QString, JetType> words = {
        {"TEXT", JetType::Text},
        {"VARCHAR", JetType::Text},
        {"CHAR", JetType::Text},
        {"CHARACTER", JetType::Text},
        {"STRING", JetType::Text},
        {"NVARCHAR", JetType::Text},
        {"NCHAR", JetType::Text},
        {"ALPHANUMERIC", JetType::Text},
        {"MEMO", JetType::Memo},
        {"LONGTEXT", JetType::Memo},
        {"NOTE", JetType::Memo},
        {"NTEXT", JetType::Memo},
        {"LONGCHAR", JetType::Memo},
        {"LONG", JetType::Long},
        {"INTEGER", JetType::Long},
        {"INT", JetType::Long},
        {"INTEGER4", JetType::Long},
        {"SHORT", JetType::Short},
        {"SMALLINT", JetType::Short},
        {"INTEGER2", JetType::Short},
        {"BYTE", JetType::Byte},
        {"TINYINT", JetType::Byte},
        {"INTEGER1", JetType::Byte},
        {"SINGLE", JetType::Single},
        {"REAL", JetType::Single},
        {"FLOAT4", JetType::Single},
        {"IEEESINGLE", JetType::Single},
        {"DOUBLE", JetType::Double},
        {"FLOAT", JetType::Double},
        {"FLOAT8", JetType::Double},
        {"NUMBER", JetType::Double},
        {"IEEEDOUBLE", JetType::Double},
        {"CURRENCY", JetType::Currency},
        {"MONEY", JetType::Currency},
        {"DECIMAL", JetType::Decimal},
        {"NUMERIC", JetType::Decimal},
        {"DEC", JetType::Decimal},
        {"LOGICAL", JetType::Logical},
        {"LOGICAL1", JetType::Logical},
        {"YESNO", JetType::Logical},
        {"BIT", JetType::Logical},
        {"BOOLEAN", JetType::Logical},
        {"DATE", JetType::DateTime},
        {"DATETIME", JetType::DateTime},
        {"TIME", JetType::DateTime},
        {"TIMESTAMP", JetType::DateTime},
        {"AUTOINCREMENT", JetType::AutoIncrement},
        {"COUNTER", JetType::AutoIncrement},
        {"IDENTITY", JetType::AutoIncrement},
        {"LONGBINARY", JetType::Binary},
        {"OLEOBJECT", JetType::Binary},
        {"IMAGE", JetType::Binary},
        {"BINARY", JetType::Binary},
        {"VARBINARY", JetType::Binary},
        {"GENERAL", JetType::Binary},
        {"BLOB", JetType::Binary},
    };
    const JetType type = words.value(word.trimmed().toUpper(), JetType::Unknown);
    if (type == JetType::Text)
        return {type, size > 0 ? size : 255};
    // For anything but Text the written size is dropped in favour of the fixed ADO size: DECIMAL
    // with size 10 yields 19, LONG yields 4.
    return {type, type == JetType::Unknown ? 0 : adoDefinedSize({type, size})};
}

QString sqliteDeclaration(const JetColumnType& type) {
    switch (type.type) {
    case JetType::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE %2")
            .arg(type.size > 0 ? type.size : 255)
            .arg(kTextCollation);
    case JetType::Memo:
        return QStringLiteral("TEXT COLLATE ") + kTextCollation;
    default:
        break;
    }
    // Unknown has no declaration and yields an empty string, which leaves the column without a
    // declared type.
    const char* declaration = traitsOf(type.type).declaration;
    return declaration ? QString::fromLatin1(declaration) : QString();
}

// Each rule starts with a space so that it can be appended directly to the declaration. The letter
// tells jet_field_rule which check to make; the size matters for Text and is passed as 0 for the
// numeric kinds.
QString columnRules(const JetColumnType& type, const QString& quotedName, bool hasDefault) {
    const auto check = [&](const char* kind, int size) {
        return QStringLiteral(" CHECK (jet_field_rule(%1, '%2', %3))")
            .arg(quotedName, QLatin1String(kind))
            .arg(size);
    };
    switch (type.type) {
    case JetType::Text:
        return check("T", type.size > 0 ? type.size : 255);
    case JetType::Byte:
        return check("B", 0);
    case JetType::Short:
        return check("S", 0);
    case JetType::Long:
        return check("L", 0);
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal:
        return check("N", 0);
    case JetType::Logical:
        // A column with a default of its own must not get a second DEFAULT clause. Without any
        // default, the 0 is what ON CONFLICT REPLACE puts in place of Null.
        return hasDefault ? QStringLiteral(" NOT NULL ON CONFLICT REPLACE")
                          : QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    default:
        return QString();
    }
}

// Removes every match, including the leading space: a column ending in "BOOLEAN NOT NULL ON
// CONFLICT REPLACE DEFAULT 0" ends in "BOOLEAN" afterwards.
QString withoutColumnRules(const QString& columnSql) {
    static const QRegularExpression rules(
        QStringLiteral(R"( CHECK \(jet_field_rule\([^()]*\)\)| NOT NULL ON CONFLICT REPLACE( DEFAULT 0)?)"));
    QString sql = columnSql;
    return sql.remove(rules);
}

JetColumnType fromDeclaration(const QString& declaredType) {
    QString decl = declaredType.trimmed().toUpper();
    int size = 0;
    const int open = decl.indexOf('(');
    if (open >= 0) {
        const int close = decl.indexOf(')', open);
        // Takes the first number in the parentheses: "VARCHAR(50)" gives 50 and "DECIMAL(10,2)"
        // gives 10. Text that is no number gives 0, which later means the default size.
        size = decl.mid(open + 1, close - open - 1).section(',', 0, 0).trimmed().toInt();
        decl = decl.left(open).trimmed();
    }
    // Only the first word counts, so "DOUBLE PRECISION" is looked up as DOUBLE and a trailing
    // COLLATE does no harm.
    decl = decl.section(' ', 0, 0);
    // SQLite reports no declared type for the result of an expression; such a column stays
    // Unknown.
    if (decl.isEmpty())
        return {JetType::Unknown, 0};
    // Must come before fromWord: as a schema word TEXT means the short Text type, but in the
    // database file it is how sqliteDeclaration writes a Memo.
    if (decl == "TEXT" || decl == "CLOB")
        return {JetType::Memo, adoDefinedSize({JetType::Memo, 0})};
    // INTEGER is found here as Long, so a counter column, declared INTEGER as well, also reads
    // back as Long.
    JetColumnType known = fromWord(decl, size);
    if (known.type != JetType::Unknown)
        return known;
    // Declarations of other programs, by SQLite's own affinity rules.
    if (decl.contains("INT"))
        return {JetType::Long, 4};
    // The order of these tests matters, as in SQLite: INT wins over CHAR, and CHAR over BLOB and
    // REAL. BIGINT, for example, has already become Long above.
    if (decl.contains("CHAR") || decl.contains("TEXT"))
        return {JetType::Text, size > 0 ? size : 255};
    if (decl.contains("BLOB"))
        return {JetType::Binary, adoDefinedSize({JetType::Binary, 0})};
    if (decl.contains("REAL") || decl.contains("FLOA") || decl.contains("DOUB"))
        return {JetType::Double, 8};
    // SQLite gives numeric affinity to whatever matches none of its patterns; Decimal is the
    // nearest Jet type.
    return {JetType::Decimal, adoDefinedSize({JetType::Decimal, 0})};
}

bool isWholeNumber(JetType type) {
    return type == JetType::Long || type == JetType::Short || type == JetType::Byte ||
           type == JetType::AutoIncrement || type == JetType::Logical;
}

bool isNumeric(JetType type) {
    return isWholeNumber(type) || type == JetType::Single || type == JetType::Double ||
           type == JetType::Currency || type == JetType::Decimal;
}

AdoType adoType(JetType type) {
    return traitsOf(type).ado;
}

// A Text size is passed on as it is, without the default of 255, so a Text type built by hand with
// size 0 reports 0.
int adoDefinedSize(const JetColumnType& type) {
    return type.type == JetType::Text ? type.size : traitsOf(type.type).adoSize;
}

// Feeding the result back to fromWord gives the same type again; Unknown gives an empty string.
QString word(JetType type) {
    const char* word = traitsOf(type).word;
    return word ? QString::fromLatin1(word) : QString();
}

} // namespace JetTypes
