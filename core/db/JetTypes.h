#pragma once

#include "core/db/Recordset.h"

#include <QString>

// The column types of the company database as the schema statements name them
// (TEXT(n), MEMO, LONG, INTEGER, BYTE, SINGLE, DOUBLE, CURRENCY, LOGICAL, DATE,
// AUTOINCREMENT, LONGBINARY ...), and how each is declared in SQLite.
//
// The declaration is chosen so that SQLite gives the column the right
// affinity (a TEXT value "0815" stays text, a LONG column holds integers) and
// so that the declared type read back names the Jet type again: the declared
// type in the database file is the catalogue of column types.
enum class JetType {
    Unknown,
    Text,          // TEXT(n), VARCHAR(n), CHAR(n)  -> VARCHAR(n)
    Memo,          // MEMO, LONGTEXT                 -> TEXT
    Long,          // LONG, INTEGER, INT, INTEGER4  -> INTEGER (both 32 bit here)
    Short,         // SHORT, SMALLINT, INTEGER2      -> SMALLINT
    Byte,          // BYTE, TINYINT                  -> TINYINT
    Single,        // SINGLE, REAL                   -> REAL
    Double,        // DOUBLE, FLOAT, NUMBER          -> DOUBLE
    Currency,      // CURRENCY, MONEY                -> CURRENCY (numeric affinity)
    Decimal,       // DECIMAL, NUMERIC               -> DECIMAL (numeric affinity)
    Logical,       // LOGICAL, YESNO, BIT, BOOLEAN   -> BOOLEAN (numeric affinity, -1/0)
    DateTime,      // DATE, DATETIME, TIME           -> DATETIME (ISO text)
    AutoIncrement, // AUTOINCREMENT, COUNTER         -> INTEGER PRIMARY KEY AUTOINCREMENT
    Binary,        // LONGBINARY, OLEOBJECT, IMAGE, BINARY -> BLOB
};

struct JetColumnType {
    JetType type = JetType::Unknown;
    int size = 0; // characters for Text, else the ADO defined size
};

namespace JetTypes {

// The name of the collation every text column carries: case-insensitive, in
// German order with umlauts beside their base letters.
inline constexpr const char* kTextCollation = "JETNOCASE";

// The Jet type of a type word as written in a statement ("TEXT", "long",
// "AutoIncrement"); `size` is the number in "TEXT(50)", 0 if none. Unknown
// for a word Jet does not know.
JetColumnType fromWord(const QString& word, int size = 0);

// The SQLite declaration of a column of that type, without the name and
// without PRIMARY KEY: "VARCHAR(50) COLLATE JETNOCASE", "INTEGER", ...
// (AutoIncrement yields "INTEGER"; the caller adds PRIMARY KEY AUTOINCREMENT.)
QString sqliteDeclaration(const JetColumnType& type);

// The rules Jet keeps for a column of that type, as SQLite column
// constraints after the declaration (name quoted for SQLite):
//  - text no longer than its size, BYTE 0-255, SHORT 16 bit, LONG 32 bit, no
//    text in a numeric column: CHECK (jet_field_rule(...)), which refuses with
//    Jet's error ("Feld zu klein", "Numerischer Feldüberlauf", type mismatch);
//  - a Yes/No column is never Null: NOT NULL ON CONFLICT REPLACE, so Null
//    becomes its default, and DEFAULT 0 unless `hasDefault`.
// Empty for types without a rule.
QString columnRules(const JetColumnType& type, const QString& quotedName, bool hasDefault);
// A column's SQL without the rules columnRules wrote into it.
QString withoutColumnRules(const QString& columnSql);

// The Jet type of a column from its declared type in SQLite (as
// sqlite3_column_decltype or PRAGMA table_info give it). Works on files we did
// not create, by SQLite's affinity rules.
JetColumnType fromDeclaration(const QString& declaredType);

// Numbers of any kind: whole, floating, currency, counter, Yes/No.
bool isNumeric(JetType type);
// Whole numbers: LONG, SHORT, BYTE, counter, Yes/No.
bool isWholeNumber(JetType type);

// ADO type and defined size of a field of that Jet type.
AdoType adoType(JetType type);
int adoDefinedSize(const JetColumnType& type);

// The type word the schema statements use for it ("TEXT", "LONG" ...).
QString word(JetType type);

} // namespace JetTypes
