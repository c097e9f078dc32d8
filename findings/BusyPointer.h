#pragma once

#include "core/ui/ShowMessage.h"

// The busy pointer for as long as the object lives.
struct BusyPointer {
    BusyPointer() { Globales::MouseBusy(); }
    ~BusyPointer() { Globales::MouseNormal(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
