#pragma once

#include <QString>
#include <functional>
#include <optional>

// Re-links the planned (kind "SOLL") or performed (kind "IST") service lines
// to the price-list entry their service number and their customer's kind
// select: PL_ID of every line whose entry differs, empty PL_ID included, is
// written in one transaction (a number without an entry gets 0).
namespace ServiceRelink {

struct Result {
    int changed = 0;  // lines whose PL_ID was written
    int unmapped = 0; // lines whose number the rules cannot map; left as they were
};

// Reports progress as (lines looked up, all lines). nullopt for a kind other
// than "SOLL" and "IST". Throws AppError when the lines cannot be read or
// written; nothing is written then.
using Progress = std::function<void(int done, int total)>;
std::optional<Result> Relink(const QString& kind, const Progress& progress = {});

} // namespace ServiceRelink

namespace Globales {

// The menu command: the re-link under a progress display, then
// "Es wurden n Elemente geändert!". Any other kind returns at once.
void LeistungsverweiseAktualisieren(const QString& kind);

} // namespace Globales
