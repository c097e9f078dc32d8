#pragma once

#include "reference/MasterTable.h"

#include <QPointer>

class QLabel;

// The firm's own bank accounts (table Banken).
class clsBanken : public MasterTable {
public:
    clsBanken();
    static const MasterTableDefinition& TableDefinition();

    void FillForm() override;
    void FillNeu() override;
    void PrepareEditor(MasterEditor& editor) override;

protected:
    QString ComboItemText() const override;
    // IBAN and BIC are stored without blanks and in upper case, and only
    // when they can be right; a short name the ledger reads as a
    // cancellation is warned about.
    bool CheckFields(bool newRow) override;

private:
    QString fieldText(const char* name) const;
    void setFieldText(const char* name, const QString& text);
    // Names a stored IBAN or BIC of the row shown that cannot be right.
    void showStoredFaults();

    QPointer<QLabel> storedFaults_;
};
