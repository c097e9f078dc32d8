#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QString>
#include <memory>

class clsDatabase;

// The planned services due in one year next to the performed services of
// that year, month by month, for one customer: a "SOLL" line with the
// planned codes and an "IST" line with the performed codes (marked " t" when
// tariff-calculated and "f" when invoiced) per service, printed or opened in
// the report designer.
class clsDLSollIstVergleich {
public:
    clsDLSollIstVergleich();
    ~clsDLSollIstVergleich();
    clsDLSollIstVergleich(const clsDLSollIstVergleich&) = delete;
    clsDLSollIstVergleich& operator=(const clsDLSollIstVergleich&) = delete;

    // The next DruckeVergleich opens the report designer instead of printing.
    bool bDesign = false;

    // The comparison of the customer and year: the union of the planned and
    // the performed crosstab, by customer, group, service number, running
    // number, the "SOLL" line first.
    static QString Abfrage(qint64 kundenId, int jahr);

    // Builds and opens the comparison; false when it has no row or cannot be
    // opened (not reported).
    bool InitializeForDS(qint64 kundenId, int jahr);
    // Prints the comparison opened last, or opens the designer on it (and
    // clears bDesign).
    void DruckeVergleich();

    const QString& Query() const { return query_; }
    Recordset* Result() const { return result_.get(); }

private:
    std::unique_ptr<clsDatabase> db_;
    qint64 kundenId_ = 0;
    int jahr_ = 0;
    QString query_;
    RecordsetPtr result_;
    InstanceRegistration registration_{QStringLiteral("clsDLSollIstVergleich")};
};
