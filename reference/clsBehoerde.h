#pragma once

#include "reference/MasterTable.h"

// Authorities (table Behoerde); every customer points to one, "[Keine]" (ID 1)
// being the authority of customers without another.
class clsBehoerde : public MasterTable {
public:
    clsBehoerde();
    static const MasterTableDefinition& TableDefinition();

    // BehoerdeNummer of the authority with that ID as text; empty when none.
    QString BauartNummer(qint64 id);

protected:
    QString ComboItemText() const override;
    bool MayDelete(qint64 key) override;
};
