#pragma once

#include <QString>

namespace Globales {

// The program folder: where the executable lives, and with it the company
// databases, the log, the form registry seed and the report projects.
// Returned without a trailing separator.
QString AppPath();

// Points the program folder elsewhere (tests use a temporary folder).
// An empty path returns to the executable's folder.
void SetAppPath(const QString& folder);

// AppPath() joined with a file name.
QString AppFile(const QString& fileName);

} // namespace Globales
