/*
 * Drives a LeaveCheck on one of two line edits, first with synthetic focus-out events and then
 * with real focus moves, while the callback records each text it is asked about. A true result
 * from the callback means the focus must stay. The steps build on each other: the recorded list is
 * never cleared, so later expectations include earlier entries.
 */
#include "core/ui/LeaveCheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(LeaveCheck, ChecksABoxTheUserLeavesAndKeepsTheFocusOnRefusal) {
    QWidget window;
    auto* number = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(number);
    layout->addWidget(other);
    QStringList checked;
    auto* check = new LeaveCheck(&window, [&checked](QLineEdit& box) {
        checked << box.text();
        return box.text() == QLatin1String("abc"); // no number: stay
    });
    check->watch(number);
    // Sends only the event and moves no focus, so the same box can be left several times in a row.
    const auto leave = [number](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QApplication::sendEvent(number, &event);
    };

    number->setText("12");
    leave(Qt::TabFocusReason); // the window is not shown: nothing to check
    EXPECT_TRUE(checked.isEmpty());
    window.show();
    QApplication::setActiveWindow(&window);
    number->setFocus();
    leave(Qt::TabFocusReason);
    leave(Qt::PopupFocusReason);        // a pop-up took the focus
    leave(Qt::ActiveWindowFocusReason); // a message box took it
    EXPECT_EQ(checked, QStringList{"12"});

    number->setText("abc");
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(checked, QStringList({"12", "abc"}));
    EXPECT_TRUE(number->hasFocus());

    // The text is still "abc", which the callback would refuse, so focus reaching the other box
    // shows the check is off.
    check->stop();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(checked.size(), 2);
    EXPECT_TRUE(other->hasFocus());
}

} // namespace
