#pragma once

#include "installations/InstallationLookup.h"

// The firm's measuring instruments (table KDMessgeraete).
class clsMDMG : public InstallationLookup {
public:
    clsMDMG();
    static const InstallationLookupDefinition& TableDefinition();
};
