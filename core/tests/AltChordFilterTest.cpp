/*
 * Checks that an event filter installed on the whole application keeps Alt chords from typing into
 * a line edit, a plain text edit or a combo box. The three stand in one window with a button whose
 * text carries the access key Alt+T. Each in turn takes the focus, gets Alt+Y, Alt+Shift+Y, a
 * plain Y and Alt+T, and its content is compared with what it held before the chords.
 */
#include "core/ui/AltChordFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Alt with a letter that no access key takes types nothing into a field or
// list; the access keys still work and the letter alone still types.
TEST(AltChordFilter, AnAltChordTypesNothingAndAccessKeysStillWork) {
    AltChordFilter filter;
    qApp->installEventFilter(&filter);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    auto* plain = new QPlainTextEdit(&window);
    auto* list = new QComboBox(&window);
    // The combo starts on Anna and a plain Y picks Yvonne, so a chord that got through would show
    // as a changed current text.
    list->addItems({QStringLiteral("Anna"), QStringLiteral("Yvonne")});
    auto* button = new QPushButton(QStringLiteral("Serien&typ..."), &window);
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    for (QWidget* control : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain),
                             static_cast<QWidget*>(list), static_cast<QWidget*>(button)})
        layout->addWidget(control);
    window.show();
    QApplication::setActiveWindow(&window);

    const auto shown = [&](QWidget* control) {
        if (control == line)
            return line->text();
        if (control == plain)
            return plain->toPlainText();
        return list->currentText();
    };
    for (QWidget* control :
         {static_cast<QWidget*>(line), static_cast<QWidget*>(plain), static_cast<QWidget*>(list)}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        const QString before = shown(control);
        QTest::keyClick(control, Qt::Key_Y, Qt::AltModifier);
        QTest::keyClick(control, Qt::Key_Y, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(shown(control), before);
        QTest::keyClick(control, Qt::Key_Y);
        EXPECT_NE(shown(control), before) << "the letter alone still types or picks";
        QTest::keyClick(control, Qt::Key_T, Qt::AltModifier);
        QTest::qWait(200); // an access key's click comes after its animation
        EXPECT_EQ(clicked, 1);
        // The counter starts again from zero, so the next control also has to bring exactly one
        // click.
        clicked = 0;
    }
    qApp->removeEventFilter(&filter);
}

} // namespace
