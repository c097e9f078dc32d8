#pragma once

#include "customers/tests/support/CustomerFixture.h"

// The program's own company database (company 1) with customers, for tests of
// the installations and the subsystems above them.
class InstallationFixture : public CustomerFixture {
protected:
    // One row in each of the nine lookup tables, numbered 1 ("Heizkessel",
    // "Gebläsebrenner", "Heizöl EL" with A2 0.68, B 0.007, f 0, CO2max 15.5 ...).
    void addLookupRows();
    // Inserts an installation of the customer; further columns by name.
    // Returns its ID.
    long addInstallation(long kundenId, int keNr, const QVariantMap& columns = {});
};
