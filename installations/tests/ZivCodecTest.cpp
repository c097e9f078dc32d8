/*
 * Pins down the ZIV exchange format from single characters up to whole files. A line is a field
 * number in three places, a G, the data, a check character and a carriage return; the tests cover
 * the check character, the conversion of values by field type and the code pages, and then the
 * writer and reader that combine them. Customer files are written in the OEM page, measurement
 * files are read in the ANSI page. The last test covers the list that holds the records, by
 * position and by key.
 */
#include "core/base/Clock.h"
#include "installations/ZivCodePages.h"
#include "installations/clsZIV.h"
#include "installations/clsZIVKunden.h"
#include "installations/clsZIVMessdaten.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QTime>

namespace {

// The check character comes from the code under test, so file tests built on this prove the layout
// of lines; the character itself is proved against fixed values in ZivCheckCharacter.
QByteArray zivLine(const QByteArray& text) {
    return text + clsZIV::Pruefzeichen(text) + '\r';
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// lines.
QByteArray zivReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void zivWriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The sum s adds each byte's unsigned value plus one: "abc" is 97 + 98 + 99 + 3 = 297. The last
// four hexadecimal digits of s are combined by exclusive or, and the result is added to the
// character '0', so 10 gives ':' and 12 gives '<'.
TEST(ZivCheckCharacter, ComputedOverTheBytesOfTheLine) {
    struct Case {
        QByteArray text;
        char expected;
    };
    const Case cases[] = {
        {"  5G2", '<'},                 // s = 243, 00F3: 0^0^F^3 = 12
        {"abc", ':'},                   // s = 297, 0129: 0^1^2^9 = 10
        {"", '0'},                      // s = 0
        {" 26G 3", ';'},                // s = 296, 0128: 0^1^2^8 = 11
        {QByteArray(300, '\xff'), '>'}, // s = 76800 = 12C00, last four 2C00: 14
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsZIV::Pruefzeichen(c.text), c.expected) << c.text.left(8).toStdString();
    EXPECT_EQ(clsZIV::Pruefzeichen(QStringLiteral("  5G2")), QStringLiteral("<"));

    EXPECT_TRUE(clsZIV::CheckPruefzeichen(QByteArray("  5G2<")));
    // An empty line passes although it has no check character at all.
    EXPECT_TRUE(clsZIV::CheckPruefzeichen(QByteArray()));
    EXPECT_FALSE(clsZIV::CheckPruefzeichen(QByteArray("  5G2=")));
    // Changing 2 to 3 raises s to 244, 00F4, and F^4 = 11 calls for ';' instead of '<'.
    EXPECT_FALSE(clsZIV::CheckPruefzeichen(QByteArray("  5G3<")));
}

TEST(ZivFieldConversion, ValuesAreStoredByTheFieldsType) {
    struct Case {
        int field;
        QVariant value;
        QVariant measurement; // what a measurement record reads back
        QVariant customer;    // what a customer record reads back
    };
    const QDate march15(2004, 3, 15);
    // Number fields accept a point or a comma as decimal sign, but "1.234,5" has both and becomes
    // 0. A QDate is stored as year, day, month, so 15 March 2004 reads 20041503. Digits given for
    // a date or time are kept as they are by a measurement record, cut to the last eight or filled
    // with zeros on the left for a date; a customer record falls back to the empty value 18993012
    // or 0000.
    const Case cases[] = {
        {41, QStringLiteral("180.5"), QStringLiteral(" 180.5"), QStringLiteral(" 180.5")},
        {41, QStringLiteral("180,5"), QStringLiteral(" 180.5"), QStringLiteral(" 180.5")},
        {41, 12.5, QStringLiteral(" 12.5"), QStringLiteral(" 12.5")},
        {41, 3, QStringLiteral(" 3"), QStringLiteral(" 3")},
        {41, -2.25, QStringLiteral("-2.25"), QStringLiteral("-2.25")},
        {41, QStringLiteral("abc"), QStringLiteral(" 0"), QStringLiteral(" 0")},
        {41, QStringLiteral("1.234,5"), QStringLiteral(" 0"), QStringLiteral(" 0")},
        {26, 3, QStringLiteral(" 3"), QStringLiteral(" 3")},
        {23, march15, QStringLiteral("20041503"), QStringLiteral("20041503")},
        {23, QStringLiteral("20040315"), QStringLiteral("20040315"), QStringLiteral("18993012")},
        {23, QStringLiteral("1220040315"), QStringLiteral("20040315"), QStringLiteral("18993012")},
        {23, 315, QStringLiteral("00000315"), QStringLiteral("18993012")},
        {23, QStringLiteral("15.3.2004"), QStringLiteral("18993012"), QStringLiteral("18993012")},
        {22, QTime(9, 5), QStringLiteral("0905"), QStringLiteral("0905")},
        {22, QStringLiteral("143"), QStringLiteral("0143"), QStringLiteral("0000")},
        {22, QStringLiteral("x"), QStringLiteral("0000"), QStringLiteral("0000")},
        {7, QStringLiteral("anything"), QString(), QString()},
        {29, QStringLiteral("  frei Text "), QStringLiteral("  frei Text "), QStringLiteral("  frei Text ")},
        {14, QStringLiteral("lost"), QString(), QString()}, // no type: nothing stored
    };
    for (const Case& c : cases) {
        // Each case needs new records, because a field that is already set keeps its first value.
        clsZIVMessung measurement;
        clsZIVKunde customer;
        measurement.SetFeldByEnum(c.field, c.value);
        customer.SetFeldNummer(QString::number(c.field), c.value);
        EXPECT_EQ(measurement.FeldByEnum(c.field), c.measurement)
            << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(customer.FeldNummer(QString::number(c.field)), c.customer)
            << c.field << " " << c.value.toString().toStdString();
    }
}

TEST(ZivFieldConversion, UnsetFieldsReadAsTheirTypesEmptyValueAndTheFirstValueStays) {
    clsZIVMessung record;
    // In the year, day, month layout this is 30 December 1899, the value of a date that was not
    // set.
    EXPECT_EQ(record.FeldNummer(QStringLiteral("23")), QVariant(QStringLiteral("18993012")));
    // The field number is accepted with the leading blank it has in a file line.
    EXPECT_EQ(record.FeldNummer(QStringLiteral(" 22")), QVariant(QStringLiteral("0000")));
    // An unset number reads as the integer 0, while a stored one reads as text with its sign
    // place, as in " 100".
    EXPECT_EQ(record.FeldByEnum(41), QVariant(0));
    EXPECT_EQ(record.FeldByEnum(29), QVariant(QString()));
    record.SetFeldByEnum(41, 100);
    record.SetFeldByEnum(41, 200);
    EXPECT_EQ(record.FeldByEnum(41), QVariant(QStringLiteral(" 100")));
}

TEST(ZivCodePage, OemAndAnsiPagesByTable) {
    const QString name = QStringLiteral("Müller Öfen ßäé€");
    const QByteArray oem = ZivCodePages::toOem(name);
    // The literal is split after \x99 because the f and e that follow are hexadecimal digits and
    // would be drawn into the escape. The euro sign has no place in the OEM page and becomes a
    // question mark.
    EXPECT_EQ(oem, QByteArray("M\x81ller \x99"
                              "fen \xe1\x84\x82?"));
    EXPECT_EQ(ZivCodePages::toAnsi(name), QByteArray("M\xfcller \xd6"
                                                     "fen \xdf\xe4\xe9\x80"));
    EXPECT_EQ(ZivCodePages::fromOem(QByteArray("M\x81ller \x99")), QStringLiteral("Müller Ö"));
    EXPECT_EQ(ZivCodePages::fromAnsi(QByteArray("\x80\x8a\xfc")), QStringLiteral("€Šü"));
    // Every byte survives the round trip through each page.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // The round trip holds from bytes to text and back. The other way round can lose characters,
    // as the euro sign above shows.
    EXPECT_EQ(ZivCodePages::toOem(ZivCodePages::fromOem(all)), all);
    EXPECT_EQ(ZivCodePages::toAnsi(ZivCodePages::fromAnsi(all)), all);
}

class ZivFiles : public RuvolTest {};

TEST_F(ZivFiles, CustomerFileLinesInOrderWithOemNamesAndSingleCarriageReturns) {
    auto kunden = std::make_shared<clsZIVKunden>();
    kunden->Add(3, QStringLiteral("812"), QStringLiteral("Müller Franz, Hauptstraße 1"));
    kunden->Add(0, QStringLiteral("4711"), QStringLiteral("Egger"));
    clsZIV ziv;
    ziv.SetZIVKunden(kunden);
    const QString path = env.file(QStringLiteral("Kunden.ziv"));
    ASSERT_TRUE(ziv.WriteZIVKunden(path));

    // Fields 5, 11, 13 and 6 open the file and 7 closes it. In between, each customer starts with
    // field 21, a running number from 1 in the order of adding, followed by name, identifier and
    // number. The date in field 13 is 13 December 2026, again with the day before the month.
    const QByteArray expected = zivLine("  5G2") + zivLine(" 11GKorbe07M") + zivLine(" 13G20261312") +
                                zivLine("  6G") + zivLine(" 21G1") +
                                zivLine(" 24GM\x81ller Franz, Hauptstra\xe1"
                                        "e 1") +
                                zivLine(" 25G812") + zivLine(" 26G 3") + zivLine(" 21G2") +
                                zivLine(" 24GEgger") + zivLine(" 25G4711") + zivLine(" 26G 0") +
                                zivLine("  7G");
    const QByteArray written = zivReadAll(path);
    EXPECT_EQ(written, expected);
    // The check character is spelled out here, so this comparison does not lean on zivLine.
    EXPECT_TRUE(written.startsWith("  5G2<\r 11G"));
    EXPECT_FALSE(written.contains('\n'));
}

TEST_F(ZivFiles, WithoutCustomersAnEmptyListIsWrittenAndABadPathFails) {
    clsZIV ziv;
    // No customer list was set at all, and the file still gets its opening and closing lines.
    ASSERT_TRUE(ziv.WriteZIVKunden(env.file(QStringLiteral("leer.ziv"))));
    EXPECT_EQ(zivReadAll(env.file(QStringLiteral("leer.ziv"))), zivLine("  5G2") + zivLine(" 11GKorbe07M") +
                                                                    zivLine(" 13G20261312") +
                                                                    zivLine("  6G") + zivLine("  7G"));

    QString error;
    ziv.WriteZIVError = [&error](const QString& e) { error = e; };
    // The folder "fehlt" is never created, so the file cannot be opened; the caller gets false and
    // the handler gets the reason.
    EXPECT_FALSE(ziv.WriteZIVKunden(env.file(QStringLiteral("fehlt/Kunden.ziv"))));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ZivFiles, ReaderTakesValidFieldLinesOfRecordsAndDropsTheRest) {
    // A field 21 line opens a record and the lines after it belong to that record. Lines before
    // the first record, repeated fields and field numbers outside the record are passed over
    // silently, while a wrong check character, a missing G or a text in a number field is noted as
    // damage.
    QByteArray file = zivLine("  5G2") + zivLine(" 13G20041503") + zivLine("  6G") +
                      zivLine(" 41G999") + // before the first record
                      zivLine(" 21G1") + zivLine(" 25G812/2") + zivLine(" 41G180.5") +
                      zivLine(" 23G20040315") + zivLine(" 22G1430") + zivLine(" 52Gabc") +
                      QByteArray(" 53G45X\r") +                 // wrong check character
                      zivLine(" 41G111") +                      // repeated: the first value stays
                      zivLine(" 42x12") +                       // no G: empty data, a blank and 0
                      zivLine("101G7") + zivLine(" 11GKorbe") + // outside the record fields
                      zivLine(" 21G2") + zivLine(" 29GH\xe4ndisch") + zivLine("  7G");
    // The line feeds are put in after the check characters were computed, so the reader must drop
    // them before it checks a line.
    file.replace("\r", "\r\n"); // CR LF line ends read like CR alone
    const QString path = env.file(QStringLiteral("Daten.ziv"));
    zivWriteFile(path, file);

    clsZIV ziv;
    // Damaged lines do not make the reading fail; they show only in the records.
    ASSERT_TRUE(ziv.ReadZIVMessdaten(path));
    const auto records = ziv.zivMessdaten();
    ASSERT_EQ(records->Count(), 2);
    const auto first = records->Item(1);
    EXPECT_EQ(first->text(25), QStringLiteral("812/2"));
    EXPECT_EQ(first->text(41), QStringLiteral(" 180.5"));
    EXPECT_EQ(first->text(23), QStringLiteral("20040315"));
    EXPECT_EQ(first->text(22), QStringLiteral("1430"));
    // The unreadable number is stored as 0 and looks like a measured zero, so only the damage list
    // tells them apart.
    EXPECT_EQ(first->text(52), QStringLiteral(" 0"));
    EXPECT_FALSE(first->isSet(53));
    EXPECT_EQ(first->text(42), QStringLiteral(" 0"));
    EXPECT_FALSE(first->isSet(101));
    // What did not read marks the record, so that it is not imported.
    EXPECT_EQ(first->damage(), (QStringList{QStringLiteral("Feld 52 ist keine Zahl: 'abc'"),
                                            QStringLiteral("Prüfzeichen falsch in der Zeile ' 53G45'"),
                                            QStringLiteral("Zeile ohne G: ' 42x12'")}));
    // The byte E4 is read as ä by the ANSI page.
    EXPECT_EQ(records->Item(2)->text(29), QStringLiteral("Händisch"));
    EXPECT_TRUE(records->Item(2)->damage().isEmpty());
}

TEST_F(ZivFiles, EmptyMissingAndRecordlessFiles) {
    clsZIV ziv;
    QString error;
    ziv.ReadZIVError = [&error](const QString& e) { error = e; };

    const QString empty = env.file(QStringLiteral("leer.ziv"));
    zivWriteFile(empty, {});
    EXPECT_FALSE(ziv.ReadZIVMessdaten(empty));
    // This has to be checked before the missing file is read, since both calls write to the same
    // variable.
    EXPECT_TRUE(error.isEmpty()); // no event for an empty file

    EXPECT_FALSE(ziv.ReadZIVMessdaten(env.file(QStringLiteral("gibtsnicht.ziv"))));
    EXPECT_FALSE(error.isEmpty());

    const QString frameOnly = env.file(QStringLiteral("rahmen.ziv"));
    zivWriteFile(frameOnly, zivLine("  5G2") + zivLine("  6G") + zivLine(" 41G12") + zivLine("  7G"));
    // A file with a frame but no record counts as read and gives an empty list, unlike an empty
    // file.
    EXPECT_TRUE(ziv.ReadZIVMessdaten(frameOnly));
    EXPECT_EQ(ziv.zivMessdaten()->Count(), 0);
}

TEST(ZivRecordLists, KeysOrderAndRemoval) {
    clsZIVMessdaten list;
    list.Add(1, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("k1"));
    list.AddNew();
    list.Add(3, QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("k3"));
    // A key that is already taken adds nothing and returns null, so the count stays at three.
    EXPECT_EQ(list.Add(4, QStringLiteral("4"), QStringLiteral("D"), QStringLiteral("k1")), nullptr);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(QStringLiteral("k3"))->text(26), QStringLiteral(" 3"));
    list.Remove(QStringLiteral("k1"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(QStringLiteral("k1")), nullptr);
    // Positions count from 1 and close up after a removal: with k1 gone, the record from AddNew is
    // first and k3 second. Removing position 2 therefore takes k3 and its key with it.
    list.Remove(2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1)->text(25), QString());
    EXPECT_EQ(list.Item(QStringLiteral("k3")), nullptr);
}
