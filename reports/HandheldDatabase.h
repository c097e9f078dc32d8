#pragma once

#include <functional>
#include <memory>

class Connection;

// The way the prints reach a journeyman's handheld database. The handheld
// exchange installs the opener (journeyman number -> an open connection to
// that journeyman's database); the connection keeps whatever owns it alive
// for as long as the caller holds it.
namespace HandheldDatabase {

// Null when the database cannot be opened; the opener reports why.
using Opener = std::function<std::shared_ptr<Connection>(int DatenBankNummer)>;

// Returns the opener installed before.
Opener Install(Opener opener);
// The open connection of the journeyman's database; null, reported, when it
// cannot be opened or nothing is installed.
std::shared_ptr<Connection> Open(int DatenBankNummer);

} // namespace HandheldDatabase
