#pragma once

#include "findings/FindingList.h"

// The defects found at a customer's building (table MangelKunde), listed
// with their group in the order of group number and defect number, with the
// modal editor frmBefundeMaengel. A defect whose group is no longer on file
// is not listed.
class clsBefundMaengel : public FindingList {
    Q_OBJECT
public:
    clsBefundMaengel();
    long BefundMangelID() const { return CurrentID(); }

protected:
    std::unique_ptr<QDialog> NewEditor(bool neu) override;
    QString RowsQuery(const QString& kunde) const override;
};
