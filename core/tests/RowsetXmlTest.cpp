/*
 * Writes query results as rowset XML into memory and reads them back, checking names, types,
 * values and Nulls on the way. Most tests take good XML from written(), damage or alter it by
 * replacing bytes, and expect either a certain value or a refusal with an error. Reading goes
 * through RowsetXml::Read for a whole table or through RowsetXml::Reader row by row, where open()
 * must come first because it supplies the columns. The replacements depend on the exact spelling
 * of the attributes, so a change to the writer's format also affects the tests that alter its
 * output.
 */
#include "core/db/RowsetXml.h"

#include "core/db/SqliteConnection.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/XmlTextCases.h"

#include <QBuffer>
#include <ctime>

namespace {

class RowsetXmlTest : public RuvolTest {
protected:
    void SetUp() override {
        connection = std::make_unique<SqliteConnection>(env.file("rowset.db"), true);
        // Both tables number their rows from 1, so a join on ID pairs them one to one. The first
        // row holds the difficult values, such as quotes, angle brackets, an ampersand and a line
        // break; the second holds the Nulls. The date literal puts the month first: 14 December
        // 2026.
        DbTest::run(
            *connection,
            {"CREATE TABLE RG (ID COUNTER PRIMARY KEY, RGRechNr LONG, RGDatum DATE, RGBrutto DOUBLE, "
             "RGGedruckt LOGICAL, RGText MEMO)",
             "CREATE TABLE DS (ID COUNTER PRIMARY KEY, KNR TEXT(10), Name1 TEXT(50))",
             "INSERT INTO DS (KNR, Name1) VALUES ('1001', 'Müller & <Söhne> \"Graz\"')",
             "INSERT INTO DS (KNR, Name1) VALUES ('1002', NULL)",
             "INSERT INTO RG (RGRechNr, RGDatum, RGBrutto, RGGedruckt, RGText) VALUES (1, #12/14/2026#, "
             "12.5, True, 'zwei\nZeilen')",
             "INSERT INTO RG (RGRechNr, RGDatum, RGBrutto, RGGedruckt) VALUES (2, NULL, 0.55, False)"});
    }

    // Runs the query and returns its rows as XML bytes. The buffer writes straight into the local
    // array, which is therefore complete once Write returns.
    QByteArray written(const QString& sql) {
        RecordsetPtr rows = connection->Execute(sql);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        RowsetXml::Write(*rows, QString(), out);
        return bytes;
    }

    std::unique_ptr<SqliteConnection> connection;
};

TEST_F(RowsetXmlTest, JoinedRowsComeBackWithTheirNamesTypesAndNulls) {
    const QByteArray bytes =
        written("SELECT RG.ID, DS.ID, DS.KNR, DS.Name1, RG.RGDatum, RG.RGBrutto, RG.RGGedruckt, RG.RGText, "
                "RG.RGRechNr * 2 AS [Doppelte Nummer] FROM RG INNER JOIN DS ON RG.ID = DS.ID ORDER BY RG.ID");
    // An attribute name cannot contain a space, so the ninth column is written as c9 and carries
    // its real name in rs:name. Both ID columns keep their table name, as they would otherwise
    // clash, while KNR is unique and needs none.
    EXPECT_TRUE(bytes.contains("name=\"c9\" rs:name=\"Doppelte Nummer\"")) << "no XML name: a stand-in";
    EXPECT_TRUE(bytes.contains("name=\"RG.ID\""));

    QBuffer in;
    // setData() has no effect on an open buffer, so it has to come before open().
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    RowsetXml::Reader reader(in);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    QStringList names;
    for (const RowsetXml::Column& column : reader.columns())
        names << column.name;
    EXPECT_EQ(names, QStringList({"RG.ID", "DS.ID", "KNR", "Name1", "RGDatum", "RGBrutto", "RGGedruckt",
                                  "RGText", "Doppelte Nummer"}));
    EXPECT_EQ(reader.columns().at(4).type, AdoType::Date);
    EXPECT_EQ(reader.columns().at(7).type, AdoType::LongVarWChar);

    QVariantList row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.at(0).toInt(), 1);
    EXPECT_EQ(row.at(3).toString(), QString::fromUtf8("Müller & <Söhne> \"Graz\""));
    EXPECT_EQ(row.at(4).toDate(), QDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(row.at(5).toDouble(), 12.5);
    EXPECT_TRUE(row.at(6).toBool());
    // XML readers turn a raw line break in an attribute into a space; it survives only if it is
    // written as a character reference.
    EXPECT_EQ(row.at(7).toString(), "zwei\nZeilen");
    EXPECT_EQ(row.at(8).toInt(), 2);
    ASSERT_TRUE(reader.next(row));
    EXPECT_TRUE(row.at(3).isNull()) << "a Null name has no attribute";
    EXPECT_TRUE(row.at(4).isNull());
    EXPECT_TRUE(row.at(7).isNull());
    EXPECT_FALSE(row.at(6).toBool());
    // next() returns false at the end as well as on a failure; only the empty error tells that all
    // rows were read.
    EXPECT_FALSE(reader.next(row));
    EXPECT_TRUE(reader.error().isEmpty());
}

TEST_F(RowsetXmlTest, FilesThatAreNoRowsetOrHoldBadValuesAreRefused) {
    const QByteArray good = written("SELECT ID, RGRechNr, RGDatum FROM RG ORDER BY ID");
    QByteArray badNumber = good;
    badNumber.replace("RGRechNr=\"2\"", "RGRechNr=\"zwei\"");
    QByteArray badDate = good;
    badDate.replace("2026-12-14T00:00:00", "2026-13-14T00:00:00");
    // Each case breaks one thing. The cut falls inside an attribute name of the second row, so a
    // complete first row must not be enough for success. The deeply nested text is well-formed and
    // has to end in an ordinary refusal, not in an exhausted stack.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no XML", "kein XML"},
        {"no schema", "<xml><rs:data xmlns:rs=\"urn:schemas-microsoft-com:rowset\"/></xml>"},
        {"a number that is none", badNumber},
        {"a date that is none", badDate},
        {"cut off within the rows", good.left(good.indexOf("RGRechNr=\"2\"") + 5)},
        {"nested 200,000 deep",
         "<xml>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) + "</xml>"},
    };
    for (const auto& c : cases) {
        QBuffer in;
        in.setData(c.bytes);
        in.open(QIODevice::ReadOnly);
        QString error;
        EXPECT_FALSE(RowsetXml::Read(in, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The unaltered bytes are accepted, so the refusals above come from the damage and not from
    // the data.
    QBuffer in;
    in.setData(good);
    in.open(QIODevice::ReadOnly);
    const auto table = RowsetXml::Read(in);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.size(), 2);
}

// Moments are wall-clock values: no time zone of the machine moves them, not
// even across the hour a summer time skips.
TEST_F(RowsetXmlTest, MomentsAreReadAsTheWallClockValuesTheyAre) {
    const QByteArray good = written("SELECT ID, RGDatum FROM RG WHERE ID = 1");
    // A null value means TZ was not set at all, which differs from set but empty; the end of the
    // test restores either state.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Vienna");
    // The C library takes over a changed TZ only when told to.
    tzset();
    // Midnight gives a plain date, any other time a date with time. UTC serves as a carrier
    // without clock changes: 02:30 on 29 March 2026 does not exist in Vienna, yet has to come back
    // as 02:30. A trailing Z shifts nothing, fractions of a second are dropped, and 24:00:00 is
    // midnight of the next day.
    const struct {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"2026-12-14T00:00:00", QDate(2026, 12, 14)},
        {"2026-12-14T08:30:15", QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15), Qt::UTC)},
        {"2026-03-29T02:30:00", QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC)},
        {"2026-12-14T08:30:15Z", QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15), Qt::UTC)},
        {"2026-12-14T08:30:15.250", QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15), Qt::UTC)},
        {"2026-12-14", QDate(2026, 12, 14)},
        {"2026-12-14T24:00:00", QDate(2026, 12, 15)},
    };
    for (const auto& c : cases) {
        QByteArray bytes = good;
        bytes.replace("2026-12-14T00:00:00", c.text);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        const auto table = RowsetXml::Read(in);
        ASSERT_TRUE(table) << c.text;
        EXPECT_EQ(table->rows.at(0).at(1), c.expected) << c.text;
    }
    // One impossible day at midnight and one impossible month with a time, so both kinds of value
    // are checked for validity.
    for (const char* bad : {"2026-02-30T00:00:00", "2026-13-01T08:30:00"}) {
        QByteArray bytes = good;
        bytes.replace("2026-12-14T00:00:00", bad);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_FALSE(RowsetXml::Read(in)) << bad;
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST_F(RowsetXmlTest, OnlyTheChosenColumnsAreConverted) {
    QByteArray bytes = written("SELECT ID, RGRechNr, RGDatum, RGBrutto FROM RG ORDER BY ID");
    // The second row names its columns out of schema order, and its date is
    // none: a pass that does not read the date must not trip over it.
    bytes.replace("RGRechNr=\"2\"", "RGBrutto=\"0.55\" RGRechNr=\"2\" RGDatum=\"kein Datum\"");
    // The row now has RGBrutto twice, which XML forbids. Only the original one stands directly
    // before "/>", so this removes it and keeps the one moved to the front.
    bytes.replace(" RGBrutto=\"0.55\"/>", "/>");
    ASSERT_TRUE(bytes.contains("RGDatum=\"kein Datum\"/>")) << bytes.toStdString();

    // The choice of columns is made after open() and before the first row. EXPECT is used because
    // ASSERT needs a function without a return value. Rows are appended, so the callers clear the
    // list between runs.
    const auto reading = [&bytes](const QStringList& converted, QList<QVariantList>& rows) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        RowsetXml::Reader reader(in);
        EXPECT_TRUE(reader.open());
        EXPECT_TRUE(reader.convertOnly(converted));
        QVariantList row;
        while (reader.next(row))
            rows << row;
        return reader.error();
    };
    QList<QVariantList> rows;
    // Names match regardless of case. The rows keep their full width and schema order, so RGRechNr
    // stays at index 1 and RGBrutto at 3, though the second row names them the other way round.
    EXPECT_EQ(reading({"rgrechnr", "RGBrutto"}, rows), QString());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0][0].isNull()) << "not chosen";
    EXPECT_TRUE(rows[0][2].isNull()) << "not chosen";
    EXPECT_EQ(rows[0][1].toInt(), 1);
    EXPECT_EQ(rows[1][1].toInt(), 2);
    EXPECT_DOUBLE_EQ(rows[1][3].toDouble(), 0.55);

    rows.clear();
    EXPECT_EQ(reading({}, rows), QString());
    EXPECT_EQ(rows.size(), 2) << "no column converted, every row still read";

    rows.clear();
    // The first row has a good date and the second has "kein Datum", so the error comes up on the
    // way and not in open().
    EXPECT_FALSE(reading({"RGDatum"}, rows).isEmpty()) << "a chosen column stays strict";

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    RowsetXml::Reader reader(in);
    ASSERT_TRUE(reader.open());
    // One unknown name refuses the whole list, even though RGRechNr exists. ID was not on it and
    // is still converted below. Only the first row is read, because the date of the second would
    // now fail.
    EXPECT_FALSE(reader.convertOnly({"RGRechNr", "RGKeine"}));
    QVariantList first;
    ASSERT_TRUE(reader.next(first));
    EXPECT_EQ(first[0].toInt(), 1) << "a refused choice leaves every column converted";
}

} // namespace

TEST_F(RowsetXmlTest, BytesTravelAsHexAndBadHexIsRefused) {
    DbTest::run(*connection, {"CREATE TABLE Sig (ID COUNTER PRIMARY KEY, Bild LONGBINARY)"});
    // The sample includes a zero byte and bytes above 7f, which would be lost or changed if the
    // value were treated as text.
    const QByteArray image = QByteArray::fromHex("00ff10ab7f80");
    RecordsetPtr rows = connection->OpenRecordset("SELECT * FROM Sig");
    rows->AddNew();
    rows->SetValue("Bild", image);
    rows->Update();
    const QByteArray bytes = written("SELECT ID, Bild FROM Sig");
    EXPECT_TRUE(bytes.contains("Bild=\"00ff10ab7f80\""));
    const auto read = [](const QByteArray& data) {
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        return RowsetXml::Read(in);
    };
    const auto table = read(bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns.at(1).type, AdoType::LongVarBinary);
    EXPECT_EQ(table->rows.at(0).at(1).toByteArray(), image);
    // The first has 11 digits, so the last byte is incomplete; the second has the right length but
    // holds letters that are no hex digits. QByteArray::fromHex() skips such characters silently,
    // so decoding alone would not reveal them.
    for (const char* bad : {"00ff10ab7f8", "00ff10ab7fxz"}) {
        QByteArray broken = bytes;
        broken.replace("00ff10ab7f80", bad);
        EXPECT_FALSE(read(broken)) << bad;
    }
}

// A text XML cannot carry as it stands used to end the writing with an error
// about the file; it loses those characters only, in the row's attribute.
TEST(RowsetXmlTexts, ComeBackWithoutTheCharactersXmlCannotCarry) {
    QList<QVariantList> rows;
    // The description of each case travels along as the first column, and the text under test as
    // the second.
    for (const XmlTextCase& c : XmlTextCases())
        rows.append({QString::fromLatin1(c.what), c.text});
    MemoryRecordset recordset({{"Fall", AdoType::VarWChar}, {"Anmerkung", AdoType::LongVarWChar}}, rows);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    RowsetXml::Write(recordset, QStringLiteral("Kunden"), out);

    const XmlValues read = ReadXmlValues(bytes, QStringLiteral("row"), QStringLiteral("Anmerkung"));
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The sizes must agree before the loop, which uses the same index for both lists. Values are
    // matched by position, so the writer has to keep the row order and may not skip a row whose
    // text lost characters.
    ASSERT_EQ(read.values.size(), XmlTextCases().size());
    for (qsizetype i = 0; i < read.values.size(); ++i)
        EXPECT_EQ(read.values[i], XmlTextCases()[i].readBack) << XmlTextCases()[i].what;
}
