/*
 * Drives the general table editor by its keys and checks the window and the database rows after
 * each step. A table object's ShowDetail(false) creates the editor, the window host hook hands it
 * to the fixture, and the tests then press F3 for a new row, F11 to save, F6 to delete, F4 to
 * print and Esc to close. Messages and dialogs go through interaction(), where answers have to be
 * queued before the key that asks for them. The last test takes the modal way instead and gets the
 * chosen key back from ShowDetail(true).
 */
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "reference/MasterEditor.h"
#include "reference/ReferenceHost.h"
#include "reference/clsBA.h"
#include "reference/clsZB.h"
#include "reference/tests/support/ReferenceFixture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Catches the modeless editors that ShowDetail opens.
class EditorTest : public ReferenceFixture {
protected:
    // setWindowHostHook returns the hook that was set before, which is kept for the destructor.
    // The new hook shows the editor as a window of its own and remembers it; any window that is
    // not a MasterEditor leaves opened null.
    EditorTest() {
        previous_ = WindowCatalog::setWindowHostHook({[this](QWidget* window) {
                                                          opened = qobject_cast<MasterEditor*>(window);
                                                          window->show();
                                                      },
                                                      {}});
        // The IDs run one ahead of the grid rows: row 0 is ID 1 (Gas), row 2 is ID 3 (Holz).
        exec("INSERT INTO BA (ID, BANummer, BAKurzText, BAText) VALUES (1, '1', 'GS', 'Gas'), (2, '2', 'OL', "
             "'Öl'), "
             "(3, '3', 'HO', 'Holz')");
    }
    // The hook's function captures this fixture, so it must be replaced before the fixture is
    // gone. The editor is closed first, and the event run lets its release happen.
    ~EditorTest() override {
        if (opened)
            opened->close();
        QApplication::processEvents();
        WindowCatalog::setWindowHostHook(std::move(previous_));
    }

    // ShowDetail(false) returns without waiting for the window; the result comes from the hook. A
    // table object passed as a temporary is gone from the test's side after the call.
    MasterEditor* open(const std::shared_ptr<MasterTable>& table) {
        table->ShowDetail(false);
        return opened.data();
    }
    // Moves the current cell, which makes the editor show that row.
    void chooseRow(int row) { opened->Grid()->setCurrentIndex(opened->Grid()->model()->index(row, 1)); }
    // Looks the control up in the open editor each time, so it must not be called once the window
    // is closed.
    QLineEdit* field(const char* name) {
        return qobject_cast<QLineEdit*>(opened->Control(QString::fromUtf8(name)));
    }
    void press(Qt::Key key) { QTest::keyClick(opened->Grid(), key); }

    // Becomes null by itself when the editor is deleted, so isNull() proves that a closed window
    // was really released.
    QPointer<MasterEditor> opened;

private:
    WindowCatalog::WindowHostHook previous_;
};

TEST_F(EditorTest, EditedFieldIsKeptAfterF11AndReopening) {
    ASSERT_NE(open(std::make_shared<clsBA>()), nullptr);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Bauarten"));
    chooseRow(1);
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Öl"));
    // The number of a stored row cannot be edited; on a new row the same field is open, as the F3
    // test checks.
    EXPECT_TRUE(field("Text1")->isReadOnly());
    field("Text4")->setText(QStringLiteral("Heizöl"));
    press(Qt::Key_F11);
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Heizöl"));
    EXPECT_EQ(opened->Grid()->currentIndex().row(), 1);
    press(Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(opened.isNull()); // closed and released

    // A new table object and a new editor, so the text seen now comes from the database and not
    // from the first window.
    ASSERT_NE(open(std::make_shared<clsBA>()), nullptr);
    chooseRow(1);
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Heizöl"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 3);
}

TEST_F(EditorTest, F3ThenF11InsertsOneRow) {
    open(std::make_shared<clsBA>());
    press(Qt::Key_F3);
    EXPECT_TRUE(opened->IsNewRow());
    EXPECT_FALSE(field("Text1")->isReadOnly());
    EXPECT_EQ(opened->Frame()->title(), QStringLiteral("Neue Zeile"));
    field("Text1")->setText(QStringLiteral("4"));
    field("Text4")->setText(QStringLiteral("Pellets"));
    // Set up after F3 and before F11, so it counts just the model resets caused by saving.
    QSignalSpy rebuilt(opened->Grid()->model(), &QAbstractItemModel::modelReset);
    press(Qt::Key_F11);
    EXPECT_FALSE(opened->IsNewRow());
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA WHERE BAText = 'Pellets'").toInt(), 1);
    EXPECT_EQ(opened->Grid()->model()->rowCount(), 4);
    // the grid is not rebuilt, and the fields stay on the new row, now the grid's last
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(opened->Grid()->currentIndex().row(), 3);
    EXPECT_EQ(opened->Frame()->title(), QStringLiteral("Ausgewählte Zeile"));
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Pellets"));
    EXPECT_TRUE(field("Text1")->isReadOnly());
    field("Text4")->setText(QStringLiteral("Pellets lose"));
    press(Qt::Key_F11); // a second save updates, it does not insert again
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 4);
    EXPECT_EQ(scalar("SELECT BAText FROM BA WHERE BANummer = '4'").toString(), QStringLiteral("Pellets lose"));
    EXPECT_EQ(opened->Grid()->currentIndex().row(), 3);
    EXPECT_EQ(rebuilt.count(), 0);
    // The column is searched by its caption, so its position may change. If the caption is
    // missing, the loop ends at columnCount(), the index is invalid and the comparison fails on an
    // empty text.
    QAbstractItemModel* model = opened->Grid()->model();
    int textColumn = 0;
    while (textColumn < model->columnCount() &&
           model->headerData(textColumn, Qt::Horizontal).toString() != QStringLiteral("Bauartentext"))
        ++textColumn;
    EXPECT_EQ(model->index(3, textColumn).data().toString(), QStringLiteral("Pellets lose"));
}

TEST_F(EditorTest, ChoosingAnotherRowEndsTheNewRow) {
    open(std::make_shared<clsBA>());
    press(Qt::Key_F3);
    // Leaving the unsaved new row for row 2 drops it: the F11 below updates ID 3, and the count
    // stays at three.
    chooseRow(2);
    EXPECT_FALSE(opened->IsNewRow());
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Holz"));
    field("Text4")->setText(QStringLiteral("Hackgut"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 3);
    EXPECT_EQ(scalar("SELECT BAText FROM BA WHERE ID = 3").toString(), QStringLiteral("Hackgut"));
}

TEST_F(EditorTest, FailedSaveKeepsWhatWasTyped) {
    // The unique index makes the database itself refuse the second '2', so this tests a failing
    // insert and not a check of the typed text.
    exec("CREATE UNIQUE INDEX Nummer ON BA (BANummer)");
    open(std::make_shared<clsBA>());
    press(Qt::Key_F3);
    field("Text1")->setText(QStringLiteral("2")); // taken
    field("Text4")->setText(QStringLiteral("Doppelt"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 3);
    EXPECT_TRUE(opened->IsNewRow());
    EXPECT_EQ(field("Text1")->text(), QStringLiteral("2"));
    EXPECT_EQ(field("Text4")->text(), QStringLiteral("Doppelt"));
    // Just the number is corrected. The insert that follows takes the text kept from the failed
    // attempt.
    field("Text1")->setText(QStringLiteral("5"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA WHERE BAText = 'Doppelt'").toInt(), 1);
}

TEST_F(EditorTest, TextInANumberFieldIsRefusedAndKept) {
    open(std::make_shared<clsZB>());
    press(Qt::Key_F3);
    field("Text1")->setText(QStringLiteral("abc"));
    // A decimal comma is valid in this field, so the one message expected below can come only from
    // "abc".
    field("Text2")->setText(QStringLiteral("2,5"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM ZB").toInt(), 0);
    EXPECT_TRUE(opened->IsNewRow());
    EXPECT_EQ(field("Text1")->text(), QStringLiteral("abc"));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("Tage netto")));

    field("Text1")->setText(QStringLiteral("30"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT FaelligNetto FROM ZB").toInt(), 30);
    // The list was not cleared in between, so a count still at one means that the second save said
    // nothing.
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

TEST_F(EditorTest, DeleteAsksAndRefusesToEmptyTheTable) {
    open(std::make_shared<clsZB>()); // the table is empty
    // With no rows the refusal comes without a question. value(0) gives an empty text if no
    // message came, so the check fails instead of reading past the list.
    press(Qt::Key_F6);
    EXPECT_TRUE(
        interaction().messageTexts().value(0).startsWith(QStringLiteral("Sie können nicht alle Zahlungs")));
    opened->close();
    QApplication::processEvents();

    open(std::make_shared<clsBA>());
    // Deleting goes by the selection, not by the current row: with all three rows selected nothing
    // may be deleted, with one selected the question follows.
    opened->Grid()->selectAll();
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 3);
    opened->Grid()->clearSelection();
    opened->Grid()->selectRow(0);
    interaction().answerMessage(MsgResult::No);
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA").toInt(), 3);
    opened->Grid()->selectRow(0);
    interaction().answerMessage(MsgResult::Yes);
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BA WHERE ID = 1").toInt(), 0);
    EXPECT_EQ(opened->Grid()->model()->rowCount(), 2);
}

TEST_F(EditorTest, DesignerModeMarksTheCaptionOnce) {
    open(std::make_shared<clsBA>());
    // The chord is pressed twice on purpose: the mode stays on and the prefix must not be put
    // before the title again.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(opened->Grid(), Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("FORMULARDESIGNER! Bauarten"));
    EXPECT_TRUE(opened->IsDesignerArmed());
    // An empty list of forms makes F4 find none for this print. The designer mode ends all the
    // same, so a failed attempt does not leave the window armed.
    QFile seed(env.file(QStringLiteral("Formulare.txt"))); // no form registered
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    press(Qt::Key_F4);
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith(
        QStringLiteral("Es wurde kein Formular für den Druck 'Bauarten' gefunden.")));
    EXPECT_FALSE(opened->IsDesignerArmed());
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Bauarten"));
}

TEST_F(EditorTest, ModalTwinHandsBackTheChosenRow) {
    clsBA types;
    // ShowDetail(true) returns only when the dialog is closed, so the choice is made from this
    // callback while it is open. Row 2 is ID 3, which comes back as the result, and the table
    // object itself then stands on that row.
    interaction().answerDialog([](QDialog& dialog) {
        auto* editor = dialog.findChild<MasterEditor*>();
        editor->Grid()->setCurrentIndex(editor->Grid()->model()->index(2, 1));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(types.ShowDetail(true).toLongLong(), 3);
    EXPECT_EQ(types.CurrentValue(QStringLiteral("BAText")).toString(), QStringLiteral("Holz"));
}

} // namespace
