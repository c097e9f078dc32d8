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

// Why neither the groups nor the catalogue let every row go.
inline constexpr const char* kDefectsKeepOne =
    "Es können nicht alle Einträge gelöscht werden. Mindestens ein Eintrag muss erhalten bleiben.";
inline constexpr const char* kDefectsKeepOneItalian =
    "Non è possibile cancellare tutte le voci. Almeno una voce deve rimanere.";
