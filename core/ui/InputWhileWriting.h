#pragma once

#include <QObject>
#include <functional>

// While this workstation holds the company database's write lock (a
// transaction scope is open on the window thread), a long run lets the
// windows paint between its steps; what the office clicks or types meanwhile
// would start other work inside the run's transaction, and a question it
// raised would hold the lock for as long as nobody answers. This filter,
// installed on the application, drops the office's input (clicks, keys,
// shortcuts, the wheel, closing a window) until the lock is given back; a
// progress window's own cancel still takes it. So does a wait for another
// workstation's write (WaitForOtherWorkstation). A click, a key, a shortcut
// or the close button that is dropped beeps, so the office knows it was not
// taken.
class InputWhileWriting final : public QObject {
public:
    using QObject::QObject;

    // The sound of dropped input; tests count it. Empty: the system's beep.
    static void SetBeep(std::function<void()> beep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
