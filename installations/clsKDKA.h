#pragma once

#include "installations/InstallationLookup.h"

// Boiler construction kinds (table KDKesselbauarten).
class clsKDKA : public InstallationLookup {
public:
    clsKDKA();
    static const InstallationLookupDefinition& TableDefinition();
};
