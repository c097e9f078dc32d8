#pragma once

#include "calendar/CalendarContext.h"
#include "calendar/CalendarEvent.h"
#include "calendar/RecurrenceRule.h"

#include <QDialog>

class CalendarStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The recurrence of an appointment: time of day and duration of every
// occurrence, the type (daily, weekly, monthly, yearly, each in two forms)
// and the range. It works on a copy; nothing is stored until the
// appointment editor's "Ok". The caller sets the appointment with
// setEvent, shows the dialog and continues with m_pMasterEvent.
class frmEditRecurrence : public QDialog {
    Q_OBJECT
public:
    frmEditRecurrence(CalendarStore& store, const CalendarSelection& selection, QWidget* parent = nullptr);

    // Prepares the dialog for the appointment (the dialog's opening).
    void setEvent(const CalendarEvent& event);

    CalendarEvent m_pMasterEvent;
    bool m_bUpdateFromEvent = false;

    // The weekday lists' index of a mask and back.
    static int WhichDayMask2index(int mask);
    static int index2WhichDayMask(int index);

    // Controls, by their names.
    QComboBox* cmbEventStartTime = nullptr;
    QComboBox* cmbEventDuration = nullptr;
    QLabel* lblEventEnd = nullptr;
    QRadioButton* optDaily = nullptr;
    QRadioButton* optWeekly = nullptr;
    QRadioButton* optMonthly = nullptr;
    QRadioButton* optYearly = nullptr;
    QStackedWidget* pages = nullptr;
    QRadioButton* optDailyEvery = nullptr;
    QLineEdit* txtDailyInterval = nullptr;
    QRadioButton* optDailyWorkday = nullptr;
    QLineEdit* txtWeeklyInterval = nullptr;
    QCheckBox* chkWeekDay[7] = {}; // Monday first
    QRadioButton* optMonthlyDay = nullptr;
    QComboBox* cmbMonthlyDay = nullptr;
    QLineEdit* txtMonthlyInterval = nullptr;
    QRadioButton* optMonthlyThe = nullptr;
    QComboBox* cmbMonthlyWhich = nullptr;
    QComboBox* cmbMonthlyDayOfWeek = nullptr;
    QLineEdit* txtMonthlyInterval2 = nullptr;
    QRadioButton* optYearlyDay = nullptr;
    QComboBox* cmbYearlyMonth = nullptr;
    QComboBox* cmbYearlyDay = nullptr;
    QRadioButton* optYearlyThe = nullptr;
    QComboBox* cmbYearlyWhich = nullptr;
    QComboBox* cmbYearlyDayOfWeek = nullptr;
    QComboBox* cmbYearlyMonth2 = nullptr;
    QLineEdit* txtStartDate = nullptr;
    QRadioButton* optNoEnd = nullptr;
    QRadioButton* optEndAfter = nullptr;
    QLineEdit* txtOccurrences = nullptr;
    QRadioButton* optEndBy = nullptr;
    QLineEdit* txtEndDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnRemoveRecurrence = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void build();
    void fillLists();
    void showPattern();
    // Reads the controls into the pattern; false (told to the user) when a
    // value does not read.
    bool readPattern(RecurrencePattern& pattern);
    // The box that holds a value outside the series' bounds.
    QWidget* boxOf(RecurrenceRule::Bound bound) const;
    void updateEndTime();
    void showPage();
    void onOk();
    void onRemove();

    CalendarStore& store_;
    CalendarSelection selection_;
    CalendarEvent original_;
    RecurrencePattern pattern_;
    bool newPattern_ = false;
};
