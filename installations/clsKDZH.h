#pragma once

#include "installations/InstallationLookup.h"

// Additional heating systems of a household (table KDZusHeizungen).
class clsKDZH : public InstallationLookup {
public:
    clsKDZH();
    static const InstallationLookupDefinition& TableDefinition();
};
