/*
 * Adds a fixed definition to InstallationLookup and overrides none of its behaviour.
 */
#pragma once

#include "installations/InstallationLookup.h"

// Burner kinds (table KDBrennerarten).
class clsKDBA : public InstallationLookup {
public:
    clsKDBA();
    static const InstallationLookupDefinition& TableDefinition();
};
