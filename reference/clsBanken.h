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
    // A bound control of the editor by its name; null when there is none.
    QWidget* field(const char* name) const;
    // A valid IBAN longer than its column is refused, never cut.
    bool ibanFitsItsColumn();
    // The account is stored as its digits (blanks, dashes and dots left
    // out); any other character is refused with the field named.
    bool accountIsDigits();
    // The account the slip's code line pays into: not 0, and no longer than
    // the line's field; false with the reason.
    bool accountFitsTheCodeLine();
    // The bank code and account number typed beside an Austrian IBAN must
    // be the ones it holds (and are stored as it holds them); beside another
    // country's IBAN there are none. False with the fields named.
    bool ibanNamesTheTypedAccount();
    bool noAustrianAccountBesideForeignIban(const QString& iban);
    // Names a stored IBAN or BIC of the row shown that cannot be right.
    void showStoredFaults();

    QPointer<QLabel> storedFaults_;
};
