#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

// Checks a text box when the user leaves it, as the number and date boxes of
// the editors do: not when a message box or a pop-up takes the focus, and
// not while the check itself shows a message. A check that answers true
// keeps the focus in the box.
class LeaveCheck : public QObject {
public:
    using Check = std::function<bool(QLineEdit& box)>;

    LeaveCheck(QObject* parent, Check check);

    void watch(QLineEdit* box);
    // Checks nothing more (the window is closing).
    void stop() { stopped_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Check check_;
    bool checking_ = false;
    bool stopped_ = false;
};
