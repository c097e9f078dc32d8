// The developer tools: the table statement from the catalogue, the
// resource-number list of a window definition file, the sort timing.
#include "shell/DeveloperTools.h"

#include "ShellFixture.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "shell/Form1.h"
#include "shell/frmLanguageHelper.h"

#include <QFile>
#include <QPushButton>
#include <algorithm>

using DeveloperToolsTest = ShellTest;

// The expected statement shows how a type becomes a word: SHORT comes out as INTEGER, while
// CURRENCY and LONGBINARY have no word and repeat the one of the column before. So Betrag and Bild
// both read TEXT(20), carried over from Name. The last check removes the predecessor: Preis stands
// first with nothing to repeat, and ID, declared INTEGER, still comes out as AUTOINCREMENT.
TEST_F(DeveloperToolsTest, TableStatementUsesTheSchemaWordsOfEachColumn) {
    env.installCompanyDatabase();
    clsDatabase db;
    db.GetConnection().Execute(QStringLiteral(
        "CREATE TABLE Probe ([id] AUTOINCREMENT, [Nr] LONG, [Kurz] SHORT, [Name] TEXT(20), [Betrag] "
        "CURRENCY, "
        "[Bild] LONGBINARY, [Ja] LOGICAL, [Datum] DATE, [Notiz] MEMO, [B] BYTE, [S] SINGLE, [D] DOUBLE)"));
    EXPECT_EQ(DeveloperTools::CreateTableStatement(
                  QStringLiteral("Probe"),
                  DeveloperTools::CatalogueColumns(db.GetConnection(), QStringLiteral("Probe"))),
              QStringLiteral("CREATE TABLE Probe ([id] AUTOINCREMENT , [Nr] LONG , [Kurz] INTEGER , "
                             "[Name] TEXT(20) , [Betrag] TEXT(20) , [Bild] TEXT(20) , [Ja] LOGICAL , "
                             "[Datum] DATE , [Notiz] MEMO , [B] BYTE , [S] SINGLE , [D] DOUBLE );\r\n"));
    // An unknown table gives an empty column list, not an error.
    EXPECT_TRUE(
        DeveloperTools::CatalogueColumns(db.GetConnection(), QStringLiteral("GibtEsNicht")).isEmpty());
    // A first column without a word of its own gets none.
    EXPECT_EQ(
        DeveloperTools::CreateTableStatement(QStringLiteral("T"), {{"Preis", "CURRENCY"}, {"ID", "INTEGER"}}),
        QStringLiteral("CREATE TABLE T ([Preis], [ID] AUTOINCREMENT );\r\n"));
}

TEST_F(DeveloperToolsTest, Command1ShowsTheStatementOfEvidenz) {
    env.installCompanyDatabase();
    Form1 window;
    window.Command1()->click();
    // An assertion, because first() on an empty list is undefined; the test has to stop here if
    // the click showed nothing.
    ASSERT_EQ(interaction().requests().size(), 1);
    const auto& shown = interaction().requests().first();
    EXPECT_TRUE(shown.text.startsWith(
        QStringLiteral("CREATE TABLE Evidenz ([ID] AUTOINCREMENT , [KundenID] LONG , ")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith(QStringLiteral(" );\r\n")));
    EXPECT_EQ(shown.style, 64);
}

namespace {

// Each block tests one reading rule: an Index that must appear in brackets, a run of blanks inside
// a caption, a text box with both Text and ToolTipText, a label without a caption, and a code line
// holding the word Caption that is not a property.
const char* const kWindowDefinition = R"(Begin Form frmTest
   Caption         =   "Testfenster"
   Begin Std.Frame fraA
      Caption         =   "Rahmen A"
      Begin Label lblName
         Caption         =   "Name und   Vorname:"
         Index           =   2
      End
   End
   Begin TextBox txtName
      Text            =   "x"
      ToolTipText     =   "Der Name"
   End

   Begin Label lblOrt
      Caption         =   "Ort"
   End
   Begin Label lblLeer
      BackColor       =   0
   End
   Begin CommandButton cmdOK
      Caption         =   "OK"
   End
   MsgBox "Caption"
End
)";

} // namespace

// Numbers count up per kind: the text box between the two labels does not advance them, so lblOrt
// follows lblName as 30702 after 30701. Blanks in a caption shrink to one, a text box is listed
// with its tip instead of its Text, and lblLeer has no row since it has no caption.
TEST_F(DeveloperToolsTest, ResourceListNumbersEachControlByItsKind) {
    // The form and the frame get numbers before an inner control begins, so
    // theirs are never written.
    EXPECT_EQ(
        DeveloperTools::ResourceNumberList(
            QString::fromLatin1(kWindowDefinition).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))),
        QStringLiteral("30701\tLABEL lblName(2)\t\"Name und Vorname:\" \r\n"
                       "50701\tTEXTBOX txtName\t\"Der Name\" \r\n"
                       "30702\tLABEL lblOrt\t\"Ort\" \r\n"
                       "10702\tCommandButton cmdOK\t\"OK\" \r\n"));
}

TEST_F(DeveloperToolsTest, LanguageHelperWritesTheListBesideTheFileAndOpensIt) {
    const QString source = env.file(QStringLiteral("frmTest.frm"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kWindowDefinition);
    // Closing writes out the buffered text, so the helper reads the whole definition.
    file.close();

    interaction().answerFile(source);
    EXPECT_EQ(frmLanguageHelper::WriteResourceList(), source + QStringLiteral(".txt"));
    QFile list(source + QStringLiteral(".txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().startsWith("30701\tLABEL lblName(2)\t"));
    // The two requests are the question for the file and the opening of the finished list, in that
    // order.
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_EQ(interaction().requests().last().kind, QStringLiteral("open document"));
    EXPECT_EQ(interaction().requests().last().text, source + QStringLiteral(".txt"));

    interaction().clear();
    // An empty name stands for a cancelled file question: the result is empty, and the question
    // stays the only request, so nothing is opened.
    interaction().answerFile(QString());
    EXPECT_TRUE(frmLanguageHelper::WriteResourceList().isEmpty());
    EXPECT_EQ(interaction().requests().size(), 1);
}

TEST_F(DeveloperToolsTest, SortTimingSortsRandomCapitalWords) {
    QList<QVariant> texts;
    EXPECT_GE(Globales::SortTimingTest(false, &texts), 0);
    // The size comes first because all_of and is_sorted are both true for an empty list.
    ASSERT_EQ(texts.size(), 10000);
    EXPECT_TRUE(std::all_of(texts.cbegin(), texts.cend(), [](const QVariant& text) {
        const QString word = text.toString();
        // The length test also keeps an empty word from passing the letter check.
        return word.size() == 8 &&
               std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    }));
    EXPECT_TRUE(std::is_sorted(texts.cbegin(), texts.cend(), [](const QVariant& a, const QVariant& b) {
        return a.toString() < b.toString();
    }));
    // With true the list comes back unsorted. Ten thousand random words in ascending order by
    // chance are practically impossible, so the check is stable.
    Globales::SortTimingTest(true, &texts);
    EXPECT_FALSE(std::is_sorted(texts.cbegin(), texts.cend(), [](const QVariant& a, const QVariant& b) {
        return a.toString() < b.toString();
    }));
}
