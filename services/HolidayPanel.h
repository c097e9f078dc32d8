#pragma once

#include "core/ui/DateInput.h"
#include "services/clsFeiertage.h"

#include <QGroupBox>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

// The holiday list of the date-copy windows, "Feiertage/Arbeitsfreie Tage":
// the holidays of one year, each entry "yyyy-MM-dd name (shift)" with its
// date's day number as data, "&Löschen" for the chosen one and the new
// entry (date, days, direction "früher"/"später", name) with "&Hinzufügen".
// Both change the holiday files at once and show the year again.
class HolidayPanel : public QGroupBox {
public:
    explicit HolidayPanel(QWidget* parent);

    QListWidget* List1 = nullptr;
    QPushButton* cmdDelete = nullptr;
    DateInput* dtpDatumVerschiebung = nullptr;
    QLineEdit* txtTage = nullptr;
    QComboBox* cmbVerschiebung = nullptr;
    QLineEdit* txtBeschreibung = nullptr;
    QPushButton* cmdAdd = nullptr;

    // Reads and lists the holidays of the year (the default list is written
    // for a year without file).
    void ShowYear(int jahr);
    // Shows the holidays of the year of the target date, now and whenever
    // the date moves into another year.
    void FollowYearOf(DateInput* target);
    void FollowYearOf(QDateEdit* target);
    int Year() const { return holidays_.Jahr(); }
    // The new entry; false when it was refused (no direction chosen, a name
    // or a number of days the holiday file cannot hold, a date listed
    // already).
    bool AddEntry();
    // The chosen entry; false when none is chosen.
    bool RemoveEntry();
    const clsFeiertage& Holidays() const { return holidays_; }

private:
    clsFeiertage holidays_;
};
