/*
 * Checks the writes around articles: making one from selected invoice lines, deleting one with its
 * text lines, and editing text lines in their own window. The fixture holds a small stand-alone
 * line grid, filled by showLines() and marked by selectRows(), which is handed to CreateFromAR()
 * in place of an invoice window. Results are read back from the database with textLinesOf(), which
 * packs a line's number, text and five print flags into one string. Tests that drive a window use
 * its control names and keys, and queue the answers to its questions beforehand.
 */
#include "articles/clsAS.h"
#include "articles/clsASZeilen.h"
#include "articles/frmASZeilen.h"
#include "articles/tests/ArticleFixture.h"
#include "core/base/AppPath.h"
#include "core/binding/FilterRowGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

class ArticleWrites : public ArticleFixture {
protected:
    // The values are strings because the cells hold displayed text: "12,5" and "1.030" reach
    // CreateFromAR() with the German comma and thousands dot, and the conversion is part of what
    // is tested.
    struct Line {
        const char* number;
        const char* unit;
        const char* shortText;
        const char* purchase;
        const char* selling;
        const char* rate;
        QList<bool> flags; // KV, AN, LS, RE, GU
    };
    // An invoice's line grid as the invoice window shows it: cells by the
    // grid's columns, flags as check boxes in columns 13 to 17.
    void showLines(const QList<Line>& lines) {
        // clear() drops the columns together with the items, so the column count has to be set
        // anew on each call.
        model.clear();
        model.setColumnCount(20);
        for (const Line& line : lines) {
            QList<QStandardItem*> cells;
            // Each cell gets an item, including those left empty; item() gives null for a cell
            // without one, and a later test sets the text of such a cell through it.
            for (int column = 0; column < 20; ++column)
                cells << new QStandardItem;
            cells[3]->setText(line.number);
            cells[5]->setText(line.unit);
            cells[6]->setText(QString::fromUtf8(line.shortText));
            cells[7]->setText(line.purchase);
            cells[8]->setText(line.selling);
            cells[9]->setText(line.rate);
            // value(f) gives false past the end of the list, so a line written with {} has all
            // five flags off.
            for (int f = 0; f < 5; ++f)
                cells[13 + f]->setData(line.flags.value(f) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            model.appendRow(cells);
        }
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    void selectRows(const QList<int>& rows) {
        view.clearSelection();
        for (int row : rows)
            view.selectionModel()->select(model.index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Gives the stored text lines by number, each as "number text flags". The flags stand in the
    // order KV, Angebot, LS, RE, GU, x for set and - for not set, so "1 Rauchfang oben x-x-x"
    // prints on KV, LS and GU.
    QStringList textLinesOf(qint64 article) {
        QStringList lines;
        for (RecordsetPtr rows = db->GetConnection().Execute(
                 QStringLiteral(
                     "SELECT Zeile, Text, DruckKV, DruckAngebot, DruckLS, DruckRE, DruckGU FROM AS_Zeilen "
                     "WHERE ID_AS = %1 ORDER BY Zeile")
                     .arg(article));
             !rows->Eof(); rows->MoveNext()) {
            QString flags;
            for (int f = 2; f < 7; ++f)
                flags += rows->Value(f).toBool() ? u'x' : u'-';
            lines << rows->Value(0).toString() + ' ' + rows->Value(1).toString() + ' ' + flags;
        }
        return lines;
    }

    QStandardItemModel model;
    QTableView view;
};

// The lowest selected line becomes the article, the others its text lines
// in their order; the lines go to the article just made even where another
// has the same number and search code.
TEST_F(ArticleWrites, ArticleFromInvoiceLines) {
    const qint64 twin =
        addArticle("K-10", {{"Matchcode", "KEHRUNG GR"}, {"Kurzbezeichnung", "Kehrung groß"}});
    showLines({{"K-10", "Stk", "Kehrung groß", "12,5", "1.030", "20", {true, true, true, true, true}},
               {"", "", "nicht gewählt", "", "", "", {}},
               {"", "", "Rauchfang oben", "", "", "", {true, false, true, false, true}},
               {"", "", "Bitte Zugang frei halten", "", "", "", {false, true, false, true, false}}});
    selectRows({2, 0, 3});
    clsAS articles;
    ASSERT_TRUE(articles.CreateFromAR(view));

    // The twin has the same article number, so the new article is found by the highest ID instead.
    const qint64 id = scalar("SELECT Max(ID) FROM [AS]").toLongLong();
    ASSERT_NE(id, twin);
    RecordsetPtr article =
        db->GetConnection().Execute(QStringLiteral("SELECT * FROM [AS] WHERE ID = %1").arg(id));
    EXPECT_EQ(article->Value("Artikelnummer").toString(), "K-10");
    EXPECT_EQ(article->Value("Einheit").toString(), "Stk");
    // The search code is the short text in capitals, cut to ten characters: "Kehrung groß" gives
    // "KEHRUNG GR".
    EXPECT_EQ(article->Value("Matchcode").toString(), "KEHRUNG GR");
    EXPECT_EQ(article->Value("EKPreis").toDouble(), 12.5);
    // The dot in "1.030" groups thousands, so the price is one thousand and thirty, not 1.03.
    EXPECT_EQ(article->Value("VKPreis").toDouble(), 1030.0);
    EXPECT_EQ(article->Value("Steuersatz").toDouble(), 20.0);
    EXPECT_EQ(textLinesOf(id), (QStringList{"1 Rauchfang oben x-x-x", "2 Bitte Zugang frei halten -x-x-"}));
    EXPECT_TRUE(textLinesOf(twin).isEmpty());
}

// No line selected, or a line the text lines cannot take: nothing is
// written, not even the article.
TEST_F(ArticleWrites, ArticleFromInvoiceLinesIsAllOrNothing) {
    showLines({{"K-11", "Stk", "Kehrung", "1", "2", "20", {}}, {"", "", "", "", "", "", {}}});
    clsAS articles;
    selectRows({});
    EXPECT_FALSE(articles.CreateFromAR(view));
    // Row 0 alone would make a valid article. The 300 characters in row 1 fail as its text line,
    // and that failure has to take the article back too.
    model.item(1, 6)->setText(QString(300, u'x'));
    selectRows({0, 1});
    EXPECT_FALSE(articles.CreateFromAR(view));
    // Counted over both calls, as nothing is cleared between them: one of the two refusals is
    // silent.
    EXPECT_EQ(interaction().requests().size(), 1) << "the refusal is reported";
    EXPECT_EQ(scalar("SELECT Count(*) FROM [AS]").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM AS_Zeilen").toInt(), 0);
}

// An article goes with its text lines; invoices keep their own copy.
TEST_F(ArticleWrites, DeletingAnArticleTakesItsTextLines) {
    const qint64 gone = addArticle("100", {{"Kurzbezeichnung", "Kehrung"}});
    const qint64 kept = addArticle("200");
    addTextLine(gone, 1, "eins");
    addTextLine(gone, 2, "zwei");
    addTextLine(kept, 1, "bleibt");
    const qint64 invoice = addInvoice("K1", 5001);
    const qint64 line = addInvoiceLine(invoice, 1, "100");

    FilterRowGrid grid;
    clsAS articles;
    articles.Container(&grid);
    articles.FillContainer();
    EXPECT_FALSE(articles.Delete(0)) << "the search row is no article";
    ASSERT_TRUE(articles.Delete(1));
    EXPECT_EQ(column("SELECT Artikelnummer FROM [AS]"), QStringList{"200"});
    EXPECT_EQ(column("SELECT Text FROM AS_Zeilen"), QStringList{"bleibt"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Artikelnummer FROM ARDetail WHERE ID = %1").arg(line)).toString(),
              "100");
    // The search row and article 200; the deleted article leaves the grid without a new
    // FillContainer().
    EXPECT_EQ(grid.model()->rowCount(), 2);
    QFile log(Globales::AppFile("Logfile.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QString::fromUtf8("Es wurden 1 Datensätze aus der Tabelle 'AS' gelöscht")));
}

// The text-line window: F3 starts a line with every flag set, F11 stores it
// (the article editor hears of it), a number already used by the article is
// refused, a changed number moves the line.
TEST_F(ArticleWrites, TextLinesKeepTheirNumbersApart) {
    const qint64 article = addArticle("100");
    addTextLine(article, 1, "Eins");
    addTextLine(article, 2, "Zwei");
    clsASZeilen lines;
    frmASZeilen window(lines, article);
    // The spy records only signals sent after it is made, so it is connected before the first
    // command.
    QSignalSpy changed(&window, &frmASZeilen::HasChanged);
    auto* number = qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile0"));
    auto* text = qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile1"));

    window.Command("F3");
    for (int f = 0; f < 5; ++f)
        EXPECT_TRUE(qobject_cast<QCheckBox*>(window.Control(QString("chkAS_Zeilen%1").arg(f)))->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile2"))->text(), QString::number(article));
    EXPECT_EQ(window.frame()->title(), "Neue Zeile");

    const QString refused =
        QString::fromUtf8("Diese Zeilennummer hat der Artikel schon. Bitte wählen Sie eine andere!");
    const QString notANumber = "Die Zeilennummer muss eine ganze Zahl sein!";
    const struct {
        int row; // -1: a new line
        const char* number;
        const char* text;
        bool stored;
        QStringList lines;
    } cases[] = {
        {-1, "3", "Drei", true, {"1 Eins xxxxx", "2 Zwei xxxxx", "3 Drei xxx-x"}},
        {-1, "2", "Doppelt", false, {"1 Eins xxxxx", "2 Zwei xxxxx", "3 Drei xxx-x"}},
        {1, "5", "Zwei", true, {"1 Eins xxxxx", "3 Drei xxx-x", "5 Zwei xxxxx"}},
        {0, "3", "Eins", false, {"1 Eins xxxxx", "3 Drei xxx-x", "5 Zwei xxxxx"}},
        {0, "1", "Eins!", true, {"1 Eins! xxxxx", "3 Drei xxx-x", "5 Zwei xxxxx"}},
        {-1, "x", "Text", false, {"1 Eins! xxxxx", "3 Drei xxx-x", "5 Zwei xxxxx"}},
    };
    for (const auto& c : cases) {
        interaction().clear();
        changed.clear();
        if (c.row < 0)
            window.Command("F3");
        else
            window.grid()->setCurrentIndex(window.grid()->model()->index(c.row, 1));
        number->setText(c.number);
        text->setText(c.text);
        // Flag 3 is the one for RE, so this line is stored as "xxx-x"; the other lines keep all
        // five and show that flags are stored line by line.
        if (c.row < 0 && QString(c.text) == "Drei")
            qobject_cast<QCheckBox*>(window.Control("chkAS_Zeilen3"))->setChecked(false);
        press(&window, Qt::Key_F11);
        EXPECT_EQ(changed.size(), c.stored ? 1 : 0) << c.number;
        const QString said = QString(c.number) == "x" ? notANumber : refused;
        EXPECT_EQ(interaction().messageTexts(), c.stored ? QStringList() : QStringList{said}) << c.number;
        EXPECT_EQ(textLinesOf(article), c.lines) << c.number;
        EXPECT_EQ(window.grid()->model()->rowCount(), c.lines.size());
    }
    // The lines are shown by number: after 1 and 3 the line moved from 2 to 5 stands in row 2.
    EXPECT_EQ(window.grid()->model()->index(2, 2).data().toString(), "Zwei")
        << "the moved line is shown last";

    interaction().clear();
    window.grid()->setCurrentIndex(window.grid()->model()->index(1, 1));
    interaction().answerMessage(MsgResult::Yes);
    press(&window, Qt::Key_F6);
    EXPECT_EQ(textLinesOf(article), (QStringList{"1 Eins! xxxxx", "5 Zwei xxxxx"}));
}

// A line typed into the text-line window is not lost to Esc: "Nein" stores
// nothing, "Ja" stores the line, "Abbrechen" keeps the window and the typed
// text. A window left untouched closes at once.
TEST_F(ArticleWrites, EscAsksBeforeATypedTextLineIsLost) {
    const qint64 article = addArticle("100");
    const QString question = QString::fromUtf8("Änderungen speichern?");
    // The one case that stores a line comes last, because all cases share the article and the
    // earlier ones expect it to have no lines.
    const struct {
        const char* name;
        bool typed;
        int answer;
        bool staysOpen;
        QStringList lines;
    } cases[] = {
        {"untouched", false, 0, false, {}},
        {"Nein", true, MsgResult::No, false, {}},
        {"Abbrechen", true, MsgResult::Cancel, true, {}},
        {"Ja", true, MsgResult::Yes, false, {"1 Neu xxxxx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        clsASZeilen lines;
        frmASZeilen window(lines, article);
        window.show();
        window.Command("F3");
        auto* text = qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile1"));
        if (c.typed) {
            qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile0"))->setText("1");
            // The text is typed key by key, as a user would; setText() on a line edit does not
            // send textEdited, key clicks do.
            QTest::keyClicks(text, "Neu");
            interaction().answerMessage(c.answer);
        }
        press(&window, Qt::Key_Escape);
        EXPECT_EQ(interaction().messageTexts(), c.typed ? QStringList{question} : QStringList());
        EXPECT_EQ(window.isVisible(), c.staysOpen);
        EXPECT_EQ(text->text(), c.typed ? "Neu" : "");
        EXPECT_EQ(textLinesOf(article), c.lines);
    }
}

} // namespace
