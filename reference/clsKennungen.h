#pragma once

#include "reference/MasterTable.h"

// Booking identifiers (table Kennungen): two-character codes of the customer
// accounts' bookings with their ledger account.
class clsKennungen : public MasterTable {
public:
    clsKennungen();
    static const MasterTableSpec& TableSpec();

protected:
    QString ComboItemText() const override;
};
