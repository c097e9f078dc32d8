/*
 * Writes a recordset as rowset XML and reads such XML back. On the way out, Write fixes one
 * attribute name per column, writeSchema declares the columns under those names, and textOf turns
 * each non-null value into the text of an attribute. On the way in, Reader pulls tokens from one
 * forward-only stream: open() has to run first, gathers the columns and stops on the first row,
 * and next() then hands out row after row through readRow and valueOf. The first fault is kept in
 * problem_ and ends the reading, so a caller tells it from a plain end by error(). The texts
 * textOf writes are ones valueOf can read, so a change to one usually needs the other changed too.
 */
#include "core/db/RowsetXml.h"

#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"
#include "core/util/NumberHelpers.h"
#include "core/util/XmlText.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

const QString kSchemaNs = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kTypeNs = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRowsetNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
// The part after "#" is the id writeSchema gives the Schema element, so the two have to change
// together.
const QString kRowNs = QStringLiteral("#RowsetSchema");
// Declared for long text on writing and tested in readColumn on reading: both kinds of text are
// named "string", so this length alone tells them apart.
constexpr int kMemoSize = 536870910;
constexpr int kBinarySize = 1073741823;

// How a column type is declared: the data type's name and its length.
struct TypeDeclaration {
    AdoType type;
    const char* name;
    int length; // 0: the column's own size
    // 0: no precision is written.
    int precision;
    const char* dbtype;
};

// The position of the rows matters, see declarationOf. The names do not map back one to one:
// Numeric shares "float" with Double and is read back as Double, and "ui1" is read back as
// SmallInt.
const TypeDeclaration kDeclarations[] = {
    {AdoType::SmallInt, "i2", 2, 5, nullptr},
    {AdoType::Integer, "int", 4, 10, nullptr},
    {AdoType::UnsignedTinyInt, "ui1", 1, 3, nullptr},
    {AdoType::Single, "r4", 4, 7, nullptr},
    {AdoType::Double, "float", 8, 15, nullptr},
    {AdoType::Numeric, "float", 8, 15, nullptr},
    {AdoType::Currency, "i8", 8, 19, "currency"},
    {AdoType::Boolean, "boolean", 2, 0, nullptr},
    {AdoType::Date, "dateTime", 16, 0, "variantdate"},
    {AdoType::VarWChar, "string", 0, 0, nullptr},
    {AdoType::LongVarWChar, "string", kMemoSize, 0, nullptr},
    {AdoType::LongVarBinary, "bin.hex", kBinarySize, 0, nullptr},
};

const TypeDeclaration& declarationOf(AdoType type) {
    for (const TypeDeclaration& declaration : kDeclarations)
        if (declaration.type == type)
            return declaration;
    // Index 9 is the VarWChar row; a row inserted above it in the table would shift it and change
    // the fallback for types that have no declaration.
    return kDeclarations[9]; // text
}

// The C locale keeps the decimal point whatever the user's settings are, and the shortest form
// still reads back as the same double: 0.1 is written as 0.1.
QString shortest(double value) {
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString textOf(const QVariant& value, AdoType type) {
    switch (type) {
    case AdoType::Boolean:
        return value.toBool() || value.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case AdoType::Single:
        // Rounded to single precision first, then written with the digits of a double, so 0.1
        // becomes 0.10000000149011612, the value a Single really holds.
        return shortest(double(value.toFloat()));
    case AdoType::Double:
    case AdoType::Numeric:
    case AdoType::Currency:
        return shortest(value.toDouble());
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt:
        // Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5
        // gives -3.
        return QString::number(qint64(std::llround(value.toDouble())));
    case AdoType::Date: {
        // A bare date becomes midnight, 2026-12-14T00:00:00, which valueOf turns back into a bare
        // date. The text carries neither a zone nor fractions of a second.
        const QDateTime moment = value.typeId() == QMetaType::QDate
                                     ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
                                     : value.toDateTime();
        return moment.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    }
    case AdoType::LongVarBinary:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return XmlText::Writable(value.toString());
    }
}

// Whether a column name can stand as an attribute name as it is: letters,
// digits, "_", "-" and "." ("RG.ID"), not starting with a digit, "-" or ".".
bool isXmlName(const QString& name) {
    // Letters are meant in the Unicode sense, so a name with umlauts passes, while one with a
    // space or a colon does not.
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

// The attribute names of the columns: the name itself, or "c" and the
// column's number for a name that is no XML name.
QStringList attributeNamesOf(const Recordset& rows) {
    QStringList names;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const QString name = rows.FieldAt(i).Name;
        // The number counts from 1 like rs:number in the schema: a third column named "Net price"
        // goes by c3.
        names << (isXmlName(name) ? name : QStringLiteral("c%1").arg(i + 1));
    }
    return names;
}

// Declares the columns in field order; names must hold one entry per field in that same order,
// since the rows use the same list.
void writeSchema(QXmlStreamWriter& xml, const Recordset& rows, const QString& table,
                 const QStringList& names) {
    xml.writeStartElement(kSchemaNs, QStringLiteral("Schema"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    xml.writeStartElement(kSchemaNs, QStringLiteral("ElementType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    xml.writeAttribute(kRowsetNs, QStringLiteral("updatable"), QStringLiteral("true"));
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const Field field = rows.FieldAt(i);
        // The key is recognised by its name alone, "ID" in any case. Such a column is declared as
        // an autoincrement key that holds no Null.
        const bool key = field.Name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        xml.writeStartElement(kSchemaNs, QStringLiteral("AttributeType"));
        xml.writeAttribute(QStringLiteral("name"), names.at(i));
        const QString ownName = XmlText::Writable(field.Name);
        if (names.at(i) != field.Name)
            xml.writeAttribute(kRowsetNs, QStringLiteral("name"), ownName);
        xml.writeAttribute(kRowsetNs, QStringLiteral("number"), QString::number(i + 1));
        if (!key)
            xml.writeAttribute(kRowsetNs, QStringLiteral("nullable"), QStringLiteral("true"));
        if (!table.isEmpty()) {
            xml.writeAttribute(kRowsetNs, QStringLiteral("basetable"), XmlText::Writable(table));
            xml.writeAttribute(kRowsetNs, QStringLiteral("basecolumn"), ownName);
        }
        if (key) {
            xml.writeAttribute(kRowsetNs, QStringLiteral("keycolumn"), QStringLiteral("true"));
            xml.writeAttribute(kRowsetNs, QStringLiteral("autoincrement"), QStringLiteral("true"));
        }
        const TypeDeclaration& declaration = declarationOf(field.Type);
        // From here on attributes land on the datatype element, no longer on AttributeType, so
        // anything describing the column itself has to be written above this line.
        xml.writeEmptyElement(kSchemaNs, QStringLiteral("datatype"));
        xml.writeAttribute(kTypeNs, QStringLiteral("type"), QString::fromLatin1(declaration.name));
        if (declaration.dbtype)
            xml.writeAttribute(kRowsetNs, QStringLiteral("dbtype"), QString::fromLatin1(declaration.dbtype));
        // A text column has length 0 in the table and takes its defined size, so a text of 50 gets
        // maxLength 50, while a SmallInt gets 2 whatever its field says.
        const int length = declaration.length > 0 ? declaration.length : field.DefinedSize;
        xml.writeAttribute(kTypeNs, QStringLiteral("maxLength"), QString::number(length));
        if (declaration.precision > 0)
            xml.writeAttribute(kRowsetNs, QStringLiteral("precision"),
                               QString::number(declaration.precision));
        // Long types are marked long although their table length is above 0, so they must be
        // tested before the fixed lengths. Plain text gets neither mark.
        if (field.Type == AdoType::LongVarWChar || field.Type == AdoType::LongVarBinary)
            xml.writeAttribute(kRowsetNs, QStringLiteral("long"), QStringLiteral("true"));
        else if (declaration.length > 0)
            xml.writeAttribute(kRowsetNs, QStringLiteral("fixedlength"), QStringLiteral("true"));
        if (key)
            xml.writeAttribute(kRowsetNs, QStringLiteral("maybenull"), QStringLiteral("false"));
        xml.writeEndElement(); // AttributeType
    }
    xml.writeEmptyElement(kSchemaNs, QStringLiteral("extends"));
    // The prefix stands inside a value, where the XML writer does not look after it; it holds only
    // because Write declares "rs" on the root.
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema
}

// --- Reading -----------------------------------------------------------

AdoType typeOfName(const QString& name, const QString& dbtype) {
    // Accepts more names than kDeclarations writes. Lower-casing first lets "dateTime" match the
    // "date" prefix below.
    const QString n = name.toLower();
    if (n == QLatin1String("i1") || n == QLatin1String("i2") || n == QLatin1String("ui1") ||
        n == QLatin1String("ui2"))
        return AdoType::SmallInt;
    // All whole-number names here look at dbtype, because an amount of money is declared as "i8"
    // with dbtype "currency" and would otherwise be read as an Integer.
    if (n == QLatin1String("int") || n == QLatin1String("i4") || n == QLatin1String("ui4") ||
        n == QLatin1String("i8") || n == QLatin1String("ui8"))
        return dbtype.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0 ? AdoType::Currency
                                                                                   : AdoType::Integer;
    if (n == QLatin1String("r4"))
        return AdoType::Single;
    if (n == QLatin1String("r8") || n == QLatin1String("float") || n == QLatin1String("number") ||
        n.startsWith(QLatin1String("fixed")))
        return AdoType::Double;
    if (n == QLatin1String("boolean"))
        return AdoType::Boolean;
    if (n.startsWith(QLatin1String("date")))
        return AdoType::Date;
    if (n == QLatin1String("bin.hex"))
        return AdoType::LongVarBinary;
    // An unknown or missing type name is read as text, which takes whatever the attribute holds;
    // readColumn may still make it long text by its length.
    return AdoType::VarWChar;
}

// A moment written as the files write it, "2026-12-14T08:30:00", read as the
// wall-clock value it is. The general reading goes through the machine's
// local time (a look at its time zone file for every value), which a file of
// many rows with dates cannot afford; nullopt for any other text.
std::optional<QDateTime> plainMoment(QStringView text) {
    // A "d" stands for one digit, any other character for itself. The array's closing zero is
    // taken off its size, which leaves 19 characters.
    static constexpr char kPattern[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != qsizetype(sizeof kPattern - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only ASCII digits pass, because number() below subtracts the code of "0" and would
        // miscount digits of other scripts.
        if (kPattern[i] == 'd' ? !(c >= u'0' && c <= u'9') : c != char16_t(kPattern[i]))
            return std::nullopt;
    }
    const auto number = [&text](qsizetype from, qsizetype length) {
        int n = 0;
        for (qsizetype i = from; i < from + length; ++i)
            n = n * 10 + (text[i].unicode() - u'0');
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The pattern lets 2026-02-30 through; the calendar check stops it here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Numbers and yes/no are read from the attribute's text in place; only a
// text or a date needs a string of its own.
std::optional<QVariant> valueOf(QStringView text, AdoType type) {
    // No value at all means the text does not fit the type, which readRow turns into the end of
    // the reading; it does not mean Null.
    bool ok = false;
    switch (type) {
    case AdoType::SmallInt:
    case AdoType::Integer: {
        // Text with a fraction such as "12.5", or an empty attribute, is refused, not rounded.
        // Both types come back as 64-bit numbers.
        const qint64 number = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency: {
        const QStringView t = text.trimmed();
        // Amounts of money take this path too: they stand in the file as plain decimals, as textOf
        // writes them, although they are declared "i8".
        if (const std::optional<double> plain = Globales::ReadPlainDecimal(t))
            return QVariant(*plain);
        const double number = QLocale::c().toDouble(t, &ok);
        // The locale's reading accepts "inf" and "nan" as numbers, so they are sorted out here.
        return ok && std::isfinite(number) ? std::optional<QVariant>(number) : std::nullopt;
    }
    case AdoType::Boolean: {
        const QStringView t = text.trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" || t == u"-1")
            return QVariant(true);
        if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
            return QVariant(false);
        return std::nullopt;
    }
    case AdoType::Date: {
        QString t = text.trimmed().toString();
        // The zone mark is dropped without converting the time. An offset or fractions of a second
        // fall away through the cut at 19 characters: "2026-12-14T08:30:00+02:00" stays 08:30.
        if (t.endsWith(QLatin1Char('Z')))
            t.chop(1);
        if (const std::optional<QDateTime> plain = plainMoment(QStringView(t).left(19)))
            return plain->time() == QTime(0, 0) ? QVariant(plain->date()) : QVariant(*plain);
        QDateTime moment = QDateTime::fromString(t.left(19), Qt::ISODate);
        if (!moment.isValid()) {
            // When date and time together cannot be read, the first ten characters may still give
            // the day.
            const QDate day = QDate::fromString(t.left(10), Qt::ISODate);
            if (!day.isValid())
                return std::nullopt;
            return QVariant(day);
        }
        // Relabels the moment as UTC and leaves the clock reading as it is; a conversion would
        // shift it by the machine's offset.
        moment.setTimeSpec(Qt::UTC);
        return moment.time() == QTime(0, 0) ? QVariant(moment.date()) : QVariant(moment);
    }
    case AdoType::LongVarBinary: {
        const QStringView t = text.trimmed();
        if (t.size() % 2 != 0)
            return std::nullopt;
        // fromHex skips characters that are no hex digits without a word, so they have to be found
        // before it runs.
        for (QChar c : t)
            if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
                return std::nullopt;
        return QVariant(QByteArray::fromHex(t.toLatin1()));
    }
    default:
        // Not trimmed: spaces at either end belong to a text.
        return QVariant(text.toString());
    }
}

} // namespace

namespace RowsetXml {

void Write(Recordset& rows, const QString& table, QIODevice& out) {
    const QStringList names = attributeNamesOf(rows);
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("xml"));
    // The namespaces are declared on the root before any element uses them; otherwise the writer
    // would make up prefixes of its own.
    xml.writeNamespace(kSchemaNs, QStringLiteral("s"));
    xml.writeNamespace(kTypeNs, QStringLiteral("dt"));
    xml.writeNamespace(kRowsetNs, QStringLiteral("rs"));
    xml.writeNamespace(kRowNs, QStringLiteral("z"));
    writeSchema(xml, rows, table, names);
    xml.writeStartElement(kRowsetNs, QStringLiteral("data"));
    if (rows.RecordCount() > 0)
        rows.MoveFirst();
    // A failed device ends the loop early; the error is raised once, after the closing elements.
    for (; !rows.Eof() && !xml.hasError(); rows.MoveNext()) {
        xml.writeEmptyElement(kRowNs, QStringLiteral("row"));
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const Field field = rows.FieldAt(i);
            // Null is told by the missing attribute, whereas an empty text that is not Null is
            // still written, as an empty attribute.
            if (field.Value.isValid() && !field.Value.isNull())
                xml.writeAttribute(names.at(i), textOf(field.Value, field.Type));
        }
    }
    xml.writeEndElement(); // data
    xml.writeEndElement(); // xml
    xml.writeEndDocument();
    // The device knows why it failed: a full disk is named with the file
    // and its folder.
    if (xml.hasError())
        throw AppError(75, FilePlacement::WriteFailureText(out), QStringLiteral("RowsetXml.Write"));
}

// Nothing is read yet, and the device is only pointed to, so it has to outlive the reader.
Reader::Reader(QIODevice& in) : xml_(&in) {}

bool Reader::is(const QString& ns, const char* name) const {
    // Compares the namespace itself and not its prefix, so a file that uses other prefixes is read
    // just the same.
    return xml_.namespaceUri() == ns && xml_.name() == QLatin1String(name);
}

// Stops right on the start of the first row, because its attributes can be had only while the
// stream stands there; pendingRow_ tells next() to take that row before moving on.
bool Reader::open() {
    bool sawSchema = false;
    while (!xml_.atEnd() && problem_.isEmpty() && !pendingRow_) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        // A rowset without rows ends here with inData_ still set, so open() succeeds and next()
        // finds nothing.
        if (token == QXmlStreamReader::EndElement && is(kRowsetNs, "data"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (is(kSchemaNs, "AttributeType"))
            readColumn();
        else if (is(kSchemaNs, "Schema"))
            sawSchema = true;
        else if (is(kRowsetNs, "data"))
            inData_ = true;
        else if (is(kRowNs, "row") && inData_)
            pendingRow_ = true;
    }
    if (problem_.isEmpty() && xml_.hasError())
        problem_ = xml_.errorString();
    // Well-formed XML is not enough: a schema, a data element and at least one column must have
    // been seen.
    if (problem_.isEmpty() && (!sawSchema || !inData_ || columns_.isEmpty()))
        problem_ = QStringLiteral("no rowset");
    return problem_.isEmpty();
}

bool Reader::next(QVariantList& values) {
    if (!problem_.isEmpty() || !inData_)
        return false;
    if (pendingRow_) {
        pendingRow_ = false;
        return readRow(values);
    }
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::EndElement && is(kRowsetNs, "data")) {
            // Later calls then return false at once without touching the stream.
            inData_ = false;
            break;
        }
        if (token == QXmlStreamReader::StartElement && is(kRowNs, "row"))
            return readRow(values);
    }
    // Broken XML further down also ends in false, with its reason kept for error().
    if (xml_.hasError())
        problem_ = xml_.errorString();
    return false;
}

void Reader::readColumn() {
    // Taken before the loop below moves the stream on, after which the attributes of this element
    // are gone.
    const QXmlStreamAttributes attributes = xml_.attributes();
    Column column;
    const QString attributeName = attributes.value(QStringLiteral("name")).toString();
    const QString ownName = attributes.value(kRowsetNs, QStringLiteral("name")).toString();
    column.name = ownName.isEmpty() ? attributeName : ownName;
    // The type may stand on AttributeType itself or on a datatype child. A child replaces all
    // three values, even with empty ones.
    QString typeName = attributes.value(kTypeNs, QStringLiteral("type")).toString();
    QString dbtype = attributes.value(kRowsetNs, QStringLiteral("dbtype")).toString();
    QString length = attributes.value(kTypeNs, QStringLiteral("maxLength")).toString();
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::EndElement && is(kSchemaNs, "AttributeType"))
            break;
        if (token == QXmlStreamReader::StartElement && is(kSchemaNs, "datatype")) {
            const QXmlStreamAttributes type = xml_.attributes();
            typeName = type.value(kTypeNs, QStringLiteral("type")).toString();
            dbtype = type.value(kRowsetNs, QStringLiteral("dbtype")).toString();
            length = type.value(kTypeNs, QStringLiteral("maxLength")).toString();
        }
    }
    column.type = typeOfName(typeName, dbtype);
    // A missing or unreadable length gives 0.
    column.size = length.toInt();
    if (column.type == AdoType::VarWChar && column.size >= kMemoSize)
        column.type = AdoType::LongVarWChar;
    if (column.name.isEmpty()) {
        problem_ = QStringLiteral("a column without a name");
        return;
    }
    // columns_ and attributeNames_ run side by side: columnOfAttribute finds an index in one that
    // readRow uses in the other.
    columns_.append(column);
    attributeNames_.append(attributeName);
}

bool Reader::convertOnly(const QStringList& names) {
    // Marked in a list of its own, so that an unknown name leaves the earlier choice untouched. An
    // empty list of names marks no column, which makes readRow just count rows.
    QList<bool> converted(columns_.size(), false);
    for (const QString& name : names) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < columns_.size() && found < 0; ++i)
            if (columns_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return false;
        converted[found] = true;
    }
    converted_ = converted;
    return true;
}

// The column an attribute of a row belongs to, -1 for none. Rows name
// their columns in schema order with the Null ones left out, so the search
// starts at the column after the previous attribute's and seldom goes far.
int Reader::columnOfAttribute(QStringView name, int expected) const {
    // With columns ID, Name, Town and a row without Name, the search for Town starts at 1 and
    // finds it at 2. Attributes out of schema order are caught by the second loop.
    const int count = int(attributeNames_.size());
    for (int i = expected; i < count; ++i)
        if (attributeNames_.at(i) == name)
            return i;
    for (int i = 0; i < qMin(expected, count); ++i)
        if (attributeNames_.at(i) == name)
            return i;
    return -1;
}

bool Reader::readRow(QVariantList& values) {
    // Cleared before resizing, so a list the caller reuses keeps nothing of the previous row and
    // columns without an attribute come out Null.
    values.clear();
    values.resize(columns_.size());
    // An empty converted_ means no choice was made and all columns are converted; a list without a
    // single true means none is.
    if (!converted_.isEmpty() && !converted_.contains(true))
        return true; // counting rows: no value is looked at
    const QXmlStreamAttributes attributes = xml_.attributes();
    int expected = 0;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const int column = columnOfAttribute(attribute.qualifiedName(), expected);
        if (column < 0)
            continue; // an attribute of no column is no value
        // Moved on before the test for unwanted columns, so skipped ones still keep the search for
        // the next attribute short.
        expected = column + 1;
        if (!converted_.isEmpty() && !converted_.at(column))
            continue;
        const std::optional<QVariant> value = valueOf(attribute.value(), columns_.at(column).type);
        if (!value) {
            problem_ = QStringLiteral("'%1' is no value of column %2")
                           .arg(attribute.value().toString(), columns_.at(column).name);
            return false;
        }
        values[column] = *value;
    }
    return true;
}

std::optional<Table> Read(QIODevice& in, QString* error) {
    Reader reader(in);
    Table table;
    if (reader.open()) {
        table.columns = reader.columns();
        QVariantList values;
        while (reader.next(values))
            table.rows.append(values);
    }
    // Covers both a failed open() and a fault in a later row; the rows gathered until then are
    // given up, so a caller never gets part of a table.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return table;
}

} // namespace RowsetXml
