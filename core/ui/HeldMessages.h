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
    // A wait of this thread for another workstation's write counts as a
    // write level: nothing is asked and no input taken meanwhile. Its end
    // shows what was held only when no write follows (`writeFollows` false);
    // otherwise the write's end shows it, after its lock is given back.
    static void WaitBegun();
    static void WaitEnded(bool writeFollows) noexcept;
    // Whether this thread holds a write level.
    static bool Writing();
    // Keeps a message with a single button for the end of the write when
    // this thread writes; false when it is to be shown now.
    static bool Hold(const QString& text, int style, const QString& title);
};
