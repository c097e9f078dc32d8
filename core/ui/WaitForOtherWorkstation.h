#pragma once

#include <QString>
#include <chrono>
#include <memory>

class QWidget;

// This workstation waiting for another one that holds the company
// database's write lock. Between the attempts the windows paint (the
// thread's events run), a small notice says what is waited for, and what
// the office clicks, types or closes meanwhile is dropped with a beep
// (InputWhileWriting): it would start other work, or close the window whose
// save waits. The wait counts as a write of the thread (HeldMessages), so
// nothing is asked meanwhile. Off the window thread it only sleeps.
class WaitForOtherWorkstation {
public:
    WaitForOtherWorkstation();
    ~WaitForOtherWorkstation();
    WaitForOtherWorkstation(const WaitForOtherWorkstation&) = delete;
    WaitForOtherWorkstation& operator=(const WaitForOtherWorkstation&) = delete;

    // Lets the windows paint for about `pause`, the notice shown.
    void pause(std::chrono::milliseconds pause);

    // The notice's text, in the thread's language.
    static QString NoticeText();

private:
    bool onWindowThread_ = false;
    std::unique_ptr<QWidget> notice_;
};
