/*
 * Tests the pick list dialog frmListe, first against a parent that records what it is asked, then
 * through the search column menu with customers in a database, and at the end the prefix search by
 * itself. A dialog gets its parent and list kind before Load, which has the parent fill the grid;
 * a pick leaves its values in Parameter1 and Parameter2. Sorting goes back to the parent as a
 * search for "%" in the chosen column. Menus and modal dialogs are answered by callbacks that must
 * be set before the call that opens them.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/CustomerListe.h"
#include "core/lookup/PrefixSearch.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/frmListe.h"
#include "core/tests/DbTestSupport.h"
#include "core/ui/WindowHelpers.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace {

// A data object with three fixed rows (column 1 an ID, column 2 a number)
// that records the searches asked of it.
class RecordingParent : public ListeParent {
public:
    // The grid owns the model, so the pointer kept here is valid only while the dialog's grid
    // lives. Row 1 gets 11 in column 1 and 1002 in column 2; the other columns stay empty.
    void SetContainer(QTableView* grid) override {
        model = new QStandardItemModel(3, 5, grid);
        for (int row = 0; row < 3; ++row) {
            model->setItem(row, 1, new QStandardItem(QString::number(row + 10)));
            model->setItem(row, 2, new QStandardItem(QString::number(row + 1001)));
        }
        grid->setModel(model);
    }
    void FillContainer() override { ++fills; }
    // Notes the request as text@column, such as "%@9", and leaves the rows alone, so tests check
    // what was asked rather than a result.
    void ListeSearch(const QString& text, int column) override {
        searches.append(text + "@" + QString::number(column));
    }

    QStandardItemModel* model = nullptr;
    int fills = 0;
    QStringList searches;
};

QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

// The event can live on the stack because sendEvent delivers it before returning. Its accepted
// flag then tells whether the key was taken.
bool pressEnter(QWidget& widget) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

class PickListTest : public RuvolTest {};

TEST_F(PickListTest, TheListKindChoosesCaptionAndSortMenu) {
    struct Case {
        const char* list;
        const char* caption; // "" keeps the caption set before
        int sortEntries;     // -1: the sort button is hidden
        bool filled;
    };
    // The lower-case entry shows that case does not matter. DSSELEKTION without a suffix still
    // gets the customer sort menu but keeps the caption, while an unknown kind gets no menu and no
    // rows.
    const Case cases[] = {
        {"DSSELEKTION_NAME1", "Kundenliste [nach Kundenname]", 6, true},
        {"dsselektion_plz", "Kundenliste [nach PLZ]", 6, true},
        {"DSSELEKTION", "", 6, true},
        {"ASSELEKTION_KURZBEZEICHUNG", "Artikelliste [nach Kurzbezeichnung]", 3, true},
        {"RECHNUNGEN", "Rechnungen (lt. aktueller Auswahl!)", -1, true},
        {"OPBETRAGLISTE", "", -1, true},
        {"SONSTWAS_X", "", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        RecordingParent parent;
        frmListe list;
        // Gives the window a caption that must survive for the kinds listed with an empty one.
        list.setWindowTitle("vorher");
        list.SetListeParent(&parent);
        list.SetZeigeWelcheListe(c.list);
        // After filling, the cursor must stand in this column of the first row.
        list.SetSuchspalte(2);
        list.Load();
        EXPECT_EQ(list.windowTitle(), *c.caption ? QString::fromUtf8(c.caption) : QString("vorher"));
        EXPECT_EQ(list.sortButton->isHidden(), c.sortEntries < 0);
        if (c.sortEntries > 0) {
            EXPECT_EQ(list.sortMenu->actions().size(), c.sortEntries);
        }
        EXPECT_EQ(parent.fills, c.filled ? 1 : 0);
        if (c.filled) {
            EXPECT_EQ(list.VSFlexGridListenansicht->currentIndex(), parent.model->index(0, 2));
        }
    }
}

// Opened for the first time, a list is as large as its columns need, at
// least a readable size; the place the user left it in wins afterwards.
TEST_F(PickListTest, AListOpensLargeEnoughTheFirstTimeAndWhereItWasLeftAfterwards) {
    RecordingParent parent;
    {
        // The inner block destroys the first dialog before the second is made, so the size can
        // only carry over through what SaveWindowPos stored.
        frmListe list;
        list.SetListeParent(&parent);
        list.SetZeigeWelcheListe("RECHNUNGEN");
        list.Load();
        list.show(); // as the modal run shows it: not shrunk to its least size
        EXPECT_GE(list.width(), 640);
        EXPECT_GE(list.height(), 400);
        // Differs from the least size of 640 by 400, so a restored size cannot be mistaken for the
        // default minimum.
        list.resize(700, 450);
        Globales::SaveWindowPos(&list);
    }
    frmListe again;
    again.SetListeParent(&parent);
    again.SetZeigeWelcheListe("RECHNUNGEN");
    again.Load();
    // The second dialog is never shown: Load alone must have restored the size.
    EXPECT_EQ(again.size(), QSize(700, 450));
}

// A list that reads its rows as the grid scrolls: Ctrl+End goes to the
// list's last row, not to the last one read so far.
TEST_F(PickListTest, CtrlEndGoesToTheLastRowOfAListReadInParts) {
    // Grows by 100 rows per fetch and stops at 300, so the last row has index 299. A jump that
    // trusted the rows read so far could end at index 99.
    class PartlyReadModel : public QStandardItemModel {
    public:
        using QStandardItemModel::QStandardItemModel;
        bool canFetchMore(const QModelIndex&) const override { return rowCount() < 300; }
        void fetchMore(const QModelIndex&) override {
            for (int i = 0; i < 100; ++i)
                appendRow({new QStandardItem, new QStandardItem(QString::number(rowCount() + 1))});
        }
    };
    // Leaves the inherited model pointer null, so tests with this parent must go through the
    // grid's model.
    class PartlyReadParent : public RecordingParent {
    public:
        void SetContainer(QTableView* grid) override {
            auto* rows = new PartlyReadModel(0, 2, grid);
            // Starts with the first hundred rows, leaving two fetches for the grid to ask for.
            rows->fetchMore(QModelIndex());
            grid->setModel(rows);
        }
    };
    PartlyReadParent parent;
    frmListe list;
    list.SetListeParent(&parent);
    list.SetZeigeWelcheListe("RECHNUNGEN");
    list.Load();
    list.show();
    QTest::keyClick(list.VSFlexGridListenansicht, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list.VSFlexGridListenansicht->currentIndex().row(), 299);
}

TEST_F(PickListTest, SortEntriesResortThroughTheParent) {
    RecordingParent parent;
    frmListe list;
    list.SetListeParent(&parent);
    list.SetZeigeWelcheListe("DSSELEKTION_KNR");
    list.Load();
    EXPECT_EQ(menuTexts(list.sortMenu),
              QStringList({"Sortieren nach &Kundennummer", "Sortieren nach Kunden&name",
                           "Sortieren nach &Matchcode", QString::fromUtf8("Sortieren nach Kunden &Straße"),
                           "Sortieren nach Kunden &Ort", "Sortieren nach Kunden &Postleitzahl"}));
    EXPECT_EQ(list.sortButton->toolTip(), "Sortieren nach Kundennummer");
    // The buttons name what they do and their keys; F9 does what its button does.
    EXPECT_EQ(list.tbDS->actions().value(0)->text(), "Hilfe (F1)");
    EXPECT_EQ(list.sortButton->text(), "Sortieren (F9)");
    // Entry 3, the street, asks for column 9. The button and F9 then each ask for column 2, the
    // customer number this list was opened with and its tooltip names, not the entry picked last.
    // The unknown key adds no search.
    list.sortMenu->actions()[3]->trigger();
    list.sortButton->click();
    QTest::keyClick(list.VSFlexGridListenansicht, Qt::Key_F9);
    list.SortBy("ARTIKELNUMMER"); // not a key of this list
    EXPECT_EQ(parent.searches, QStringList({"%@9", "%@2", "%@2"}));
    EXPECT_EQ(list.VSFlexGridListenansicht->currentIndex().column(), 0); // no search column given
}

// The same dialog is used for a failed and a successful pick, so the first attempt must leave it
// able to accept the second.
TEST_F(PickListTest, APickHandsBackColumnsTwoAndOne) {
    RecordingParent parent;
    frmListe list;
    list.SetListeParent(&parent);
    list.SetZeigeWelcheListe("DSSELEKTION_KNR");
    list.Load();
    QTableView* grid = list.VSFlexGridListenansicht;

    grid->setCurrentIndex(QModelIndex()); // the cursor on no row, as on the header row
    grid->clearSelection();
    list.PickByDoubleClick(); // nothing selected: the list stays open
    EXPECT_EQ(list.result(), 0);
    EXPECT_FALSE(list.Parameter1().isValid());

    grid->selectRow(1);
    list.PickByDoubleClick();
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // Row 1 holds 1002 in column 2 and 11 in column 1: the number comes back first, the ID second.
    EXPECT_EQ(list.Parameter1().toString(), "1002");
    EXPECT_EQ(list.Parameter2().toString(), "11");
    EXPECT_EQ(list.ZeigeWelcheListe(), ""); // emptied on closing
}

TEST_F(PickListTest, EnterClosesWithThePickOrWithoutOne) {
    // Row 2 is a pick; -1 means that no row is selected.
    for (const int row : {2, -1}) {
        RecordingParent parent;
        frmListe list;
        list.SetListeParent(&parent);
        list.SetZeigeWelcheListe("RECHNUNGEN");
        list.Load();
        // Load puts the cursor on the first row, so it is cleared here; otherwise Enter without a
        // selection could pick that row.
        list.VSFlexGridListenansicht->setCurrentIndex(QModelIndex());
        list.VSFlexGridListenansicht->clearSelection();
        if (row >= 0)
            list.VSFlexGridListenansicht->selectRow(row);
        EXPECT_TRUE(pressEnter(*list.VSFlexGridListenansicht));
        EXPECT_EQ(list.result(), row >= 0 ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(list.Parameter1().toString(), row >= 0 ? "1003" : "");
        // An invalid value also reads as empty text, so validity is what separates no pick from a
        // picked empty cell.
        EXPECT_EQ(list.Parameter1().isValid(), row >= 0);
    }
}

class SearchMenuTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db_ = std::make_unique<clsDatabase>();
        // The customers are cleared first so that exactly three remain. Customer 1 has two marked
        // info lines and one unmarked, customer 2 only an unmarked one, customer 3 none. The
        // doubled quote stores the number 10'03.
        DbTest::run(db_->GetConnection(),
                    {"DELETE FROM DS",
                     "INSERT INTO DS (ID, KNR, NAME1, ORT) VALUES (1, '1001', 'Maier', 'Graz')",
                     "INSERT INTO DS (ID, KNR, NAME1, ORT) VALUES (2, '1002', 'Huber', 'Wien')",
                     "INSERT INTO DS (ID, KNR, NAME1, ORT) VALUES (3, '10''03', 'Mayer', 'Linz')",
                     "INSERT INTO DI (KundenNr, NR, [Text], DIAnzeige) VALUES (1, 1, 'Hund beißt', True)",
                     "INSERT INTO DI (KundenNr, NR, [Text], DIAnzeige) VALUES (1, 2, 'Schlüssel beim "
                     "Nachbarn', True)",
                     "INSERT INTO DI (KundenNr, NR, [Text], DIAnzeige) VALUES (1, 3, 'unwichtig', False)",
                     "INSERT INTO DI (KundenNr, NR, [Text], DIAnzeige) VALUES (2, 1, 'unwichtig', False)"});
    }
    // The chooser captures this fixture, so it must be dropped before the fixture is destroyed; a
    // later menu would otherwise call into a dead object.
    void TearDown() override { Globales::SetMenuChooser(nullptr); }

    // Replaces the user's choice in the menu: records the entries shown, then returns the one at
    // this index, or null for a negative index, as when the menu is dismissed. Other values must
    // be valid positions, since at() does not allow one past the end.
    void choose(int item) {
        Globales::SetMenuChooser([this, item](QMenu& menu) -> QAction* {
            shownItems_ = menuTexts(&menu);
            return item < 0 ? nullptr : menu.actions().at(item);
        });
    }

    std::unique_ptr<clsDatabase> db_;
    QStringList shownItems_;
};

TEST_F(SearchMenuTest, ThePickedCustomerComesBackAndItsImportantInfoIsShown) {
    choose(1);
    interaction().answerDialog([](QDialog& dialog) {
        // Casting to a reference throws if some other dialog opens, so the test cannot go on with
        // the wrong one.
        auto& list = dynamic_cast<frmListe&>(dialog);
        EXPECT_EQ(list.windowTitle(), "Kundenliste [nach Kundenname]");
        QTableView* grid = list.VSFlexGridListenansicht;
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "Huber"); // sorted by name
        EXPECT_EQ(grid->currentIndex().column(), 4);
        // By name the rows are Huber, Maier, Mayer, so row 1 is Maier with number 1001, whose two
        // marked lines make up the message expected below.
        grid->selectRow(1);
        list.PickByDoubleClick();
        return list.result();
    });
    EXPECT_EQ(Globales::ShowSearchColumnMenu(), "1001");
    EXPECT_EQ(shownItems_, QStringList({"Kundennummer", "Kundenname", "Matchcode",
                                        QString::fromUtf8("Straße"), "Ort", "PLZ", "[Erster]", "[Letzter]"}));
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList({QString::fromUtf8("Wichtige Kundeninformation zu diesem Kunden: \r\n\r\nHund beißt\r\n"
                                       "Schlüssel beim Nachbarn\r\n")}));
}

TEST_F(SearchMenuTest, FirstLastAndNothingPickedGiveTheirTextsWithoutInfo) {
    // Entry 7 is returned as its own text, and no dialog answer is prepared because no list should
    // open.
    choose(7);
    EXPECT_EQ(Globales::ShowSearchColumnMenu(), "[Letzter]");
    choose(-1);
    EXPECT_EQ(Globales::ShowSearchColumnMenu(), "");
    choose(0);
    // Returns the untouched result, which is 0 and counts as closing without a pick.
    interaction().answerDialog([](QDialog& dialog) { return dynamic_cast<frmListe&>(dialog).result(); });
    EXPECT_EQ(Globales::ShowSearchColumnMenu(), ""); // the list closed without a pick
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(SearchMenuTest, ImportantInfoShowsOnlyMarkedLinesOfThatCustomer) {
    Globales::ShowImportantCustomerInfo("1002");
    Globales::ShowImportantCustomerInfo("10'03");
    // If its quotes ended the SQL literal, this text would match every customer and bring up
    // Maier's lines. Taken as a plain value it matches no number.
    Globales::ShowImportantCustomerInfo("1001' OR '1'='1");
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(SearchMenuTest, TheCustomerListSearchesByPrefixInOneColumn) {
    CustomerListe customers("Select * from DS ORDER BY KNR, KNR;");
    QTableView grid;
    customers.SetContainer(&grid);
    customers.FillContainer();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // Column 4 is the name: Maier and Mayer match, Huber does not. In name order Mayer is row 1,
    // which gives number 10'03 and ID 3.
    customers.ListeSearch("Ma", 4);
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), "10'03");
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "3");
    // "%" matches any text, so this search only sorts by column 8, the town, where Graz comes
    // before Linz and Wien.
    customers.ListeSearch("%", 8);
    EXPECT_EQ(grid.model()->index(0, 8).data().toString(), "Graz");
}

TEST(PrefixSearch, FindsTheLongestMatchingStartInAFewQuestions) {
    // The list holds "Maier" and "Mayer": a start matches when one of them
    // begins with it.
    const auto matches = [](const QString& start) {
        return QStringLiteral("Maier").startsWith(start) || QStringLiteral("Mayer").startsWith(start);
    };
    // "Mayx" matches up to "May", hence 3, while "Zz" fails at its first letter and gives 0, as
    // does empty text. The last case has 4005 characters, of which 5 match.
    const struct {
        QString typed;
        qsizetype longest;
    } cases[] = {
        {"Maier", 5}, {"Maierx", 5}, {"Mayx", 3}, {"Zz", 0}, {"", 0}, {"Maier" + QString(4000, u'x'), 5},
    };
    for (const auto& c : cases) {
        int questions = 0;
        // Halving works because every shorter start of a matching start matches too. For 4005
        // characters the limit below is 2 + 12 = 14 questions, where trying one length after
        // another could take thousands.
        const qsizetype found = PrefixSearch::LongestMatchingStart(c.typed, [&](const QString& start) {
            ++questions;
            return matches(start);
        });
        EXPECT_EQ(found, c.longest) << c.typed.left(10).toStdString();
        // One question for the whole text, then one per halving.
        EXPECT_LE(questions, 2 + int(std::ceil(std::log2(double(c.typed.size()) + 1))))
            << c.typed.left(10).toStdString();
    }
}

} // namespace
