#pragma once

// Included before the function sources when they are built into the loadable
// extension: sqlite3ext.h turns every sqlite3_* call into a call through the
// API table that the loading program hands to the extension's entry point.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
