/*
 * Tests the conversion that takes registered report layouts from "Version 1.1" to "Version 1.2".
 * The fixtures pair a layout's objects before and after the update: layoutOf wraps them in a
 * project file, registerForm writes that file and enters its path in the registry, and convert
 * runs the window and returns its closing message. The tests then compare the files on disk, with
 * their .sav and .tmp backups, against the fixtures. Forms must be registered before the run,
 * since the window gets its work from the registry. Further tests cover the backup names, the form
 * list check and the asterisk amount format that the update writes into payment slips.
 */
#include "reports/FormularAnpassung.h"

#include "core/base/Registry.h"
#include "reports/engine/ReportFormat.h"
#include "reports/frmFormularAnpassung.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>

namespace {

// One layout of each group in the state before the update and as the update
// leaves it: the objects of its first band (or of its card).
struct GroupFixture {
    // The key under "Formulare" in the registry. The conversion is told nothing else about the
    // group, so the spelling here has to match the key it looks for.
    const char* formKey;
    const char* fileName;
    // "list" puts the objects into a page header band; anything else, here "card", puts them at
    // the top level of the project.
    const char* kind;
    // The number of objects that differ between before and after, an added one included. The
    // closing message is checked against the sum over all groups, so a change to a fixture needs
    // this count adjusted too.
    int changedLines;
    QByteArray before;
    QByteArray after;
};

// The objects that stay the same matter as much as those that change. In the first group
// "EINZAHLER:" keeps its italics and "Kund.Nr.: " its format, although their neighbours lose
// theirs; "###,##0.00" is replaced in the first group but kept in the 3-part reminder slip. The
// raw strings need the delimiter J because expressions such as IIf(...) end in a parenthesis
// followed by a quote, which would close a plain raw string. The first entry is also used by index
// as the payment slip of a later test.
const GroupFixture kLayoutGroups[] = {
    {"Zahlschein 2-teilig", "Zahlschein2teilig.lst", "list", 6,
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "expr": "\"Rechn.Nr.: \" & Zahlschein.RGRechNr", "font": {"size": 9, "italic": true}},
      {"type": "text", "x": 0, "y": 5, "w": 40, "h": 5, "text": "EINZAHLER:", "font": {"size": 9, "bold": true, "italic": true}},
      {"type": "text", "x": 0, "y": 10, "w": 40, "h": 5, "expr": "\"Kund.Nr.: \" & Zahlschein.DS.KNR", "condition": "BetragEntwerten", "format": "##,###,##0.00", "font": {"italic": true}},
      {"type": "text", "x": 50, "y": 0, "w": 40, "h": 5, "expr": "\"Mwst. \" & IIf(Firmenstamm.AngezeigteWaehrung = 0, \"ATS\", \"EUR\")"},
      {"type": "text", "x": 0, "y": 20, "w": 90, "h": 5, "expr": "Left(Firmenstamm.Verwendungszweck, 40)"},
      {"type": "text", "x": 0, "y": 25, "w": 90, "h": 5, "text": ""},
      {"type": "text", "x": 90, "y": 20, "w": 30, "h": 5, "expr": "Zahlschein.RGBruttoEUR", "condition": "BetragEntwerten", "format": "##,###,##0.00"},
      {"type": "text", "x": 90, "y": 25, "w": 30, "h": 5, "expr": "Zahlschein.RGBruttoATS", "condition": "BetragEntwerten", "format": "###,##0.00"},
      {"type": "line", "x": 0, "y": 30, "w": 120, "h": 0}])J",
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "expr": "\"Rechn.Nr.: \" & Zahlschein.RGRechNr", "font": {"size": 9, "italic": false}},
      {"type": "text", "x": 0, "y": 5, "w": 40, "h": 5, "text": "EINZAHLER:", "font": {"size": 9, "bold": true, "italic": true}},
      {"type": "text", "x": 0, "y": 10, "w": 40, "h": 5, "expr": "\"Kund.Nr.: \" & Zahlschein.DS.KNR", "condition": "BetragEntwerten", "format": "##,###,##0.00", "font": {"italic": false}},
      {"type": "text", "x": 50, "y": 0, "w": 40, "h": 5, "expr": "\"Mwst. \" & Format(Firmenstamm.Mehrwertsteuer, \"0\") & \"%\""},
      {"type": "text", "x": 0, "y": 20, "w": 90, "h": 5, "expr": "Left(Firmenstamm.Verwendungszweck, 40)"},
      {"type": "text", "x": 0, "y": 25, "w": 90, "h": 5, "expr": "\"UID-Nr.: \" & Firmenstamm.Steuernummer"},
      {"type": "text", "x": 90, "y": 20, "w": 30, "h": 5, "expr": "Zahlschein.RGBruttoEUR", "condition": "BetragEntwerten", "format": "*******0.00"},
      {"type": "text", "x": 90, "y": 25, "w": 30, "h": 5, "expr": "Zahlschein.RGBruttoATS", "condition": "BetragEntwerten", "format": "*******0.00"},
      {"type": "line", "x": 0, "y": 30, "w": 120, "h": 0}])J"},
    {"Rechnung A4", "RechnungA4.lst", "list", 2,
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Ges. MwSt. \" & IIf(Firmenstamm.AngezeigteWaehrung = 0, \"ATS\", \"EUR\")"},
      {"type": "text", "x": 0, "y": 5, "w": 120, "h": 5, "expr": "Rechnung.RGZusatztext2"},
      {"type": "text", "x": 0, "y": 10, "w": 120, "h": 5, "expr": "\"\""}])J",
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Ges. MwSt. \" & Format(Firmenstamm.Mehrwertsteuer, \"0\") & \"%\""},
      {"type": "text", "x": 0, "y": 5, "w": 120, "h": 5, "expr": "Rechnung.RGZusatztext2"},
      {"type": "text", "x": 0, "y": 10, "w": 120, "h": 5, "expr": "\"UID-Nr.: \" & Firmenstamm.Steuernummer"}])J"},
    {"Sofortfaktura Rechnung", "SofortfakturaRechnung.lst", "list", 1,
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 150, "h": 5, "expr": "\"Zahlbar ohne Abzug \" & IIf(Rechnung.Ziel = 0, \"sofort\", Rechnung.Ziel & \" Tage netto\")"},
      {"type": "text", "x": 0, "y": 5, "w": 150, "h": 5, "expr": "Rechnung.Ziel & \" Tage netto\")"}])J",
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 150, "h": 5, "expr": "\"Zahlbar ohne Abzug \" & IIf(Rechnung.Ziel = 0, \"sofort\", Rechnung.Ziel & \" Tage netto\") & \" / UID-Nr.: \" & Firmenstamm.Steuernummer"},
      {"type": "text", "x": 0, "y": 5, "w": 150, "h": 5, "expr": "Rechnung.Ziel & \" Tage netto\")"}])J"},
    {"Mahnung Zahlschein 3-teilig", "MahnungZahlschein3teilig.lst", "list", 3,
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "text": "Datum:", "font": {"italic": true}},
      {"type": "text", "x": 0, "y": 5, "w": 90, "h": 5, "text": "Zur Einzahlung"},
      {"type": "text", "x": 0, "y": 10, "w": 90, "h": 5, "expr": "\" \""},
      {"type": "text", "x": 90, "y": 20, "w": 30, "h": 5, "expr": "Mahnung.Betrag", "condition": "BetragEntwerten", "format": "##,###,##0.00"},
      {"type": "text", "x": 90, "y": 25, "w": 30, "h": 5, "expr": "Mahnung.BetragATS", "condition": "BetragEntwerten", "format": "###,##0.00"}])J",
     R"J([
      {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "text": "Datum:", "font": {"italic": false}},
      {"type": "text", "x": 0, "y": 5, "w": 90, "h": 5, "text": "Zur Einzahlung"},
      {"type": "text", "x": 0, "y": 10, "w": 90, "h": 5, "expr": "\"UID-Nr.: \" & Firmenstamm.Steuernummer"},
      {"type": "text", "x": 90, "y": 20, "w": 30, "h": 5, "expr": "Mahnung.Betrag", "condition": "BetragEntwerten", "format": "*******0.00"},
      {"type": "text", "x": 90, "y": 25, "w": 30, "h": 5, "expr": "Mahnung.BetragATS", "condition": "BetragEntwerten", "format": "###,##0.00"}])J"},
    {"Mahnung A4", "MahnungA4.crd", "card", 1,
     R"J([
      {"type": "text", "x": 20, "y": 250, "w": 120, "h": 6, "expr": "\"Bankverbindung: \" & Firmenstamm.Bank"},
      {"type": "text", "x": 20, "y": 270, "w": 120, "h": 6, "text": "Mit freundlichen Grüßen"}])J",
     R"J([
      {"type": "text", "x": 20, "y": 250, "w": 120, "h": 6, "expr": "\"Bankverbindung: \" & Firmenstamm.Bank"},
      {"type": "text", "x": 20, "y": 256, "w": 120, "h": 6, "expr": "\"UID.: \" & Firmenstamm.Steuernummer",
       "font": {"family": "Arial", "size": 11, "bold": false, "italic": false}},
      {"type": "text", "x": 20, "y": 270, "w": 120, "h": 6, "text": "Mit freundlichen Grüßen"}])J"},
};

// Malformed JSON gives an empty array and no error, so a typing mistake in a fixture shows up as a
// layout without objects.
QJsonArray layoutArray(const QByteArray& json) {
    return QJsonDocument::fromJson(json).array();
}

// The same arguments give the same bytes, because QJsonObject keeps its keys sorted. That lets the
// tests rebuild a file's former content and compare it with a backup byte for byte.
QByteArray layoutOf(const char* kind, const QByteArray& objects, const QString& description) {
    QJsonObject project{{"format", "ruvol-report"}, {"version", 1}, {"kind", kind}, {"title", "Fixture"}};
    // A null QString leaves the key out altogether, while "" writes an empty description; the test
    // of a layout without a version text depends on the difference.
    if (!description.isNull())
        project.insert("description", description);
    // Wrapped in a QByteArray so that the text is compared; a bare == on two char pointers would
    // compare addresses.
    if (QByteArray(kind) == "list")
        project.insert("bands",
                       QJsonArray{QJsonObject{
                           {"kind", "pageHeader"}, {"height", 40}, {"objects", layoutArray(objects)}}});
    else
        project.insert("objects", layoutArray(objects));
    return QJsonDocument(project).toJson();
}

// A file that cannot be opened reads as empty, so this cannot tell a missing backup from an empty
// one. Where that matters the tests ask QFile::exists.
QByteArray layoutBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held before. A failed assertion leaves just this helper and marks the
// test as failed; the caller carries on.
void writeLayoutFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QJsonObject layoutIn(const QString& path) {
    return QJsonDocument::fromJson(layoutBytes(path)).object();
}

// The objects of a fixture project, written compactly for comparison.
QByteArray layoutObjects(const QJsonObject& project) {
    // Looks at the first band alone, which is enough because layoutOf writes no more than one.
    const QJsonArray objects =
        project.contains("bands")
            ? project.value("bands").toArray().first().toObject().value("objects").toArray()
            : project.value("objects").toArray();
    // Leaves out the description and the indentation, so a converted file can be compared with a
    // fixture that carries another version text.
    return QJsonDocument(objects).toJson(QJsonDocument::Compact);
}

class FormularAnpassungTest : public RuvolTest {
protected:
    // Writes the file first and then registers it. The path comes back because messages and backup
    // names are built from it.
    QString registerForm(const QString& key, const QString& fileName, const QByteArray& bytes) {
        const QString path = env.file(fileName);
        writeLayoutFile(path, bytes);
        Registry::setValue("Formulare", key, path);
        return path;
    }
    // Runs the conversion in the window; the closing message.
    QString convert() {
        // Drops the messages of earlier runs; without this the count below would include them when
        // a test converts twice.
        interaction().clear();
        frmFormularAnpassung window;
        window.press("ENTER");
        // The progress bar has to be disabled again once the run is over.
        EXPECT_FALSE(window.pbFiles()->isEnabled());
        const QStringList shown = interaction().messageTexts();
        EXPECT_EQ(shown.size(), 1);
        return shown.join('\n');
    }
};

} // namespace

// All five groups go through a single run, so the conversion has to pick the right rules for each
// form by its registry key.
TEST_F(FormularAnpassungTest, ConvertsEachGroupOnceAndKeepsTheFormerStates) {
    QStringList paths;
    int expectedLines = 0;
    for (const GroupFixture& g : kLayoutGroups) {
        paths << registerForm(g.formKey, g.fileName, layoutOf(g.kind, g.before, "Version 1.1"));
        expectedLines += g.changedLines;
    }
    // A key that is not registered and one whose file is missing are passed by.
    Registry::setValue("Formulare", "Mahnung Zahlschein A4", env.file("Fehlt.crd"));

    // 6 + 2 + 1 + 3 + 1 = 13 lines for the five fixtures. The missing file registered above adds
    // nothing to the count and no message of its own, as convert expects exactly one.
    EXPECT_EQ(convert(), QStringLiteral("Die Formulare wurden erfolgreich konvertiert! Es wurden %1 Zeilen "
                                        "überarbeitet!")
                             .arg(expectedLines));
    QList<QByteArray> firstResults;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const GroupFixture& g = kLayoutGroups[i];
        SCOPED_TRACE(g.formKey);
        const QJsonObject converted = layoutIn(paths[i]);
        EXPECT_EQ(converted.value("description").toString(), "Version 1.2");
        // Compares the objects and not the bytes, since the expected project is built with an
        // empty description while the converted one says "Version 1.2".
        EXPECT_EQ(layoutObjects(converted),
                  layoutObjects(QJsonDocument::fromJson(layoutOf(g.kind, g.after, "")).object()));
        // The .sav backup is the untouched original, byte for byte, with its old version text.
        EXPECT_EQ(layoutBytes(FormularAnpassung::BackupName(paths[i], ".sav")),
                  layoutOf(g.kind, g.before, "Version 1.1"));
        firstResults << layoutBytes(paths[i]);
    }

    // A second run changes nothing; the first backup stays and the state
    // before this run replaces an older later backup.
    writeLayoutFile(FormularAnpassung::BackupName(paths[0], ".tmp"), "älter");
    EXPECT_TRUE(convert().contains("Es wurden 0 Zeilen"));
    // After two runs .sav still holds the "Version 1.1" state and .tmp the state the second run
    // started from. For the first path this also proves that "älter" was overwritten.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(kLayoutGroups[i].formKey);
        EXPECT_EQ(layoutBytes(paths[i]), firstResults[i]);
        EXPECT_EQ(layoutBytes(FormularAnpassung::BackupName(paths[i], ".tmp")), firstResults[i]);
        EXPECT_EQ(layoutBytes(FormularAnpassung::BackupName(paths[i], ".sav")),
                  layoutOf(kLayoutGroups[i].kind, kLayoutGroups[i].before, "Version 1.1"));
    }
}

// One run over four files: two that cannot be converted, one that can, and one without a version
// text. A failure in one file must not keep the others from being converted.
TEST_F(FormularAnpassungTest, FilesItCannotConvertStayAsTheyWereAndAreNamed) {
    const GroupFixture& slip = kLayoutGroups[0];
    // A payment slip whose last object asks for the one after it.
    const QByteArray endsEarly = layoutOf(
        "list",
        R"J([{"type": "text", "expr": "\"Mwst. \" & IIf(Firmenstamm.AngezeigteWaehrung = 0, \"ATS\", \"EUR\")"},
                    {"type": "text", "expr": "Left(Firmenstamm.Verwendungszweck, 40)"}])J",
        "Version 1.1");
    // Text in sections and not JSON, so it cannot be read as a project at all.
    const QByteArray oldEngine = "[Description]\r\nText=Version 1.1\r\n[Objects]\r\n";
    const QString lastObject = registerForm("Zahlschein 3-teilig", "Zahlschein3teilig.lst", endsEarly);
    const QString foreign = registerForm("Sofortfaktura Angebot", "Angebot.lst", oldEngine);
    // Names without ".lst" or ".crd" keep their backups beside them under a name of their own.
    const QString upper =
        registerForm("Zahlschein 2-teilig", "Zahlschein.LST", layoutOf("list", slip.before, "Version 1.1"));
    // The null QString leaves out the description, so this project has no version to go by.
    const QByteArray unversioned = layoutOf("list", "[]", QString());
    const QString label = registerForm("Mahnung Zahlschein 2-teilig", "Mahnung.lbl", unversioned);

    const QString shown = convert();
    // The 6 lines of the upper-case slip are the whole count. The "Mwst. " object in the file that
    // ends early would match a rule too, but counts nothing because that file is given up as a
    // whole.
    EXPECT_TRUE(shown.contains(QStringLiteral("Es wurden %1 Zeilen").arg(slip.changedLines)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(lastObject + ": ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(foreign + ": ")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(upper + ": ")) << shown.toStdString();
    // The file stays complete in its old state, without the "Mwst. " change that comes before the
    // failing object.
    EXPECT_EQ(layoutBytes(lastObject), endsEarly);
    EXPECT_EQ(layoutBytes(foreign), oldEngine);
    // A file that is no project gets no backup either, unlike the one without a version text
    // below.
    EXPECT_FALSE(QFile::exists(foreign + ".sav"));
    EXPECT_EQ(layoutBytes(upper + ".sav"), layoutOf("list", slip.before, "Version 1.1"));
    EXPECT_EQ(layoutObjects(layoutIn(upper)),
              layoutObjects(QJsonDocument::fromJson(layoutOf("list", slip.after, "")).object()));
    // A layout without a version text is left alone; its backup is still made.
    EXPECT_EQ(layoutBytes(label), unversioned);
    EXPECT_EQ(layoutBytes(label + ".sav"), unversioned);
}

// Works on names alone and needs no files. The ending is appended to the full name, whatever its
// extension or case, so the result differs from the project's own path; the folder "alt.lst" shows
// that a ".lst" elsewhere in the path is left alone.
TEST(FormularAnpassungNames, BackupsNeverTakeTheProjectsName) {
    const struct {
        const char* path;
        const char* first;
        const char* later;
    } cases[] = {
        {"/p/Rechnung.lst", "/p/Rechnung.lst.sav", "/p/Rechnung.lst.tmp"},
        {"/p/Mahnung.crd", "/p/Mahnung.crd.sav", "/p/Mahnung.crd.tmp"},
        {"/p/Etikett.lbl", "/p/Etikett.lbl.sav", "/p/Etikett.lbl.tmp"},
        {"/p/RECHNUNG.LST", "/p/RECHNUNG.LST.sav", "/p/RECHNUNG.LST.tmp"},
        {"/p/alt.lst/Zahlschein.crd", "/p/alt.lst/Zahlschein.crd.sav", "/p/alt.lst/Zahlschein.crd.tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormularAnpassung::BackupName(c.path, ".sav"), c.first);
        EXPECT_EQ(FormularAnpassung::BackupName(c.path, ".tmp"), c.later);
    }
}

TEST_F(FormularAnpassungTest, FormListCheckNamesTheMissingFiles) {
    writeLayoutFile(env.file("vorhanden.lst"), "{}");
    const QString list = env.file("Liste.txt");
    // One entry with an existing file, one with a missing file and one without a semicolon. The
    // last is passed over without a message.
    writeLayoutFile(list, "Rechnung A4;vorhanden.lst\nMahnung A4;fehlt.crd\nohne Datei\n");
    frmFormularAnpassung window;
    EXPECT_EQ(window.windowTitle(), "Formularanpassung Update 1.2.x");
    for (const char* key : {"ESC", "ENTER", "FORMULARE"})
        EXPECT_NE(window.findChild<QAction*>(key), nullptr) << key;
    EXPECT_EQ(window.pbFiles()->maximum(), 100);
    EXPECT_TRUE(window.lblFilename()->text().isEmpty());
    // The answer has to be queued before the press, because the file dialog opens and returns
    // within it.
    interaction().answerFile(list);
    window.press("FORMULARE");
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Mahnung A4: fehlt.crd\r\n"});

    // Covers two quiet outcomes with one check at the end: a list whose files all exist, and a
    // cancelled dialog.
    interaction().clear();
    writeLayoutFile(list, "Rechnung A4;vorhanden.lst\n");
    interaction().answerFile(list);
    window.press("FORMULARE");
    interaction().answerFile(QString()); // the dialog cancelled
    window.press("FORMULARE");
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

// The format has eight places before the decimal separator, seven asterisks and a zero. 12.5 uses
// two of them and leaves six asterisks; 0 keeps its single zero behind seven. 123456789 needs nine
// places, so no asterisk is left and no digit is cut off. The text "1234,5" is read with a decimal
// comma.
TEST(FormularAnpassungFormat, AsteriskFormatFillsTheFreePlacesOfTheAmount) {
    TestEnvironment env;
    const struct {
        QVariant value;
        const char* shown;
    } cases[] = {
        {12.5, "******12,50"},
        {QVariant(QStringLiteral("1234,5")), "****1234,50"},
        {0, "*******0,00"},
        {123456789.0, "123456789,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportEngine::ReportFormat::apply(c.value, "*******0.00"), QString::fromUtf8(c.shown));
}
