#pragma once

#include "reference/MasterTable.h"

// Service patterns (table DLM): a named row of twelve month marks.
class clsDLM : public MasterTable {
public:
    clsDLM();
    static const MasterTableDefinition& TableDefinition();

    // The mark of month 1..12 of the pattern with that ID: the empty text
    // for an empty month, Null for another month or an unknown pattern.
    QVariant Muster(int monat, qint64 id);

protected:
    QString ComboItemText() const override;
};
