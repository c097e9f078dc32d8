/*
 * Tests the defect catalogue and its groups: the tree, the two master editors and their printouts.
 * The fixture swaps in its own window host hook, so that a window opened by its command name is
 * shown and kept in opened. Tests then drive it by keys on its grid and by named controls, and
 * check the tables, the grid or the messages. As the helpers use opened without a check, open has
 * to come first.
 */
#include "core/ui/WindowCatalog.h"
#include "findings/Install.h"
#include "findings/clsMangelGruppe.h"
#include "findings/clsMangelStamm.h"
#include "findings/tests/DefectFixture.h"
#include "reference/MasterEditor.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

class DefectCatalogue : public DefectFixture {
protected:
    // Puts the fixture's hook in place and keeps the former one for the destructor. The hook holds
    // this, so it must not stay installed longer than the fixture lives. A window that is no
    // MasterEditor leaves opened null.
    DefectCatalogue() {
        previous_ = WindowCatalog::setWindowHostHook({[this](QWidget* window) {
                                                          opened = qobject_cast<MasterEditor*>(window);
                                                          window->show();
                                                      },
                                                      {}});
        findings::install();
    }
    // The window is closed and waiting events are handled while the fixture's hook is still in
    // place; only then does the former hook return.
    ~DefectCatalogue() override {
        if (opened)
            opened->close();
        QApplication::processEvents();
        WindowCatalog::setWindowHostHook(std::move(previous_));
    }

    // The command must be registered, because the result of find is used directly. The routine
    // reaches the hook, which sets opened before this returns; tests check the result against null
    // before they go on.
    MasterEditor* open(const char* command) {
        WindowCatalog::find(QString::fromUtf8(command))->routine(0);
        return opened.data();
    }
    QWidget* control(const char* name) { return opened->Control(QString::fromUtf8(name)); }
    QLineEdit* field(const char* name) { return qobject_cast<QLineEdit*>(control(name)); }
    void press(Qt::Key key) { QTest::keyClick(opened->Grid(), key); }
    int count(const char* table) { return scalar(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table)).toInt(); }

    // Turns null by itself once the window is deleted, which the check in the destructor needs.
    QPointer<MasterEditor> opened;

private:
    WindowCatalog::WindowHostHook previous_;
};

// Takes the direct children only, which is enough because defects hang directly below their group.
QStringList texts(const QTreeWidgetItem* parent) {
    QStringList result;
    for (int i = 0; i < parent->childCount(); ++i)
        result << parent->child(i)->text(0);
    return result;
}

// The tree lists each group with defects once, keyed by its ID: two groups
// of one number stay apart; a defect without an existing group and a group
// without defects are not shown; descriptions are cut after 40 characters.
TEST_F(DefectCatalogue, TheTreeShowsEachGroupOfDefectsByItsID) {
    const QString forty(40, QLatin1Char('a'));
    // 41 characters are one too many, so 40 stay and dots follow, while the text of exactly 40
    // below stays as it is. Number 002 goes in before 001, so the tree must sort by number.
    const qint64 zug = addDefect(fang, "002", forty + QLatin1Char('b'));
    addDefect(fang, "001", forty);
    addDefect(feuerstaette, "001", QStringLiteral("Brenner verrußt"));
    addDefect(QVariant(), "009", QStringLiteral("ohne Gruppe"));

    QTreeWidget tree;
    clsMangelStamm catalogue;
    catalogue.SetContainer(&tree);
    catalogue.FillContainer();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    const QTreeWidgetItem* first = tree.topLevelItem(0);
    const QTreeWidgetItem* second = tree.topLevelItem(1);
    EXPECT_EQ(first->data(0, clsMangelStamm::KeyRole).toString(), QStringLiteral("#GRP%1").arg(fang));
    EXPECT_EQ(second->data(0, clsMangelStamm::KeyRole).toString(), QStringLiteral("#GRP%1").arg(feuerstaette));
    EXPECT_EQ(second->text(0), QString::fromUtf8("Feuerstätte"));
    EXPECT_EQ(texts(first), (QStringList{QStringLiteral("001: ") + forty, QStringLiteral("002: ") + forty + "..."}));
    EXPECT_EQ(texts(second), QStringList{QString::fromUtf8("001: Brenner verrußt")});
    EXPECT_EQ(first->child(1)->data(0, clsMangelStamm::KeyRole).toString(), QStringLiteral("#%1").arg(zug));

    // A defect's key is # and its ID, a group's key is #GRP and its ID. A group key must give 0,
    // or a group's ID could be taken for a defect's.
    EXPECT_EQ(clsMangelStamm::DefectIdOfKey(QStringLiteral("#%1").arg(zug)), zug);
    EXPECT_EQ(clsMangelStamm::DefectIdOfKey(QStringLiteral("#GRP%1").arg(fang)), 0);
}

// F6 keeps at least one row; a group still used by the catalogue or by a
// customer's defect is refused with a message, an unused one (the seed
// group too) is deleted.
TEST_F(DefectCatalogue, GroupsAreDeletedOnlyWhenNothingUsesThem) {
    // One group is now used by the catalogue and another by a customer's defect; the seed group
    // and Leer stay unused.
    addDefect(fang, "001", QStringLiteral("Fang versottet"));
    addCustomerDefect(kunde, feuerstaette, "000");
    ASSERT_NE(open("clsMangelGruppe.ShowDetail"), nullptr);
    QTableView* grid = opened->Grid();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Gruppen-Name"));

    grid->selectAll();
    press(Qt::Key_F6);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("Mindestens ein Eintrag")));
    EXPECT_EQ(count("MangelGruppe"), 4);
    interaction().clear();

    // Selects just the one row, as the earlier selectAll may still hold, and queues the Yes before
    // F6 raises its question.
    const auto deleteRow = [&](int row) {
        grid->clearSelection();
        grid->selectRow(row);
        interaction().answerMessage(MsgResult::Yes);
        press(Qt::Key_F6);
    };
    // Rows in number order: seed (1), Fang (2), Feuerstätte (2), Leer (5).
    deleteRow(1);
    // The first message is the question, the second the refusal that names the group.
    ASSERT_EQ(interaction().messageTexts().size(), 2) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("\"Fang\""))) << qPrintable(interaction().messageTexts().last());
    interaction().clear();
    deleteRow(2);
    EXPECT_TRUE(interaction().messageTexts().last().contains(QString::fromUtf8("Feuerstätte")));
    interaction().clear();
    EXPECT_EQ(count("MangelGruppe"), 4);
    // The seed group goes last: the refused deletions left all rows in place, but removing row 0
    // moves the others up.
    deleteRow(0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM MangelGruppe WHERE ID = 0").toInt(), 0);
    EXPECT_EQ(count("MangelGruppe"), 3);
}

// The group number is a whole number; a new group is inserted once, then
// updated.
TEST_F(DefectCatalogue, TheGroupEditorStoresWholeNumbersOnly) {
    ASSERT_NE(open("clsMangelGruppe.ShowDetail"), nullptr);
    press(Qt::Key_F3);
    EXPECT_EQ(opened->Frame()->title(), QStringLiteral("Neue Zeile"));
    field("Text2")->setText(QStringLiteral("Abgasanlage"));
    // The name typed above stays in its box through both refusals, so only the number has to be
    // entered again.
    for (const char* refused : {"1,5", "drei"}) {
        field("Text1")->setText(QString::fromUtf8(refused));
        press(Qt::Key_F11);
        EXPECT_EQ(interaction().messageTexts().size(), 1) << refused;
        interaction().clear();
    }
    EXPECT_EQ(count("MangelGruppe"), 4);
    field("Text1")->setText(QStringLiteral("7"));
    press(Qt::Key_F11);
    // There is no F3 in between, so this save must change the group just stored and the count
    // stays at 5.
    field("Text2")->setText(QStringLiteral("Abgasanlagen"));
    press(Qt::Key_F11);
    EXPECT_EQ(count("MangelGruppe"), 5);
    EXPECT_EQ(scalar("SELECT gruppename FROM MangelGruppe WHERE gruppenummer = 7").toString(),
              QStringLiteral("Abgasanlagen"));
}

// The catalogue editor: the group list shows "Nummer - Name" and stores the
// group's ID; F3 ticks both boxes and keeps the group; the grid shows the
// new defect with its group at once.
TEST_F(DefectCatalogue, TheCatalogueEditorStoresADefectUnderItsGroup) {
    addDefect(fang, "001", QStringLiteral("Fang versottet"));
    ASSERT_NE(open("clsMangelStamm.ShowDetail"), nullptr);
    EXPECT_EQ(opened->windowTitle(), QString::fromUtf8("Stammdaten Mängel"));
    auto* groups = qobject_cast<QComboBox*>(control("cmbGruppe"));
    ASSERT_EQ(groups->count(), 4);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("1 - [Keine Zuordnung]"));
    // On opening, the list shows the group of the only defect in the grid.
    EXPECT_EQ(groups->currentData().toLongLong(), fang);
    // Moves away from that group before F3, so keeping the choice can be told from falling back to
    // the defect's group.
    groups->setCurrentIndex(groups->findData(feuerstaette));

    press(Qt::Key_F3);
    EXPECT_EQ(groups->currentData().toLongLong(), feuerstaette);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("Check1"))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("Check2"))->isChecked());
    field("Text1")->setText(QStringLiteral("004"));
    field("Text3")->setText(QStringLiteral("Abgasrohr undicht"));
    field("Text5")->setText(QStringLiteral("30"));
    press(Qt::Key_F11);
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_EQ(scalar("SELECT gruppe FROM MangelStamm WHERE nummer = '004'").toLongLong(), feuerstaette);
    EXPECT_EQ(scalar("SELECT behebungtage FROM MangelStamm WHERE nummer = '004'").toInt(), 30);
    QAbstractItemModel* model = opened->Grid()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The grid joins number and name without blanks, unlike the group list, whose entries read
    // like "1 - [Keine Zuordnung]".
    EXPECT_EQ(model->index(1, 1).data().toString(), QString::fromUtf8("2-Feuerstätte"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("004"));
}

// F4 prints the catalogue in group and number order through the shipped
// project; the group window prints its own list.
TEST_F(DefectCatalogue, F4PrintsTheCatalogueAndTheGroups) {
    // Without a way to read PDF text the test stops here, rather than at a misleading text
    // comparison.
    ASSERT_TRUE(PdfText::available());
    addDefect(feuerstaette, "001", QStringLiteral("Brenner verrusst"));
    addDefect(fang, "002", QStringLiteral("Fang versottet"));
    installForms({QStringLiteral("Mangelstamm.lst"), QStringLiteral("Mangelgruppen.lst")});
    ASSERT_NE(open("clsMangelStamm.ShowDetail"), nullptr);
    const QString pdf = env.file(QStringLiteral("catalogue.pdf"));
    answerPrintToPdf(pdf);
    press(Qt::Key_F4);
    // Runs of blanks and line breaks shrink to one blank, so a break in the printed layout cannot
    // split a text searched for.
    QString text = PdfText::text(pdf).simplified();
    EXPECT_GE(text.indexOf(QStringLiteral("Fang versottet")), 0) << qPrintable(text);
    EXPECT_GE(text.indexOf(QStringLiteral("Brenner verrusst")), 0) << qPrintable(text);
    // The fixture follows one window at a time, so the first is closed before the next one takes
    // its place in opened.
    opened->close();
    QApplication::processEvents();

    ASSERT_NE(open("clsMangelGruppe.ShowDetail"), nullptr);
    const QString groups = env.file(QStringLiteral("groups.pdf"));
    answerPrintToPdf(groups);
    press(Qt::Key_F4);
    text = PdfText::text(groups).simplified();
    EXPECT_LT(text.indexOf(QStringLiteral("[Keine Zuordnung]")), text.indexOf(QStringLiteral("5 Leer"))) << qPrintable(text);
    // A missing text has the index -1, which would pass the comparison above, so its presence is
    // checked separately.
    EXPECT_GE(text.indexOf(QStringLiteral("[Keine Zuordnung]")), 0) << qPrintable(text);
}

} // namespace
