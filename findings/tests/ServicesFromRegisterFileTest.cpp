#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/util/TextHelpers.h"
#include "findings/frmLNRAusTVLErzeugen.h"
#include "pricelist/tests/support/PriceListFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <memory>

namespace {

// A firm with two customers and the service "0012" (group 3, special kind 7);
// the files are written in the export's single-byte code with CR LF.
class ServicesFromRegister : public PriceListFixture {
protected:
    ServicesFromRegister() {
        exec(QStringLiteral("UPDATE FS SET KehrKennung = 'K';"));
        service = addEntry(QStringLiteral("0012"), {{"Gruppe", 3}, {"SonderBauart", 7}});
        huber = addCustomer(QStringLiteral("100"));
        maier = addCustomer(QStringLiteral("Ö200"));
    }

    QString writeFile(const QStringList& lines, const QString& name = QStringLiteral("evidenz.txt")) {
        const QString path = env.folder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Globales::Windows1252Bytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }

    // Runs the window on the file; the window is gone afterwards.
    long run(const QString& path, bool addieren = false) {
        auto window = std::make_unique<frmLNRAusTVLErzeugen>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->txtDatei()->setText(path);
        window->chkAddieren()->setChecked(addieren);
        return window->LeistungenErzeugen();
    }

    long count(const QString& sql) { return scalar(sql).toInt(); }
    long months() { return count(QStringLiteral("SELECT Count(*) FROM DLIstDetail")); }
    long headers() { return count(QStringLiteral("SELECT Count(*) FROM DLIst")); }

    qint64 service = 0;
    qint64 huber = 0;
    qint64 maier = 0;
};

TEST_F(ServicesFromRegister, EachLineRecordsItsMonthUnderTheNumberAsWritten) {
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
    const struct {
        bool addieren;
        long total;
        int z1;
    } cases[] = {{false, 1, 1}, {true, 2, 2}};
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM DLIstDetail"));
        interaction().clear();
        // Other days of the same month, so the second file is not the first again.
        const QStringList lines{QStringLiteral("100;1%1.03.2026;12").arg(int(c.addieren)),
                                QStringLiteral("100;2%1.03.2026;12").arg(int(c.addieren))};
        EXPECT_EQ(run(writeFile(lines), c.addieren), c.total);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail WHERE ID_DLIst = %1").arg(older)).toInt(), c.z1)
            << c.addieren;
        EXPECT_EQ(months(), 1);
        EXPECT_EQ(headers(), 1);
    }
}

TEST_F(ServicesFromRegister, AFaultyLineStopsTheFileUnlessTheGoodLinesAreTaken) {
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
            exec(QStringLiteral("DELETE FROM DLIstDetail"));
            exec(QStringLiteral("DELETE FROM DLIst"));
            interaction().clear();
            QString question;
            interaction().answerMessageWith([&question, take](const QString& text) {
                question = text;
                return take ? int(MsgResult::Yes) : int(MsgResult::No);
            });
            const QString path = writeFile({QStringLiteral("100;15.03.2026;12"), QString::fromUtf8(c.line),
                                            QStringLiteral("Ö200;15.04.2026;12")},
                                           QStringLiteral("%1%2.txt").arg(&c - cases).arg(take));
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
    Registry::setValue(QStringLiteral("Controls\\LNRTVL"), QStringLiteral("EingeleseneDateien"), QString());
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(run(path, true), 0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("bereits eingelesen")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail")).toInt(), 1);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(run(path, true), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail")).toInt(), 2);
    // Another file (one byte differs) is read without a question.
    interaction().clear();
    EXPECT_EQ(run(writeFile({QStringLiteral("100;16.03.2026;12")}, QStringLiteral("other.txt")), true), 1);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

// A file read at another workstation while this one asked about its faulty
// lines is not written twice.
TEST_F(ServicesFromRegister, AFileReadMeanwhileElsewhereIsNotWrittenTwice) {
    const QString faulty = writeFile({QStringLiteral("100;15.04.2026;12"), QStringLiteral("100;15.04.2026")},
                                     QStringLiteral("april.txt"));
    interaction().answerMessageWith([&](const QString&) {
        // Meanwhile the same file is taken over at another workstation.
        interaction().answerMessage(MsgResult::Yes);
        EXPECT_EQ(run(faulty, true), 1);
        return int(MsgResult::Yes);
    });
    EXPECT_EQ(run(faulty, true), 0);
    EXPECT_EQ(
        interaction().messageTexts().last(),
        QStringLiteral("Die Datei '%1' wurde inzwischen an einem anderen Arbeitsplatz eingelesen. Es wurden "
                       "keine Leistungen angelegt.")
            .arg(faulty));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z1 FROM DLIstDetail")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Anzahl & '|' & Dateiname FROM EvidenzdateiEingelesen WHERE "
                                    "Dateiname = 'april.txt'"))
                  .toString(),
              QStringLiteral("1|april.txt"));
}

TEST_F(ServicesFromRegister, AFailedWriteKeepsNoLineAndTheFileCanBeReadAgain) {
    // A second month of the same year is refused: the first line's header
    // and month go as well.
    exec(QStringLiteral("CREATE UNIQUE INDEX EinJahr ON DLIstDetail (Jahr)"));
    const QString path = writeFile({QStringLiteral("100;15.03.2026;12"), QStringLiteral("Ö200;15.04.2026;12")});
    EXPECT_EQ(run(path), 0);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(months(), 0);
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("keine Leistungen angelegt")));
    // Not remembered: a second try asks nothing before it fails again.
    interaction().clear();
    run(path);
    for (const QString& text : interaction().messageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("bereits eingelesen")));
}

TEST_F(ServicesFromRegister, AFileThatIsNoExportOrIsMissingWritesNothing) {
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
