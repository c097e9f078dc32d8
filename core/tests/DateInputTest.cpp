/*
 * Drives a date field through simulated keys, the clipboard and direct calls, then checks its
 * date, its text, the focus and the messages it raised. Several tests loop over a table of cases
 * on one shared field, so a case first puts the field into a known state, and the recorded
 * messages are emptied before they are counted per case. Typed input goes through typeAndTab,
 * where leaving the field is what makes it read its text. The language is process-wide state that
 * individual cases switch.
 */
#include "core/ui/DateInput.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a date field and a box after it, shown so that the focus
// can move between them as the keyboard moves it.
class DateInputTest : public RuvolTest {
protected:
    // The window is made active before the field gets the focus, because a widget reports
    // hasFocus() only inside the active window. The second box gives Tab somewhere to go.
    DateInputTest() {
        auto* layout = new QVBoxLayout(&window);
        field = new DateInput(&window);
        next = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    // The language outlives the test object. Without the reset, a test that ends in language 1
    // would hand it to the next one, and some tests expect German messages without setting a
    // language.
    ~DateInputTest() override { Globales::AktuelleSprache = 0; }

    // Types into the field and presses Tab; true when the focus left.
    bool typeAndTab(const QString& typed) {
        // An accepted entry of an earlier case has left the focus in the other box, so it is
        // brought back first.
        field->setFocus();
        // Selecting and deleting clears the old text even when typed is empty: keyClicks then
        // sends nothing, and Tab leaves an emptied field.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents(); // a refused entry takes the focus back
        return !field->hasFocus();
    }

    QWidget window;
    // Both boxes are children of the window, which deletes them; they must not be deleted here.
    DateInput* field = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(DateInputTest, TypedFormsIntoAnEmptyFieldBecomeTheirDate) {
    // Two-digit years land in this century ("150326" gives 15.03.2026), and digits without dots
    // are read as day, month, year. 30.12.1899 is accepted although the range message names 1900
    // as the first year; it is also the day a time field carries.
    const struct {
        const char* typed;
        QDate date;
        const char* shown;
    } cases[] = {
        {"15.03.2026", {2026, 3, 15}, "15.03.2026"},  {"15.3.26", {2026, 3, 15}, "15.03.2026"},
        {"15032026", {2026, 3, 15}, "15.03.2026"},    {"150326", {2026, 3, 15}, "15.03.2026"},
        {"1.1.1999", {1999, 1, 1}, "01.01.1999"},     {"29.02.2028", {2028, 2, 29}, "29.02.2028"},
        {" 7.12.2026 ", {2026, 12, 7}, "07.12.2026"}, {"30.12.1899", {1899, 12, 30}, "30.12.1899"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptying the field keeps the date of the case before from passing as this one's result,
        // since several cases expect the same day.
        field->setDate(QDate());
        ASSERT_TRUE(field->isEmpty());
        EXPECT_TRUE(typeAndTab(QString::fromLatin1(c.typed)));
        EXPECT_EQ(field->date(), c.date);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
    }
    // The messages are not cleared inside the loop, so this covers all the cases at once.
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(DateInputTest, AnImpossibleDateIsRefusedAndTheFocusStays) {
    const struct {
        int language;
        const char* typed;
        // A null message means the wording is left open; that exactly one message came is still
        // checked.
        const char* message;
    } cases[] = {
        {0, "31.02.2026",
         "\"31.02.2026\" ist kein gültiges Datum. Bitte geben Sie das Datum in der Form TT.MM.JJJJ ein "
         "(zum Beispiel 15.03.2026)."},
        {1, "31.02.2026",
         "\"31.02.2026\" non è una data valida. Inserire la data nella forma GG.MM.AAAA (ad esempio "
         "15.03.2026)."},
        {0, "32.1.2026", nullptr},
        {0, "15.13.2026", nullptr},
        {0, "1503", nullptr},
        {0, "Montag", nullptr},
        {0, "01.01.0001", "Das Datum \"01.01.0001\" liegt außerhalb der Jahre 1900 bis 2100."},
        {1, "31129999", "La data \"31129999\" non rientra negli anni dal 1900 al 2100."},
        {0, "1.1.100", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Globales::AktuelleSprache = c.language;
        // A valid date is set first so that the invalid date expected below can only come from the
        // refused entry.
        field->setDate(QDate(2026, 2, 17));
        interaction().clear();
        EXPECT_FALSE(typeAndTab(QString::fromLatin1(c.typed)));
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << "what was typed stays to be corrected";
        EXPECT_FALSE(field->date().isValid()) << "the old day is not kept behind the text";
        EXPECT_FALSE(field->holdsValue());
        // Stops the test here when no message came, because first() on an empty list is undefined.
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        if (c.message) {
            EXPECT_EQ(interaction().messageTexts().first(), QString::fromUtf8(c.message));
        }
        // Masked, so other bits in the style, such as the choice of buttons, do not matter.
        EXPECT_EQ(interaction().requests().first().style & MsgStyle::Exclamation, MsgStyle::Exclamation);
    }
    // corrected, the field lets the focus go
    interaction().clear();
    EXPECT_TRUE(typeAndTab(QStringLiteral("28.02.2026")));
    EXPECT_EQ(field->date(), QDate(2026, 2, 28));
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// What is pasted is read whole: blanks around it go, nothing is cut to a
// length, and text that is more than a date is refused as it stands.
TEST_F(DateInputTest, PastedTextIsReadWholeNotCut) {
    // The texts are QStrings because one holds a NUL character. As a C string it would end there
    // and leave "15.03.2026", a valid date, so the case would prove nothing.
    const struct {
        QString pasted;
        QDate date; // invalid: refused
    } cases[] = {
        {QStringLiteral(" 15.03.2026"), {2026, 3, 15}},
        {QStringLiteral("\t15.03.2026  "), {2026, 3, 15}},
        {QStringLiteral("15.03.2026 25:00"), {}},
        {QStringLiteral("15.03.2026 14:30"), {}}, // a date field keeps no time
        {QStringLiteral("15.03.2026") + QChar(0) + QStringLiteral("x"), {}},
        {QStringLiteral("15.03.20261"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        field->setDate(QDate(2026, 2, 17));
        interaction().clear();
        QApplication::clipboard()->setText(c.pasted);
        field->setFocus();
        field->selectAll();
        field->paste();
        // Checked before Tab: pasting alone changes nothing, and the blanks go only once the entry
        // is read.
        EXPECT_EQ(field->text(), c.pasted);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        // For refused text this compares with a null QDate, so the day set above must be gone.
        EXPECT_EQ(field->date(), c.date);
        EXPECT_EQ(interaction().messageTexts().size(), c.date.isValid() ? 0 : 1);
    }
}

TEST_F(DateInputTest, AnEmptiedFieldHoldsNoDateUnlessOneIsRequired) {
    field->setDate(QDate(2026, 3, 15));
    EXPECT_TRUE(typeAndTab(QString()));
    EXPECT_TRUE(field->isEmpty());
    EXPECT_FALSE(field->date().isValid());
    // An empty field counts as holding a value while empty is allowed, unlike one with refused
    // text, which has no valid date either.
    EXPECT_TRUE(field->holdsValue());

    // The same steps are repeated with the one setting changed, so the refusal can only come from
    // it.
    field->setAllowEmpty(false);
    field->setDate(QDate(2026, 3, 15));
    EXPECT_FALSE(typeAndTab(QString()));
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Bitte geben Sie ein Datum ein.")});
}

TEST_F(DateInputTest, DateChangedTellsOnlyRealChanges) {
    QList<QDate> told;
    QObject::connect(field, &DateInput::dateChanged, [&told](const QDate& date) { told.append(date); });
    field->setDate(QDate(2026, 3, 15));
    typeAndTab(QStringLiteral("15.3.26")); // the same day typed again
    typeAndTab(QStringLiteral("16032026"));
    field->setDate(QDate());
    // Four steps give three signals: the 15th set by code, nothing for "15.3.26" as it is the same
    // day, the 16th typed, and an invalid date when the field is emptied. Setting by code
    // therefore signals as typing does.
    EXPECT_EQ(told, (QList<QDate>{QDate(2026, 3, 15), QDate(2026, 3, 16), QDate()}));
}

TEST_F(DateInputTest, TheCalendarOpensOnTheFieldsDateOrTodayInTheFirmsLanguage) {
    const struct {
        int language;
        QDate shown;
        QDate opensOn;
        // The month name tells the locale apart: "Jänner" is Austrian usage, where plain German
        // would give "Januar".
        const char* january;
    } cases[] = {
        {0, QDate(), Clock::today(), "Jänner"},
        {1, QDate(), Clock::today(), "gennaio"},
        {0, QDate(2025, 7, 4), QDate(2025, 7, 4), "Jänner"},
    };
    for (const auto& c : cases) {
        Globales::AktuelleSprache = c.language;
        field->setDate(c.shown);
        // The button is looked up by its object name, so renaming it in the field breaks this
        // test.
        field->findChild<QAction*>(QStringLiteral("calendarButton"))->trigger();
        QCalendarWidget* calendar = field->calendar();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), c.opensOn);
        EXPECT_EQ(calendar->locale().standaloneMonthName(1), QString::fromUtf8(c.january));
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
        // Emitting the signal stands in for a mouse click on a day. It leaves 8 May 2026 in the
        // field, which the next case overwrites with its own date.
        emit calendar->clicked(QDate(2026, 5, 8));
        EXPECT_EQ(field->date(), QDate(2026, 5, 8));
        EXPECT_EQ(field->text(), QStringLiteral("08.05.2026"));
        // Events run before the calendar is expected to be gone, so the field may defer closing it
        // until its signal handler has returned.
        QApplication::processEvents();
        EXPECT_EQ(field->calendar(), nullptr) << "a picked day closes the calendar";
    }
}

TEST_F(DateInputTest, TimeFieldsReadHoursAndMinutes) {
    // Destroyed at the end of the test, before the window, and so taken off its parent in time.
    DateInput time(&window, DateInput::Content::Time);
    const struct {
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"14:30", true, "14:30"}, {"930", true, "09:30"}, {"1430", true, "14:30"},
        {"25:00", false, nullptr}, {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        interaction().clear();
        // Text is set and accepted directly, without focus or Tab. "930" becomes "09:30": the last
        // two digits are the minutes.
        time.setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(time.acceptInput(), c.accepted);
        if (c.shown) {
            EXPECT_EQ(time.text(), QString::fromLatin1(c.shown));
        }
        EXPECT_EQ(interaction().messageTexts().size(), c.accepted ? 0 : 1);
    }
    time.setText(QStringLiteral("14:30"));
    // A time alone still yields a full date and time, on the fixed day 30.12.1899.
    EXPECT_EQ(time.dateTime(), Clock::wallClock(QDate(1899, 12, 30), QTime(14, 30)));
}

} // namespace
