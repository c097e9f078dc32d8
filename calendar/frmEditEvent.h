#pragma once

#include "calendar/CalendarContext.h"
#include "calendar/CalendarEvent.h"

#include <QDialog>
#include <optional>

class CalendarStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The appointment editor: a new appointment or an existing one, its subject,
// place, label, times, reminder and flags; "Serien&typ..." opens the
// recurrence editor. Nothing is stored before "Ok". The caller calls
// NewEvent or ModifyEvent and then shows the dialog modal.
class frmEditEvent : public QDialog {
    Q_OBJECT
public:
    explicit frmEditEvent(CalendarStore& store, QWidget* parent = nullptr);

    // The date of the first text with the time of the second.
    static std::optional<QDateTime> DateFromString(const QString& dateText, const QString& timeText);
    static bool IsDateValid(const QString& text);

    void SetStartEnd(const QDateTime& begin, const QDateTime& end, bool allDay);
    void NewEvent(const CalendarSelection& selection);
    void ModifyEvent(const CalendarEvent& event);
    void UpdateControlsFromEvent();

    // The appointment as it stands (stored after "Ok").
    const CalendarEvent& event() const { return event_; }
    bool isNewEvent() const { return newEvent_; }

    QLineEdit* txtSubject = nullptr;
    QLineEdit* txtLocation = nullptr;
    QComboBox* cmbLabel = nullptr;
    QLabel* ctrlColor = nullptr;
    QLabel* lblStart = nullptr;
    QLineEdit* cmbStartDate = nullptr;
    QComboBox* cmbStartTime = nullptr;
    QLabel* lblEnd = nullptr;
    QLineEdit* cmbEndDate = nullptr;
    QComboBox* cmbEndTime = nullptr;
    QCheckBox* chkAllDayEvent = nullptr;
    QComboBox* cmbShowTimeAs = nullptr;
    QCheckBox* chkReminder = nullptr;
    QComboBox* cmbReminder = nullptr;
    QComboBox* cmbSchedule = nullptr;
    QCheckBox* chkPrivate = nullptr;
    QCheckBox* chkMeeting = nullptr;
    QPlainTextEdit* txtBody = nullptr;
    QPushButton* btnRecurrence = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Rebuilds the end-time list from the start time: 48 entries.
    void FillEndTimeList();
    // The selection the recurrence editor presets its lists from.
    void setSelection(const CalendarSelection& selection) { selection_ = selection; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void build();
    void showAllDay(bool allDay);
    void showReminderBox(bool on);
    void showCaption();
    // Writes the controls into the appointment; false (told) when a value
    // does not read.
    bool writeControls(CalendarEvent& event, bool strict);
    void onRecurrence();
    void onOk();

    CalendarStore& store_;
    ModalCalendarDialog counted_;
    CalendarSelection selection_;
    CalendarEvent event_;
    bool newEvent_ = false;
};
