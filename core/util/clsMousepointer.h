#pragma once

#include "core/util/InstanceList.h"

// Shows the hourglass for exactly the lifetime of the object: a window keeps
// one in a local variable during a long operation, so the pointer returns to
// normal however the routine ends. Nested guards keep the hourglass until
// the outermost one ends. Does nothing without a GUI application.
class clsMousepointer {
public:
    clsMousepointer();
    ~clsMousepointer();
    clsMousepointer(const clsMousepointer&) = delete;
    clsMousepointer& operator=(const clsMousepointer&) = delete;

    void Hourglass();
    void Normal();

private:
    InstanceRegistration registration_;
    bool showing_ = false;
};
