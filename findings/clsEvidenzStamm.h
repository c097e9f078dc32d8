#pragma once

#include "installations/EvidenzstammReader.h"
#include "reference/MasterTable.h"

class QComboBox;

// The firm's standard inspection kinds (table Evidenzstamm): a running
// number that orders them, a short name and an interval in months. The first
// six prefill the slots of every new register entry. An editor window of the
// master-table pattern, without a modal twin and without a keep-one-row
// rule: a slot of the register holds its own copy of name and interval, so
// any kind may go.
class clsEvidenzStamm : public MasterTable {
public:
    clsEvidenzStamm();
    static const MasterTableDefinition& TableDefinition();

    // The short name and interval of the kind at the 0-based position in the
    // order of Nummer, read once per instance; "" and 0 beyond the last.
    QString Name(int index) { return kinds_.Name(index); }
    int Intervall(int index) { return kinds_.Intervall(index); }

protected:
    QString ComboItemText() const override;
    // A combo box as container stays as it is.
    void FillComboBox(QComboBox&) override {}

private:
    EvidenzstammReader kinds_;
};
