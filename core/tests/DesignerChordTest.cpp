// The designer chord as the window system reports it: the press of the last
// of Shift, Ctrl and Alt, whichever way the modifiers of that press are told.
#include "core/ui/DesignerChord.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

using Keys = DesignerChord::Keys;
constexpr Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAll = kShiftCtrl | Qt::AltModifier;

using DesignerChordTest = RuvolTest;

TEST_F(DesignerChordTest, TheLastModifierPressedCompletesTheChord) {
    // The native key is the X keysym where it matters: Meta_L is the Alt key
    // pressed while Shift is held; 0x5b is the Windows system key.
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers reported;
        Keys expected;
        quint32 nativeKey = 0;
    };
    const Case cases[] = {
        {"Alt pressed, Shift and Ctrl held before", Qt::Key_Alt, kShiftCtrl, Keys::Chord},
        {"Alt pressed, the state after the press (X11)", Qt::Key_Alt, kAll, Keys::Chord},
        {"Shift pressed last, the state after the press", Qt::Key_Shift, kAll, Keys::Chord},
        {"a letter with all three", Qt::Key_D, kAll, Keys::Chord},
        {"Alt pressed after Shift and Ctrl comes as Meta_L (X11)", Qt::Key_Meta, kShiftCtrl, Keys::Chord,
         0xffe7},
        {"the right Alt after Shift and Ctrl comes as Meta_R (X11)", Qt::Key_Meta, kShiftCtrl, Keys::Chord,
         0xffe8},
        {"the system key with Shift and Ctrl", Qt::Key_Meta, kShiftCtrl, Keys::Other, 0x5b},
        {"Alt with Ctrl only", Qt::Key_Alt, Qt::ControlModifier, Keys::Other},
        {"a letter with Ctrl and Alt", Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, Keys::Other},
        {"a plain function key", Qt::Key_F4, Qt::NoModifier, Keys::Plain},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Mahnungen ausgeben"));
        DesignerChord chord(window);
        QKeyEvent press(QEvent::KeyPress, c.key, c.reported, 0, c.nativeKey, 0);
        EXPECT_EQ(DesignerChord::KeysOf(press), c.expected) << c.what;
        QApplication::sendEvent(&window, &press);
        EXPECT_EQ(chord.Armed(), c.expected == Keys::Chord) << c.what;
        EXPECT_EQ(window.windowTitle().startsWith(QStringLiteral("FORMULARDESIGNER! ")),
                  c.expected == Keys::Chord)
            << c.what;
    }
}

} // namespace
