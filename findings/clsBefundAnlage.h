#pragma once

#include "findings/FindingList.h"

// The firing installations of a customer's building (table BefundAnlage),
// ordered by their number, with the modal editor frmBefundeAnlage. The grid
// shows the chimney grid's columns (the number is the chimney's).
class clsBefundAnlage : public FindingList {
    Q_OBJECT
public:
    clsBefundAnlage();
    long BefundAnlageID() const { return CurrentID(); }

protected:
    std::unique_ptr<QDialog> NewEditor(bool neu) override;
};
