/*
 * Declares the tank kind lookup, whose table description can be read without an object.
 */
#pragma once

#include "installations/InstallationLookup.h"

// Tank kinds (table KDTankarten).
class clsKDTA : public InstallationLookup {
public:
    clsKDTA();
    static const InstallationLookupDefinition& TableDefinition();
};
