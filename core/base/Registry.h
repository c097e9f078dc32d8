#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The program's per-user settings store: sections and keys with text values,
// as the Windows registry held them. Every part of the program that keeps a
// setting goes through here (clsOption, window places, column widths, the
// form registry, the pane layout ...).
//
// Sections may nest with a backslash ("Options\TextBox_Values"). Section and
// key names are looked up without regard to case, as the registry does; a key
// may contain "/" or "\" ("Termin-/Kehrplan"), which are escaped so they stay
// part of the name. On Linux the store is an INI file per user; on Windows it
// may be the native registry.
namespace Registry {

// The value of a key, or defaultValue when the key is missing. A key that
// exists with an empty text yields the empty text.
QString value(const QString& section, const QString& key, const QString& defaultValue = QString());
bool contains(const QString& section, const QString& key);
void setValue(const QString& section, const QString& key, const QString& value);
void remove(const QString& section, const QString& key);
void removeSection(const QString& section);

// Key names of a section, as they were first written.
QStringList keys(const QString& section);
// The keys of a section (as keys() names them, in its order) with their
// values, read in one pass: a reader of a whole section asks no key twice.
QList<std::pair<QString, QString>> entries(const QString& section);
// Names of the sections directly below a section ("" for the top level).
QStringList sections(const QString& parent);

// Uses the given INI file as the store (tests; a portable installation).
// An empty path returns to the per-user default store.
void useFile(const QString& iniPath);
// The file behind the store.
QString fileName();
// Writes pending changes to disk.
void sync();

} // namespace Registry
