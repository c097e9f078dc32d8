/*
 * Tests the article list: narrowing by the search row, prefix search, sorting, SQL selections and
 * the pick list. The first tests drive a clsAS object bound to the fixture's own grid and compare
 * the article numbers shown; the window and the pick list bring their own views. Row 0 holds the
 * search row, so articles begin at row 1. In the columns used here 2 is the article number, 3
 * Matchcode, 4 Kurzbezeichnung, 5 EKPreis, 6 VKPreis and 7 Steuersatz.
 */
#include "articles/clsAS.h"
#include "articles/frmAS.h"
#include "articles/tests/ArticleFixture.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/lookup/frmListe.h"

#include <QHeaderView>
#include <QSignalSpy>

namespace {

// Fixture whose grid is declared before the list object and therefore destroyed after it.
class ArticleList : public ArticleFixture {
protected:
    // The texts contain a quote, "%" and "_", and "AXB" stands beside "A_B" so that an underscore
    // taken as a wildcard would show up as an extra hit. Article "200" is given no prices and no
    // rate.
    ArticleList() {
        addArticle("100", {{"Matchcode", "KEHR"},
                           {"Kurzbezeichnung", "10er Rohr"},
                           {"EKPreis", 5.0},
                           {"VKPreis", 12.0},
                           {"Steuersatz", 20.0}});
        addArticle("101", {{"Matchcode", "O'NEIL"},
                           {"Kurzbezeichnung", "100% Wolle"},
                           {"EKPreis", 7.0},
                           {"VKPreis", 15.0},
                           {"Steuersatz", 10.0}});
        addArticle("102", {{"Matchcode", "A_B"},
                           {"Kurzbezeichnung", "10 Bogen"},
                           {"EKPreis", 9.0},
                           {"VKPreis", 30.0},
                           {"Steuersatz", 20.0}});
        addArticle("200", {{"Matchcode", "AXB"}, {"Kurzbezeichnung", "Zubehör"}});
        articles.Container(&grid);
        articles.FillContainer();
    }

    // The article numbers the grid shows, in its order.
    QStringList shown() const {
        // Starts at 1 to leave out the search row.
        QStringList numbers;
        for (int row = 1; row < grid.model()->rowCount(); ++row)
            numbers << grid.model()->index(row, 2).data().toString();
        return numbers;
    }
    void typeIntoSearchRow(const QMap<int, QString>& cells) {
        // Empties the cells of the previous call first, so that searches do not add up.
        grid.listModel()->clearFilterCells();
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            grid.listModel()->setData(grid.listModel()->index(0, it.key()), it.value());
    }

    FilterRowGrid grid;
    clsAS articles;
};

// Each cell of the search row narrows the list by its column: text columns
// by their beginning taken literally (a quote, "%" and "_" are just
// characters), number columns from the number up; a number column's text
// that is no number narrows nothing.
TEST_F(ArticleList, SearchRowNarrowsByEachColumn) {
    // In the first case three names begin with "10", but the rate of "101" is 10 and falls below
    // 20. A limit includes its own value: "15" keeps "101", priced at 15. "7,5" has a decimal
    // comma and leaves just the 9 of "102".
    const struct {
        QMap<int, QString> cells;
        QStringList expected;
    } cases[] = {
        {{{4, "10"}, {7, "20"}}, {"100", "102"}},
        {{{3, "O'"}}, {"101"}},
        {{{4, "100%"}}, {"101"}},
        {{{4, "%"}}, {}},
        {{{3, "A_"}}, {"102"}},
        {{{6, "15"}}, {"101", "102"}},
        {{{5, "7,5"}}, {"102"}},
        {{{6, "abc"}}, {"100", "101", "102", "200"}},
        {{}, {"100", "101", "102", "200"}},
    };
    for (const auto& c : cases) {
        typeIntoSearchRow(c.cells);
        EXPECT_EQ(shown(), c.expected) << c.cells.values().join('|').toStdString();
    }
    typeIntoSearchRow({{4, "10"}});
    EXPECT_EQ(grid.model()->index(0, 4).data().toString(), "10") << "the search row keeps its text";
    // The search for "10" leaves "100", "101" and "102" in rows 1 to 3, so these are the purchase
    // price of the first and the rate of the second, shown with two decimals.
    EXPECT_EQ(grid.model()->index(1, 5).data().toString(), "5,00");
    EXPECT_EQ(grid.model()->index(2, 7).data().toString(), "10,00");
}

// A search text that finds nothing is shortened until it does, the caller's
// text with it; the list is then ordered by the searched column.
TEST_F(ArticleList, PrefixSearchShortensTheText) {
    // Added after the fixture filled the list, so the search has to read the database again to
    // find them.
    addArticle("A100", {{"Matchcode", "ZAUN"}, {"Kurzbezeichnung", "Aufsatz"}});
    addArticle("A200", {{"Matchcode", "ASCHE"}, {"Kurzbezeichnung", "Abdeckung"}});
    const struct {
        int column;
        const char* typed;
        const char* kept;
        QStringList expected;
    } cases[] = {
        {2, "AXY", "A", {"A100", "A200"}},
        {2, "A2", "A2", {"A200"}},
        {2, "Q", "", {"100", "101", "102", "200", "A100", "A200"}},
        {3, "A_x", "A_", {"102"}},
        {3, "%", "", {"102", "A200", "200", "100", "101", "A100"}},
        {4, "Abx", "Ab", {"A200"}},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.typed);
        // The text is passed by reference and comes back shortened: "AXY" finds nothing, nor does
        // "AX", and "A" finds two articles. "Q" shrinks to an empty text, which shows the whole
        // list.
        articles.ListeSearch(text, c.column);
        EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(shown(), c.expected) << c.typed;
    }
    QString text = "A";
    // Column 9 cannot be searched, so the list still holds the result of the last case above, the
    // article whose name begins with "Ab".
    articles.ListeSearch(text, 9);
    EXPECT_EQ(shown(), QStringList{"A200"}) << "an unknown column leaves the list";
}

TEST_F(ArticleList, TitleSortKeepsTheSearchRowOnTop) {
    // A rate from 10 up drops "200", which has none; the other three have sales prices of 12, 15
    // and 30.
    typeIntoSearchRow({{7, "10"}});
    articles.SortByTitle(6);
    EXPECT_EQ(shown(), (QStringList{"100", "101", "102"}));
    // A second call for the same column turns the order round.
    articles.SortByTitle(6);
    EXPECT_EQ(shown(), (QStringList{"102", "101", "100"}));
    EXPECT_EQ(grid.model()->index(0, 7).data().toString(), "10");
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 6);
}

TEST_F(ArticleList, ASelectionWithoutArticlesBringsThePreviousListBack) {
    // The window has its own list object, so this test does not touch the fixture's grid.
    frmAS window;
    QString text = "10";
    // Leaves the three articles whose number begins with "10", the list that must return after the
    // empty selection.
    window.articles().ListeSearch(text, 2);
    window.SetSelektionSQL("SELECT * FROM [AS] WHERE Steuersatz > 50;");
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{
            "Diese Selektion lieferte kein Ergebnis. Die vorhergehende Selektion ist nun wieder aktiv!"});
    EXPECT_EQ(window.RecordCountText(), QString::fromUtf8("   3 Datensätze "));
    interaction().clear();
    // Finds "100" and "102"; the selection's own order by falling price puts "102" with 30 into
    // row 1.
    window.SetSelektionSQL("SELECT * FROM [AS] WHERE Steuersatz = 20 ORDER BY VKPreis DESC;");
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_EQ(window.RecordCountText(), QString::fromUtf8("   2 Datensätze "));
    EXPECT_EQ(window.grid()->model()->index(1, 2).data().toString(), "102");
}

// The pick list shows the articles with the search row above them; it hands
// back the number and the ID of the article chosen, and its sort menu
// orders the list by the chosen column.
TEST_F(ArticleList, PickListHandsBackTheChosenArticle) {
    const qint64 id = scalar("SELECT ID FROM [AS] WHERE Artikelnummer = '102'").toLongLong();
    interaction().answerDialog([](QDialog& dialog) {
        auto& list = dynamic_cast<frmListe&>(dialog);
        QTableView* view = list.VSFlexGridListenansicht;
        EXPECT_EQ(list.windowTitle(), "Artikelliste [nach Artikelnummer]");
        list.SortBy("MATCHCODE"); // A_B and AXB, KEHR, O'NEIL
        EXPECT_EQ(view->model()->index(3, 2).data().toString(), "100");
        // A rate from 20 up leaves "102" and "100", which makes three rows with the search row.
        // Pending events are processed before the rows are counted.
        view->model()->setData(view->model()->index(0, 7), "20");
        QCoreApplication::processEvents();
        EXPECT_EQ(view->model()->rowCount(), 3);
        QSignalSpy finished(&list, &QDialog::finished);
        view->setCurrentIndex(view->model()->index(0, 2));
        list.PickByEnter();
        EXPECT_TRUE(finished.isEmpty()) << "Enter in the search row picks nothing";
        // The list is still ordered by Matchcode, so row 1 is "A_B", article "102".
        view->setCurrentIndex(view->model()->index(1, 2));
        list.PickByEnter();
        // Hands back the result the pick itself has set, so that the caller of the dialog sees a
        // real choice and not a fixed answer.
        return list.result();
    });
    articles.ShowListe();
    EXPECT_EQ(articles.Parameter1().toString(), "102");
    EXPECT_EQ(articles.Parameter2().toLongLong(), id);
    EXPECT_TRUE(articles.Filter().isEmpty()) << "the search row's filter goes with the pick list";
    EXPECT_EQ(shown().size(), 4) << "the article list's own grid shows the list again";
}

} // namespace
