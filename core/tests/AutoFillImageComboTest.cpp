/*
 * Tests an editable combo box with pictures that completes typed text from its items. Keys go to
 * the edit field or to the combo itself, and the tests compare the text, the selection, the chosen
 * item and the order of the signals sent before a key, after a key and on a change of item.
 * LimitToList decides what becomes of a text that no item starts with, and it is saved and read
 * back as a property.
 */
#include "core/ui/AutoFillImageCombo.h"

#include "testsupport/TestEnvironment.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTest>

namespace {

class AutoFillCombo : public RuvolTest {
protected:
    AutoFillImageCombo combo;
    QStringList events;

    void SetUp() override {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        for (const char* item : {"Graz", "Gleisdorf", "Gratkorn", "Leoben"})
            combo.ComboProperties()->addItem(QIcon(picture), QString::fromUtf8(item));
        // The first item added to an empty combo box becomes the current one, so the choice and
        // the text are taken back before a test types.
        combo.ComboProperties()->setCurrentIndex(-1);
        combo.ComboProperties()->lineEdit()->clear();
        // The three signals write into one list, which makes their order comparable and not just
        // their number.
        QObject::connect(&combo, &AutoFillImageCombo::BeforeKeyPress,
                         [this] { events << QStringLiteral("before"); });
        QObject::connect(&combo, &AutoFillImageCombo::AfterKeyPress,
                         [this] { events << QStringLiteral("after"); });
        QObject::connect(&combo, &AutoFillImageCombo::AfterUpdate,
                         [this] { events << QStringLiteral("update"); });
    }
    QLineEdit& edit() { return *combo.ComboProperties()->lineEdit(); }
    void type(const QString& keys) { QTest::keyClicks(&edit(), keys); }
};

TEST_F(AutoFillCombo, TypingCompletesFromTheFirstMatchingItem) {
    EXPECT_TRUE(combo.LimitToList());
    type(QStringLiteral("g"));
    EXPECT_EQ(edit().text(), QStringLiteral("graz")); // the typed text, then the item's rest
    EXPECT_EQ(edit().selectedText(), QStringLiteral("raz"));
    EXPECT_EQ(combo.SelectedItem(), 0);
    EXPECT_EQ(events, (QStringList{"before", "update", "after"}));

    events.clear();
    type(QStringLiteral("rat")); // "gr" stays on Graz, "grat" moves on to Gratkorn
    EXPECT_EQ(edit().text(), QStringLiteral("gratkorn"));
    EXPECT_EQ(combo.SelectedItem(), 2);
    EXPECT_EQ(events, (QStringList{"before", "after", "before", "after", "before", "update", "after"}));

    events.clear();
    // Enter finds the item that is already chosen: the whole text gets selected and no "update" is
    // sent.
    QTest::keyClick(&edit(), Qt::Key_Return);
    EXPECT_EQ(edit().selectedText(), QStringLiteral("gratkorn"));
    EXPECT_EQ(events, (QStringList{"before", "after"}));
}

// Keys typed in a window go to the combo that has the focus, not to its
// edit field.
TEST_F(AutoFillCombo, KeysTypedIntoTheComboComplete) {
    // "g" alone stops at Graz; "gl" is the first text that leads on to Gleisdorf.
    QTest::keyClicks(combo.ComboProperties(), QStringLiteral("gle"));
    EXPECT_EQ(edit().text(), QStringLiteral("gleisdorf"));
    EXPECT_EQ(combo.SelectedItem(), 1);
}

TEST_F(AutoFillCombo, LimitToListDecidesAboutTextNoItemStartsWith) {
    struct Case {
        bool limit;
        QString expected;
        QStringList events;
    };
    // "L" picks Leoben and sends the update, "e" stays on it, and "x" matches no item. With the
    // limit the text returns to "Leoben" and "after" still follows; without it "Lex" stays and the
    // last key sends just "before". Leoben remains the chosen item in both cases.
    const Case cases[] = {
        {true, QStringLiteral("Leoben"), {"before", "update", "after", "before", "after", "before", "after"}},
        {false, QStringLiteral("Lex"), {"before", "update", "after", "before", "after", "before"}},
    };
    for (const Case& c : cases) {
        combo.SetLimitToList(c.limit);
        // Without this the second case would begin on Leoben, and "L" would bring no change of
        // item to report.
        combo.ComboProperties()->setCurrentIndex(-1);
        edit().clear();
        events.clear();
        type(QStringLiteral("Lex"));
        EXPECT_EQ(edit().text(), c.expected) << c.limit;
        EXPECT_EQ(events, c.events) << c.limit;
        EXPECT_EQ(combo.SelectedItem(), 3) << c.limit;
    }
}

TEST_F(AutoFillCombo, EnterOnEmptyTextBackspaceAndClick) {
    QTest::keyClick(&edit(), Qt::Key_Return);
    EXPECT_EQ(events, QStringList{"before"}); // swallowed without a search
    EXPECT_EQ(combo.SelectedItem(), -1);

    type(QStringLiteral("le"));
    // "le" was completed to "leoben" with "oben" selected. The key deletes that selection and
    // starts no new completion.
    QTest::keyClick(&edit(), Qt::Key_Backspace); // removes the completed rest as usual
    EXPECT_EQ(edit().text(), QStringLiteral("le"));

    events.clear();
    QTest::keyClick(&edit(), Qt::Key_Return); // Enter searches the whole text
    EXPECT_EQ(edit().text(), QStringLiteral("leoben"));
    EXPECT_EQ(edit().selectedText(), QStringLiteral("leoben"));

    events.clear();
    // Emitted by hand in place of a click in the list; no key is involved, so neither "before" nor
    // "after" may appear.
    Q_EMIT combo.ComboProperties()->activated(1);
    EXPECT_EQ(events, QStringList{"update"});
}

TEST_F(AutoFillCombo, LimitToListIsPersisted) {
    EXPECT_EQ(combo.WriteProperties().value(QStringLiteral("LimitToList")), QVariant(true));
    combo.ReadProperties({{QStringLiteral("LimitToList"), false}});
    EXPECT_FALSE(combo.LimitToList());
    EXPECT_EQ(combo.WriteProperties().value(QStringLiteral("LimitToList")), QVariant(false));
    // A property set without the key brings back the default, true, instead of keeping the false
    // read before.
    combo.ReadProperties({});
    EXPECT_TRUE(combo.LimitToList());
}

} // namespace
