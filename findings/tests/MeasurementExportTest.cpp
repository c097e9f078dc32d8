#include "findings/frmEvidenzDruck.h"
#include "core/ui/DateInput.h"
#include "findings/tests/RegisterFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class MeasurementFile : public RegisterFixture {
protected:
    MeasurementFile() {
        exec("UPDATE FS SET KennNummer = 'RFK-0815'");
        window.dtpVon->setDate(QDate(2026, 3, 1));
        window.dtpBis->setDate(QDate(2026, 3, 31));
    }

    static QByteArray golden(const char* name) {
        QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    frmEvidenzDruck window;
};

// One line per measurement of the range with every kind of value: numbers as
// Str writes them (a blank before what is not negative, 0 for an empty one),
// texts quoted with their quotes doubled, dates MM/dd/yyyy, yes/no as
// true/false, Windows-1252 with CR LF.
TEST_F(MeasurementFile, F8WritesEveryValueKindAsTheDeviceProgramReadsIt) {
    const long huber = addCustomer("1001", "Huber \"Hansi\"",
                                   {{"Titel", "Herr"}, {"Vorname", "Anna"}, {"Str", QStringLiteral("Hauptstraße 1")},
                                    {"PLZ", "3345"}, {"Ort", QStringLiteral("Göstling")}, {"Tel", "07484 1234"}});
    const long maier = addCustomer("1002", "Maier");
    addEntry(huber, 1,
             {{"ComboAnlage", 2}, {"Baujahr", 1998}, {"Kw", "24"}, {"ComboBrennstoff", 4}, {"Ganzjahr", true},
              {"Aufstellungsraum", "Keller"}, {"FabrikatTyp", "Vaillant ecoTEC"}, {"DatumMessung", QDate(2026, 3, 7)},
              {"PrfFirma", QStringLiteral("Müller")}, {"Abgastemperatur", 12.5}, {"CO2", 0.0}, {"Wirkverlust", 7.3},
              {"WirkGrad", 92.7}, {"Unterdruck", -3.0}, {"RZNeu", "0-1"}, {"Oel", false}});
    addEntry(maier, 1, {{"DatumMessung", QDate(2026, 3, 8)}});
    addEntry(maier, 2, {{"DatumMessung", QDate(2026, 4, 1)}}); // after the range
    const QString path = env.file(QStringLiteral("MessEvidenz_ab_20260301.txt"));
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::No);

    EXPECT_EQ(window.MessdatenExportieren(), path);
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().first(),
              QStringLiteral("Ihre Auswahl ergibt 2 Datensätze zum Exportieren! Wollen Sie den Export durchführen?"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray expected = golden("MessEvidenz_ab_20260301.txt");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written.readAll(), expected);
}

// A folder that cannot take the file is reported before anything is
// written; nothing is left behind. An empty choice writes no file at all.
TEST_F(MeasurementFile, NothingIsWrittenWhereItCannotBeOrThereIsNothing) {
    EXPECT_EQ(window.MessdatenExportieren(), QString());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral("Ihre Auswahl ergibt keine Datensätze zum Exportieren!")});
    interaction().clear();

    addEntry(addCustomer("1001", "Huber"), 1, {{"DatumMessung", QDate(2026, 3, 7)}});
    const QString missingFolder = env.file(QStringLiteral("fehlt"));
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerFile(missingFolder + QStringLiteral("/MessEvidenz.txt"));
    EXPECT_EQ(window.MessdatenExportieren(), QString());
    ASSERT_EQ(interaction().messageTexts().size(), 2); // the question, then the error
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("MessEvidenz.txt")))
        << qPrintable(interaction().messageTexts().last());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    EXPECT_TRUE(QDir(env.folder()).entryList({QStringLiteral("*MessEvidenz*")}, QDir::Files).isEmpty());
}

} // namespace
