#pragma once

#include "reference/MasterTable.h"

// Payment terms (table ZB): days net, days and percent of cash discount.
class clsZB : public MasterTable {
public:
    clsZB();
    static const MasterTableDefinition& TableDefinition();

    // Makes the term with that ID current; false when there is none.
    bool FindeZB(qint64 id);
    // The current term's values; 0 when there is no current term.
    qint32 FaelligNetto() const;
    qint32 FaelligSkonto() const;
    float Skonto() const;

protected:
    QString ComboItemText() const override;
};
