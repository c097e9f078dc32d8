#pragma once

#include "installations/InstallationLookup.h"

// Places of installation (table KDSituierung).
class clsKDORT : public InstallationLookup {
public:
    clsKDORT();
    static const InstallationLookupDefinition& TableDefinition();
};
