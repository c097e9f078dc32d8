#pragma once

#include "reference/MasterTable.h"

// The defect groups (table MangelGruppe): a number that orders them (not
// unique), a name and a description. Catalogue defects and the defects
// recorded at customers refer to a group by its ID. As a combo box
// container it lists "Nummer - Name" with the group's ID as item data.
class clsMangelGruppe : public MasterTable {
public:
    clsMangelGruppe();
    static const MasterTableDefinition& TableDefinition();

protected:
    QString ComboItemText() const override;
    // A group still in use by catalogue or customer defects stays.
    bool MayDelete(qint64 key) override;
};
