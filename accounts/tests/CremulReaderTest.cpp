// The credit-advice reader over small interchanges written by hand, and a
// fuzz run over mutated ones.
#include "accounts/CremulDatentraeger.h"
#include "accounts/tests/AutomaticPostingFixture.h"
#include "testsupport/TestEnvironment.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// A message with its UNH and a UNT that counts right.
QByteArray message(const QString& reference, const QStringList& body) {
    // Line breaks after the segment ends are only for reading; the variants test also loads a file
    // with none and one with CR LF. The text goes through toLatin1, so a letter such as ü becomes
    // a single byte.
    QByteArray text = "UNH+" + reference.toLatin1() + "+CREMUL:D:96A:UN'\n";
    for (const QString& segment : body)
        text += segment.toLatin1() + "'\n";
    // The count in UNT takes in UNH and UNT themselves, hence the 2 added to the body: the 22
    // segments of kBody give UNT+24. A body with a segment taken out still counts right, so a test
    // of another fault does not fail on the count first.
    text += "UNT+" + QByteArray::number(body.size() + 2) + "+" + reference.toLatin1() + "'\n";
    return text;
}

// The count for UNZ is not worked out from the messages: a caller with two messages must pass 2,
// and the wrong-count case passes 2 with one message on purpose. The number ICR0001 stands in both
// UNB and UNZ and has to agree.
QByteArray interchange(const QByteArray& messages, int count = 1, const QByteArray& syntax = "UNOC") {
    return "UNB+" + syntax + ":3+BANKAT22:25+RUVOL:ZZ+261201:0930+ICR0001++CRE2026120101'\n" + messages +
           "UNZ+" + QByteArray::number(count) + "+ICR0001'\n";
}

// Tests replace or remove segments here by index: 1 is the message date, 4 the currency of the
// line, 6 the first amount, 8 the first payer and 20 the amount of the third payment. A segment
// added in between shifts these indexes and the segment numbers expected in error messages.
const QStringList kBody = {
    "BGM+435+BGM0001+9",
    "DTM+137:20261201:102",
    "LIN+1",
    "FII+BF+AT611904300234573201",
    "CUX+2:EUR:11",
    "SEQ++1",
    "MOA+143:120.00",
    "FII+OR+AT483200000012345864+::::::BANK AUSTRIA",
    "NAD+PL+++Huber Maria",
    "RFF+AEK: 1000 ",
    "SEQ++2",
    "MOA+143:50,5",
    "CUX+2:ATS:11",
    "FII+OR+AT11+RZBAATWW",
    "NAD+PL++Gruber:Wien",
    "RFF+AEK:9999",
    "PRC+8",
    "DOC+380+1001",
    "MOA+12:50.5",
    "SEQ++3",
    "MOA+143:10",
    "FTX+PMD+++ 1002 :Rechnung",
};

// The UNA in front spells out the same separators that interchange() uses anyway, so this form and
// the one without UNA must read alike.
QByteArray sample() {
    return "UNA:+.? '\n" + interchange(message("1", kBody));
}

// Takes the body by value, so kBody stays as it is for the next case. The index must lie within
// the list.
QStringList replaced(QStringList body, int index, const QString& segment) {
    body[index] = segment;
    return body;
}

class CremulReader : public RuvolTest {
protected:
    // Returns the path of the written file. The Einlesen test writes twice and counts on the
    // second write landing at the path already loaded.
    QString write(const QByteArray& data) { return scratch.write(data); }
    ScratchFile scratch;
};

TEST_F(CremulReader, ReadsHeaderMessagesAndPaymentsInFileOrder) {
    CremulDatentraeger reader;
    // An assertion rather than an expectation, because the lines below take the first message and
    // its payments, which a refused file does not have.
    ASSERT_TRUE(reader.Laden(write(sample()))) << reader.Fehler().toStdString();
    EXPECT_EQ(reader.Absender(), "BANKAT22");
    EXPECT_EQ(reader.Empfaenger(), "RUVOL");
    EXPECT_EQ(reader.Datum(), "261201");
    EXPECT_EQ(reader.Uhrzeit(), "0930");
    EXPECT_EQ(reader.InterchangeNr(), "ICR0001");
    EXPECT_EQ(reader.Bankreferenz(), "CRE2026120101");
    EXPECT_EQ(reader.AnzahlBuchungszeilen(), 3);
    // 120.00 + 50.50 + 10.00 = 180.50. The MOA+12 of the remittance document repeats the second
    // payment's 50.5 and must not be added to the sum.
    EXPECT_EQ(reader.Gesamtsumme(), Cents::fromCents(18050));
    ASSERT_EQ(reader.Nachrichten().size(), 1);
    const CremulNachricht& first = reader.Nachrichten().first();
    EXPECT_EQ(first.Datum(), "20261201");
    ASSERT_EQ(first.Zahlungen().size(), 3);

    struct Expected {
        const char* referenz;
        const char* name;
        const char* konto;
        const char* bank;
        int waehrung;
        qint64 cents;
    };
    // The first bank comes from the name at the end of its FII, the second from the code that
    // follows the account. The second payment's own CUX makes it ATS (0), but the third is EUR (1)
    // again from the line's CUX: a currency set in one SEQ group does not carry over to the next.
    // Parts of a name split by a colon are joined with a blank.
    const Expected expected[] = {
        {"1000", "Huber Maria", "AT483200000012345864", "BANK AUSTRIA", 1, 12000},
        {"1001", "Gruber Wien", "AT11", "RZBAATWW", 0, 5050}, // the DOC number before the RFF
        {"1002", "", "", "", 1, 1000},                        // the payment text, trimmed
    };
    for (int i = 0; i < 3; ++i) {
        const CremulZahlung& z = first.Zahlungen().at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(z.Referenz(), expected[i].referenz);
        EXPECT_EQ(z.Name(), expected[i].name);
        EXPECT_EQ(z.KontoNr(), expected[i].konto);
        EXPECT_EQ(z.Bank(), expected[i].bank);
        EXPECT_EQ(z.Waehrung(), expected[i].waehrung);
        EXPECT_EQ(z.Betrag(), Cents::fromCents(expected[i].cents));
    }
}

// Another bank's program: a reference of its own at the line, and in every
// credit entry its own references first, then what the payer wrote. The
// reference shown for a payment is only ever one the payer or the firm wrote;
// which of them name the customer the posting decides.
TEST_F(CremulReader, TakesTheCustomerReferenceOnlyFromWhatThePayerOrTheFirmWrote) {
    struct Group {
        const char* what;
        QStringList references; // the group's segments after its amount and payer
        const char* referenz;
    };
    // In these groups 4712 is the reference to be shown, 4711 stands for one of the bank and 4713
    // for a payment text that must give way. Position alone does not decide: in the remittance
    // case the DOC number wins although the text with 4713 stands before it. With nothing but bank
    // references the result is empty, not 4711.
    const Group groups[] = {
        {"bank references before the payment text",
         {"RFF+AIK:8551440", "RFF+ACK:BR1", "FTX+PMD+++4712:Kehrung 2026"},
         "4712"},
        {"a bank reference equal to a customer number", {"RFF+AIK:4711", "FTX+PMD+++4712"}, "4712"},
        {"the payer's reference after the bank's", {"RFF+ACK:4711", "RFF+CR:4712", "FTX+PMD+++4713"}, "4712"},
        {"the payer's payment order", {"RFF+AII:4711", "RFF+AEK:4712"}, "4712"},
        {"the firm's reference", {"RFF+AIK:4711", "RFF+AFO:4712"}, "4712"},
        {"the remittance document",
         {"RFF+AIK:4711", "FTX+PMD+++4713", "DOC+380+4712", "MOA+12:40.00"},
         "4712"},
        {"the payment text alone", {"FTX+PMD+++4712"}, "4712"},
        {"bank references alone", {"RFF+AIK:4711", "RFF+ACK:4711"}, ""},
    };
    // The head of the line carries RFF+ACK:4711 before the first SEQ, so a reference leaking from
    // the line into a payment would show up in the last group, which expects none. MOA+60 is the
    // total of eight payments of 40.00, that is 320.00; a further group calls for a new total.
    QStringList body = {"BGM+435+KA20261201+9",
                        "DTM+137:20261201:102",
                        "LIN+1",
                        "DTM+209:20261201:102",
                        "RFF+ACK:4711",
                        "BUS++DO++ZZZ",
                        "MOA+60:320.00",
                        "FII+BF+AT611904300234573201+BKAUATWW"};
    int seq = 0;
    for (const Group& group : groups) {
        // One SEQ group is written per table row, in table order, with the same payer, account and
        // amount throughout, so that only the references differ between them.
        body << QStringLiteral("SEQ++%1").arg(++seq) << "DTM+203:20261201:102"
             << "FII+OR+AT026000000001349870+OPSKATWW"
             << "MOA+143:40,00"
             << "NAD+PL+++Berger Karl";
        body << group.references;
    }
    CremulDatentraeger reader;
    ASSERT_TRUE(reader.Laden(write(interchange(message("1", body))))) << reader.Fehler().toStdString();
    // The loop below takes the name of a case and its expected reference by the position of the
    // payment. With another number of payments the index would point at the wrong row or past the
    // table.
    ASSERT_EQ(reader.AnzahlBuchungszeilen(), int(std::size(groups)));
    const QList<CremulZahlung>& payments = reader.Nachrichten().first().Zahlungen();
    for (qsizetype i = 0; i < payments.size(); ++i) {
        SCOPED_TRACE(groups[i].what);
        EXPECT_EQ(payments.at(i).Referenz(), groups[i].referenz);
        EXPECT_EQ(payments.at(i).Name(), "Berger Karl");
    }
}

TEST_F(CremulReader, AcceptsTheSyntaxVariants) {
    struct Case {
        const char* what;
        QByteArray data;
        const char* name;     // of the first payment
        const char* currency; // code of the first payment
        // The flag knows 1 for EUR, 0 for ATS and 2 for another currency. CHF is therefore
        // accepted with flag 2, and its code stays readable beside the flag.
        int currencyFlag;
        int messages;
    };
    const QStringList released = replaced(kBody, 8, "NAD+PL+++Huber?+Co?:KG?'s ??");
    const QStringList otherCurrency = replaced(kBody, 4, "CUX+2:CHF:11");
    // The separators are swapped over the whole text first and UNA is put in front afterwards,
    // since the swap would also alter UNA. In the name, "/" now parts two components and becomes a
    // blank, while "?~" is a released segment end: "Huber/Maria?~" reads as "Huber Maria~".
    QByteArray ownSeparators = interchange(message("1", kBody));
    ownSeparators.replace('+', '*').replace(':', '/').replace('\'', '~');
    ownSeparators.replace("Huber Maria", "Huber/Maria?~");
    ownSeparators = "UNA/*.? ~" + ownSeparators;
    // The file holds one byte for ü, and the expected name in the table is written as UTF-8, where
    // it takes two. Comparing them shows that the reader decodes by the character set of UNB.
    QByteArray latin1 = interchange(message("1", replaced(kBody, 8, "NAD+PL+++Müller Jörg")));
    QByteArray oneLine = interchange(message("1", kBody));
    oneLine.replace('\n', "");
    QByteArray windowsLines = sample();
    windowsLines.replace("\n", "\r\n");
    // Control characters are shown as marks, also in an interchange number
    // that UNZ repeats.
    QByteArray controls = interchange(message("1", replaced(kBody, 8, "NAD+PL+++Huber\x07Maria\x7f")));
    // The replacement changes the number in UNB and in UNZ alike, so the two still agree and only
    // the control character is under test.
    controls.replace("ICR0001", "ICR\t0001");

    const Case cases[] = {
        {"without UNA", interchange(message("1", kBody)), "Huber Maria", "EUR", 1, 1},
        {"released separators", interchange(message("1", released)), "Huber+Co:KG's ?", "EUR", 1, 1},
        {"own separators", ownSeparators, "Huber Maria~", "EUR", 1, 1},
        {"two messages", interchange(message("1", kBody) + message("2", kBody), 2), "Huber Maria", "EUR", 1, 2},
        {"Latin-1 name", latin1, "M\xc3\xbcller J\xc3\xb6rg", "EUR", 1, 1},
        {"unknown currency", interchange(message("1", otherCurrency)), "Huber Maria", "CHF", 2, 1},
        {"no line breaks", oneLine, "Huber Maria", "EUR", 1, 1},
        {"CR LF line breaks", windowsLines, "Huber Maria", "EUR", 1, 1},
        {"UNOB", interchange(message("1", kBody), 1, "UNOB"), "Huber Maria", "EUR", 1, 1},
        {"control characters", controls, "Huber<BEL>Maria<DEL>", "EUR", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CremulDatentraeger reader;
        ASSERT_TRUE(reader.Laden(write(c.data))) << reader.Fehler().toStdString();
        ASSERT_EQ(reader.Nachrichten().size(), c.messages);
        const CremulZahlung& first = reader.Nachrichten().first().Zahlungen().first();
        EXPECT_EQ(first.Name(), QString::fromUtf8(c.name));
        EXPECT_EQ(first.WaehrungCode(), c.currency);
        EXPECT_EQ(first.Waehrung(), c.currencyFlag);
        EXPECT_EQ(reader.AnzahlBuchungszeilen(), 3 * c.messages);
        // The last payment of the last message shows that reading went on to the end, not just as
        // far as the first payer checked above.
        EXPECT_EQ(reader.Nachrichten().last().Zahlungen().last().Referenz(), "1002");
    }
}

TEST_F(CremulReader, RefusesFilesThatFailACheckNamingTheSegment) {
    struct Case {
        const char* what;
        QByteArray data;
        // Segments are numbered from UNB as 1. Without UNA, UNH is 2 and the body starts at 3, so
        // index 1 of kBody is segment 4 and index 8 is segment 11.
        const char* named; // in the message
    };
    QByteArray wrongCount = interchange(message("1", kBody));
    // The text searched for holds the true count of 24. If kBody changes its length, nothing is
    // replaced, the file stays valid and the case fails until the numbers here are adjusted.
    wrongCount.replace("UNT+24+1", "UNT+23+1");
    const QByteArray whole = sample();
    QByteArray tooLong = interchange(message("1", replaced(kBody, 8, "NAD+PL+++" + QString(600, 'x'))));
    // Without its MOA the third payment has no amount. The fault shows only when the group is
    // over, so the message names the SEQ that opened it.
    QStringList noAmount = kBody;
    noAmount.removeAt(20);
    // Each row breaks one thing in a file that is otherwise valid, so the named segment tells
    // which check refused it. The two truncated rows differ in where they cut: before SEQ++3 the
    // last segment is whole and UNT is missing, while five characters from UNZ leave "UNZ+1"
    // without its segment end.
    const Case cases[] = {
        {"invalid message date", interchange(message("1", replaced(kBody, 1, "DTM+137:20260230:102"))),
         "Segment 4 (DTM)"},
        {"invalid interchange date", QByteArray(sample()).replace("261201:0930", "261301:0930"), "(UNB)"},
        {"invalid time", QByteArray(sample()).replace("261201:0930", "261201:2460"), "(UNB)"},
        {"wrong UNT count", wrongCount, "(UNT)"},
        {"wrong UNZ count", interchange(message("1", kBody), 2), "(UNZ)"},
        {"truncated", whole.left(whole.indexOf("SEQ++3")), "UNT fehlt"},
        {"truncated inside a segment", whole.left(whole.indexOf("UNZ") + 5), "Segmentende fehlt"},
        {"three decimals", interchange(message("1", replaced(kBody, 6, "MOA+143:120.005"))), "(MOA)"},
        {"negative amount", interchange(message("1", replaced(kBody, 6, "MOA+143:-120"))), "(MOA)"},
        {"zero amount", interchange(message("1", replaced(kBody, 6, "MOA+143:0,00"))), "(MOA)"},
        {"payment without amount", interchange(message("1", noAmount)), "(SEQ)"},
        {"Latin-1 under UNOA", interchange(message("1", replaced(kBody, 8, "NAD+PL+++Müller")), 1, "UNOA"),
         "(UNB)"},
        {"unknown character set", interchange(message("1", kBody), 1, "UNOY"), "(UNB)"},
        {"not a credit advice", QByteArray(sample()).replace("CREMUL:D", "DEBMUL:D"), "(UNH)"},
        {"over-long field", tooLong, "Segment 11"},
        {"data after UNZ", sample() + "UNH+9'", "Nach UNZ"},
        {"empty file", QByteArray(), "leer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CremulDatentraeger reader;
        EXPECT_FALSE(reader.Laden(write(c.data)));
        EXPECT_TRUE(reader.Fehler().contains(QString::fromUtf8(c.named))) << reader.Fehler().toStdString();
        // A refused file leaves neither messages nor header data behind, even if the fault came
        // only at UNZ, after the payments had been read.
        EXPECT_TRUE(reader.Nachrichten().isEmpty());
        EXPECT_TRUE(reader.InterchangeNr().isEmpty());
    }
}

TEST_F(CremulReader, EinlesenRefusesAFileChangedSinceItWasShown) {
    CremulDatentraeger reader;
    EXPECT_FALSE(reader.Einlesen()); // nothing read yet
    const QString path = write(sample());
    ASSERT_TRUE(reader.Laden(path));
    EXPECT_TRUE(reader.Einlesen());
    // The new amount has the same length as the old one, so a comparison of file sizes would not
    // notice the change.
    write(QByteArray(sample()).replace("120.00", "920.00"));
    EXPECT_FALSE(reader.Einlesen());
    EXPECT_TRUE(reader.Fehler().contains(QStringLiteral("verändert")));
}

// Mutated interchanges never crash the reader; whatever it accepts adds up.
TEST_F(CremulReader, FuzzedFilesAreRefusedOrConsistent) {
    // The rounds alternate between the two seeds, one with UNA and one message, the other without
    // UNA and with two messages.
    const QByteArray seeds[] = {sample(), interchange(message("1", kBody) + message("2", kBody), 2)};
    // These characters carry meaning in the syntax or in amounts, besides a Latin-1 letter and a
    // zero byte. It is a list of characters and not a string, so sizeof gives just the entries,
    // with no terminator added.
    const char specials[] = {'\'', '+', ':', '?', '\n', '.', ',', '-', '9', char(0xE4), '\0'};
    // The fixed seed gives the same mutations on each run, so a failing round can be repeated.
    QRandomGenerator random(20261201);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray data = seeds[round % 2];
        const int edits = 1 + int(random.bounded(4));
        // Cutting or removing can leave nothing, and then there is no position left to choose; the
        // empty data goes to the reader as it is.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(data.size()));
            switch (random.bounded(5)) {
            case 0:
                data[at] = specials[random.bounded(int(sizeof specials))];
                break;
            case 1:
                // Takes out one to eight bytes, or fewer where the data ends before that.
                data.remove(at, 1 + random.bounded(8));
                break;
            case 2:
                data.insert(at, specials[random.bounded(int(sizeof specials))]);
                break;
            case 3:
                data.truncate(at);
                break;
            default:
                data[at] = char(random.bounded(256));
                break;
            }
        }
        CremulDatentraeger reader;
        // The mutated bytes are read straight from memory, which spares 4000 rounds of writing a
        // file. A refusal must give a reason and leave no messages.
        if (!reader.LadenAusDaten(data)) {
            ASSERT_FALSE(reader.Fehler().isEmpty());
            ASSERT_TRUE(reader.Nachrichten().isEmpty());
            continue;
        }
        ++accepted;
        Cents sum;
        int count = 0;
        for (const CremulNachricht& m : reader.Nachrichten())
            for (const CremulZahlung& z : m.Zahlungen()) {
                // Amounts are checked one by one because a negative and a positive one could still
                // add up to the right total.
                ASSERT_GT(z.Betrag(), Cents());
                sum += z.Betrag();
                ++count;
            }
        ASSERT_EQ(sum, reader.Gesamtsumme());
        ASSERT_EQ(count, reader.AnzahlBuchungszeilen());
        ASSERT_FALSE(reader.InterchangeNr().isEmpty());
    }
    // Some mutations (a changed letter in a name) leave a valid file.
    EXPECT_GT(accepted, 0);
}

} // namespace
