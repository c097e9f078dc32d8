/*
 * Checks how a writer turns groups of debits into a DIRDEB interchange and how that interchange
 * becomes a bank file. The plain tests fill a writer, ask it for the whole message and take it
 * apart with segmentsOf. The DirectDebitFileWrite tests go through WriteAndBook instead and look
 * at the returned result, the reasons given, the folder and the run records in the database. A
 * fixed moment stands behind the writers, so references and dates can be compared literally.
 */
#include "billing/DirDebWriter.h"

#include "billing/DirDebMessage.h"
#include "billing/DirectDebitFile.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

Cents eur(qint64 cents) {
    return Cents::fromCents(cents);
}

// Becomes 261214093005, the interchange reference; a group adds its position to it, as in
// 261214093005/2. The UNB segment shows the same moment as 261214:0930.
const QDateTime moment = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC);

// The values reappear literally in the expected segments, for example the sender RFK in UNB and
// NAD+MS and the type 83 in SEQ. A change here has to be carried into those lists.
void setUpFirm(DirDebWriter& w) {
    w.setKontonummer("12345678901");
    w.setBankleitzahl("20111");
    w.setBankKennung("ATKENNUNG");
    w.setAuftraggeber("Rauchfangkehrer Huber");
    w.setMessageSender("RFK");
    w.setModus(0);
    w.setBankKontaktAbteilung("EDV");
    w.setBankKontaktName("Frau Berger");
    w.setBankKontaktTelefon("0316 1234");
    w.setBuchungsreferenz("Rfk-Rechnung");
    w.setKennungAbsender("RFK");
    w.setSEQTyp(83);
}

// Opens a group whose bank details come from the writer, so setUpFirm has to run first. The
// currency 1 comes out as EUR and 0 as ATS. The returned reference points at the writer's own
// group and lives no longer than the writer.
DirDebAuftrag& openGroup(DirDebWriter& w, int waehrung = 1) {
    DirDebAuftrag& group =
        w.NeuerAuftrag("SCV", waehrung, "Rauchfangkehrer Huber", "Hauptplatz 1, 8010 Graz");
    group.setBankleitzahl(w.Bankleitzahl());
    group.setKontonummer(w.Kontonummer());
    group.setWaehrung(waehrung);
    return group;
}

// The segments of an interchange, split at terminators that are not released.
QStringList segmentsOf(const QByteArray& interchange) {
    const QString text = QString::fromLatin1(interchange);
    QStringList segments;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('?') && i + 1 < text.size()) {
            current += text[i];
            current += text[++i];
            continue;
        }
        // The UNA header lists the separators themselves and contains an apostrophe after its own
        // ? and blank. The release branch has already taken those two, so the apostrophe arrives
        // here and is kept until the whole header matches below.
        if (text[i] == QLatin1Char('\'') && !current.startsWith(QLatin1String("UNA"))) {
            segments << current;
            current.clear();
            continue;
        }
        current += text[i];
        if (current == QLatin1String("UNA:+.? '")) {
            segments << current;
            current.clear();
        }
    }
    EXPECT_TRUE(current.isEmpty()) << "unterminated: " << current.toStdString();
    return segments;
}

// The bank file written as a collection writes it: under a temporary name
// beside the target, recorded with the run and put in place after the
// commit. A collection without documents books nothing but the record.
class DirectDebitFileWrite : public RuvolTest {
protected:
    void SetUp() override { env.installCompanyDatabase(); }

    // Books with an empty list of documents, so a run leaves just its row in Bankeinzugslauf. The
    // reasons are emptied first and then hold what this one call reported.
    DirectDebitFile::Result write(const DirDebWriter& writer, const QString& target) {
        reasons.clear();
        clsDatabase db;
        return DirectDebitFile::WriteAndBook(db, writer, target, {},
                                             [this](const QString& reason) { reasons << reason; })
            .result;
    }

    int runsRecorded() {
        clsDatabase db;
        return db.GetConnection()
            .Execute(QStringLiteral("SELECT Count(*) FROM Bankeinzugslauf"))
            ->Value(0)
            .toInt();
    }

    // Hidden files are listed too, so a temporary file left behind under a dotted name would show
    // up.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QStringList reasons;
};

TEST(DirDebWriter, WritesTheInterchangeSegmentBySegment) {
    DirDebWriter w(moment);
    setUpFirm(w);
    DirDebAuftrag& group = openGroup(w);
    // The first debit carries a purpose and two text lines with separators, an apostrophe, a
    // question mark and a line break; the second has neither purpose nor text and a name beyond
    // Latin-1. Together they cover both shapes of a SEQ block.
    DirDebLastschrift& first = group.Lastschriften().Add("#0", eur(12345), 1, "1/2026", "987654",
                                                         "Müller Anna, Gasse 1", "1001", "38000");
    first.Textzeilen().Add("#1", "Kehrung 2 x 40,00 + Zuschlag");
    first.Textzeilen().Add("#2", "Rest: it's 5:00? ok\nnext");
    group.Lastschriften().Add("#1", eur(5000), 1, "", "55", "Őz Ahmet €", "1002", "20111");

    QString fehler;
    const QStringList segments = segmentsOf(w.Nachricht(&fehler));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    // The group amount is 123.45 + 50.00 = 173.45 and returns in CNT+1, while CNT+2 counts the two
    // debits. UNT says 30 because it counts from UNH to UNT, both included. The line break becomes
    // a blank, Ő becomes O and the euro sign a full stop, while ü stays. The debit without purpose
    // and text gets neither PRC nor FTX.
    const QStringList expected = {
        "UNA:+.? '",
        "UNB+UNOC:3+RFK+ATKENNUNG+261214:0930+261214093005++DIRDEB",
        "UNH+1+DIRDEB:D:96A:UN",
        "BGM++Rfk-Rechnung+9",
        "DTM+137:20261214:102",
        "FII+MR++ATKENNUNG",
        "CTA+IC+EDV:Frau Berger",
        "COM+0316 1234:TE",
        "NAD+MS+RFK::92++Rauchfangkehrer Huber",
        "LIN+1",
        "DTM+203:20261214:102",
        "RFF+AEK:261214093005/1",
        "BUS+1:SCV+DO",
        "MOA+9:173.45",
        "CUX+2:EUR:4",
        "FII+BE+12345678901+20111:25:131",
        "NAD+BE++Rauchfangkehrer Huber:Hauptplatz 1, 8010 Graz",
        "SEQ+83+1",
        "MOA+9:123.45",
        "RFF+CR:#0",
        "FII+OR+987654+38000:25:131",
        "NAD+OY+1001::92++Müller Anna, Gasse 1",
        "PRC+11",
        "FTX+PMD+++1/2026:Kehrung 2 x 40,00 ?+ Zuschlag:Rest?: it?'s 5?:00?? ok next",
        "SEQ+83+2",
        "MOA+9:50.00",
        "RFF+CR:#1",
        "FII+OR+55+20111:25:131",
        "NAD+OY+1002::92++Oz Ahmet .",
        "CNT+1:173.45",
        "CNT+2:2",
        "UNT+30+1",
        "UNZ+1+261214093005",
    };
    EXPECT_EQ(segments, expected);
}

TEST(DirDebWriter, CountsAndTotalsAgreeWithTheDebits) {
    DirDebWriter w(moment);
    setUpFirm(w);
    w.setModus(1);
    for (int g = 0; g < 2; ++g) {
        DirDebAuftrag& group = openGroup(w, g);
        // The amounts are 10, 30 and 50 cents, so a group comes to 90. Seven lines of 80
        // characters per debit go past the width of 70 that is checked below.
        for (int d = 0; d < 3; ++d) {
            DirDebLastschrift& debit = group.Lastschriften().Add(QString("#%1").arg(d), eur(10 + 20 * d), g,
                                                                 "Periode", "1", "Name", "K", "2");
            for (int line = 1; line <= 7; ++line)
                debit.Textzeilen().Add(QString("#%1").arg(line), QString(80, QChar('x')));
        }
    }
    EXPECT_EQ(w.Auftraege().at(0).Summe(), eur(90)); // 0.10 + 0.30 + 0.50
    EXPECT_EQ(w.Auftraege().at(1).Referenz(), "261214093005/2");

    QString fehler;
    const QStringList segments = segmentsOf(w.Nachricht(&fehler));
    ASSERT_FALSE(segments.isEmpty()) << fehler.toStdString();
    EXPECT_TRUE(segments[1].endsWith("++DIRDEB++++1")) << "a test interchange when Modus is not 0";
    const qsizetype unh = segments.indexOf("UNH+1+DIRDEB:D:96A:UN");
    // UNZ is the last segment and UNT the one before it, so the count from UNH to UNT is the
    // distance plus one.
    const qsizetype unt = segments.size() - 2;
    EXPECT_EQ(segments[unt], QString("UNT+%1+1").arg(unt - unh + 1));
    EXPECT_EQ(segments.last(), "UNZ+1+261214093005");

    // Walks the segments and adds the amounts up again. An MOA+9 before the first SEQ of a LIN
    // block is the group total, one after it belongs to a debit; LIN therefore resets the flag and
    // opens a new sum.
    QList<qint64> groupTotals, debitSums;
    bool inDebit = false;
    for (const QString& s : segments) {
        if (s.startsWith("LIN+")) {
            debitSums << 0;
            inDebit = false;
        } else if (s.startsWith("SEQ+")) {
            inDebit = true;
        } else if (s.startsWith("MOA+9:")) {
            const qint64 amount = Cents::fromValue(s.mid(6))->cents();
            if (inDebit)
                debitSums.last() += amount;
            else
                groupTotals << amount;
        } else if (s.startsWith("FTX+PMD+++")) {
            for (const QString& line : s.mid(10).split(':'))
                EXPECT_LE(line.size(), 70);
        }
    }
    EXPECT_EQ(groupTotals, debitSums);
    EXPECT_EQ(groupTotals, (QList<qint64>{90, 90}));
    // The purpose takes the first of five text places, which leaves room for four lines in the
    // segment. Two groups of three debits give six such segments.
    EXPECT_EQ(segments.count("FTX+PMD+++" + QString("Periode:") + QStringList(4, QString(70, 'x')).join(':')),
              6);
    // The control total runs over both groups, 0.90 + 0.90 = 1.80, whatever their currency.
    EXPECT_TRUE(segments.contains("CNT+1:1.80"));
    EXPECT_TRUE(segments.contains("CNT+2:6"));
    EXPECT_TRUE(segments.contains("CUX+2:ATS:4"));
}

// Thousands of debits are held packed and written a piece at a time: every
// text comes back as it was given, whatever its length or characters, and a
// message of several pieces is one whole interchange.
TEST_F(DirectDebitFileWrite, HoldsManyDebitsPackedAndWritesThemPieceByPiece) {
    DirDebWriter w(moment);
    setUpFirm(w);
    DirDebAuftrag& group = openGroup(w);
    const QString accented = QString(100, QChar(0x00E9));         // 200 bytes as UTF-8
    const QString huge = QString(20000, QChar(0x20AC));           // 60,000 bytes
    const QString beyondLatin1 = QString::fromUtf8("Őz Ahmet €"); // kept as given, mapped in the file
    constexpr int kDebits = 1000;
    for (int d = 0; d < kDebits; ++d) {
        // Odd debits have no purpose and even ones do. The first debit alone gets the 20,000
        // character line, so a long text lies right before short ones.
        DirDebLastschrift& debit =
            group.Lastschriften().Add(QString("#%1").arg(d), eur(100 + d), 1, d % 2 ? QString() : "11/2026",
                                      "12345", beyondLatin1, QString::number(1000 + d), "20111");
        debit.Textzeilen().Add("#1", accented);
        debit.Textzeilen().Add("#2", "");
        debit.Textzeilen().Add("#3", d == 0 ? huge : QString("Zeile %1 ").arg(d).repeated(6));
    }

    const DirDebLastschrift& first = group.Lastschriften().Item(1);
    EXPECT_EQ(first.Textzeilen().Count(), 3);
    EXPECT_EQ(first.Textzeilen().Item(1).text, accented);
    EXPECT_EQ(first.Textzeilen().Item(2).text, "");
    EXPECT_EQ(first.Textzeilen().Item(3).text, huge);
    EXPECT_EQ(first.Textzeilen().Item(3).schluessel, "#3");
    QStringList keys;
    for (const DirDebTextzeile& line : group.Lastschriften().Item(kDebits).Textzeilen())
        keys << line.schluessel;
    EXPECT_EQ(keys, (QStringList{"#1", "#2", "#3"}));
    // Items count from 1, so the second one was added with d = 1: key #1, amount 100 + 1 cents,
    // customer 1001 and, being odd, an empty purpose.
    const DirDebLastschrift::Angaben second = group.Lastschriften().Item(2).angaben();
    EXPECT_EQ(second.referenz, "#1");
    EXPECT_EQ(second.betrag, eur(101));
    EXPECT_EQ(second.zweck, "");
    EXPECT_EQ(second.konto, "12345");
    EXPECT_EQ(second.name, beyondLatin1);
    EXPECT_EQ(second.kundennummer, "1001");
    EXPECT_EQ(second.bankleitzahl, "20111");
    EXPECT_EQ(group.Lastschriften().Item(2).Protokollspalte1(), "1001");
    EXPECT_EQ(group.Lastschriften().Item(2).Protokollspalte2(), beyondLatin1);

    const QString target = env.file("DTA.EDI");
    ASSERT_EQ(write(w, target), DirectDebitFile::Result::Written) << qPrintable(reasons.join('\n'));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_GT(bytes.size(), 3 * 64 * 1024) << "written in several pieces";
    const QStringList segments = segmentsOf(bytes);
    const qsizetype unh = segments.indexOf("UNH+1+DIRDEB:D:96A:UN");
    ASSERT_GE(segments.size(), 2);
    EXPECT_EQ(segments[segments.size() - 2], QString("UNT+%1+1").arg(segments.size() - 1 - unh));
    EXPECT_EQ(segments.filter(QRegularExpression("^SEQ\\+83\\+")).size(), kDebits);
    EXPECT_TRUE(segments.contains(QString("CNT+2:%1").arg(kDebits)));
    // Each line is cut to 70 characters. The empty second line keeps its place, which gives the
    // two colons in a row, and the euro signs are written as full stops.
    EXPECT_TRUE(segments.contains("FTX+PMD+++11/2026:" + QString(70, QChar(0x00E9)) +
                                  "::" + QString(70, QChar(0x20AC)).replace(QChar(0x20AC), '.')));

    QFile readOnly(target);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(w.WriteTo(readOnly)) << "a device that refuses the bytes";
}

TEST(DirDebWriter, KeepsWhatWasHandedOver) {
    DirDebWriter w(moment);
    setUpFirm(w);
    DirDebAuftrag& a = openGroup(w);
    DirDebAuftrag& b = openGroup(w);
    // Opening the second group must leave the reference to the first one valid, since callers keep
    // filling a group through it.
    EXPECT_EQ(&w.Auftraege().back(), &b) << "the new group is the last one";
    EXPECT_EQ(&w.Auftraege().front(), &a);
    const DirDebLastschrift& debit =
        a.Lastschriften().Add("#0", eur(199), 0, "", "1", QString(40, 'N'), "4711", "2");
    EXPECT_EQ(debit.Protokollspalte1(), "4711");
    EXPECT_EQ(debit.Protokollspalte2(), QString(35, 'N'));
    EXPECT_FALSE(debit.IstEuro());
    EXPECT_EQ(debit.Betrag(), eur(199));
    EXPECT_EQ(a.Lastschriften().Count(), 1);
    EXPECT_EQ(&a.Lastschriften().Item(1), &debit);
    w.setDateiPfad("C:\\");
    w.setDateiname("DTA.EDI");
    EXPECT_EQ(w.DateiPfad(), "C:\\");
    EXPECT_EQ(w.Dateiname(), "DTA.EDI");
    EXPECT_EQ(w.Kontonummer(), "12345678901");
    EXPECT_EQ(w.Bankleitzahl(), "20111");
}

// What cannot go into the file stops the collection before anything is
// written or booked, with the reason; a folder that cannot be written is
// tried again when the user asks for it, and then the same writer writes.
TEST_F(DirectDebitFileWrite, RefusesWhatCannotGoIntoTheFileAndWritesWhenItCan) {
    // A case spoils one group that is otherwise complete; the group is in euro, so a debit with
    // currency 0 does not fit it.
    struct Case {
        const char* name;
        std::function<void(DirDebAuftrag&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no debit", [](DirDebAuftrag&) {}, "keine Lastschrift"},
        {"amount 0", [](DirDebAuftrag& g) { g.Lastschriften().Add("#0", eur(0), 1, "", "1", "N", "K", "2"); },
         "nicht größer als 0"},
        {"negative amount",
         [](DirDebAuftrag& g) { g.Lastschriften().Add("#0", eur(-5), 1, "", "1", "N", "K", "2"); },
         "nicht größer als 0"},
        {"other currency",
         [](DirDebAuftrag& g) { g.Lastschriften().Add("#0", eur(5), 0, "", "1", "N", "K", "2"); }, "Währung"},
        {"debtor without account",
         [](DirDebAuftrag& g) { g.Lastschriften().Add("#0", eur(5), 1, "", "", "N", "K", "2"); },
         "Kontonummer fehlt"},
    };
    const QString folder = env.file("Bank");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirDebWriter w(moment);
        setUpFirm(w);
        c.spoil(openGroup(w));
        EXPECT_EQ(write(w, folder + "/DTA.EDI"), DirectDebitFile::Result::Stopped);
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons.first().contains(QString::fromUtf8(c.reason))) << qPrintable(reasons.first());
        EXPECT_EQ(filesIn(folder), QStringList());
        EXPECT_TRUE(interaction().requests().isEmpty()) << "no retry offered for what no retry mends";
    }
    EXPECT_EQ(runsRecorded(), 0);

    // A folder not there: said with the file and its folder, and written
    // once it is there and the user tries again; given up, nothing is left.
    DirDebWriter w(moment);
    setUpFirm(w);
    openGroup(w).Lastschriften().Add("#0", eur(5), 1, "", "1", "Müller", "K", "2");
    openGroup(w).Lastschriften().Add("#0", eur(7), 1, "", "1", "N", "K", "2");
    const QString later = env.file("neu");
    // The answer has to be queued before the call, because the retry question is asked inside
    // WriteAndBook.
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(write(w, later + "/DTA.EDI"), DirectDebitFile::Result::Stopped);
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.first().contains(
        QString::fromUtf8("Die Datei 'DTA.EDI' kann im Ordner '%1' nicht geschrieben werden: Der Ordner ist "
                          "nicht vorhanden.")
            .arg(QDir::toNativeSeparators(later))))
        << qPrintable(reasons.first());
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_EQ(runsRecorded(), 0);

    interaction().clear();
    // The folder is created while the question is open, so the same call finds it on the second
    // attempt and returns Written.
    interaction().answerMessageWith([&later](const QString&) {
        EXPECT_TRUE(QDir().mkpath(later));
        return int(MsgResult::Yes);
    });
    EXPECT_EQ(write(w, later + "/DTA.EDI"), DirectDebitFile::Result::Written);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Soll die Ausgabe erneut versucht werden?"});
    EXPECT_EQ(filesIn(later), QStringList{"DTA.EDI"});
    EXPECT_EQ(runsRecorded(), 1);
    QFile file(later + "/DTA.EDI");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("++M\xFCller'")) << "ISO 8859-1";
    QString fehler;
    // Asking the same writer again gives the same bytes, because its moment was fixed when it was
    // made.
    EXPECT_EQ(bytes, w.Nachricht(&fehler));
}

} // namespace
