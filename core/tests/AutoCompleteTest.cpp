/*
 * Exercises an auto-completion object attached to a line edit: building its value list, completing
 * typed text, showing the matches in a drop-down, validating when the box is left and moving from
 * one box to another. Key presses are sent to the box as synchronous events, so a test can read
 * the text and the selection right after the call. The values come from string lists or from
 * columns of the company database.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <QWidget>

namespace {

bool pressInBox(QWidget& widget, int key, const QString& text = {},
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

// The key code comes from the upper-case letter while the text keeps its case: "m" is sent as
// Key_M with the text "m", "M" as the same key with Shift.
void typeInBox(QLineEdit& box, const QString& text) {
    for (const QChar c : text)
        pressInBox(box, c.toUpper().unicode(), QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

class AutoCompleteTest : public RuvolTest {
protected:
    AutoCompleteTest() {
        form_.resize(400, 400);
        auto* layout = new QVBoxLayout(&form_);
        box_ = new QLineEdit(&form_);
        other_ = new QLineEdit(&form_);
        layout->addWidget(box_);
        layout->addWidget(other_);
        layout->addStretch();
        // A widget inside a window that is not shown reports isVisible() as false, so the form is
        // shown before a test asks about the drop-down.
        form_.show();
    }
    QWidget form_;
    QLineEdit* box_;
    QLineEdit* other_;
    // Declared after form_ and therefore destroyed before it, while the boxes it was attached to
    // still exist.
    clsAutoComplete auto_;
};

TEST_F(AutoCompleteTest, TheListIsSortedBinaryWithoutDuplicatesInSlotsOfFifty) {
    EXPECT_TRUE(auto_.GetList().isEmpty());
    // Binary order puts "maier" behind "Müller", because lower-case letters follow the upper-case
    // ones. The repeated "Maier", the one with trailing blanks and the empty text add no entry.
    auto_.AddItems({"Mayer", "Maier", "Müller", "Maier", "", "maier", "Maier  "});
    const QString longText(60, u'x');
    auto_.AddItem(longText);
    EXPECT_EQ(auto_.GetList(), QStringList({"Maier", "Mayer", "Müller", "maier", QString(50, u'x')}));
    auto_.ShowList("Werte:");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    // The list shown to the user pads a value to the slot of 50 characters: "Maier" has 5, so 45
    // blanks follow.
    EXPECT_TRUE(
        interaction().messageTexts()[0].startsWith("Werte:\n\nMaier" + QString(45, u' ') + "\nMayer"));
}

TEST_F(AutoCompleteTest, TypingCompletesAndTheDropDownShowsTheMatches) {
    auto_.AddItems({"Maier", "Mayer", "Müller"});
    auto_.SetAutoCompleteTextbox(box_);
    typeInBox(*box_, "m");
    EXPECT_EQ(box_->text(), "maier");
    EXPECT_EQ(auto_.DropDownEntries(), QStringList({"Maier", "Mayer", "Müller"}));
    // The key replaces the selected rest of the first completion, so the box holds "ma" before
    // "ier" is added and selected from position 2.
    typeInBox(*box_, "a");
    EXPECT_EQ(box_->text(), "maier");
    EXPECT_EQ(box_->selectedText(), "ier");
    EXPECT_EQ(box_->selectionStart(), 2);
    EXPECT_TRUE(auto_.DropDown()->isVisible());
    EXPECT_EQ(auto_.DropDownEntries(), QStringList({"Maier", "Mayer"}));
    EXPECT_EQ(auto_.DropDown()->objectName(), "lstDropDownAutoC1");
    EXPECT_EQ(auto_.DropDown()->y(), box_->y() + box_->height());
    typeInBox(*box_, "y");
    EXPECT_EQ(box_->text(), "mayer");
    EXPECT_EQ(box_->selectedText(), "er");
    EXPECT_FALSE(auto_.DropDown()->isVisible()); // one match only

    // Until now the box kept the case as typed, "mayer"; Validate() puts the spelling of the list
    // in its place.
    EXPECT_TRUE(auto_.Validate());
    EXPECT_EQ(box_->text(), "Mayer"); // leaving takes the completion
}

TEST_F(AutoCompleteTest, TheFirstValueCompletesAndAnUnknownTextIsTypedFreely) {
    auto_.SetUseDropDownList(false);
    auto_.AddItems({"Anton", "Berta"});
    auto_.SetAutoCompleteTextbox(box_);
    EXPECT_EQ(auto_.DropDown(), nullptr);
    typeInBox(*box_, "a");
    EXPECT_EQ(box_->text(), "anton");
    box_->clear();
    typeInBox(*box_, "xy");
    EXPECT_EQ(box_->text(), "xy");
    EXPECT_EQ(auto_.Completion(), "");
    // No completion is pending and nothing is selected, so the key deletes one typed character.
    pressInBox(*box_, Qt::Key_Backspace, "\b");
    EXPECT_EQ(box_->text(), "x");
}

TEST_F(AutoCompleteTest, OnlyAllowListRefusesOtherTexts) {
    auto_.AddItems({"Graz", "Wien"});
    auto_.OnlyAllowList = true;
    auto_.SetAutoCompleteTextbox(box_);
    // No value starts with x. The event comes back accepted while the box stays empty: the key was
    // consumed instead of inserted.
    EXPECT_TRUE(pressInBox(*box_, Qt::Key_X, "x"));
    EXPECT_EQ(box_->text(), "");
    // setText() sends no key event, so the refusal of single keys does not see this text and
    // Validate() has to catch it.
    box_->setText("Linz"); // pasted
    EXPECT_FALSE(auto_.Validate());
    ASSERT_EQ(interaction().messageTexts(), QStringList({"Item not in list!"}));
    EXPECT_EQ(interaction().requests().last().style, 48);
    box_->setText("wi");
    EXPECT_TRUE(auto_.Validate());
    EXPECT_EQ(box_->text(), "Wien");
}

TEST_F(AutoCompleteTest, OneObjectMovesFromBoxToBox) {
    auto_.AddItems({"Graz", "Wien"});
    auto_.SetAutoCompleteTextbox(box_);
    typeInBox(*box_, "g");
    // Attaching to the second box drops the pending completion but leaves the text "graz" in the
    // first one.
    auto_.SetAutoCompleteTextbox(other_);
    EXPECT_EQ(auto_.Completion(), "");
    typeInBox(*other_, "w");
    EXPECT_EQ(other_->text(), "wien");
    EXPECT_EQ(box_->text(), "graz");
    EXPECT_EQ(auto_.DropDown()->y(), other_->y() + other_->height());
}

TEST_F(AutoCompleteTest, QueryFieldsFillsTheListFromTableColumns) {
    env.installCompanyDatabase();
    clsDatabase db;
    DbTest::run(db.GetConnection(),
                {"DELETE FROM DS", "INSERT INTO DS (KNR, ORT, STR) VALUES ('1', 'Graz', 'Hauptplatz')",
                 "INSERT INTO DS (KNR, ORT, STR) VALUES ('2', 'Graz', '')",
                 "INSERT INTO DS (KNR, ORT) VALUES ('3', 'Wien')"});
    // The table comes first, then its columns. Graz occurs in two rows and is listed once; the
    // empty and the missing STR add nothing.
    auto_.QueryFields({"DS", "ORT", "STR"});
    EXPECT_EQ(auto_.GetList(), QStringList({"Graz", "Hauptplatz", "Wien"}));
}

TEST_F(AutoCompleteTest, TwentyThousandValuesCompleteTheRightOne) {
    QStringList values;
    // Padding to five digits makes the binary order of the list the numeric one. "kunde1234" then
    // matches Kunde12340 to Kunde12349, ten entries, and the first of them completes the text.
    for (int i = 0; i < 20000; ++i)
        values.append(QStringLiteral("Kunde%1").arg(i, 5, 10, QChar(u'0')));
    auto_.AddItems(values);
    auto_.SetAutoCompleteTextbox(box_);
    typeInBox(*box_, "kunde1234");
    EXPECT_EQ(box_->text(), "kunde12340");
    EXPECT_EQ(auto_.DropDownEntries().size(), 10);
    typeInBox(*box_, "5");
    EXPECT_EQ(box_->text(), "kunde12345");
}

} // namespace
