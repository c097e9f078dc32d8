#pragma once

#include "installations/InstallationLookup.h"

// Occasions of a measurement (table KDAnlass).
class clsMDAM : public InstallationLookup {
public:
    clsMDAM();
    static const InstallationLookupDefinition& TableDefinition();
};
