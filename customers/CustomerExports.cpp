/*
 * Writes customer data to files in four forms: a short XML file for one customer, a rowset XML
 * file with schema and rows, a tab-separated text and a print-merge text. The two text forms share
 * exportRows, which walks the rows and calls one function for the head and one for each line; the
 * rowset file has its own loop. The exports that walk a recordset set up an ExportPositionGuard
 * before they move it, so the caller's current row is restored on return. The text exports report
 * trouble as false, while the rowset export throws AppError.
 */
#include "customers/CustomerExports.h"

#include "core/db/Recordset.h"
#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"
#include "core/util/XmlText.h"
#include "customers/CountryCodes.h"
#include "customers/clsDS.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QXmlStreamWriter>
#include <functional>

namespace CustomerExports {
namespace {

// Walks a recordset from its first row and puts it back where it stood.
class ExportPositionGuard {
public:
    // Takes a bookmark only when the recordset stands on a row. At either end, or when reading the
    // position fails, the bookmark stays invalid and the destructor leaves the recordset where the
    // export ended.
    explicit ExportPositionGuard(Recordset& rs) : rs_(rs) {
        try {
            if (!rs_.Eof() && !rs_.Bof())
                bookmark_ = rs_.Bookmark();
        } catch (const AppError&) {
        }
    }
    // Also runs while an exception leaves the export. An error from going back is swallowed,
    // because an exception escaping a destructor would end the program.
    ~ExportPositionGuard() {
        try {
            if (bookmark_.isValid())
                rs_.SetBookmark(bookmark_);
        } catch (const AppError&) {
        }
    }
    // A copy would set the position a second time, at the end of its own life.
    ExportPositionGuard(const ExportPositionGuard&) = delete;
    ExportPositionGuard& operator=(const ExportPositionGuard&) = delete;

private:
    // Held by reference, so the recordset must outlive the guard.
    Recordset& rs_;
    QVariant bookmark_;
};

// Each listed character becomes one blank and the length stays the same: a carriage return with a
// line feed turns into two blanks.
QString exportReplaced(QString text, const QString& characters) {
    for (QChar c : characters)
        text.replace(c, QLatin1Char(' '));
    return text;
}

// Encodes one line of the print-merge file: UTF-16 little endian.
QByteArray exportUtf16(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // The low byte goes first whatever the machine's own byte order: the euro sign, U+20AC, is
    // written as AC 20. A surrogate pair passes through as its two units.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A partial write counts as a failure, just like the -1 that QFile returns on an error.
bool exportWrite(QFile& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size();
}

// Writes a text export of every row, from the first on: the head made from
// the column names, then one line per row made from its values as text. No
// rows, a failed write or a failed read give false; the rows end where they
// were (the caller's position guard).
bool exportRows(Recordset& rs, const QString& path, const std::function<QByteArray(const QStringList&)>& head,
                const std::function<QByteArray(const QStringList&)>& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    try {
        // The file has already been emptied by now, so a list without rows leaves an empty file
        // and returns false. The test also keeps MoveFirst off an empty recordset.
        if (rs.RecordCount() <= 0)
            return false;
        rs.MoveFirst();
        const QStringList names = rs.FieldNames();
        // The head must be made before the first line: ExportMergeText finds its postcode column
        // there and uses it for the lines.
        if (!exportWrite(file, head(names)))
            return false;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < names.size(); ++i)
                values << Globales::TextOf(rs.Value(i));
            if (!exportWrite(file, line(values)))
                return false;
        }
    } catch (const AppError&) {
        // Lines written before the failed read stay in the file.
        return false;
    }
    return true;
}

// The name given here tells a reader how to take the text that xmlValue writes for the same type,
// so the two functions must be changed together. Types not listed are declared as strings and
// written as text.
QString xmlColumnType(AdoType type) {
    switch (type) {
    case AdoType::SmallInt:
        return QStringLiteral("i2");
    case AdoType::Integer:
        return QStringLiteral("int");
    case AdoType::UnsignedTinyInt:
        return QStringLiteral("ui1");
    case AdoType::Single:
        return QStringLiteral("r4");
    case AdoType::Double:
    case AdoType::Numeric:
        return QStringLiteral("float");
    case AdoType::Currency:
        return QStringLiteral("number");
    case AdoType::Date:
        return QStringLiteral("dateTime");
    case AdoType::Boolean:
        return QStringLiteral("boolean");
    case AdoType::LongVarBinary:
        return QStringLiteral("bin.hex");
    default:
        return QStringLiteral("string");
    }
}

// A value in the rowset file: numbers with a point, dates as
// yyyy-MM-ddThh:mm:ss, Booleans as True/False, binary as hex digits.
QString xmlValue(AdoType type, const QVariant& value) {
    switch (type) {
    case AdoType::Date: {
        // A plain date carries no time and is written with the start of its day: 5 March 2024
        // becomes 2024-03-05T00:00:00.
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        return dt.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    }
    case AdoType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Numeric:
    case AdoType::Currency:
        // Fifteen significant digits are what a double holds reliably, so 0.1 is written as 0.1
        // and not with a tail of rounding digits. Very large or small values appear with an
        // exponent.
        return QString::number(value.toDouble(), 'g', 15);
    case AdoType::LongVarBinary:
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
        return XmlText::Writable(value.toString());
    }
}

} // namespace

// Writes the customer the object currently stands on, with the data as attributes of two elements
// below the root. A null column gives an empty attribute, so the set of attributes is the same for
// every customer.
QString ExportXML(const clsDS& customers, const QString& path) {
    auto text = [&customers](const char* column) {
        const QVariant value = customers.FeldByName(QString::fromLatin1(column));
        return value.isNull() || !value.isValid() ? QString() : XmlText::Writable(value.toString());
    };
    struct Attribute {
        const char* name;
        const char* column; // null: always empty
    };
    static const Attribute objectAddress[] = {
        {"Kundennummer", "KNR"}, {"AnredeTitel", "Titel"}, {"Nachname", "Name1"}, {"Name2", "Name2"},
        {"Name3", "Name3"},      {"Vorname", "Vorname"},   {"Strasse", "Str"},    {"PLZ", "PLZ"},
        {"Ort", "ORT"},          {"Telefon", "TEL"}};
    // Repeats the ten attribute names of the object address in the same order. The customer number
    // comes from the same column in both; the telephone has no column here and is written empty.
    static const Attribute invoiceAddress[] = {{"Kundennummer", "KNR"},   {"AnredeTitel", "Rechtitel"},
                                               {"Nachname", "Rechname1"}, {"Name2", "Rechname2"},
                                               {"Name3", "Rechname3"},    {"Vorname", "RechVorname"},
                                               {"Strasse", "RechStr"},    {"PLZ", "RPLZ"},
                                               {"Ort", "RechOrt"},        {"Telefon", nullptr}};

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // The writer itself only writes UTF-8; the text is encoded afterwards.
    xml.writeStartElement(QStringLiteral("Ruvol7100"));
    auto element = [&](const char* name, const auto& attributes) {
        xml.writeStartElement(QString::fromLatin1(name));
        for (const Attribute& attribute : attributes)
            xml.writeAttribute(QString::fromLatin1(attribute.name),
                               attribute.column ? text(attribute.column) : QString());
        xml.writeEndElement();
    };
    element("Kunde", objectAddress);
    element("Rechnungsadresse", invoiceAddress);
    xml.writeEndElement();

    // The declaration is put in front by hand because it names an encoding the writer does not
    // produce. Trimming removes the line breaks that auto formatting may leave around the
    // elements.
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") +
                       QString::fromUtf8(bytes).trimmed() + QLatin1Char('\n');
    // Characters outside Latin-1 become character references, one per code
    // point: a reference to half of a surrogate pair is no character.
    QByteArray latin1;
    // The letter ä (228) becomes one byte, the euro sign becomes "&#8364;" and U+1F600 becomes
    // "&#128512;". Such characters can only come from attribute values, where references are
    // allowed; the names in the tables are ASCII.
    for (const char32_t codePoint : document.toUcs4()) {
        if (codePoint < 256)
            latin1.append(char(codePoint));
        else
            latin1.append("&#" + QByteArray::number(quint32(codePoint)) + ';');
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(latin1);
    return path;
}

void SaveXML(clsDS& customers, const QString& path) {
    Recordset* rs = customers.recordset();
    if (!rs)
        throw AppError(3704, QStringLiteral("Die Kundenliste ist nicht geöffnet."),
                       QStringLiteral("SaveXML"));
    SaveRecordsetXML(*rs, path);
}

// Writes the column schema first, then the rows that refer to it. Since QSaveFile replaces the
// target on commit, an exception on the way, also one from reading the recordset, leaves an
// existing file unchanged.
void SaveRecordsetXML(Recordset& rs, const QString& path) {
    ExportPositionGuard guard(rs);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            75,
            QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(path, file.errorString()),
            QStringLiteral("SaveXML"));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("xml"));
    // Declaring the prefixes on the root makes the writer use them below. The prefix "rs" must
    // stay as it is, because the value "rs:rowbase" further down contains it as plain text.
    xml.writeNamespace(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("s"));
    xml.writeNamespace(QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"), QStringLiteral("dt"));
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("rs"));
    xml.writeNamespace(QStringLiteral("#RowsetSchema"), QStringLiteral("z"));
    // These must match the declared addresses exactly; for a differing one the writer would invent
    // a prefix of its own.
    const QString s = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
    const QString dt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
    const QString rsNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
    const QString z = QStringLiteral("#RowsetSchema");

    xml.writeStartElement(s, QStringLiteral("Schema"));
    // This id is what the namespace "#RowsetSchema" of the row elements points to, so both have to
    // change together.
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    xml.writeStartElement(s, QStringLiteral("ElementType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    const int columns = rs.FieldCount();
    // Kept from the schema pass, so that the values are formatted by the type declared for their
    // column.
    QList<AdoType> types;
    for (int i = 0; i < columns; ++i) {
        const Field field = rs.FieldAt(i);
        types << field.Type;
        xml.writeStartElement(s, QStringLiteral("AttributeType"));
        xml.writeAttribute(QStringLiteral("name"), field.Name);
        // Column numbers start at 1 in the schema, while FieldAt counts from 0.
        xml.writeAttribute(rsNs, QStringLiteral("number"), QString::number(i + 1));
        xml.writeAttribute(rsNs, QStringLiteral("nullable"), QStringLiteral("true"));
        xml.writeAttribute(rsNs, QStringLiteral("writeunknown"), QStringLiteral("true"));
        xml.writeStartElement(s, QStringLiteral("datatype"));
        xml.writeAttribute(dt, QStringLiteral("type"), xmlColumnType(field.Type));
        if (field.DefinedSize > 0)
            xml.writeAttribute(dt, QStringLiteral("maxLength"), QString::number(field.DefinedSize));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeStartElement(s, QStringLiteral("extends"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    xml.writeEndElement();
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema

    xml.writeStartElement(rsNs, QStringLiteral("data"));
    // Without rows the data element stays empty, and the file is still complete with its schema.
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            xml.writeStartElement(z, QStringLiteral("row"));
            for (int i = 0; i < columns; ++i) {
                const QVariant value = rs.Value(i);
                // A null value gets no attribute, whereas an empty text gets an empty one, so a
                // reader can tell the two apart.
                if (!value.isNull() && value.isValid())
                    xml.writeAttribute(rs.FieldAt(i).Name, xmlValue(types[i], value));
            }
            xml.writeEndElement();
        }
    }
    xml.writeEndElement(); // data
    xml.writeEndElement(); // xml
    // After a writer error commit is not reached, and the old file stays in place.
    if (xml.hasError() || !file.commit())
        throw AppError(75, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(path),
                       QStringLiteral("SaveXML"));
}

// Without an open recordset this returns false, where SaveXML throws.
bool Export(clsDS& customers, const QString& path) {
    Recordset* rs = customers.recordset();
    return rs ? ExportTabText(*rs, path) : false;
}

bool ExportTabText(Recordset& rs, const QString& path) {
    ExportPositionGuard guard(rs);
    const QString separator = QStringLiteral("\t");
    const QString lineEnd = QStringLiteral("\r\n");
    return exportRows(
        rs, path,
        [&](const QStringList& names) -> QByteArray {
            return Globales::Windows1252Bytes(names.join(separator) + lineEnd);
        },
        [&](QStringList values) -> QByteArray {
            // A tab inside a value would shift the columns after it and a line break would split
            // the row, so both become blanks. The column names in the head are joined unchanged.
            for (QString& value : values)
                value = exportReplaced(value, QStringLiteral("\t\r\n"));
            return Globales::Windows1252Bytes(values.join(separator) + lineEnd);
        });
}

// Splits at the first dash. "d-80331" gives "80331" with DEUTSCHLAND; "A-1010" gives "1010" with
// no country, as an unlisted code is dropped as well; "1010" comes back unchanged.
MergePostcode SplitMergePostcode(const QString& value) {
    const int dash = value.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {value, QString()};
    const QString code = value.left(dash).toUpper();
    QString country;
    if (code == QLatin1String("I"))
        country = QStringLiteral("ITALIEN");
    else if (code == QLatin1String("D"))
        country = QStringLiteral("DEUTSCHLAND");
    else if (code == QLatin1String("CH"))
        country = QStringLiteral("SCHWEIZ");
    return {value.mid(dash + 1), country};
}

bool ExportCorel(clsDS& customers, const QString& path) {
    Recordset* rs = customers.recordset();
    return rs ? ExportMergeText(*rs, path) : false;
}

bool ExportMergeText(Recordset& rs, const QString& path) {
    ExportPositionGuard guard(rs);
    const QString lineEnd = QStringLiteral("\r\n");
    const QString bs = QStringLiteral("\\");
    const QString between = QStringLiteral("\\\\");
    // Set by head and read by line through their shared reference. It stays -1 when no column is
    // called PLZ; then no value is split and the country is empty in every row.
    int postcodeColumn = -1;
    const auto head = [&](const QStringList& names) -> QByteArray {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == QLatin1String("PLZ"))
                postcodeColumn = i;
        const QString header = QString::number(names.size() + 1) + lineEnd + bs + names.join(between) +
                               between + QStringLiteral("Land") + bs + lineEnd;
        // FF FE is the byte order mark of little-endian UTF-16 and belongs at the very start of
        // the file, so it is written with the head and not with the lines.
        return QByteArray("\xFF\xFE", 2) + exportUtf16(header);
    };
    const auto line = [&](QStringList values) -> QByteArray {
        QString country;
        for (int i = 0; i < values.size(); ++i) {
            // The backslash encloses the fields, so one inside a value would be read as a field
            // border; it becomes a blank like tabs and line breaks.
            values[i] = exportReplaced(values[i], QStringLiteral("\t\r\\\n"));
            if (i == postcodeColumn) {
                const MergePostcode split = SplitMergePostcode(values[i]);
                values[i] = split.postcode;
                country = split.country;
            }
        }
        // The country goes last, under "Land". It is written even when empty, which keeps the
        // number of fields equal to the count in the first line.
        return exportUtf16(bs + values.join(between) + between + country + bs + lineEnd);
    };
    return exportRows(rs, path, head, line);
}

} // namespace CustomerExports
