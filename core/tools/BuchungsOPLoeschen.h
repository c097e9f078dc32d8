#pragma once

namespace Globales {

// Empties the table BuchungsOP, the working copy of the open items that the
// booking dialog of the customer accounts fills, once the user has confirmed
// that no booking batch is pending.
void BuchungsOPLoeschen();

} // namespace Globales
