/*
 * Tests the register of report forms, which maps a form's key to its layout file and to a flag for
 * the preview. clsFormulare loads both from the registry sections "Formulare" and
 * "FormulareVorschau", seeds them from Formulare.txt when there are none, and writes changed
 * entries back when the instance ends. For that reason several tests put an instance in a block of
 * its own and look at the registry after it. The frmFormulare window edits the same data in a grid
 * and asks on closing whether to keep the changes.
 */
#include "core/base/Registry.h"
#include "reports/clsFormulare.h"
#include "reports/frmFormulare.h"
#include "testsupport/TestEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QTableWidget>

namespace {

// Replaces an earlier seed file, which lets a test change the seed between two calls of
// FillStandard.
void writeSeed(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class FormulareTest : public RuvolTest {
protected:
    // Three entries with an empty line between the first two; the second has two semicolons, to
    // show where key and file name part.
    void SetUp() override {
        writeSeed(env.file("Formulare.txt"), "SQL Ergebnis;SQLErgebnis.lst\n\nArtikelliste "
                                             "einzeilig;Listen;Artikel.lst\nBehörden;Behoerden.lst\n");
    }
    QString programFile(const QString& name) const { return env.folder() + '/' + name; }
};

TEST_F(FormulareTest, FirstUseSeedsEveryKeyWithPreviewAndWritesItBack) {
    {
        // The registry has no forms yet, so constructing the object already seeds it.
        clsFormulare forms;
        EXPECT_EQ(forms.Count(), 3);
        EXPECT_EQ(forms.FormularName("SQL Ergebnis"), programFile("SQLErgebnis.lst"));
        // The file name is everything after the first semicolon; keys ignore case.
        EXPECT_EQ(forms.FormularName("ARTIKELLISTE EINZEILIG"), programFile("Listen;Artikel.lst"));
        EXPECT_EQ(forms.FormularName("Behörden"), programFile("Behoerden.lst"));
        EXPECT_TRUE(forms.FormularVorschau("Behörden"));
        EXPECT_EQ(forms.Item("fehlt"), nullptr);
        EXPECT_EQ(forms.FormularName("fehlt"), "");
        EXPECT_FALSE(forms.FormularVorschau("fehlt"));
        EXPECT_EQ(forms.FillStandard(), ""); // nothing new
        // Both changes stay in the instance until the block closes; the registry checks below
        // depend on that end.
        forms.Item("SQL Ergebnis")->Vorschau = false;
        forms.SetFormularName("Behörden", "/anders/Behoerden.lst");
    }
    EXPECT_EQ(Registry::value("FormulareVorschau", "SQL Ergebnis"), "False");
    EXPECT_EQ(Registry::value("FormulareVorschau", "Artikelliste einzeilig"), "True");
    // A fresh instance proves that the values survive the way through the registry, here with the
    // key in lower case.
    clsFormulare again;
    EXPECT_FALSE(again.FormularVorschau("sql ergebnis"));
    EXPECT_EQ(again.FormularName("Behörden"), "/anders/Behoerden.lst");
}

TEST_F(FormulareTest, SeedingAddsOnlyMissingKeysAndStopsAtABrokenLine) {
    Registry::setValue("Formulare", "SQL Ergebnis", "/eigen/SQL.lst");
    Registry::setValue("Formulare", "Behörden", "XXX"); // counts as absent
    clsFormulare forms;
    // The registry existed, so loading did not seed; seeding adds what is missing.
    EXPECT_EQ(forms.FillStandard(),
              QString::fromUtf8("Artikelliste einzeilig: Listen;Artikel.lst\r\nBehörden: Behoerden.lst\r\n"));
    // An assignment of the user's own is not replaced by the one in the seed file.
    EXPECT_EQ(forms.FormularName("SQL Ergebnis"), "/eigen/SQL.lst");
    writeSeed(env.file("Formulare.txt"),
              "SQL Ergebnis;SQLErgebnis.lst\nKehrtour;Kehrtour.lst\nohne Strichpunkt\n"
              "Mahnung A4;Mahnung.lst\n");
    interaction().clear();
    // The third line has no semicolon and ends the seeding with one message and an empty result.
    // Kehrtour, which came before it, is in the registry all the same, while Mahnung A4 after it
    // is not.
    EXPECT_EQ(forms.FillStandard(), "");
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(Registry::value("Formulare", "Kehrtour"), programFile("Kehrtour.lst"));
    EXPECT_FALSE(Registry::contains("Formulare", "Mahnung A4"));
    writeSeed(env.file("Formulare.txt"), "Mahnung A4;Mahnung.lst\nKehrtour;Kehrtour.lst\n");
    // Kehrtour is known from the broken run, so only Mahnung A4 is reported as new.
    EXPECT_EQ(forms.FillStandard(), "Mahnung A4: Mahnung.lst\r\n");
}

// A flag is found under any spelling of its form's key, as a key is.
TEST_F(FormulareTest, PreviewFlagsAreFoundWithoutRegardToCase) {
    Registry::setValue("Formulare", "Mängelstatistik", "/m.lst");
    // The umlaut differs in case too, so folding plain ASCII letters would not find this flag. The
    // value "false" in lower case is accepted as well.
    Registry::setValue("FormulareVorschau", "MÄNGELSTATISTIK", "false");
    Registry::setValue("Formulare", "Kehrtour", "/k.lst");
    Registry::setValue("FormulareVorschau", "kehrtour", "True");
    clsFormulare forms;
    EXPECT_FALSE(forms.FormularVorschau("Mängelstatistik"));
    EXPECT_TRUE(forms.FormularVorschau("Kehrtour"));
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(FormulareTest, BadPreviewValueIsReportedAndStaysTrue) {
    Registry::setValue("Formulare", "Kehrtour", "/k.lst");
    Registry::setValue("FormulareVorschau", "Kehrtour", "vielleicht");
    clsFormulare forms;
    EXPECT_TRUE(forms.FormularVorschau("Kehrtour"));
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

TEST_F(FormulareTest, WindowKeepsChangesOnlyWhenTheUserSaysYes) {
    // No has to come first: its round expects the seeded values to be unchanged, and the Yes round
    // replaces them.
    for (int answer : {MsgResult::No, MsgResult::Yes}) {
        frmFormulare window;
        QTableWidget* grid = window.grid();
        ASSERT_EQ(grid->rowCount(), 3);
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, clsFormulare::ColumnKey)->text() == "SQL Ergebnis")
                row = r;
        ASSERT_GE(row, 0);
        // The file cell cannot be typed into, so a new file comes in through chooseFile.
        EXPECT_FALSE(grid->item(row, clsFormulare::ColumnFile)->flags() & Qt::ItemIsEditable);
        // Choosing the file already assigned changes nothing.
        interaction().answerFile(grid->item(row, clsFormulare::ColumnFile)->text());
        window.chooseFile(row);
        EXPECT_FALSE(window.isChanged());
        interaction().answerFile("/neu/SQL.lst");
        window.chooseFile(row);
        grid->item(row, clsFormulare::ColumnPreview)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(window.isChanged());
        interaction().answerMessage(answer);
        QCloseEvent close;
        // sendEvent returns after the window has handled the event, so the question is answered
        // and the registry settled before the checks.
        QCoreApplication::sendEvent(&window, &close);
        const bool kept = answer == MsgResult::Yes;
        EXPECT_EQ(Registry::value("Formulare", "SQL Ergebnis"),
                  kept ? QString("/neu/SQL.lst") : programFile("SQLErgebnis.lst"));
        EXPECT_EQ(Registry::value("FormulareVorschau", "SQL Ergebnis"), kept ? "False" : "True");
    }
}

// An instance that only looked forms up leaves the registry as it found it:
// an assignment saved by another instance meanwhile stays.
TEST_F(FormulareTest, OnlyEntriesChangedThroughAnInstanceAreWrittenBack) {
    Registry::setValue("Formulare", "Rechnung A4", "/alt/Rechnung.lst");
    Registry::setValue("Formulare", "Barliste", "/alt/Barliste.lst");
    Registry::setValue("FormulareVorschau", "Barliste", "True");
    Registry::setValue("Formulare", "Kehrtour", "/alt/Kehrtour.lst");
    {
        clsFormulare lookup;
        EXPECT_EQ(lookup.FormularName("Rechnung A4"), "/alt/Rechnung.lst");
        {
            clsFormulare window;
            window.SetFormularName("Rechnung A4", "/neu/Rechnung.lst");
        }
        lookup.Item("Barliste")->Vorschau = false;
    }
    EXPECT_EQ(Registry::value("Formulare", "Rechnung A4"), "/neu/Rechnung.lst");
    EXPECT_EQ(Registry::value("FormulareVorschau", "Barliste"), "False");
    // Untouched entries are not written at all.
    EXPECT_FALSE(Registry::contains("FormulareVorschau", "Kehrtour"));
}
