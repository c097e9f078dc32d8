/*
 * Holds one process-wide pair of callbacks for closing and reopening windows; a request whose
 * callback is unset does nothing.
 */
#include "core/tools/DatabaseRelease.h"

#include <utility>

namespace {

DatabaseReleaseHook& releaseHook() {
    static DatabaseReleaseHook hook;
    return hook;
}

} // namespace

namespace DatabaseRelease {

DatabaseReleaseHook setHook(DatabaseReleaseHook hook) {
    // Handing back the old hook lets a caller reinstall it later.
    return std::exchange(releaseHook(), std::move(hook));
}

void closeWindows() {
    if (releaseHook().closeWindows)
        releaseHook().closeWindows();
}

void reopenPanes() {
    if (releaseHook().reopenPanes)
        releaseHook().reopenPanes();
}

} // namespace DatabaseRelease
