#pragma once

#include "services/HolidayPanel.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class QComboBox;
class DateInput;
class QPushButton;

// "Kopieren Soll-Termine": moves the planned dates of all customers by the
// days from the origin to the target date, with the holiday shift and the
// optional weekday correction, and keeps the holiday list of the target year.
class frmTermineKopierenSoll : public ServiceToolWindow {
public:
    explicit frmTermineKopierenSoll(QWidget* parent = nullptr);

    DateInput* dtpVon = nullptr;
    DateInput* dtpDatumZiel = nullptr;
    QCheckBox* chkZwischenDatum = nullptr;
    DateInput* dtpSelVon = nullptr;
    DateInput* dtpSelBis = nullptr;
    QCheckBox* chkWochentag = nullptr;
    QListWidget* List1 = nullptr;
    DateInput* dtpDatumVerschiebung = nullptr;
    QLineEdit* txtTage = nullptr;
    QComboBox* cmbVerschiebung = nullptr;
    QLineEdit* txtBeschreibung = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;

    // Enter: the move; the number of dates moved (-1 when not run).
    long TermineVerschieben();
    void FeiertageAnzeigen(int jahr);
    bool FeiertagHinzufuegen();
    bool FeiertagLoeschen();
    const clsFeiertage& Feiertage() const { return holidays_->Holidays(); }

private:
    HolidayPanel* holidays_ = nullptr;
};
