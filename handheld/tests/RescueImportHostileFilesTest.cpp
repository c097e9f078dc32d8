/*
 * Writes four returned XML files that are too deep or too long, runs one import over them and
 * compares the refusals with the expected reasons. Every file is well-formed and starts with the
 * same valid customer, so the depth or length is what gets it refused. The refusals are matched to
 * the files by position.
 */
#include "core/base/AppPath.h"
#include "handheld/RescueImport.h"
#include "handheld/tests/ImportFixture.h"

#include <QDir>
#include <QFile>

namespace {

class RescueHostileFiles : public ImportFixture {};

// A returned file comes from outside: one nested hundreds of thousands of
// levels deep, or with a signature far longer than any picture, is refused
// with its name, stages nothing and stays where it is.
TEST_F(RescueHostileFiles, DeepOrOversizedFilesAreRefusedAndStageNothing) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    const QByteArray customer = "<Daten><Kunde><Kundendaten id=\"" + QByteArray::number(ids[0]) +
                                "\" erledigt=\"true\" geselleid=\"" + QByteArray::number(geselle) + "\"/>";
    const QByteArray signature = "<Signatur id=\"7\" jahr=\"2026\" monat=\"3\">";
    // Puts all opening tags before all closing tags, so the result stays well-formed: levels 2
    // with "b" gives <b><b></b></b>.
    const auto nested = [](const char* name, int levels) -> QByteArray {
        const QByteArray open = "<" + QByteArray(name) + ">";
        const QByteArray close = "</" + QByteArray(name) + ">";
        return open.repeated(levels) + close.repeated(levels);
    };
    // The long signature has 4194308 characters, four past the limit. Adding four keeps the length
    // a multiple of four, so it is still proper base64 and fails by length alone.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"tief.xml", customer + signature + nested("b", 200000) + "</Signatur></Kunde></Daten>",
         "Das Element \"Signatur\" in Zeile 1 darf keine weiteren Elemente enthalten"},
        {"kind.xml", customer + signature + "QUFB<b>QUFB</b></Signatur></Kunde></Daten>",
         "Das Element \"Signatur\" in Zeile 1 darf keine weiteren Elemente enthalten"},
        {"lang.xml",
         customer + signature + QByteArray(4 * 1024 * 1024 + 4, 'A') + "</Signatur></Kunde></Daten>",
         "Das Element \"Signatur\" in Zeile 1 enthält mehr als 4194304 Zeichen"},
        {"datei.xml", customer + nested("x", 200000) + "</Kunde></Daten>",
         "Die Datei ist ab Zeile 1 mehr als 16 Ebenen tief verschachtelt"},
    };
    QDir().mkpath(env.file("Rueckgabe"));
    QStringList files;
    for (const auto& c : cases) {
        files << env.file(QStringLiteral("Rueckgabe/") + QLatin1String(c.name));
        QFile out(files.last());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
    }

    RescueImport run;
    run.RettungsimportXML(files);

    EXPECT_EQ(allStaged(), QStringList());
    EXPECT_EQ(run.Ergebnisse().eingelesen, 0);
    // Must stop the test on a mismatch, because the loop below indexes the refusals by file
    // number.
    ASSERT_EQ(run.Ergebnisse().abgewiesen.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_TRUE(QFile::exists(files[i])) << cases[i].name;
        const QString refusal = run.Ergebnisse().abgewiesen[i];
        EXPECT_TRUE(refusal.startsWith(QDir::toNativeSeparators(files[i]) + QStringLiteral(": ")))
            << refusal.left(200).toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(cases[i].reason))) << refusal.left(200).toStdString();
    }
    // A missing backup folder and an empty one both pass.
    EXPECT_FALSE(QDir(RescueImport::SicherungsOrdner()).exists() &&
                 !QDir(RescueImport::SicherungsOrdner()).isEmpty());
}

} // namespace
