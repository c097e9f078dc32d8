#pragma once

#include <QString>

// Putting a finished file in its place. The move is a rename, which replaces
// whatever entry stands at the target: a file, or a symbolic link, which is
// replaced itself and never followed. So a link planted in a folder the
// program writes to cannot lead a write to a file outside it.
namespace FilePlacement {

enum class Outcome { Placed, DiskFull, Failed };

// Moves `source` to `target`. When the two lie on different file systems the
// file is first copied to a new name beside the target and renamed from
// there. Failed or DiskFull with the reason in *why; `source` then stays.
Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why);

} // namespace FilePlacement
