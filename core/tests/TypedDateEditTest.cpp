/*
 * Drives a date box with simulated keys and clicks to check that typed text is either taken as a
 * date or refused with a message while the focus stays. Both window tests go through
 * typeAndLeave(), which resets the box, enters it in one of several ways, types, notes the date
 * and then leaves. The last test calls TypedDateEdit::Read alone, which makes a date or nothing
 * out of a text, a display format and the current date.
 */
#include "core/ui/TypedDateEdit.h"

#include "core/ui/Interaction.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

// A month box ("yyyy/MM") showing December 2026 and a box after it, shown
// so that the focus moves between them as the keyboard moves it.
class TypedDateEditTest : public RuvolTest {
protected:
    TypedDateEditTest() {
        auto* layout = new QVBoxLayout(&window);
        box = new TypedDateEdit(&window);
        box->setDisplayFormat(QStringLiteral("yyyy/MM"));
        next = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Focus events reach the boxes only in an active window, and the tests depend on them, so
        // nothing starts before it is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Enters the box as told, types and clicks into the next box; true when
    // the focus left.
    bool typeAndLeave(const std::function<void(TypedDateEdit&)>& enter, const QString& typed) {
        // The same start for each round, also after one that was refused. The focus goes to the
        // other box first, so that the box is really entered again even if it still had the focus.
        box->setDate(QDate(2026, 12, 13));
        next->setFocus();
        box->setFocus(Qt::TabFocusReason);
        enter(*box);
        QTest::keyClicks(box, typed);
        // Read before the focus moves, to show that the date follows the typing and does not wait
        // for the box to be left.
        whileTyped = box->date();
        next->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents(); // a refused entry takes the focus back
        return !box->hasFocus();
    }

    QWidget window;
    TypedDateEdit* box = nullptr;
    QLineEdit* next = nullptr;
    QDate whileTyped; // the date with the keyboard still in the box
};

// Each entry leaves the cursor or the selection in another state before the typing starts. "by
// Tab" does nothing more, since typeAndLeave() has already entered the box that way.
const std::pair<const char*, std::function<void(TypedDateEdit&)>> kEntries[] = {
    {"by Tab", [](TypedDateEdit&) {}},
    {"all selected", [](TypedDateEdit& box) { box.selectAll(); }},
    {"Ctrl+A", [](TypedDateEdit& box) { QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier); }},
    {"cursor at the start", [](TypedDateEdit& box) { QTest::keyClick(&box, Qt::Key_Home); }},
    {"cursor at the end", [](TypedDateEdit& box) { QTest::keyClick(&box, Qt::Key_End); }},
    {"click into the year",
     [](TypedDateEdit& box) {
         // The click goes to the line edit inside the box; a point near its left edge falls on the
         // year, which comes first in "yyyy/MM".
         QTest::mouseClick(box.findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, 4));
     }},
};

TEST_F(TypedDateEditTest, AYearAndMonthTypedAreTakenHoweverTheBoxWasEntered) {
    for (const auto& [entry, enter] : kEntries)
        for (const char* typed : {"2027/03", "2027/3"}) {
            SCOPED_TRACE(std::string(entry) + ", " + typed);
            EXPECT_TRUE(typeAndLeave(enter, QString::fromLatin1(typed)));
            // The form shows no day, so the 13 of the earlier date is kept.
            EXPECT_EQ(whileTyped, QDate(2027, 3, 13)) << "what a command started by its key reads";
            EXPECT_EQ(box->date(), QDate(2027, 3, 13));
            // Once left, the box shows its own form again: "2027/3" becomes "2027/03".
            EXPECT_EQ(box->text(), "2027/03");
        }
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(TypedDateEditTest, WhatIsNoMonthIsRefusedVisiblyAndTheFocusStays) {
    // "2027/13" names no month, and "3" alone lacks the year; neither may be completed from the
    // date shown before.
    for (const auto& [entry, enter] : kEntries)
        for (const char* typed : {"2027/13", "3"}) {
            SCOPED_TRACE(std::string(entry) + ", " + typed);
            // Each round expects exactly one message, so those of the round before must go.
            interaction().clear();
            EXPECT_FALSE(typeAndLeave(enter, QString::fromLatin1(typed)));
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            EXPECT_TRUE(interaction().messageTexts().first().endsWith(
                "ist kein gültiges Datum für dieses Feld. Bitte geben Sie es so ein wie zum Beispiel "
                "\"2026/12\"."))
                << interaction().messageTexts().first().toStdString();
            EXPECT_EQ(box->date(), QDate(2026, 12, 13)) << "a refused entry changes nothing";
            // Escape gives back the month shown before.
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(box->text(), "2026/12");
            EXPECT_EQ(box->date(), QDate(2026, 12, 13));
        }
}

TEST(TypedDateEditRead, TheDigitGroupsOfTheFormAreReadAndNothingElse) {
    // Parts the form does not ask for come from this date. Its 31st shows that a day taken over is
    // cut to the month's length ("202702" gives 28 February, "4" gives 30 April), whereas a typed
    // "31.02.2026" is refused.
    const QDate current(2026, 1, 31);
    const struct {
        const char* text;
        const char* format;
        QDate expected;
    } cases[] = {
        {"2027/03", "yyyy/MM", {2027, 3, 31}},
        {"2027-3", "yyyy/MM", {2027, 3, 31}},
        {"202702", "yyyy/MM", {2027, 2, 28}},
        {" 2027 / 12 ", "yyyy/MM", {2027, 12, 31}},
        {"27/03", "yyyy/MM", {}},
        {"2027/03/01", "yyyy/MM", {}},
        {"2027/0x", "yyyy/MM", {}},
        {"2101/01", "yyyy/MM", {}},
        {"15.3.2026", "dd.MM.yyyy", {2026, 3, 15}},
        {"15032026", "dd.MM.yyyy", {2026, 3, 15}},
        {"31.02.2026", "dd.MM.yyyy", {}},
        {"2030", "yyyy", {2030, 1, 31}},
        {"03 (März)", "MM (MMMM)", {2026, 3, 31}},
        {"4", "MM (MMMM)", {2026, 4, 30}},
        {"", "yyyy/MM", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> read =
            TypedDateEdit::Read(QString::fromUtf8(c.text), QString::fromLatin1(c.format), current);
        // No result becomes an invalid QDate, which equals the empty {} of the table, so {} there
        // means refused.
        EXPECT_EQ(read.value_or(QDate()), c.expected);
    }
}

} // namespace
