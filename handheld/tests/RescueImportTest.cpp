/*
 * Drives the rescue import from returned XML files to staged rows, backup copies and the messages
 * shown to the user. Two plain tests cover the parsing of single values and signatures; the
 * fixture tests export customers first, write files that carry their ids into "Rueckgabe", run the
 * import and then compare the EKK_ tables, the Kunden table and the folders. A customer taken over
 * leaves Kunden and his file moves to the backup, while a refused file stays in place and its
 * customer stays in Kunden. Expected line numbers in messages depend on the exact layout of the
 * XML written here.
 */
#include "handheld/RescueImport.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/util/AppError.h"
#include "handheld/ReturnedValues.h"
#include "handheld/tests/ImportFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {

class Rescue : public ImportFixture {
protected:
    // A returned file of one finished customer in the folder "Rueckgabe".
    QString returnedFile(const QString& name, qint64 id, const QString& extra = QString(),
                         const QString& signature = QString()) {
        // A null string means the argument was left out and gets a valid 300-byte image. An empty
        // but non-null string would be written as it is, giving an empty signature.
        const QString sig =
            signature.isNull() ? QString::fromLatin1(HandheldPlayer::signatureImage(300).toBase64()) : signature;
        return writeFile(name, QString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Daten>\n <Kunde>\n"
                                       "  <Kundendaten id=\"%1\" erledigt=\"true\" geselleid=\"%2\" knr=\"100\" "
                                       "name=\"Huber Anna\" matchcode=\"HUBERANNA123\" bezahlterbetrag=\"12,50\" "
                                       "barzahler=\"-1\"/>\n"
                                       "  <Signatur id=\"7\" kundenid=\"%1\" jahr=\"2026\" monat=\"3\" "
                                       "timestamp=\"2026-03-11T09:15:00\">%3</Signatur>\n"
                                       "  <Leistung kundenid=\"%1\" leistungsid=\"NULL\" lnr=\"1203\" preis=\"NULL\" "
                                       "menge=\"1.5\" monat=\"3\" jahr=\"2026\" istdatum=\"11.03.2026 09:15:00\" "
                                       "durchgefuehrt=\"true\" erledigt=\"1\"/>\n%4"
                                       " </Kunde>\n</Daten>\n")
                                   .arg(id)
                                   .arg(geselle)
                                   .arg(sig, extra));
    }
    // Creates the folder first because QFile does not create directories. An existing file of that
    // name is overwritten, which the test of a repeated import relies on. The content is on disk
    // once the local QFile is destroyed on return.
    QString writeFile(const QString& name, const QString& content) {
        QDir().mkpath(env.file("Rueckgabe"));
        const QString path = env.file("Rueckgabe/" + name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
        return path;
    }
    static QString backup(const QString& name) { return QDir(RescueImport::SicherungsOrdner()).filePath(name); }

    // Hands back the import object so that a test can read its Ergebnisse after the run.
    RescueImport rescue(const QStringList& files) {
        RescueImport run;
        run.RettungsimportXML(files);
        return run;
    }
};

TEST(RescueValues, EachKindParsesItsFormsAndRefusesTheRest) {
    // The integer widths matter in the table below: 3000000000 is past the 32-bit maximum of
    // 2147483647, and 40000 is past the 16-bit maximum of 32767, so both must be refused rather
    // than wrapped.
    const JetColumnType text{JetType::Text, 4}, whole{JetType::Long, 4}, small{JetType::Short, 2},
        decimal{JetType::Double, 8}, flag{JetType::Logical, 1}, date{JetType::DateTime, 8};
    const QDateTime march11 = Clock::wallClock(QDate(2026, 3, 11), QTime(9, 15));
    const struct {
        JetColumnType type;
        const char* text;
        // Has three outcomes: nullopt means the text is refused, an empty QVariant means it is
        // accepted as null, and anything else is the typed value. For a whole number, "NULL" and
        // "" are null while "4.5" is refused.
        std::optional<QVariant> expected;
    } cases[] = {
        {text, "NULL", QVariant("NULL")}, // a text column keeps the word
        {text, " 12 ", QVariant(" 12 ")},
        {whole, "42", QVariant(qint64(42))},
        {whole, "-7", QVariant(qint64(-7))},
        {whole, "NULL", QVariant()},
        {whole, "", QVariant()},
        {whole, "4.5", std::nullopt},
        {whole, "x1", std::nullopt},
        {whole, "3000000000", std::nullopt},
        {small, "40000", std::nullopt},
        {decimal, "12.5", QVariant(12.5)},
        {decimal, "12,5", QVariant(12.5)},
        {decimal, "1.234,5", std::nullopt},
        {decimal, "zwölf", std::nullopt},
        {flag, "true", QVariant(true)},
        {flag, "False", QVariant(false)},
        {flag, "-1", QVariant(true)},
        {flag, "1", QVariant(true)},
        {flag, "0", QVariant(false)},
        {flag, "ja", std::nullopt},
        {date, "2026-03-11T09:15:00", QVariant(march11)},
        {date, "11.03.2026 09:15:00", QVariant(march11)},
        {date, "2026-03-11", QVariant(Clock::wallClock(QDate(2026, 3, 11), QTime(0, 0)))},
        {date, "31.02.2026 09:15:00", std::nullopt},
        {date, "gestern", std::nullopt},
        {date, "11.03.2026 09:15", QVariant(march11)},
        {date, "11.03.2026", QVariant(Clock::wallClock(QDate(2026, 3, 11)))},
        {date, "11.03.2026 9:15", std::nullopt},
        {date, "2026-03-11 09:15:00", QVariant(march11)},
        {date, "2026-03-11T09:15:00.250", QVariant(Clock::wallClock(QDate(2026, 3, 11), QTime(9, 15, 0, 250)))},
        {date, "2026-03-11T09:15:00+01:00", QVariant(march11)}, // as written in its zone
        {date, "2026-03-11T24:00:00", QVariant(Clock::wallClock(QDate(2026, 3, 12)))},
        {date, "2026-03-11T9:15", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QVariant> value = RescueImport::Wert(c.type, QString::fromUtf8(c.text));
        // Compares accepted against refused first, so that neither optional is dereferenced
        // without a value.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(*value, *c.expected) << c.text;
        }
    }
}

TEST(RescueValues, SignatureBase64ToleratesLineBreaksAndMissingPaddingOnly) {
    // 301 is not a multiple of three, so the base64 ends in padding: 101 groups make 404
    // characters, the last two of them "=". With 300 bytes there would be no padding to remove.
    const QByteArray image = HandheldPlayer::signatureImage(301);
    const QString plain = QString::fromLatin1(image.toBase64());
    const QString unpadded = QString(plain).remove('=');
    QString wrapped = plain;
    // The step is 78 because each inserted break adds two characters to the 76 of a line. Breaks
    // go in at 76, 154, 232, 310 and 388, and the text grows from 404 to 414 characters.
    for (int at = 76; at < wrapped.size(); at += 78)
        wrapped.insert(at, "\r\n");
    EXPECT_EQ(RescueImport::Unterschrift(plain), image);
    EXPECT_EQ(RescueImport::Unterschrift(unpadded), image);
    EXPECT_EQ(RescueImport::Unterschrift(wrapped), image);
    // No text is an empty signature, which is a value and not a refusal.
    EXPECT_EQ(RescueImport::Unterschrift(QString()), QByteArray());
    // Swaps one character for "*" and keeps the length, so the foreign character is the sole
    // reason for the refusal.
    EXPECT_EQ(RescueImport::Unterschrift(plain.left(40) + "*" + plain.mid(41)), std::nullopt);
    EXPECT_EQ(RescueImport::Unterschrift(plain + "A"), std::nullopt); // one character too many
    EXPECT_EQ(RescueImport::Unterschrift("QUJD=RA=="), std::nullopt);  // padding inside
}

TEST_F(Rescue, AFinishedCustomerIsStagedTypedAndHisFileMovedIntoTheBackup) {
    // The second customer has no returned file and serves as the control: he must still be in
    // Kunden after the import.
    const QList<qint64> ids = exportCustomers(geselle, 2, 100);
    const QString path = returnedFile("kunde100.xml", ids[0]);

    const RescueImport run = rescue({path});

    // The match code past its column is staged cut, and said so.
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Bei diesen Kunden waren Texte länger als ihre Spalte; sie wurden gekürzt eingelesen:\n" +
                    QDir::toNativeSeparators(path) +
                    ", Kunde 100 Huber Anna: Kundendaten, Spalte \"MatchCode\": 12 Zeichen, gekürzt auf 8"});
    // The row shows the conversions made on the way: "HUBERANNA123" is cut from 12 characters to
    // 8, "12,50" becomes 12.5 and "-1" becomes true. Telefon is not in the file, so its cell at
    // the end is empty.
    EXPECT_EQ(staged("SELECT ID, GeselleID, KNR, MatchCode, BezahlterBetrag, Barzahler, Erledigt, Telefon FROM "
                     "EKK_KUNDEN"),
              QStringList{QString("%1|%2|100|HUBERANN|12.5|true|true|").arg(ids[0]).arg(geselle)});
    // The word "NULL" in leistungsid and preis arrives as an empty cell, and the date written as
    // 11.03.2026 09:15:00 is staged as a real point in time.
    EXPECT_EQ(staged("SELECT KundenID, LeistungsID, LNR, Preis, Menge, IstDatum, Durchgefuehrt, Erledigt FROM "
                     "EKK_LEISTUNGEN"),
              QStringList{QString("%1||1203||1.5|2026-03-11T09:15:00.000|true|true").arg(ids[0])});
    clsDatabase company;
    // Read through a statement of its own so that the image can be compared byte for byte.
    BoundStatement signature(company.GetConnection(), "SELECT ID, Unterschrift FROM EKK_SIGNATUR WHERE KundenID = ?");
    signature.query(ids[0]);
    ASSERT_TRUE(signature.next());
    EXPECT_EQ(signature.integer(0), 7);
    EXPECT_EQ(signature.value(1).toByteArray(), HandheldPlayer::signatureImage(300));
    signature.finish();
    // The file is moved, not copied: it is gone from the return folder and present in the backup.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(backup("kunde100.xml")));
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden"), QList<qint64>{ids[1]});
    EXPECT_EQ(run.Ergebnisse().eingelesen, 1);
    EXPECT_EQ(run.Ergebnisse().gesichert, 1);
}

TEST_F(Rescue, AFileImportedTwiceIsStagedOnceAndKeepsItsOlderBackup) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QString path = returnedFile("kunde.xml", ids[0]);
    // Must be read before the first import, which moves the file away. The lambda also closes the
    // file before the import touches it.
    const QString content = [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        return QString::fromUtf8(in.readAll());
    }();
    rescue({path});
    // The trailing comment changes the bytes of the file but not its customer, so the two backups
    // can be told apart while the round counts as the same.
    writeFile("kunde.xml", content + "<!-- zweimal -->");
    // Drops the messages of the first run, so that the first message below belongs to the second.
    interaction().clear();

    const RescueImport again = rescue({path});

    EXPECT_EQ(again.Ergebnisse().eingelesen, 0);
    EXPECT_EQ(again.Ergebnisse().bereitsEingelesen, 1);
    // The round left out is named with its receipt and amount.
    EXPECT_TRUE(interaction().messageTexts().value(0).endsWith(
        "Diese Runden waren bereits eingelesen und wurden nicht noch einmal eingelesen:\n" +
        QDir::toNativeSeparators(path) + ", Kunde 100 Huber Anna: ohne Beleg, 12,50 EUR"))
        << interaction().messageTexts().join('|').toStdString();
    // One service and one signature remain, so the second run added no duplicate rows.
    EXPECT_EQ(stagedCount("EKK_LEISTUNGEN"), 1);
    EXPECT_EQ(stagedCount("EKK_SIGNATUR"), 1);
    // The first day's copy is the only one of what the handheld returned:
    // the second file gets a name of its own beside it.
    QFile first(backup("kunde.xml"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(first.readAll()), content);
    const QStringList copies = QDir(RescueImport::SicherungsOrdner()).entryList({"kunde*.xml"}, QDir::Files);
    ASSERT_EQ(copies.size(), 2) << copies.join(' ').toStdString();
    // The name given to the second copy is left open; the test takes whichever of the two is not
    // "kunde.xml".
    QFile second(backup(copies.at(0) == "kunde.xml" ? copies.at(1) : copies.at(0)));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(second.readAll().endsWith("<!-- zweimal -->"));
}

// Links planted in the backup folder, at the file's own name (leading to a
// file that is not there yet) and at the name of the unfinished copy
// (leading to another file), lead no write out of the folder: the copy
// takes a name of its own and the files the links name stay as they were.
TEST_F(Rescue, LinksInTheBackupFolderLeadNoCopyOutOfIt) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QString path = returnedFile("kunde100.xml", ids[0]);
    // The folder has to exist before links can be planted in it; normally the import finds or
    // makes it.
    ASSERT_TRUE(QDir().mkpath(RescueImport::SicherungsOrdner()));
    // No file is created here, so the first link dangles. Writing through it would create the
    // file, which the check after the import would notice.
    const QString missing = env.file("nicht_da.xml");
    const QString other = writeFile("fremd.xml", "fremd");
    ASSERT_TRUE(QFile::link(missing, backup("kunde100.xml")));
    ASSERT_TRUE(QFile::link(other, backup("kunde100.xml.teil")));

    const RescueImport run = rescue({path});

    EXPECT_EQ(run.Ergebnisse().gesichert, 1);
    EXPECT_FALSE(QFile::exists(missing)) << "written through the link at the file's name";
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(otherFile.readAll(), QByteArray("fremd"));
    // QDir::System is needed because a link whose target is missing is otherwise left out of the
    // list. The pattern ends in ".xml", so the link ending in ".teil" does not match.
    const QStringList copies =
        QDir(RescueImport::SicherungsOrdner()).entryList({"kunde100*.xml"}, QDir::Files | QDir::System);
    QStringList regular;
    for (const QString& name : copies)
        if (!QFileInfo(backup(name)).isSymLink())
            regular << name;
    // One regular file must remain once the links are taken out; it is the copy that got its own
    // name.
    ASSERT_EQ(regular.size(), 1) << copies.join(' ').toStdString();
    QFile copy(backup(regular.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Looks into the copy, since an empty file under a new name would pass the checks above.
    EXPECT_TRUE(copy.readAll().contains("<Kunde"));
}

TEST_F(Rescue, BadFilesAreRefusedWithTheirNameAndStayWhereTheyAre) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QString id = QString::number(ids[0]);
    // Each file breaks one rule: a wrong closing tag, no Kunde element, an unknown geselleid, a
    // foreign character in the base64, a price that is no number, and a signature one byte over
    // HoechsteUnterschrift.
    const QStringList files = {
        writeFile("kaputt.xml", "<Daten><Kunde><Kundendaten id=\"1\"></Kunde></Daten>"),
        writeFile("leer.xml", "<Daten><Sonstiges/></Daten>"),
        writeFile("fremd.xml", "<Daten><Kunde><Kundendaten id=\"" + id +
                                   "\" erledigt=\"true\" geselleid=\"999\"/>"
                                   "</Kunde></Daten>"),
        returnedFile("signatur.xml", ids[0], QString(), "AAAA*AAA"),
        returnedFile("preis.xml", ids[0],
                     "  <Leistung kundenid=\"" + id + "\" lnr=\"1\" preis=\"zwölf\"/>\n"),
        returnedFile(
            "gross.xml", ids[0], QString(),
            QString::fromLatin1(QByteArray(ReturnedValues::HoechsteUnterschrift + 1, 'x').toBase64())),
    };

    const RescueImport run = rescue(files);

    for (const QString& file : files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    // Holds also for files such as "preis.xml", whose customer data and signature are valid: one
    // bad row keeps the whole file out.
    EXPECT_EQ(allStaged(), QStringList());
    EXPECT_EQ(run.Ergebnisse().abgewiesen.size(), 6);
    // The six refusals share one message, so the user is not asked to confirm six times.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString message = interaction().messageTexts()[0];
    for (const char* part :
         {"kaputt.xml: Die Datei ist kein gültiges XML", "leer.xml: Die Datei enthält kein Element \"Kunde\"",
          "fremd.xml: Element \"Kundendaten\" in Zeile 1: Der Geselle \"999\" ist unbekannt",
          "signatur.xml: Element \"Signatur\" in Zeile 5: Die Unterschrift ist kein gültiges Base64",
          "preis.xml: Element \"Leistung\" in Zeile 7: Der Wert \"zwölf\" von \"preis\" ist ungültig",
          "gross.xml: Element \"Signatur\" in Zeile 5: Die Unterschrift ist größer, als die "
          "Unterschrift eines Handhelds sein kann (höchstens 1024 KB)"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << part << "\n" << message.toStdString();
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden"), QList<qint64>{ids[0]});
}

TEST_F(Rescue, ACustomerWithValuesNoHandheldReturnsIsNamedAndTheFilesOthersAreStaged) {
    const QList<qint64> ids = exportCustomers(geselle, 4, 100);
    // The id goes into every %1, so number, name and signature id differ from customer to customer
    // and a message can be traced to one of them.
    const auto customer = [this](qint64 id, const QString& data, const QString& signature,
                                 const QString& service) {
        return QString("<Kunde><Kundendaten id=\"%1\" erledigt=\"true\" geselleid=\"%2\" knr=\"K%1\" "
                       "name=\"Name%1\" %3/><Signatur id=\"%1\" %4>AAAA</Signatur><Leistung lnr=\"1203\" %5/>"
                       "</Kunde>")
            .arg(id)
            .arg(geselle)
            .arg(data, signature, service);
    };
    // Three customers carry one kind of impossible value each, in the customer data, the signature
    // and the service; the fourth is in order. All values parse as numbers, so it is their range
    // that is tested, not their form.
    const QString path =
        writeFile("gemischt.xml", "<Daten>" + customer(ids[0], "bezahlterbetrag=\"-250,75\"", "", "") +
                                      customer(ids[1], "", "jahr=\"-1\" monat=\"77\"", "") +
                                      customer(ids[2], "", "", "monat=\"13\"") +
                                      customer(ids[3], "bezahlterbetrag=\"12,50\"",
                                               "jahr=\"2026\" monat=\"3\"", "monat=\"3\" jahr=\"2026\"") +
                                      "</Daten>");

    const RescueImport run = rescue({path});

    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[3])});
    EXPECT_EQ(run.Ergebnisse().eingelesen, 1);
    // The three customers left out stay in Kunden, while the fourth was staged and is gone.
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden ORDER BY ID"), (QList<qint64>{ids[0], ids[1], ids[2]}));
    // A file with at least one usable customer is filed away, although others in it were left out.
    EXPECT_TRUE(QFile::exists(backup("gemischt.xml")));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString message = interaction().messageTexts()[0];
    // Two faults of one customer are joined by a semicolon under one name. The month ranges
    // differ: a service may have month 0, a signature may not.
    for (const QString& part :
         {QString("gemischt.xml, Kunde K%1 Name%1: Kundendaten, Spalte \"BezahlterBetrag\": -250,75 ist "
                  "nicht möglich")
              .arg(ids[0]),
          QString(
              "Kunde K%1 Name%1: Signatur, Spalte \"Jahr\": -1 ist nicht möglich (2016 bis 2036); Signatur, "
              "Spalte \"Monat\": 77 ist nicht möglich (1 bis 12)")
              .arg(ids[1]),
          QString("Kunde K%1 Name%1: Leistung, Spalte \"Monat\": 13 ist nicht möglich (0 bis 12)")
              .arg(ids[2])})
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n" << message.toStdString();
}

TEST_F(Rescue, ACustomerWhoseRowsNameAnotherCustomerIsNamedAndStaysInHisFile) {
    const QList<qint64> ids = exportCustomers(geselle, 3, 100);
    const auto customer = [this](qint64 id, const QString& signature, const QString& service) {
        return QString("<Kunde><Kundendaten id=\"%1\" erledigt=\"true\" geselleid=\"%2\" knr=\"K%1\" "
                       "name=\"Name%1\"/><Signatur id=\"%1\" jahr=\"2026\" monat=\"3\" %3>AAAA</Signatur>"
                       "<Leistung lnr=\"1203\" monat=\"3\" jahr=\"2026\" %4/></Kunde>")
            .arg(id)
            .arg(geselle)
            .arg(signature, service);
    };
    // A planned service that belongs to the third customer. The first customer names it wrongly
    // and the third rightly, so the same id must be refused once and accepted once.
    const qint64 othersPlan = plannedOf(ids[2]);
    const QString path = writeFile(
        "fremd.xml", "<Daten>" + customer(ids[0], "", QString("leistungsid=\"%1\"").arg(othersPlan)) +
                         customer(ids[1], QString("kundenid=\"%1\"").arg(ids[2]), "") +
                         customer(ids[2], "", QString("leistungsid=\"%1\"").arg(othersPlan)) + "</Daten>");

    rescue({path});

    // Only the third customer is staged; the others are left out whole, including their rows that
    // name nobody else.
    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[2])});
    EXPECT_EQ(stagedCount("EKK_SIGNATUR"), 1);
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden ORDER BY ID"), (QList<qint64>{ids[0], ids[1]}));
    // Asking for value(0) gives an empty text when there was no message, so the checks fail with
    // output instead of reading past the list.
    const QString message = interaction().messageTexts().value(0);
    for (const QString& part :
         {QString(
              "Kunde K%1 Name%1: Leistung, Spalte \"LeistungsID\": %2 ist die Soll-Leistung eines anderen "
              "Kunden")
              .arg(ids[0])
              .arg(othersPlan),
          QString("Kunde K%1 Name%1: Signatur, Spalte \"KundenID\": %2 gehört zu einem anderen Kunden")
              .arg(ids[1])
              .arg(ids[2])})
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n" << message.toStdString();
}

TEST_F(Rescue, ABackupFolderThatCannotBeWrittenRollsTheFileBack) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QString path = returnedFile("kunde.xml", ids[0]);
    QFile blocker(RescueImport::SicherungsOrdner()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    rescue({path});

    // Without a backup the import of the file must not stand: the file stays, nothing remains
    // staged and the customer is still in Kunden.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(allStaged(), QStringList());
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden"), QList<qint64>{ids[0]});
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].contains("kunde.xml: Der Ordner")) << interaction().messageTexts()[0].toStdString();
}

TEST_F(Rescue, TwoSignaturesKeepTheSecondAndTheProgressCountsFiles) {
    const QList<qint64> ids = exportCustomers(geselle, 3, 100);
    // 50 bytes against the 300 of the default image, so the length in the table tells which
    // signature was kept.
    const QString second = QString::fromLatin1(HandheldPlayer::signatureImage(50, 9).toBase64());
    // The second signature sits inside a "Gruppe" element, so it must be found below a further
    // level as well.
    const QStringList files = {
        returnedFile("a.xml", ids[0],
                     QString("  <Gruppe><Signatur id=\"8\" jahr=\"2026\" monat=\"3\">%1</Signatur></Gruppe>\n").arg(second)),
        returnedFile("b.xml", ids[1]), returnedFile("c.xml", ids[2])};
    RescueImport run;
    QStringList shown;
    // Has to be set before the run starts, which is why this test does not use the rescue helper.
    run.Fortschritt = [&shown](const QString& caption, int, int) { shown << caption; };
    run.RettungsimportXML(files);

    // The share of files done is rounded to the nearest percent: 1 of 3 gives 33, 2 of 3 gives 67.
    EXPECT_EQ(shown, (QStringList{"Import: Selektiere Kunden", "Fortschritt 33%", "Fortschritt 67%", "Fortschritt 100%"}));
    // One row with id 8 means that the second signature replaced the first, which had id 7.
    EXPECT_EQ(staged(QString("SELECT ID, KundenID, Length(Unterschrift) FROM EKK_SIGNATUR WHERE KundenID = %1").arg(ids[0])),
              QStringList{QString("8|%1|50").arg(ids[0])});
    EXPECT_EQ(stagedCount("EKK_KUNDEN"), 3);
}

TEST_F(Rescue, AnUnfinishedCustomerLeavesNothingAndTheFileIsStillFiledAway) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QString path =
        writeFile("offen.xml", QString("<Daten><Kunde><Kundendaten id=\"%1\" erledigt=\"false\" geselleid=\"%2\"/>"
                                       "<Signatur>AAAA</Signatur><Leistung lnr=\"1203\"/></Kunde></Daten>")
                                   .arg(ids[0])
                                   .arg(geselle));
    // An unfinished customer is no error: his signature and service are skipped, he stays in
    // Kunden, and the file still moves to the backup.
    rescue({path});
    EXPECT_EQ(allStaged(), QStringList());
    EXPECT_TRUE(QFile::exists(backup("offen.xml")));
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden"), QList<qint64>{ids[0]});
}

TEST_F(Rescue, TheFilesAreChosenInTheDialogAndCancellingChoosesNone) {
    const QString a = writeFile("a.xml", "<Daten/>");
    const QString b = writeFile("b.xml", "<Daten/>");
    // The answer has to be lined up before DateienWaehlen is called, because the call returns
    // after the dialog is closed.
    interaction().answerDialog([](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFiles);
        // Several names are passed to the file dialog as quoted names separated by blanks,
        // relative to the folder it shows.
        files.selectFile("\"a.xml\" \"b.xml\"");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(RescueImport::DateienWaehlen(env.file("Rueckgabe")), (QStringList{a, b}));
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // Cancelling gives an empty list, so a caller has nothing to import.
    EXPECT_EQ(RescueImport::DateienWaehlen(env.file("Rueckgabe")), QStringList());
}

} // namespace
