#pragma once

#include <QString>

namespace Globales {

// A file name (without folder) made from outside text such as a customer's
// name: path separators, drive colons, the characters Windows refuses and
// control characters become "_", ".." sequences are broken up, and leading or
// trailing dots and blanks are dropped. An empty result becomes "_".
QString CleanFileName(const QString& name);

// A size for people: below 1,000 bytes "999 Byte"; then KB, MB, GB, where
// the thresholds count bytes in thousands and the units divide by powers of
// 1024 ("1000" gives "0,98 KB"), with the regional decimal sign.
QString FormatFileSize(double bytes);

// The text after the last path separator ("\" or "/"); the whole text when
// there is none.
QString FileNameFromPath(const QString& path);
// FileNameFromPath; unless withExtension, cut before its first "." that is
// not the first character (".profile" stays, "a.b.c" gives "a").
QString GetFileName(const QString& path, bool withExtension);
// FileNameFromPath up to its last "."; a name without "." whole.
QString FileTitleFromPath(const QString& path);

// A name of its own beside path, for a file that must not replace the one
// there: "<folder>/<name>_<tag>.<suffix>", and from n = 2 on
// "<name>_<tag>_<n>.<suffix>" (no "." for a name without suffix).
QString NameBeside(const QString& path, const QString& tag, int n = 1);

// One spelling of a path, also for a file that is not there (yet): its
// folder absolute with links resolved, then the name as it stands.
QString ResolvedPath(const QString& path);

} // namespace Globales
