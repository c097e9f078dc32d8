#pragma once

namespace Globales {

// Clears what crashed or killed runs of the program left behind: our
// temporary files (OwnTemporaryFiles) in the program folder, beside the
// company databases and in the quick-backup folders. Returns how many went.
int ClearStaleTemporaryFiles();

} // namespace Globales
