/*
 * Checks mail text coding against tables of known results: Base64 in both directions,
 * quoted-printable when encoding. Each table row becomes a test of its own through the
 * parameterized suites. Bad Base64 goes through decodeError, which turns the thrown AppError into
 * its number, and line folding has a test that needs a text built to a certain length.
 */
#include "core/util/MailEncodings.h"

#include "core/util/AppError.h"

#include <gtest/gtest.h>

namespace {

// text holds UTF-8 bytes and is read with fromUtf8; the coder then takes one byte per character.
// So "\xc3\xbc" is one character with the code FC and gives "/A==", not the code of two bytes.
struct Base64Case {
    const char* text;
    const char* encoded;
};

// RFC 4648 section 10, and 8-bit characters taken by their Windows-1252 code.
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
    {"\xc3\xbc", "/A=="},
    {"\xe2\x82\xac", "gA=="},
    {"Gr\xc3\xbc\xc3\x9f"
     "e",
     "R3L832U="},
};

class Base64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64, EncodesAndDecodesBack) {
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(Globales::Base64Encode(text), QLatin1String(GetParam().encoded));
    EXPECT_EQ(Globales::Base64Decode(QLatin1String(GetParam().encoded)), text);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64, ::testing::ValuesIn(kBase64Cases));

// Gives 0 when nothing is thrown, so a missing error shows up as a wrong number. An exception of
// another type is not caught and fails the calling test.
int decodeError(const QString& text) {
    try {
        Globales::Base64Decode(text);
    } catch (const AppError& e) {
        EXPECT_EQ(e.err.Source, QLatin1String("Base64Decode"));
        return e.err.Number;
    }
    return 0;
}

TEST(Base64Decode, SkipsLineBreaksTabsAndBlanksButRefusesBadInput) {
    EXPECT_EQ(Globales::Base64Decode(QStringLiteral("Zm9v\r\nYmFy")), QLatin1String("foobar"));
    EXPECT_EQ(Globales::Base64Decode(QStringLiteral(" Zm9v\tYm Fy ")), QLatin1String("foobar"));
    // Three characters do not make a full group of four, which is error 1; the next line has its
    // four, but one lies outside the alphabet, which is error 2.
    EXPECT_EQ(decodeError(QStringLiteral("YWJ")), 1);
    EXPECT_EQ(decodeError(QStringLiteral("YW*j")), 2);
    // The line feed counts as a character here. Were it skipped like the pair above, three
    // characters would be left and the error would be 1.
    EXPECT_EQ(decodeError(QStringLiteral("YW\nJ")), 2); // a line feed without its carriage return
    // The numbers above already show that these inputs throw, so only the wording is compared
    // here.
    try {
        Globales::Base64Decode(QStringLiteral("YWJ"));
    } catch (const AppError& e) {
        EXPECT_EQ(e.err.Description, QLatin1String("Bad Base64 string."));
    }
    try {
        Globales::Base64Decode(QStringLiteral("YW*j"));
    } catch (const AppError& e) {
        EXPECT_EQ(e.err.Description, QLatin1String("Bad character In Base64 string."));
    }
}

struct QpCase {
    const char* text;
    const char* charset;
    const char* encoded;
};

// The charset decides the bytes: the same word gives =FC=DF in iso-8859-1 and =C3=BC=C3=9F in
// utf-8. A blank or tab is escaped just before a line end, and a lone line feed comes out as a
// full CR LF.
const QpCase kQpCases[] = {
    {"Gr\xc3\xbc\xc3\x9f"
     "e",
     "iso-8859-1", "Gr=FC=DFe"},
    {"Gr\xc3\xbc\xc3\x9f"
     "e",
     "utf-8", "Gr=C3=BC=C3=9Fe"},
    {"100 \xe2\x82\xac", "", "100 =80"},
    {"a=b", "utf-8", "a=3Db"},
    {"Ende \nZeile\t\r\nzwei", "utf-8", "Ende=20\r\nZeile=09\r\nzwei"},
    {"plain text, nothing to do.", "us-ascii", "plain text, nothing to do."},
};

class QuotedPrintable : public ::testing::TestWithParam<QpCase> {};

TEST_P(QuotedPrintable, EncodesAsRfc2045) {
    EXPECT_EQ(Globales::EncodeQuotedPrintable(QString::fromUtf8(GetParam().text),
                                              QLatin1String(GetParam().charset)),
              QLatin1String(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(Rfc2045, QuotedPrintable, ::testing::ValuesIn(kQpCases));

TEST(QuotedPrintableLines, LongLinesAreFoldedWithoutSplittingAnEscape) {
    // 74 characters and the three of "=FC" would make 77, over the limit of 76. The break must
    // therefore fall before the escape, which leaves a first line of 75 with its closing "=".
    const QString text =
        QString(74, QLatin1Char('x')) + QString::fromUtf8("\xc3\xbc") + QString(80, QLatin1Char('y'));
    const QString encoded = Globales::EncodeQuotedPrintable(text, QStringLiteral("iso-8859-1"));
    const QStringList lines = encoded.split(QStringLiteral("\r\n"));
    // Stops the test here, because lines[1] is read below.
    ASSERT_GE(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 76) << line.toStdString();
    EXPECT_EQ(lines[0], QString(74, QLatin1Char('x')) + QLatin1Char('='));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("=FCy")));
    // A "=" at a line's end is only the soft break; taking it off and joining the lines must give
    // the unfolded code without loss.
    QString joined;
    for (const QString& line : lines)
        joined += line.endsWith(QLatin1Char('=')) ? line.chopped(1) : line;
    EXPECT_EQ(joined, QString(74, QLatin1Char('x')) + QStringLiteral("=FC") + QString(80, QLatin1Char('y')));
}

} // namespace
