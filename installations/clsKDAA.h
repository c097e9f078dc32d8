#pragma once

#include "installations/InstallationLookup.h"

// Installation kinds (table KDAnlagenarten), with the name of the report kind.
class clsKDAA : public InstallationLookup {
public:
    clsKDAA();
    static const InstallationLookupDefinition& TableDefinition();
};
