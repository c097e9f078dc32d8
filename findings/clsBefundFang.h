#pragma once

#include "findings/FindingList.h"

// The columns of the chimney and installation grids: the hidden ID, the
// chimney number and three description columns.
QList<RecordsetColumn> ProductGridColumns();
// The description fields its joined columns read.
QStringList ProductGridReads();

// The chimneys of a customer's building (table BefundFang), ordered by
// their number, with the modal editor frmBefundeFang.
class clsBefundFang : public FindingList {
    Q_OBJECT
public:
    clsBefundFang();
    long BefundFangID() const { return CurrentID(); }

protected:
    std::unique_ptr<QDialog> NewEditor(bool neu) override;
};
