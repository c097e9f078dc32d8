#pragma once

#include <QObject>

// While this workstation holds the company database's write lock (a
// transaction scope is open on the window thread), a long run lets the
// windows paint between its steps; what the office clicks or types meanwhile
// would start other work inside the run's transaction, and a question it
// raised would hold the lock for as long as nobody answers. This filter,
// installed on the application, drops the office's input (clicks, keys,
// shortcuts, the wheel, closing a window) until the lock is given back; a
// progress window's own cancel still takes it.
class InputWhileWriting final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
