#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <memory>

class QWidget;
class clsDatabase;

// The state findings of one customer (table Befunde): the first row of the
// customer, shown and stored through the window's tagged controls. A
// customer has no row until the first save creates one.
class clsBefundung {
public:
    clsBefundung();
    ~clsBefundung();

    // Reads the customer's row; false when he has none (or it failed).
    bool KundeID(long id);
    long KundeID() const { return kundeId_; }
    // ID of the customer's row; 0 when there is none.
    long BefundID() const;

    void FormControls(const QList<QWidget*>& controls) { controls_ = controls; }
    // Shows the stored row in the controls.
    void FillForm();
    // Number boxes "0", text boxes empty; check boxes and dates stay.
    void FillNeu();
    // Store the controls as the customer's new row / onto his row; false
    // (after a message) when nothing was stored, the input kept.
    bool CreateFromForm();
    bool SaveFromForm();

private:
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr row_;
    QList<QWidget*> controls_;
    long kundeId_ = 0;
    InstanceRegistration registration_{QStringLiteral("clsBefundung")};
};
