#pragma once

#include "reference/MasterTable.h"

// The firm's own bank accounts (table Banken).
class clsBanken : public MasterTable {
public:
    clsBanken();
    static const MasterTableDefinition& TableDefinition();

protected:
    QString ComboItemText() const override;
};
