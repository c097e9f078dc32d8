/*
 * Writes a SQLite table as a rowset XML file and condenses such files into a short text for
 * comparison. Write prepares a SELECT over the whole table, takes the column names and types from
 * the statement, puts them into the schema and then turns each row into one empty element with its
 * values as attributes. The column list ties both halves together: its index is also the
 * statement's column index. Contents goes the other way and reads finished files back through
 * RowsetXml::Read.
 */
#include "bench/handheld/XmlCopies.h"

#include "core/db/JetTypes.h"
#include "core/db/RowsetXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

const QString kSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kTypes = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kRow = QStringLiteral("#RowsetSchema");

// What schema and rows need to know of one result column; size counts only where declared() gives
// no length of its own.
struct Column {
    QString name;
    AdoType type = AdoType::VarWChar;
    int size = 0;
};

// The data type a column is declared with in the schema: name, length
// (0: the column's own), precision (0: none), database type (or none).
struct Declared {
    const char* name;
    int length;
    int precision;
    const char* dbtype;
};

// Numeric is described as a float, just like Double. A type without a case of its own becomes a
// string of length 0, which makes writeSchema fall back to the column's size: with size 50 it
// writes maxLength 50.
Declared declared(AdoType type) {
    switch (type) {
    case AdoType::SmallInt:
        return {"i2", 2, 5, nullptr};
    case AdoType::Integer:
        return {"int", 4, 10, nullptr};
    case AdoType::UnsignedTinyInt:
        return {"ui1", 1, 3, nullptr};
    case AdoType::Single:
        return {"r4", 4, 7, nullptr};
    case AdoType::Double:
    case AdoType::Numeric:
        return {"float", 8, 15, nullptr};
    case AdoType::Currency:
        return {"i8", 8, 19, "currency"};
    case AdoType::Boolean:
        return {"boolean", 2, 0, nullptr};
    case AdoType::Date:
        return {"dateTime", 16, 0, "variantdate"};
    case AdoType::LongVarWChar:
        return {"string", 536870910, 0, nullptr};
    case AdoType::LongVarBinary:
        return {"bin.hex", 1073741823, 0, nullptr};
    default:
        return {"string", 0, 0, nullptr};
    }
}

std::vector<Column> columnsOf(sqlite3_stmt* rows) {
    std::vector<Column> columns;
    for (int c = 0; c < sqlite3_column_count(rows); ++c) {
        // SQLite gives a null pointer for a column declared without a type; fromDeclaration then
        // gets an empty string.
        const char* declaredType = sqlite3_column_decltype(rows, c);
        const JetColumnType jet =
            JetTypes::fromDeclaration(QString::fromUtf8(declaredType ? declaredType : ""));
        columns.push_back({QString::fromUtf8(sqlite3_column_name(rows, c)), JetTypes::adoType(jet.type),
                           JetTypes::adoDefinedSize(jet)});
    }
    return columns;
}

void writeSchema(QXmlStreamWriter& xml, const std::vector<Column>& columns, const QString& table) {
    xml.writeStartElement(kSchema, QStringLiteral("Schema"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    xml.writeStartElement(kSchema, QStringLiteral("ElementType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    xml.writeAttribute(kRowset, QStringLiteral("updatable"), QStringLiteral("true"));
    int number = 0;
    for (const Column& column : columns) {
        // The name alone decides: a column called ID, in upper or lower case, is described as the
        // autoincrement key that is never Null.
        const bool key = column.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        const Declared type = declared(column.type);
        xml.writeStartElement(kSchema, QStringLiteral("AttributeType"));
        xml.writeAttribute(QStringLiteral("name"), column.name);
        xml.writeAttribute(kRowset, QStringLiteral("number"), QString::number(++number));
        if (!key)
            xml.writeAttribute(kRowset, QStringLiteral("nullable"), QStringLiteral("true"));
        xml.writeAttribute(kRowset, QStringLiteral("basetable"), table);
        xml.writeAttribute(kRowset, QStringLiteral("basecolumn"), column.name);
        if (key) {
            xml.writeAttribute(kRowset, QStringLiteral("keycolumn"), QStringLiteral("true"));
            xml.writeAttribute(kRowset, QStringLiteral("autoincrement"), QStringLiteral("true"));
        }
        // The writer adds attributes to the element started last, so those of AttributeType must
        // all be written before this line. An empty element needs no end call; the writeEndElement
        // below closes AttributeType.
        xml.writeEmptyElement(kSchema, QStringLiteral("datatype"));
        xml.writeAttribute(kTypes, QStringLiteral("type"), QString::fromLatin1(type.name));
        if (type.dbtype)
            xml.writeAttribute(kRowset, QStringLiteral("dbtype"), QString::fromLatin1(type.dbtype));
        xml.writeAttribute(kTypes, QStringLiteral("maxLength"),
                           QString::number(type.length > 0 ? type.length : column.size));
        if (type.precision > 0)
            xml.writeAttribute(kRowset, QStringLiteral("precision"), QString::number(type.precision));
        // The long types have a length above 0 too, so they are tested first, or they would be
        // marked as fixed. An Integer (length 4) is fixed; a plain string (length 0) gets neither
        // mark.
        if (column.type == AdoType::LongVarWChar || column.type == AdoType::LongVarBinary)
            xml.writeAttribute(kRowset, QStringLiteral("long"), QStringLiteral("true"));
        else if (type.length > 0)
            xml.writeAttribute(kRowset, QStringLiteral("fixedlength"), QStringLiteral("true"));
        if (key)
            xml.writeAttribute(kRowset, QStringLiteral("maybenull"), QStringLiteral("false"));
        xml.writeEndElement();
    }
    xml.writeEmptyElement(kSchema, QStringLiteral("extends"));
    // The prefix is plain text inside a value here, so it must match the rs that Write binds to
    // the rowset namespace.
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    xml.writeEndElement();
    xml.writeEndElement();
}

// The length comes from SQLite, so text holding a zero byte is not cut off there.
QString text(sqlite3_stmt* rows, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                             sqlite3_column_bytes(rows, c));
}

// A stored value as the copy shows it.
QString shown(sqlite3_stmt* rows, int c, AdoType type) {
    switch (type) {
    case AdoType::Boolean:
        // Any value but 0 is True, so -1 and 1 read alike.
        return sqlite3_column_double(rows, c) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case AdoType::Single:
        // Narrowed to float first, so the digits are those of the single value: a stored 0.1
        // appears as 0.10000000149011612.
        return QLocale::c().toString(double(float(sqlite3_column_double(rows, c))), 'g',
                                     QLocale::FloatingPointShortest);
    case AdoType::Double:
    case AdoType::Numeric:
    case AdoType::Currency:
        return QLocale::c().toString(sqlite3_column_double(rows, c), 'g', QLocale::FloatingPointShortest);
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt:
        return QString::number(sqlite3_column_int64(rows, c));
    case AdoType::Date: {
        // Stored as ISO text: the day alone is midnight.
        QString moment = text(rows, c).left(19);
        // 2025-11-03 has 10 characters and becomes 2025-11-03T00:00:00. 2025-11-03 08:30:00.123
        // has already lost its fraction to the cut at 19 and gets its T at index 10. Shorter text
        // stays as it is.
        if (moment.size() == 10)
            moment += QStringLiteral("T00:00:00");
        else if (moment.size() > 10)
            moment[10] = QLatin1Char('T');
        return moment;
    }
    case AdoType::LongVarBinary:
        // fromRawData only borrows SQLite's buffer, which is valid until the next step; toHex
        // makes the copy that leaves this function.
        return QString::fromLatin1(
            QByteArray::fromRawData(static_cast<const char*>(sqlite3_column_blob(rows, c)),
                                    sqlite3_column_bytes(rows, c))
                .toHex());
    default:
        return text(rows, c);
    }
}

} // namespace

namespace XmlCopies {

void Write(sqlite3* file, const QString& table, const QString& path) {
    sqlite3_stmt* rows = nullptr;
    const QByteArray select = QByteArray("SELECT * FROM \"") + table.toUtf8() + '"';
    if (sqlite3_prepare_v2(file, select.constData(), -1, &rows, nullptr) != SQLITE_OK)
        qFatal("%s: %s", select.constData(), sqlite3_errmsg(file));
    // Names and declared types are known once the statement is prepared, so an empty table still
    // gets its full schema.
    const std::vector<Column> columns = columnsOf(rows);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("xml"));
    // Declared on the root element, these fix the prefixes for the whole file; without them the
    // writer would make up its own.
    xml.writeNamespace(kSchema, QStringLiteral("s"));
    xml.writeNamespace(kTypes, QStringLiteral("dt"));
    xml.writeNamespace(kRowset, QStringLiteral("rs"));
    xml.writeNamespace(kRow, QStringLiteral("z"));
    writeSchema(xml, columns, table);
    xml.writeStartElement(kRowset, QStringLiteral("data"));
    while (sqlite3_step(rows) == SQLITE_ROW) {
        xml.writeEmptyElement(kRow, QStringLiteral("row"));
        for (int c = 0; c < int(columns.size()); ++c)
            if (sqlite3_column_type(rows, c) != SQLITE_NULL)
                xml.writeAttribute(columns[size_t(c)].name, shown(rows, c, columns[size_t(c)].type));
    }
    sqlite3_finalize(rows);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
}

// Stops at the first file that is missing or unreadable and returns that message alone, so one bad
// copy makes the side's whole text differ. No paths give an empty text.
QString Contents(const QStringList& paths) {
    QStringList all;
    for (const QString& path : paths) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 missing").arg(path);
        QString error;
        const std::optional<RowsetXml::Table> table = RowsetXml::Read(in, &error);
        if (!table)
            return QStringLiteral("%1 unreadable: %2").arg(path, error);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // The bar after each value keeps neighbours apart: "1", "23" and "12", "3" would otherwise
        // hash alike. Null gets a word of its own, so it differs from an empty string.
        for (const QVariantList& row : table->rows)
            for (const QVariant& value : row)
                hash.addData(QByteArray(
                    (value.isNull() ? QStringLiteral("<null>") : value.toString()).toUtf8() + '|'));
        all << QStringLiteral("%1 %2 rows %3")
                   .arg(QFileInfo(path).fileName())
                   .arg(table->rows.size())
                   .arg(QString::fromLatin1(hash.result().toHex().left(8)));
    }
    return all.join(QStringLiteral(", "));
}

} // namespace XmlCopies
