#pragma once

#include <QString>
#include <atomic>
#include <functional>

// Runs a long piece of file work (copying or checking a database) on a thread
// of its own, so the windows stay painted: after a moment a progress window
// with "Abbrechen" appears, which also keeps the user from starting other
// work meanwhile. The work must touch no window and no database connection of
// the program; it reads `percent` and `cancelled` of its Control.
namespace BackgroundWork {

struct Control {
    std::atomic<int> percent{0};
    std::atomic<bool> cancelled{false};
};

// Runs work(control) and returns its result once it has finished.
bool run(const QString& title, const QString& label, const std::function<bool(Control&)>& work);

} // namespace BackgroundWork
