#pragma once

#include <QString>

// Messages reached while this thread holds a write transaction. A message
// with a single button asks nothing, so it waits until the thread's last
// write level has ended (committed or rolled back) and is shown then: the
// other workstations' saves never wait for a box nobody has read yet. A
// question cannot wait for its answer; it is asked before the write begins.
class HeldMessages {
public:
    // Called by each write level of this thread as it begins and ends; the
    // end of the last one shows what was held, in order. Never throws.
    static void WriteBegun();
    static void WriteEnded() noexcept;
    // Whether this thread holds a write level.
    static bool Writing();
    // Keeps a message with a single button for the end of the write when
    // this thread writes; false when it is to be shown now.
    static bool Hold(const QString& text, int style, const QString& title);
};
