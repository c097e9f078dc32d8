/*
 * Checks the master data of the inspection kinds: the lookup by position, the list of names in
 * use, and the editor with its keys. The editor tests open the window through the window
 * catalogue; a hook catches it, and key presses then go to its grid. Results are read from the
 * messages, the database and the printed PDF. Answers to messages and print jobs must be set up
 * before the key that asks for them.
 */
#include "core/ui/WindowCatalog.h"
#include "findings/Install.h"
#include "findings/clsEvidenz.h"
#include "findings/clsEvidenzStamm.h"
#include "findings/tests/RegisterFixture.h"
#include "reference/MasterEditor.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

class EvidenzstammKinds : public RegisterFixture {
protected:
    // The hook takes over showing windows and remembers the editor; for a window of another class
    // the cast leaves a null pointer. The hook it replaces is kept for the destructor.
    EvidenzstammKinds() {
        previous_ = WindowCatalog::setWindowHostHook({[this](QWidget* window) {
                                                          opened = qobject_cast<MasterEditor*>(window);
                                                          window->show();
                                                      },
                                                      {}});
        findings::install();
    }
    ~EvidenzstammKinds() override {
        // The window is closed and the pending events are run while the hook and the fixture it
        // points to still exist; then the former hook is put back.
        if (opened)
            opened->close();
        QApplication::processEvents();
        WindowCatalog::setWindowHostHook(std::move(previous_));
    }

    // Command 925 opens the editor.
    MasterEditor* open() {
        WindowCatalog::find(QStringLiteral("clsEvidenzStamm.ShowDetail"))->routine(0);
        // The routine returns nothing itself; the editor is the one the hook caught, or null if
        // none was shown.
        return opened.data();
    }
    // Gives null when the editor has no line edit of that name.
    QLineEdit* field(const char* name) {
        return qobject_cast<QLineEdit*>(opened->Control(QString::fromUtf8(name)));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the grid even after a field was filled: the tests set texts directly, without
        // moving the focus.
        QTest::keyClick(opened->Grid(), key, modifiers);
    }

    // Becomes null by itself when the window is destroyed, so the destructor does not touch a dead
    // window.
    QPointer<MasterEditor> opened;

private:
    WindowCatalog::WindowHostHook previous_;
};

// The kinds by position in the order of their number (ties in the order
// entered), read once per instance; beyond the last: empty and 0.
TEST_F(EvidenzstammKinds, NameAndIntervalByPositionAreReadOnce) {
    // This instance reads the table while it holds no kinds. It is asked again at the end, after
    // four were added, and still answers empty: finding nothing counts as read, too.
    clsEvidenzStamm empty;
    EXPECT_EQ(empty.Name(0), QString());
    EXPECT_EQ(empty.Intervall(0), 0);

    addKind(2, "Abgasmessung", 12);
    addKind(1, "Kehrung", 6);
    addKind(2, "Dichtheit", QVariant());
    clsEvidenzStamm kinds;
    // The two kinds numbered 2 stay in the order entered, a Null interval reads as 0, and
    // positions 3 and -1 lie just outside the list.
    const struct {
        int index;
        const char* name;
        int interval;
    } cases[] = {{0, "Kehrung", 6}, {1, "Abgasmessung", 12}, {2, "Dichtheit", 0}, {3, "", 0}, {-1, "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(kinds.Name(c.index), QString::fromUtf8(c.name)) << c.index;
        EXPECT_EQ(kinds.Intervall(c.index), c.interval) << c.index;
    }
    // Number 0 sorts before all others, so a fresh instance has the new kind at position 0 while
    // the earlier one still answers "Kehrung".
    addKind(0, "Neu", 3);
    EXPECT_EQ(kinds.Name(0), QStringLiteral("Kehrung")); // this instance keeps what it read
    EXPECT_EQ(clsEvidenzStamm().Name(0), QStringLiteral("Neu"));
    EXPECT_EQ(empty.Name(0), QString());
}

// The kinds in use over all register entries, each once as first spelt.
TEST_F(EvidenzstammKinds, FillComboPruefartenListsTheNamesInUseOnce) {
    QComboBox combo;
    // The old item shows that filling clears the list first, even when there is nothing to put in.
    combo.addItem(QStringLiteral("alt"));
    clsEvidenz().FillComboPruefarten(combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);

    const long kunde = addCustomer("1001", "Huber");
    // The two entries hold six values across their slots: the empty one is dropped, "MESSUNG"
    // equals "Messung" and "Kehrung" occurs twice, which leaves three names.
    addEntry(kunde, 1, {{"PrfArt1", "Messung"}, {"PrfArt2", "Kehrung"}, {"PrfArt8", "Dichtheit"}});
    addEntry(kunde, 2, {{"PrfArt1", "MESSUNG"}, {"PrfArt2", ""}, {"PrfArt3", "Kehrung"}});
    clsEvidenz().FillComboPruefarten(combo);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items << combo.itemText(i);
        EXPECT_EQ(combo.itemData(i).toInt(), i);
    }
    ASSERT_EQ(items.size(), 3) << items.join(u',').toStdString();
    // One of the two spellings must be there, but not both; which one is left open here.
    EXPECT_EQ(items.filter(QStringLiteral("messung"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(items.contains(QStringLiteral("Kehrung")));
    EXPECT_TRUE(items.contains(QStringLiteral("Dichtheit")));
    EXPECT_EQ(combo.currentIndex(), 0);
}

// A slot keeps its interval in a byte: the editor takes whole numbers from 0
// to 255 only and says why it refuses another.
TEST_F(EvidenzstammKinds, EditorRefusesIntervalsThatNoSlotCanHold) {
    addKind(1, "Kehrung", 6);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Evidenz Prüfungen - Stammdaten"));
    // 256 and -1 lie just outside the byte's range, "1,5" is not whole and "zwölf" is no number.
    for (const char* refused : {"256", "-1", "1,5", "zwölf"}) {
        field("Text3")->setText(QString::fromUtf8(refused));
        press(Qt::Key_F11);
        ASSERT_EQ(interaction().messageTexts().size(), 1) << refused;
        EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("Intervall"))) << refused;
        // Cleared in every round, so that the count of one message holds for the next value as
        // well.
        interaction().clear();
        EXPECT_EQ(scalar("SELECT Intervall FROM Evidenzstamm").toInt(), 6) << refused;
    }
    // The highest value a byte holds is still accepted, and without a message.
    field("Text3")->setText(QStringLiteral("255"));
    press(Qt::Key_F11);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_EQ(scalar("SELECT Intervall FROM Evidenzstamm").toInt(), 255);

    // F3 starts a row with number 0 and no name. F11 stores it and the frame's title goes back to
    // the selected row.
    press(Qt::Key_F3);
    EXPECT_EQ(opened->Frame()->title(), QStringLiteral("Neue Zeile"));
    EXPECT_EQ(field("Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(field("Text2")->text(), QString());
    field("Text2")->setText(QStringLiteral("Abgasmessung"));
    field("Text3")->setText(QStringLiteral("12"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM Evidenzstamm").toInt(), 2);
    EXPECT_EQ(opened->Frame()->title(), QStringLiteral("Ausgewählte Zeile"));
}

// No kind is needed by the register: F6 with every row selected deletes
// them all, and typing then starts a new row.
TEST_F(EvidenzstammKinds, F6DeletesEveryKindSelected) {
    addKind(1, "Kehrung", 6);
    addKind(2, "Abgasmessung", 12);
    ASSERT_NE(open(), nullptr);
    opened->Grid()->selectAll();
    // The answer is queued first, because the question comes up while the key press is still being
    // handled.
    interaction().answerMessage(MsgResult::Yes);
    press(Qt::Key_F6);
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Wollen Sie diese Evidenzstamm wirklich löschen?")});
    EXPECT_EQ(scalar("SELECT Count(*) FROM Evidenzstamm").toInt(), 0);
    EXPECT_EQ(opened->Grid()->model()->rowCount(), 0);
    EXPECT_TRUE(opened->IsNewRow());
}

// F4 prints the kinds in the order of their number through the shipped
// project; without a registered form it says so and prints nothing.
TEST_F(EvidenzstammKinds, F4PrintsTheKinds) {
    ASSERT_TRUE(PdfText::available());
    addKind(2, "Abgasmessung", 12);
    addKind(1, "Kehrung", 6);
    ASSERT_NE(open(), nullptr);
    // The same open window first fails and then prints, so the form is looked up at the time of
    // the print and not when the window opens.
    installNoForms();
    press(Qt::Key_F4);
    ASSERT_EQ(interaction().messageTexts().size(), 1) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        QStringLiteral("Es wurde kein Formular für den Druck 'Evidenzstamm' gefunden.")));
    interaction().clear();

    installForms();
    const QString pdf = env.file(QStringLiteral("kinds.pdf"));
    answerPrintToPdf(pdf);
    press(Qt::Key_F4);
    const QString text = PdfText::text(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Evidenz Prüfungen"))) << qPrintable(text);
    EXPECT_LT(text.indexOf(QStringLiteral("1 Kehrung 6")), text.indexOf(QStringLiteral("2 Abgasmessung 12")))
        << qPrintable(text);
    // A missing text has position -1, which would satisfy the "less than" above; this check rules
    // that out for the first kind.
    EXPECT_GE(text.indexOf(QStringLiteral("1 Kehrung 6")), 0) << qPrintable(text);
}

} // namespace
