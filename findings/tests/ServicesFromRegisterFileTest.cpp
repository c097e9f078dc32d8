/*
 * Drives the window that turns a text file with lines of customer number, date and service number
 * into performed services: a header in DLIst for customer and service, and below it a month in
 * DLIstDetail whose Z1 counts. A test writes a file, queues the answers to the expected questions,
 * calls run() and then compares the returned number, the messages and the tables. Lines and files
 * taken over are remembered in the company database, so a test that reads the same content again
 * must either expect a question or call forgetEverything() first. One pair of tests works with two
 * processes on one database.
 */
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/util/TextHelpers.h"
#include "findings/frmLNRAusTVLErzeugen.h"
#include "core/db/clsDatabase.h"
#include "pricelist/tests/support/PriceListFixture.h"
#include "testsupport/SecondProcess.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <functional>
#include <memory>

namespace {

// "database|folder|file" of the second workstation's run.
const char* const kRegisterWorkstation = "RUVOL_REGISTER_WORKSTATION";

// A firm with two customers and the service "0012" (group 3, special kind 7);
// the files are written in the export's single-byte code with CR LF.
class ServicesFromRegister : public PriceListFixture {
protected:
    // The mark 'K' set for the firm comes back as IstVorgabe of the recorded months. The second
    // customer number has an umlaut on purpose: it is found only if the file's bytes are decoded
    // in the code they were written in.
    ServicesFromRegister() {
        exec(QStringLiteral("UPDATE FS SET KehrKennung = 'K';"));
        service = addEntry(QStringLiteral("0012"), {{"Gruppe", 3}, {"SonderBauart", 7}});
        huber = addCustomer(QStringLiteral("100"));
        maier = addCustomer(QStringLiteral("Ö200"));
    }

    // Every line gets its CR LF, the last one too. An empty list therefore gives a file with a
    // single line end, not one of zero bytes.
    QString writeFile(const QStringList& lines, const QString& name = QStringLiteral("evidenz.txt")) {
        return writeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), name);
    }

    // Takes the text as it stands, for tests that need other line ends or blanks than writeFile()
    // produces. A file of the same name is overwritten, which the loops rely on when they reuse a
    // name.
    QString writeText(const QString& text, const QString& name) {
        const QString path = env.folder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Globales::Windows1252Bytes(text));
        return path;
    }

    // Runs the window on the file; the window is gone afterwards.
    long run(const QString& path, bool addieren = false) {
        auto window = std::make_unique<frmLNRAusTVLErzeugen>();
        // The unique_ptr owns the window; if closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->txtDatei()->setText(path);
        window->chkAddieren()->setChecked(addieren);
        // The result counts the additions and changes made, not the lines read: a line whose month
        // already exists adds nothing to it unless adding is on.
        return window->LeistungenErzeugen();
    }

    long count(const QString& sql) { return scalar(sql).toInt(); }
    long months() { return count(QStringLiteral("SELECT Count(*) FROM DLIstDetail")); }
    long headers() { return count(QStringLiteral("SELECT Count(*) FROM DLIst")); }
    // Unlike months(), which counts rows, this sums how often the months were recorded: one month
    // taken over twice gives 1 there and 2 here.
    long monthCounts() { return count(QStringLiteral("SELECT Sum(Z1) FROM DLIstDetail")); }
    // Months go before the headers they point to by ID_DLIst. The two other tables are the memory
    // of lines and files; without emptying them the next run would ask about known lines. The list
    // in the user's settings is not touched here.
    void forgetEverything() {
        for (const char* table : {"DLIstDetail", "DLIst", "EvidenzzeileUebernommen", "EvidenzdateiEingelesen"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        interaction().clear();
    }

    qint64 service = 0;
    qint64 huber = 0;
    qint64 maier = 0;
};

TEST_F(ServicesFromRegister, EachLineRecordsItsMonthUnderTheNumberAsWritten) {
    // Huber's two lines differ only in the month and share one header; Maier's line opens a second
    // one. Three lines thus give three months under two headers.
    const QString path = writeFile({QStringLiteral("100;15.03.2026;12"), QStringLiteral("100;02.04.2026;12"),
                                    QStringLiteral("Ö200;31.12.2025;0012")});
    EXPECT_EQ(run(path), 3);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral("Es wurden insgesamt 3 IST-Leistungen angelegt/geändert!")});
    // "12" is found as the entry "0012" but kept as the file wrote it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PL_ID & '|' & LNRNr & '|' & lfdNr & '|' & Gruppe & '|' & Bauart & '|' & "
                                    "Betrag & '|' & Zuschlag & '|' & Z1 & '|' & ZuschlagProzent FROM DLIst WHERE "
                                    "KundenNr = %1")
                             .arg(huber))
                  .toString(),
              QStringLiteral("%1|12|1|3|7|0|0|1|0").arg(service));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LNRNr FROM DLIst WHERE KundenNr = %1").arg(maier)).toString(),
              QStringLiteral("0012"));
    // The month row keeps year and month but not the day from the file: Datum stays empty. It is
    // marked as performed, carries no price or surcharge and is not yet invoiced. Both of Huber's
    // months have to match every condition.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DLIstDetail INNER JOIN DLIst ON DLIst.ID = "
                                   "DLIstDetail.ID_DLIst WHERE KundenNr = %1 AND Jahr = 2026 AND Monat IN (3, 4) AND "
                                   "IstVorgabe = 'K' AND Durchgefuehrt = True AND DLIstDetail.Z1 = 1 AND "
                                   "DLIstDetail.Preis = 0 AND DLIstDetail.Zuschlag = 0 AND Datum IS NULL AND "
                                   "Fakturiert = False AND Tarifberechnet = False AND Geselle IS NULL")
                        .arg(huber)),
              2);
    EXPECT_EQ(headers(), 2);
}

TEST_F(ServicesFromRegister, ARepeatedMonthCountsOnlyWhenAdding) {
    // An older header of another running number takes the month: the first found.
    const qint64 older = addPerformed(huber, QStringLiteral("12"), {{"lfdNr", 2}});
    // Both lines of a run fall into March. Without adding, the first creates the month and the
    // second changes nothing: result 1, Z1 1. With adding, the second raises Z1 to 2 and is
    // counted too: result 2.
    const struct {
        bool addieren;
        long total;
        int z1;
    } cases[] = {{false, 1, 1}, {true, 2, 2}};
    for (const auto& c : cases) {
        // Only the months are removed; the older header must stay, since the test is about the
        // month landing there.
        exec(QStringLiteral("DELETE FROM DLIstDetail"));
        interaction().clear();
        // Other days of the same month, so the second file is not the first again.
        const QStringList lines{QStringLiteral("100;1%1.03.2026;12").arg(int(c.addieren)),
                                QStringLiteral("100;2%1.03.2026;12").arg(int(c.addieren))};
        EXPECT_EQ(run(writeFile(lines), c.addieren), c.total);
        // Reading through the older header's ID shows that the import used it, although its
        // running number is 2, and opened no header of its own.
        EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail WHERE ID_DLIst = %1").arg(older)).toInt(), c.z1)
            << c.addieren;
        EXPECT_EQ(months(), 1);
        EXPECT_EQ(headers(), 1);
    }
}

TEST_F(ServicesFromRegister, AFaultyLineStopsTheFileUnlessTheGoodLinesAreTaken) {
    // The faulty line is placed second between two good ones, so its number in the message must be
    // 2. Besides a wrong number of fields, the cases tell a day that does not exist from a real
    // one outside the permitted years, and a service is named in the message with its number
    // filled up to four digits.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"100;15.03.2026", "Die Zeile hat 2 statt 3 Felder."},
        {"100;15.03.2026;12;1", "Die Zeile hat 4 statt 3 Felder."},
        {"100;31.02.2026;12", "'31.02.2026' ist kein gültiges Datum."},
        {"100;01.01.99999;12", "'01.01.99999' liegt außerhalb der Jahre 1900 bis 2100."},
        {"100;31.12.1899;12", "'31.12.1899' liegt außerhalb der Jahre 1900 bis 2100."},
        {"100;15.03.2026;99",
         "Die in der Importdatei verwendete Leistungsnummer '99' kann in der Preisliste nicht "
         "zugeordnet werden. Bitte legen Sie die Leistung '0099' in der Preisliste an!"},
    };
    for (const auto& c : cases) {
        for (const bool take : {false, true}) {
            // The good lines are the same in all rounds; remembered from the round before, they
            // would bring up a question of their own.
            forgetEverything();
            QString question;
            // The text is kept so that it can be checked after the run, when the window is already
            // gone.
            interaction().answerMessageWith([&question, take](const QString& text) {
                question = text;
                return take ? int(MsgResult::Yes) : int(MsgResult::No);
            });
            // The name joins the case's index and the answer, so the third case answered with yes
            // is written to "21.txt". The index comes from the address, which works only because
            // the loop variable is a reference.
            const QString path = writeFile({QStringLiteral("100;15.03.2026;12"), QString::fromUtf8(c.line),
                                            QStringLiteral("Ö200;15.04.2026;12")},
                                           QStringLiteral("%1%2.txt").arg(&c - cases).arg(take));
            // No refuses the whole file, including the good line before the faulty one; yes takes
            // the two remaining lines, one for each customer.
            EXPECT_EQ(run(path), take ? 2 : 0) << c.line;
            EXPECT_TRUE(question.contains(QStringLiteral("Zeile 2: ") + QString::fromUtf8(c.reason))) << question.toStdString();
            EXPECT_TRUE(question.contains(QStringLiteral("übrigen 2 Zeilen"))) << question.toStdString();
            EXPECT_EQ(months(), take ? 2 : 0) << c.line;
            EXPECT_EQ(headers(), take ? 2 : 0) << c.line;
        }
    }
}

TEST_F(ServicesFromRegister, UnknownCustomersAreListedAndTheOthersRecorded) {
    const QString path = writeFile({QStringLiteral("999;15.03.2026;12"), QStringLiteral("100;15.03.2026;12"),
                                    QStringLiteral("998;15.03.2026;12")});
    EXPECT_EQ(run(path), 1);
    // Unlike a faulty line, an unknown customer does not stop the file and raises no question. The
    // numbers are reported in file order with their lines, followed by the usual result for the
    // one customer found.
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{QStringLiteral("Folgende Kunden konnten nicht gefunden werden: \r\n\r\n999 (Zeile 1)\r\n"
                                          "998 (Zeile 3)"),
                           QStringLiteral("Es wurden insgesamt 1 IST-Leistungen angelegt/geändert!")}));
    EXPECT_EQ(months(), 1);
}

// The firm knows what was read, not the user: another user (or
// workstation, with settings of its own) is asked as well.
TEST_F(ServicesFromRegister, TheSameFileIsAskedAboutBeforeItIsReadAgain) {
    const QString path = writeFile({QStringLiteral("100;15.03.2026;12")});
    EXPECT_EQ(run(path, true), 1);
    // With the user's own list emptied, only the company database can still know the file, as it
    // would be for a colleague.
    Registry::setValue(QStringLiteral("Controls\\LNRTVL"), QStringLiteral("EingeleseneDateien"), QString());
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(run(path, true), 0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("bereits eingelesen")));
    // After No the month still stands at 1 even though adding was on.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail")).toInt(), 1);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(run(path, true), 1);
    // Yes really reads the file again, and adding raises the same month from 1 to 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail")).toInt(), 2);
    // Another file (one byte differs) is read without a question.
    interaction().clear();
    // The other day lies in the same month, so the month is no reason to ask: what is compared is
    // the line with its full date. The single message left is the result.
    EXPECT_EQ(run(writeFile({QStringLiteral("100;16.03.2026;12")}, QStringLiteral("other.txt")), true), 1);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

// The same lines written otherwise are the same lines: asked about before
// their months count again.
TEST_F(ServicesFromRegister, TheSameLinesWrittenOtherwiseAreAskedAboutBeforeTheyCountAgain) {
    // Taken over once and deliberately not forgotten in the loop below, since each variant must be
    // recognised by these two lines.
    EXPECT_EQ(run(writeFile({QStringLiteral("100;15.03.2026;12"), QStringLiteral("Ö200;02.04.2026;0012")},
                            QStringLiteral("erste.txt")),
                  true),
              2);
    const struct {
        const char* name;
        const char* text;
    } variants[] = {
        {"line feeds", "100;15.03.2026;12\nÖ200;02.04.2026;0012\n"},
        {"no end of the last line", "100;15.03.2026;12\r\nÖ200;02.04.2026;0012"},
        {"blank lines", "\r\n100;15.03.2026;12\r\n\r\n   \r\nÖ200;02.04.2026;0012\r\n\r\n"},
        {"blanks around fields", " 100 ;15.03.2026 ; 12\r\nÖ200; 02.04.2026;0012 \r\n"},
        {"other order", "Ö200;02.04.2026;0012\r\n100;15.03.2026;12\r\n"},
        {"other writing of date and number", "100;15.3.2026;0012\r\nÖ200;2.4.2026;12\r\n"},
    };
    // To be recognised, lines have to be compared by their content: fields without surrounding
    // blanks, the date as a date, "12" equal to "0012", empty lines skipped and the order ignored.
    // A checksum over the bytes would differ for each variant.
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        interaction().clear();
        interaction().answerMessage(MsgResult::No);
        EXPECT_EQ(run(writeText(QString::fromUtf8(variant.text), QStringLiteral("%1.txt").arg(&variant - variants)),
                      true),
                  0);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("bereits eingelesen")))
            << interaction().messageTexts().first().toStdString();
        // Still the two counts of the first file; a variant taken for new would have raised the
        // sum.
        EXPECT_EQ(monthCounts(), 2);
    }
}

// A file holding lines taken over before and new ones: "Ja" takes every
// line again, "Nein" only the new ones, "Abbrechen" none. Lines of one
// customer, day and service count as often as they were taken over.
TEST_F(ServicesFromRegister, LinesTakenOverBeforeAreAskedAboutAndCanBeLeftOut) {
    const QString march = QStringLiteral("100;15.03.2026;12");
    const QString april = QStringLiteral("Ö200;02.04.2026;12");
    const QString may = QStringLiteral("100;20.05.2026;12");
    // In the first three rows two of three lines are known. Yes adds all three to the two counts
    // present, giving 5; No adds only May, giving 3; Cancel leaves 2. In the fourth row March was
    // taken over twice and comes three times, so exactly one is new. In the fifth it comes once,
    // is fully covered, and the file counts as already read.
    const struct {
        QStringList first;
        QStringList second;
        int answer;
        const char* question;
        long total;
        long monthCounts;
        const char* questionAgain; // when the second file comes once more
    } cases[] = {
        {{march, april}, {april, may, march}, MsgResult::Yes, "2 der 3 Zeilen", 3, 5, "bereits eingelesen"},
        {{march, april}, {april, may, march}, MsgResult::No, "2 der 3 Zeilen", 1, 3, "bereits eingelesen"},
        {{march, april}, {april, may, march}, MsgResult::Cancel, "2 der 3 Zeilen", 0, 2, "2 der 3 Zeilen"},
        {{march, march}, {march, march, march}, MsgResult::No, "2 der 3 Zeilen", 1, 3, "bereits eingelesen"},
        {{march, march}, {march}, MsgResult::No, "bereits eingelesen", 0, 2, "bereits eingelesen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.join(QLatin1Char(' ')).toStdString() + " " + std::to_string(c.answer));
        forgetEverything();
        // Adding is on, so two equal lines count twice and the result equals the number of lines,
        // also for March given twice.
        EXPECT_EQ(run(writeFile(c.first, QStringLiteral("erste.txt")), true), c.first.size());
        interaction().clear();
        QStringList questions;
        interaction().answerMessageWith([&](const QString& text) {
            questions << text;
            return c.answer;
        });
        const QString second = writeFile(c.second, QStringLiteral("zweite.txt"));
        EXPECT_EQ(run(second, true), c.total);
        ASSERT_FALSE(questions.isEmpty());
        // Only the first text is the question under test; the callback also gathers what may be
        // shown after it.
        EXPECT_TRUE(questions.first().contains(QString::fromUtf8(c.question))) << questions.first().toStdString();
        EXPECT_EQ(monthCounts(), c.monthCounts);

        interaction().clear();
        interaction().answerMessage(MsgResult::Cancel);
        // After Yes or No all lines of the second file are known, so the question is now about the
        // whole file. After Cancel nothing was remembered and the first question returns
        // unchanged. Cancelling here keeps this probe from writing.
        EXPECT_EQ(run(second, true), 0);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.questionAgain)))
            << interaction().messageTexts().first().toStdString();
    }
}

// Files read before the lines were kept are known by their checksum: in the
// company database, or in this user's settings by older versions.
TEST_F(ServicesFromRegister, AFileKnownByItsChecksumIsAskedAbout) {
    const QString path = writeFile({QStringLiteral("100;15.03.2026;12")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The sum is taken over the raw bytes; the file is opened without text mode so that CR LF is
    // not altered. It is written as lower-case hex, the form both places hold.
    const QString checksum =
        QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    // Each entry plants the checksum in one place only, first the database, then the settings, so
    // that each source has to raise the question by itself.
    const std::function<void()> marks[] = {
        [&] {
            exec(QStringLiteral("INSERT INTO EvidenzdateiEingelesen (Pruefsumme, Dateiname, Anzahl) VALUES ('%1', "
                                "'evidenz.txt', 1)")
                     .arg(checksum));
        },
        [&] {
            // The setting is a list parted by semicolons. The other value in front makes sure the
            // sum is searched for within the list and not compared with the whole text.
            Registry::setValue(QStringLiteral("Controls\\LNRTVL"), QStringLiteral("EingeleseneDateien"),
                               QStringLiteral("abc;") + checksum);
        },
    };
    for (const auto& mark : marks) {
        forgetEverything();
        // The settings are not covered by forgetEverything() and have to be emptied separately.
        Registry::setValue(QStringLiteral("Controls\\LNRTVL"), QStringLiteral("EingeleseneDateien"), QString());
        mark();
        interaction().answerMessage(MsgResult::No);
        EXPECT_EQ(run(path), 0);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("bereits eingelesen")));
        EXPECT_EQ(months(), 0);
    }
}

// Two workstations take over the same file: the second has counted and
// asked about the faulty line when the first writes; its yes writes nothing.
TEST_F(ServicesFromRegister, SecondWorkstationTakesOverTheFile) {
    // In an ordinary run the variable is not set and splits into a single empty part, so the test
    // skips itself. The three parts are filled by the test that starts this process.
    const QStringList arguments = qEnvironmentVariable(kRegisterWorkstation).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the second workstation of the register file's test";
    const QString folder = arguments[1];
    // Points this process to the first one's database before the window opens; otherwise the two
    // would never meet.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", arguments[0]);
    // The question is the meeting point: this process stops inside it until the first has
    // finished, and only then answers yes. By that time its own look at the known lines is out of
    // date.
    interaction().answerMessageWith([&folder](const QString&) {
        SecondProcess::holdAt(folder);
        return int(MsgResult::Yes);
    });
    EXPECT_EQ(run(arguments[2], true), 0);
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    // The lines must therefore be checked once more when writing. That check finds them taken and
    // gives up the whole file rather than a part.
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Zeilen der Datei '%1' wurden inzwischen an einem anderen Arbeitsplatz übernommen. Es "
                             "wurden keine Leistungen angelegt.")
                  .arg(arguments[2]));
}

TEST_F(ServicesFromRegister, AFileTakenOverMeanwhileElsewhereIsNotWrittenTwice) {
    // The second line lacks its service number on purpose: it raises the question at which both
    // processes can be held. Only one good line remains to be recorded.
    const QString faulty = writeFile({QStringLiteral("100;15.04.2026;12"), QStringLiteral("100;15.04.2026")},
                                     QStringLiteral("april.txt"));
    const QString folder = env.file(QStringLiteral("zweiter"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess second;
    // Runs only the named test in the new process; a renamed test has to be renamed here too.
    SecondProcess::start(second, kRegisterWorkstation, db->FileName() + "|" + folder + "|" + faulty,
                         "ServicesFromRegister.SecondWorkstationTakesOverTheFile");
    ASSERT_TRUE(second.waitForStarted());
    bool secondAsked = false;
    // The first process does not answer until the second has reached its own question, so both
    // have examined the file before either writes.
    interaction().answerMessageWith([&](const QString&) {
        secondAsked = SecondProcess::waitUntilHeld(folder);
        return int(MsgResult::Yes);
    });
    EXPECT_EQ(run(faulty, true), 1);
    // Released only after the first run has written completely. Let go earlier, the second could
    // write first and the expected numbers would change sides.
    SecondProcess::letGo(folder);
    // Shows that the two runs really overlapped; without it the test could pass with one simply
    // following the other.
    EXPECT_TRUE(secondAsked);
    EXPECT_TRUE(SecondProcess::passed(second));
    EXPECT_EQ(monthCounts(), 1);
    // The memory of lines must hold the line once as well, or a later file would be compared with
    // a wrong count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sum(Anzahl) FROM EvidenzzeileUebernommen")).toInt(), 1);
}

TEST_F(ServicesFromRegister, AFailedWriteKeepsNoLineAndTheFileCanBeReadAgain) {
    // A second month of the same year is refused: the first line's header
    // and month go as well.
    exec(QStringLiteral("CREATE UNIQUE INDEX EinJahr ON DLIstDetail (Jahr)"));
    // Different customers and months but the same year: the first line can be written, the second
    // breaks the index.
    const QString path = writeFile({QStringLiteral("100;15.03.2026;12"), QStringLiteral("Ö200;15.04.2026;12")});
    EXPECT_EQ(run(path), 0);
    // The first line had its header and month already, so zero here means that all lines of a file
    // are written together or not at all.
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(months(), 0);
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("keine Leistungen angelegt")));
    // Not remembered: a second try asks nothing before it fails again.
    interaction().clear();
    // The result is of no interest this time, only the messages: a failed file must not leave its
    // lines or checksum behind, or the user would be asked about something never recorded.
    run(path);
    for (const QString& text : interaction().messageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("bereits eingelesen")));
}

TEST_F(ServicesFromRegister, AFileThatIsNoExportOrIsMissingWritesNothing) {
    // The first file can be read but holds nothing except a line end; the second does not exist.
    // Each gets its own message, so a wrong file can be told from a wrong path.
    const std::pair<QString, QString> cases[] = {
        {writeFile({}, QStringLiteral("leer.txt")), QStringLiteral("Diese Datei ist keine Ruvol7100-Evidenzdatei von Tervalo!")},
        {env.folder() + QStringLiteral("/fehlt.txt"), QStringLiteral("kann nicht gelesen werden")},
    };
    for (const auto& [path, text] : cases) {
        interaction().clear();
        EXPECT_EQ(run(path), 0);
        ASSERT_EQ(interaction().messageTexts().size(), 1) << path.toStdString();
        EXPECT_TRUE(interaction().messageTexts().first().contains(text)) << path.toStdString();
    }
    EXPECT_EQ(headers(), 0);
}

} // namespace
