#pragma once

#include "reference/MasterTable.h"

// Booking identifiers (table Kennungen): two-character codes of the customer
// accounts' bookings with their ledger account.
class clsKennungen : public MasterTable {
public:
    clsKennungen();
    static const MasterTableDefinition& TableDefinition();

protected:
    QString ComboItemText() const override;
};
