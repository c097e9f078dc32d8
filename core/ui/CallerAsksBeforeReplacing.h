#pragma once

// The save picker asks before a chosen file is replaced. Code that asks
// itself, through the interaction seam so the question is the same in the
// tests, opens the picker within this scope, and the user is asked once.
// For the GUI thread, where all pickers open.
class CallerAsksBeforeReplacing {
public:
    CallerAsksBeforeReplacing() : outer_(active_) { active_ = true; }
    ~CallerAsksBeforeReplacing() { active_ = outer_; }
    CallerAsksBeforeReplacing(const CallerAsksBeforeReplacing&) = delete;
    CallerAsksBeforeReplacing& operator=(const CallerAsksBeforeReplacing&) = delete;

    static bool active() { return active_; }

private:
    static inline bool active_ = false;
    bool outer_;
};
