#include "core/db/JetTypes.h"

#include <QHash>

namespace JetTypes {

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
    case JetType::Long:
    case JetType::AutoIncrement:
        return QStringLiteral("INTEGER");
    case JetType::Short:
        return QStringLiteral("SMALLINT");
    case JetType::Byte:
        return QStringLiteral("TINYINT");
    case JetType::Single:
        return QStringLiteral("REAL");
    case JetType::Double:
        return QStringLiteral("DOUBLE");
    case JetType::Currency:
        return QStringLiteral("CURRENCY");
    case JetType::Decimal:
        return QStringLiteral("DECIMAL");
    case JetType::Logical:
        return QStringLiteral("BOOLEAN");
    case JetType::DateTime:
        return QStringLiteral("DATETIME");
    case JetType::Binary:
        return QStringLiteral("BLOB");
    case JetType::Unknown:
        break;
    }
    return QString();
}

JetColumnType fromDeclaration(const QString& declaredType) {
    QString decl = declaredType.trimmed().toUpper();
    int size = 0;
    const int open = decl.indexOf('(');
    if (open >= 0) {
        const int close = decl.indexOf(')', open);
        size = decl.mid(open + 1, close - open - 1).section(',', 0, 0).trimmed().toInt();
        decl = decl.left(open).trimmed();
    }
    decl = decl.section(' ', 0, 0);
    if (decl.isEmpty())
        return {JetType::Unknown, 0};
    if (decl == "TEXT" || decl == "CLOB")
        return {JetType::Memo, adoDefinedSize({JetType::Memo, 0})};
    JetColumnType known = fromWord(decl, size);
    if (known.type != JetType::Unknown)
        return known;
    // Declarations of other programs, by SQLite's own affinity rules.
    if (decl.contains("INT"))
        return {JetType::Long, 4};
    if (decl.contains("CHAR") || decl.contains("TEXT"))
        return {JetType::Text, size > 0 ? size : 255};
    if (decl.contains("BLOB"))
        return {JetType::Binary, adoDefinedSize({JetType::Binary, 0})};
    if (decl.contains("REAL") || decl.contains("FLOA") || decl.contains("DOUB"))
        return {JetType::Double, 8};
    return {JetType::Decimal, adoDefinedSize({JetType::Decimal, 0})};
}

AdoType adoType(JetType type) {
    switch (type) {
    case JetType::Text:
        return AdoType::VarWChar;
    case JetType::Memo:
        return AdoType::LongVarWChar;
    case JetType::Long:
    case JetType::AutoIncrement:
        return AdoType::Integer;
    case JetType::Short:
        return AdoType::SmallInt;
    case JetType::Byte:
        return AdoType::UnsignedTinyInt;
    case JetType::Single:
        return AdoType::Single;
    case JetType::Double:
        return AdoType::Double;
    case JetType::Currency:
        return AdoType::Currency;
    case JetType::Decimal:
        return AdoType::Numeric;
    case JetType::Logical:
        return AdoType::Boolean;
    case JetType::DateTime:
        return AdoType::Date;
    case JetType::Binary:
        return AdoType::LongVarBinary;
    case JetType::Unknown:
        break;
    }
    return AdoType::Empty;
}

int adoDefinedSize(const JetColumnType& type) {
    switch (type.type) {
    case JetType::Text:
        return type.size;
    case JetType::Memo:
    case JetType::Binary:
        return 1073741823; // what ADO reports for long values
    case JetType::Long:
    case JetType::AutoIncrement:
    case JetType::Single:
        return 4;
    case JetType::Short:
        return 2;
    case JetType::Byte:
        return 1;
    case JetType::Logical:
        return 2;
    case JetType::Double:
    case JetType::Currency:
    case JetType::DateTime:
        return 8;
    case JetType::Decimal:
        return 19;
    case JetType::Unknown:
        break;
    }
    return 0;
}

QString word(JetType type) {
    switch (type) {
    case JetType::Text:
        return QStringLiteral("TEXT");
    case JetType::Memo:
        return QStringLiteral("MEMO");
    case JetType::Long:
        return QStringLiteral("LONG");
    case JetType::Short:
        return QStringLiteral("SHORT");
    case JetType::Byte:
        return QStringLiteral("BYTE");
    case JetType::Single:
        return QStringLiteral("SINGLE");
    case JetType::Double:
        return QStringLiteral("DOUBLE");
    case JetType::Currency:
        return QStringLiteral("CURRENCY");
    case JetType::Decimal:
        return QStringLiteral("DECIMAL");
    case JetType::Logical:
        return QStringLiteral("LOGICAL");
    case JetType::DateTime:
        return QStringLiteral("DATE");
    case JetType::AutoIncrement:
        return QStringLiteral("AUTOINCREMENT");
    case JetType::Binary:
        return QStringLiteral("LONGBINARY");
    case JetType::Unknown:
        break;
    }
    return QString();
}

} // namespace JetTypes
