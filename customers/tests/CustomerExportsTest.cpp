/*
 * These tests compare exported customer lists with the expected bytes or with the XML read back.
 * The first group feeds small recordsets held in memory to the tab text, the merge text and the
 * recordset XML, so encodings, separators and nulls can be checked without a database. The second
 * group runs the exports on a clsDS list over database rows, where the filter and the current
 * position of the list matter as well. Text cases shared by both groups check that names and
 * remarks survive the way through XML.
 */
#include "customers/CustomerExports.h"

#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/XmlTextCases.h"

#include <QDomDocument>
#include <QFile>

namespace {

// The marker for a file that cannot be opened differs from empty content, so a check for an empty
// file also proves that the file exists.
QByteArray exportedBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the low byte of each UTF-16 unit first, so "ü" (U+00FC) becomes FC 00. A character beyond
// the Basic Multilingual Plane is two QChars and gives four bytes.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Three customers: an Italian postcode, an empty one, an Austrian prefix;
// a street with a backslash and a tab, a name outside ASCII.
MemoryRecordset exportRows() {
    // The exports treat these values differently: the tab file keeps "a-8010" as it is, while the
    // merge file cuts it to "8010". The two null cells must come out as empty fields, so that the
    // columns stay aligned.
    return MemoryRecordset({{"KNR", AdoType::VarWChar},
                            {"Name1", AdoType::VarWChar},
                            {"STR", AdoType::VarWChar},
                            {"PLZ", AdoType::VarWChar}},
                           {{"100", QString::fromUtf8("Müller"), "Weg\\2\t3", "I-39100"},
                            {"101", "Huber", QVariant(), QVariant()},
                            {"102", "Berger", "Platz 1", "a-8010"}});
}

// A tab inside a value would start a new column, so it becomes a space, while the backslash is
// harmless here and stays. The "ü" is the single byte FC, and nulls leave just their separators.
TEST(CustomerExportFiles, TabFileIsWindows1252WithCrLf) {
    TestEnvironment env;
    MemoryRecordset rs = exportRows();
    const QString path = env.file("kunden.txt");
    ASSERT_TRUE(CustomerExports::ExportTabText(rs, path));
    EXPECT_EQ(exportedBytes(path), QByteArray("KNR\tName1\tSTR\tPLZ\r\n"
                                              "100\tM\xFCller\tWeg\\2 3\tI-39100\r\n"
                                              "101\tHuber\t\t\r\n"
                                              "102\tBerger\tPlatz 1\ta-8010\r\n"));
}

// The first line gives the number of columns, 4 fields plus the added Land, hence 5. Every value
// is enclosed in backslashes, so a backslash within a value becomes a space, as the tab does: "Weg
// 2 3". Huber's line ends in seven backslashes: one closes the name, and three pairs enclose the
// empty street, postcode and country.
TEST(CustomerExportFiles, MergeFileIsUtf16WithCountryColumn) {
    TestEnvironment env;
    MemoryRecordset rs = exportRows();
    const QString path = env.file("kunden.txt");
    ASSERT_TRUE(CustomerExports::ExportMergeText(rs, path));
    const QString expected = QStringLiteral("5\r\n"
                                            "\\KNR\\\\Name1\\\\STR\\\\PLZ\\\\Land\\\r\n") +
                             QString::fromUtf8("\\100\\\\Müller\\\\Weg 2 3\\\\39100\\\\ITALIEN\\\r\n") +
                             QStringLiteral("\\101\\\\Huber\\\\\\\\\\\\\\\r\n"
                                            "\\102\\\\Berger\\\\Platz 1\\\\8010\\\\\\\r\n");
    // The file begins with the byte order mark FF FE, and the text follows with the low byte
    // first.
    EXPECT_EQ(exportedBytes(path), QByteArray("\xFF\xFE", 2) + utf16le(expected));
}

// The text before the first hyphen is the prefix, in either case, and the rest is the postcode, so
// "I-39-1" gives "39-1". The prefix A is cut off but gives an empty country, and a value without a
// hyphen stays whole.
TEST(CustomerExportFiles, MergePostcodeCountries) {
    const struct {
        const char* value;
        const char* postcode;
        const char* country;
    } cases[] = {{"I-39100", "39100", "ITALIEN"},
                 {"d-80331", "80331", "DEUTSCHLAND"},
                 {"CH-8000", "8000", "SCHWEIZ"},
                 {"A-8010", "8010", ""},
                 {"8010", "8010", ""},
                 {"", "", ""},
                 {"I-39-1", "39-1", "ITALIEN"}};
    for (const auto& c : cases) {
        const auto split = CustomerExports::SplitMergePostcode(QString::fromUtf8(c.value));
        EXPECT_EQ(split.postcode, QString::fromUtf8(c.postcode)) << c.value;
        EXPECT_EQ(split.country, QString::fromUtf8(c.country)) << c.value;
    }
}

TEST(CustomerExportFiles, EmptyListWritesAnEmptyFileAndFails) {
    TestEnvironment env;
    MemoryRecordset rs({{"KNR", AdoType::VarWChar}}, {});
    const QString path = env.file("leer.txt");
    // The old content shows that a failing export still empties the file, so nobody can take an
    // earlier list for the new one. The file is closed first so that "alt" is on disk before the
    // export opens it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    EXPECT_FALSE(CustomerExports::ExportTabText(rs, path));
    EXPECT_EQ(exportedBytes(path), QByteArray());
    // The merge export leaves out even the byte order mark and the count line when there are no
    // rows.
    EXPECT_FALSE(CustomerExports::ExportMergeText(rs, path));
    EXPECT_EQ(exportedBytes(path), QByteArray());
}

TEST(CustomerExportFiles, RecordsetXmlKeepsTypesAndLeavesNullsOut) {
    TestEnvironment env;
    MemoryRecordset rs({{"KNR", AdoType::VarWChar},
                        {"Teiler", AdoType::Double},
                        {"Barzahler", AdoType::Boolean},
                        {"Timestamp", AdoType::Date}},
                       {{"100", 1.5, true, QDateTime(QDate(2024, 3, 5), QTime(8, 30))},
                        {"1'01<", QVariant(), false, QVariant()}});
    const QString path = env.file("Kunden.xml");
    CustomerExports::SaveRecordsetXML(rs, path);
    QDomDocument doc;
    // Namespace processing has to be switched on here, because the lookups below search by
    // namespace and local name.
    ASSERT_TRUE(doc.setContent(exportedBytes(path), true));
    const QDomNodeList types =
        doc.elementsByTagNameNS("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882", "AttributeType");
    // There is one AttributeType for each field, in field order, so index 1 is Teiler. The size is
    // asserted before the list is indexed.
    ASSERT_EQ(types.size(), 4);
    EXPECT_EQ(types.at(1).toElement().attribute("name"), "Teiler");
    EXPECT_EQ(
        types.at(1).firstChildElement().attributeNS("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882", "type"),
        "float");
    const QDomNodeList rows = doc.elementsByTagNameNS("#RowsetSchema", "row");
    ASSERT_EQ(rows.size(), 2);
    const QDomElement first = rows.at(0).toElement(), second = rows.at(1).toElement();
    // Values are written independently of the locale: a decimal point, "True", and a date with T
    // before the time. A null gives no attribute at all, which keeps it distinct from an empty
    // text.
    EXPECT_EQ(first.attribute("Teiler"), "1.5");
    EXPECT_EQ(first.attribute("Barzahler"), "True");
    EXPECT_EQ(first.attribute("Timestamp"), "2024-03-05T08:30:00");
    EXPECT_EQ(second.attribute("KNR"), "1'01<");
    EXPECT_FALSE(second.hasAttribute("Teiler"));
    EXPECT_FALSE(second.hasAttribute("Timestamp"));
}

TEST(CustomerExportFiles, RecordsetXmlWritesTextsAsXmlCanCarryThem) {
    TestEnvironment env;
    // Each text case becomes a row with one cell, so row i of the file can be compared with case
    // i.
    QList<QVariantList> rows;
    for (const XmlTextCase& c : XmlTextCases())
        rows.append({c.text});
    MemoryRecordset rs({{"Bemerkung", AdoType::VarWChar}}, rows);
    const QString path = env.file("Kunden.xml");
    CustomerExports::SaveRecordsetXML(rs, path);
    const XmlValues read = ReadXmlValues(exportedBytes(path), "row", "Bemerkung");
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The loop below indexes both lists together, so a lost or extra row has to end the test here.
    ASSERT_EQ(read.values.size(), XmlTextCases().size());
    for (qsizetype i = 0; i < read.values.size(); ++i)
        EXPECT_EQ(read.values[i], XmlTextCases()[i].readBack) << XmlTextCases()[i].what;
}

class CustomerExportsFromList : public CustomerFixture {
protected:
    CustomerExportsFromList() {
        // Only this customer has an invoice address. Its postcode has no country prefix and its
        // town is left out, so a value wrongly taken from the postal address would show.
        addCustomer("100", QString::fromUtf8("Müller"),
                    {{"Vorname", "Anna"},
                     {"PLZ", "I-39100"},
                     {"ORT", "Bozen"},
                     {"TEL", "0471"},
                     {"RechName1", "Verwaltung"},
                     {"RECHVorname", QString::fromUtf8("Zoë")},
                     {"RPLZ", "8010"}});
        huber = addCustomer("101", "Huber");
        addCustomer("102", "Maier");
    }
    long huber = 0;
};

TEST_F(CustomerExportsFromList, CustomerXmlInLatin1WithBothAddresses) {
    clsDS customers;
    customers.FindeKNR("100");
    const QString path = env.file("ExportXML.xml");
    // The return value is the path of the written file.
    EXPECT_EQ(CustomerExports::ExportXML(customers, path), path);
    const QByteArray bytes = exportedBytes(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Ruvol7100>"))
        << bytes.constData();
    // Fields without a value are written as empty attributes, unlike the nulls in the recordset
    // XML. The "ü" is the one byte FC, in keeping with the declared encoding.
    EXPECT_TRUE(
        bytes.contains("<Kunde Kundennummer=\"100\" AnredeTitel=\"\" Nachname=\"M\xFCller\" Name2=\"\" "
                       "Name3=\"\" Vorname=\"Anna\" Strasse=\"\" PLZ=\"I-39100\" Ort=\"Bozen\" "
                       "Telefon=\"0471\"/>"))
        << bytes.constData();
    // Nachname is taken from RechName1. Ort stays empty and is not filled with Bozen from the
    // postal address.
    EXPECT_TRUE(
        bytes.contains("<Rechnungsadresse Kundennummer=\"100\" AnredeTitel=\"\" Nachname=\"Verwaltung\" "
                       "Name2=\"\" Name3=\"\" Vorname=\"Zo\xEB\" Strasse=\"\" PLZ=\"8010\" Ort=\"\" "
                       "Telefon=\"\"/>"))
        << bytes.constData();

    customers.FindeKNR("101"); // no invoice address: only the number
    CustomerExports::ExportXML(customers, path);
    EXPECT_TRUE(exportedBytes(path).contains(
        "<Rechnungsadresse Kundennummer=\"101\" AnredeTitel=\"\" Nachname=\"\""));
}

// The Latin-1 file names a character outside Latin-1 by one reference to
// its code point, also beyond the Basic Multilingual Plane.
TEST_F(CustomerExportsFromList, CustomerXmlWritesNamesAsXmlCanCarryThem) {
    const QString path = env.file("ExportXML.xml");
    // The number is raised before its first use, so the added customers start at 501, clear of the
    // fixture's 100 to 102.
    int knr = 500;
    for (const XmlTextCase& c : XmlTextCasesADatabaseHolds()) {
        addCustomer(QString::number(++knr), c.text);
        // A new list is made in each round, after the row has been added, so that FindeKNR can
        // find the new customer.
        clsDS customers;
        customers.FindeKNR(QString::number(knr));
        CustomerExports::ExportXML(customers, path);
        const QByteArray bytes = exportedBytes(path);
        const XmlValues read = ReadXmlValues(bytes, "Kunde", "Nachname");
        EXPECT_TRUE(read.error.isEmpty()) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.values, QStringList{c.readBack}) << c.what;
        // 128512 is U+1F600, the character that the four UTF-8 bytes stand for. The reference must
        // appear exactly when the case contains that character; writing the two surrogates
        // separately would not produce it.
        EXPECT_EQ(bytes.contains("&#128512;"), c.text.contains(QString::fromUtf8("\xF0\x9F\x98\x80")))
            << bytes.constData();
    }
}

TEST_F(CustomerExportsFromList, TextExportsWriteTheFilteredListAndKeepThePosition) {
    clsDS customers;
    // The filter leaves 100 and 102. The list is then placed on 102, and the check of KNR() after
    // the export shows that walking through the rows did not move it.
    ASSERT_TRUE(customers.Filter("DS.KNR <> '101'"));
    customers.FindeKNR("102");
    const QString path = env.file("kunden.txt");
    ASSERT_TRUE(CustomerExports::Export(customers, path));
    QList<QByteArray> lines = exportedBytes(path).split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two customers, nothing after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("ID\tKNR\t"));
    EXPECT_TRUE(lines[0].endsWith("\tKurzBez\r"));
    EXPECT_TRUE(lines[1].contains("\t100\t"));
    EXPECT_TRUE(lines[2].contains("\t102\t"));
    EXPECT_EQ(customers.KNR(), "102");

    ASSERT_TRUE(CustomerExports::ExportCorel(customers, path));
    // Skips the two bytes of the byte order mark and halves the remaining size, because fromUtf16
    // counts units of two bytes.
    const QString merge =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(exportedBytes(path).constData() + 2),
                           (exportedBytes(path).size() - 2) / 2);
    const QStringList mergeLines = merge.split("\r\n");
    // The count line, the header, two customers and the empty piece after the last line end make
    // five.
    ASSERT_EQ(mergeLines.size(), 5);
    // The added country column accounts for the one column more than the recordset has.
    EXPECT_EQ(mergeLines[0].toInt(), customers.recordset()->FieldCount() + 1);
    // Customer 100 has an I- postcode and ends with its country. Customer 102 has none, so its
    // line ends with the closing backslash of the field before and an empty pair.
    EXPECT_TRUE(mergeLines[2].endsWith("\\\\ITALIEN\\"));
    EXPECT_TRUE(mergeLines[3].endsWith("\\\\\\"));

    // A filter that leaves nobody: both exports fail with an empty file.
    ASSERT_TRUE(customers.Filter("DS.KNR = 'nobody'"));
    ASSERT_EQ(customers.Count(), 0);
    EXPECT_FALSE(CustomerExports::Export(customers, path));
    EXPECT_EQ(exportedBytes(path), QByteArray());
    EXPECT_FALSE(CustomerExports::ExportCorel(customers, path));
    EXPECT_EQ(exportedBytes(path), QByteArray());
}

} // namespace
