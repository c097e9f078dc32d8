#pragma once

#include "services/HolidayPanel.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;

// "Kopieren Plan-Termine": carries the tour dates of the source date's
// service year into the target date's year (see TourYearCopy), and keeps
// the holiday list of the target year.
class frmTermineKopierenPlan : public ServiceToolWindow {
public:
    explicit frmTermineKopierenPlan(QWidget* parent = nullptr);

    DateInput* dtpVon = nullptr;
    DateInput* dtpDatumZiel = nullptr;
    QCheckBox* chkWochentag = nullptr;
    HolidayPanel* Feiertage = nullptr;

    // Enter: the copy; the number of dates added (-1 when not run or failed).
    long TermineKopieren();

private:
    void refuseOutsideYears(const QString& reason);
};
