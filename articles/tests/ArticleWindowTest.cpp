/*
 * Drives the article list window through its command target, its keys and its print commands, then
 * compares the database, the grid and the text of the printed PDFs with what is expected. The
 * fixture's constructor stores four articles before each test, and the counts and grid rows below
 * rest on exactly these. Questions are answered ahead of time through interaction(), which also
 * keeps what was said, so an answer has to be given before the key or command that asks for it.
 */
#include "articles/Install.h"
#include "articles/clsAS.h"
#include "articles/frmAS.h"
#include "articles/tests/ArticleFixture.h"
#include "core/binding/FilterRowGrid.h"
#include "core/ui/WindowCatalog.h"
#include "testsupport/PdfText.h"

#include <QItemSelectionModel>

namespace {

class ArticleWindow : public ArticleFixture {
protected:
    // The numbers go in out of order, so a list by number can be told from one by entry: below the
    // search row in grid row 0 come 100, 120, 210 and 300 in rows 1 to 4. Only 100 has a text
    // line.
    ArticleWindow() {
        const qint64 kehrung = addArticle("100", {{"Kurzbezeichnung", "Kehrung"}, {"VKPreis", 12.5}});
        addTextLine(kehrung, 1, "Zugang frei halten");
        addArticle("210", {{"Kurzbezeichnung", "Rohr"}});
        addArticle("120", {{"Kurzbezeichnung", "Bogen"}});
        addArticle("300", {{"Kurzbezeichnung", "Aufsatz"}});
    }
    static void mark(frmAS& window, const QList<int>& rows) {
        // Select adds to what is already selected, so the old selection has to go first; an empty
        // list then leaves no row marked.
        window.grid()->clearSelection();
        for (int row : rows)
            window.grid()->selectionModel()->select(window.grid()->model()->index(row, 2),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(ArticleWindow, OpensFromItsCommandTarget) {
    articles::install();
    const WindowCatalog::Target* target = WindowCatalog::find("frmAS");
    ASSERT_NE(target, nullptr);
    std::unique_ptr<QWidget> window(target->window());
    auto* list = qobject_cast<frmAS*>(window.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Artikelübersicht"));
    EXPECT_EQ(list->RecordCountText(), QString::fromUtf8("   4 Datensätze "));
    EXPECT_EQ(list->grid()->model()->index(2, 2).data().toString(), "120");
    EXPECT_TRUE(list->grid()->frozenSearchRow()) << "the search row stays on top";
    WindowCatalog::unregister("frmAS");
}

// F6 deletes every marked article after one question; without a mark it
// says what to do.
TEST_F(ArticleWindow, DeletesTheMarkedArticles) {
    frmAS window;
    mark(window, {});
    press(&window, Qt::Key_F6);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8(
                  "Sie müssen zuerst einen Artikel markieren, bevor Sie ihn löschen können.")});
    interaction().clear();
    // Rows 1 and 3 are 100 and 210, so 120 and 300 must be left. The mark has to outlast the
    // answer "No", as it is not set again before the second F6.
    mark(window, {1, 3});
    interaction().answerMessage(MsgResult::No);
    press(&window, Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT Count(*) FROM [AS]").toInt(), 4);
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    press(&window, Qt::Key_F6);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Wollen Sie den markierten Artikel wirklich löschen?")});
    EXPECT_EQ(column("SELECT Artikelnummer FROM [AS] ORDER BY Artikelnummer"), (QStringList{"120", "300"}));
    // The search row counts as a row of the model: one plus the two articles left.
    EXPECT_EQ(window.grid()->model()->rowCount(), 3);
    EXPECT_EQ(scalar("SELECT Count(*) FROM AS_Zeilen").toInt(), 0);
    EXPECT_EQ(window.RecordCountText(), QString::fromUtf8("   2 Datensätze "));
}

// The lists print the articles the list found, by number; the multi-line
// list with their text lines; the chord opens the designer once.
TEST_F(ArticleWindow, PrintsTheArticlesOfTheList) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerForms();
    interaction().clear(); // the test's program folder has no seed of the forms
    frmAS window;
    QString text = "1x";
    // No number begins with "1x", so the search shortens the text to "1" and writes it back; that
    // finds 100 and 120 and leaves out 210 and 300.
    window.articles().ListeSearch(text, 2);
    ASSERT_EQ(text, "1");
    const struct {
        const char* key;
        QStringList expected;
        QStringList absent;
    } prints[] = {
        {"F4EIN", {"100", "Kehrung", "120", "Bogen"}, {"210", "300", "Zugang"}},
        {"F4MEHR", {"100", "Zugang frei halten", "120"}, {"210", "300"}},
        {"F4ETIK", {"100", "Kehrung", "12,50", "120"}, {"210", "300"}},
    };
    for (const auto& p : prints) {
        const QString pdf = env.file(QStringLiteral("%1.pdf").arg(p.key));
        answerPrintToPdf(pdf);
        window.Command(p.key);
        const QString printed = PdfText::text(pdf);
        EXPECT_TRUE(interaction().messageTexts().isEmpty())
            << interaction().messageTexts().join('|').toStdString();
        for (const QString& expected : p.expected)
            EXPECT_TRUE(printed.contains(expected)) << p.key << ": " << qPrintable(expected);
        for (const QString& absent : p.absent)
            EXPECT_FALSE(printed.contains(absent)) << p.key << ": " << qPrintable(absent);
        EXPECT_LT(printed.indexOf("100"), printed.indexOf("120")) << p.key << ": sorted by number";
    }

    const QString caption = window.windowTitle();
    press(window.grid(), Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window.windowTitle(), "FORMULARDESIGNER! " + caption);
    interaction().clear();
    int designers = 0;
    interaction().answerDialog([&designers](QDialog&) {
        ++designers;
        return int(QDialog::Rejected);
    });
    // The designer mode lasts for one print command: the dialog opens once and the caption loses
    // its prefix again.
    window.Command("F4");
    EXPECT_EQ(designers, 1);
    EXPECT_EQ(window.windowTitle(), caption);
}

} // namespace
