/*
 * Edits one appointment on a working copy, event_, and stores it when the user confirms. NewEvent
 * or ModifyEvent fills event_ and the controls; writeControls carries the controls back, leniently
 * before the recurrence editor opens and strictly on Ok. onRecurrence exchanges event_ with that
 * editor, and onOk hands a second copy to the store, so a refused or failed save leaves event_ and
 * the dialog as they were. A series master hides its dates and times here, and they are neither
 * checked nor written.
 */
#include "calendar/frmEditEvent.h"

#include "calendar/CalendarStore.h"
#include "calendar/Utils.h"
#include "calendar/frmEditRecurrence.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/RegionalLocale.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "core/ui/clsErrHandler.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString dateText(const QDateTime& moment) {
    return Globales::Format(QVariant(moment.date()), QStringLiteral("Short Date"));
}
QString timeText(const QTime& time) { return Globales::Format(QVariant(time), QStringLiteral("Long Time")); }

// Takes the time part of whatever the date-time reader makes of the text; nullopt when it does not
// read.
std::optional<QTime> readTime(const QString& text) {
    const auto moment = Globales::ReadDateTimeText(text.trimmed());
    return moment ? std::optional<QTime>(moment->time()) : std::nullopt;
}

void setFill(QWidget* widget, const QColor& color) {
    widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
}

} // namespace

frmEditEvent::frmEditEvent(CalendarStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmEditEvent"));
    build();
}

// Both texts must read. The date part of the first and the time part of the second are joined, so
// a time typed in the date box has no effect.
std::optional<QDateTime> frmEditEvent::DateFromString(const QString& dateText, const QString& timeText) {
    const auto day = Globales::ReadDateTimeText(dateText.trimmed());
    const auto time = readTime(timeText);
    if (!day || !time)
        return std::nullopt;
    return Clock::wallClock(day->date(), *time);
}

// Also used by onOk for the time boxes, since the one reader takes dates and times.
bool frmEditEvent::IsDateValid(const QString& text) {
    return Globales::ReadDateTimeText(text.trimmed()).has_value();
}

void frmEditEvent::build() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    txtSubject = new QLineEdit(this);
    // A label leads to its box, so its underlined letter (Alt+B, Alt+O) moves
    // there and the "&" is not shown.
    auto* subjectLabel = new QLabel(QStringLiteral("&Betreff"), this);
    subjectLabel->setBuddy(txtSubject);
    grid->addWidget(subjectLabel, row, 0);
    grid->addWidget(txtSubject, row++, 1, 1, 4);
    txtLocation = new QLineEdit(this);
    cmbLabel = new QComboBox(this);
    ctrlColor = new QLabel(this);
    ctrlColor->setFixedSize(18, 18);
    auto* locationLabel = new QLabel(QStringLiteral("&Ort"), this);
    locationLabel->setBuddy(txtLocation);
    grid->addWidget(locationLabel, row, 0);
    grid->addWidget(txtLocation, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Beschriftung"), this), row, 2);
    grid->addWidget(cmbLabel, row, 3);
    grid->addWidget(ctrlColor, row++, 4);

    lblStart = new QLabel(QStringLiteral("Beginnt um"), this);
    cmbStartDate = new QLineEdit(this);
    cmbStartTime = new QComboBox(this);
    cmbStartTime->setEditable(true);
    chkAllDayEvent = new QCheckBox(QStringLiteral("Ganztägiges Ereignis"), this);
    grid->addWidget(lblStart, row, 0);
    grid->addWidget(cmbStartDate, row, 1);
    grid->addWidget(cmbStartTime, row, 2);
    grid->addWidget(chkAllDayEvent, row++, 3, 1, 2);
    lblEnd = new QLabel(QStringLiteral("Endet um"), this);
    cmbEndDate = new QLineEdit(this);
    cmbEndTime = new QComboBox(this);
    cmbEndTime->setEditable(true);
    cmbEndTime->view()->setMinimumWidth(200);
    grid->addWidget(lblEnd, row, 0);
    grid->addWidget(cmbEndDate, row, 1);
    grid->addWidget(cmbEndTime, row++, 2);

    chkReminder = new QCheckBox(QStringLiteral("&Erinnern"), this);
    cmbReminder = new QComboBox(this);
    cmbReminder->setEditable(true);
    cmbShowTimeAs = new QComboBox(this);
    grid->addWidget(chkReminder, row, 0);
    grid->addWidget(cmbReminder, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Anzeigen als"), this), row, 2);
    grid->addWidget(cmbShowTimeAs, row++, 3, 1, 2);
    auto* scheduleLabel = new QLabel(QStringLiteral("Schedule:"), this);
    cmbSchedule = new QComboBox(this);
    // The schedule box stays hidden but is filled and read: writeControls takes ScheduleID from
    // it.
    scheduleLabel->hide();
    cmbSchedule->hide();
    chkPrivate = new QCheckBox(QStringLiteral("&Privat"), this);
    chkMeeting = new QCheckBox(QStringLiteral("Bes&prechung"), this);
    grid->addWidget(chkPrivate, row, 1);
    grid->addWidget(chkMeeting, row, 2);
    grid->addWidget(scheduleLabel, row, 3);
    grid->addWidget(cmbSchedule, row++, 4);
    txtBody = new QPlainTextEdit(this);
    grid->addWidget(txtBody, row++, 0, 1, 5);

    auto* buttons = new QHBoxLayout;
    btnRecurrence = new QPushButton(QStringLiteral("Serien&typ..."), this);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addWidget(btnRecurrence);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, row, 0, 1, 5);

    // The lists.
    for (int step = 1; step <= 47; ++step)
        cmbStartTime->addItem(timeText(QTime(0, 0).addSecs(step * 1800)));
    // The ID travels as item data, so an event refers to a label by ID and not by its place in the
    // list.
    for (const CalendarLabel& label : CalendarStore::LabelList())
        cmbLabel->addItem(label.Name, label.LabelID);
    // The position is the stored value: writeControls saves the index as BusyStatus, so the order
    // must match the values 0 to 3.
    cmbShowTimeAs->addItems(
        {QStringLiteral("Frei"), QStringLiteral("Mit Vorbehalt"), QStringLiteral("Gebucht"), QStringLiteral("Außer Haus")});
    for (const CalendarSchedule& schedule : CalendarStore::Schedules())
        cmbSchedule->addItem(schedule.Name, schedule.ID);
    Utils::FillReminderList(cmbReminder, false);
    // Called by hand because the unchecked box has sent no toggled signal yet.
    showReminderBox(false);
    setWindowTitle(QStringLiteral("Neuer Termin"));

    connect(chkAllDayEvent, &QCheckBox::toggled, this, [this](bool on) { showAllDay(on); });
    connect(chkReminder, &QCheckBox::toggled, this, [this](bool on) { showReminderBox(on); });
    connect(cmbLabel, &QComboBox::currentIndexChanged, this, [this] {
        const qint32 id = cmbLabel->currentData().toInt();
        for (const CalendarLabel& label : CalendarStore::LabelList())
            if (label.LabelID == id)
                setFill(ctrlColor, label.Color);
    });
    // A typed start reaches the list through editingFinished, a picked one through activated.
    // Neither fires for text set by code, which is why SetStartEnd fills the list itself.
    connect(cmbStartTime->lineEdit(), &QLineEdit::editingFinished, this, [this] { FillEndTimeList(); });
    connect(cmbStartTime, &QComboBox::activated, this, [this] { FillEndTimeList(); });
    connect(cmbEndTime, &QComboBox::activated, this, [this](int index) {
        // Only the time of the chosen entry stays in the box.
        cmbEndTime->setEditText(cmbEndTime->itemText(index).section(QStringLiteral(" ("), 0, 0));
    });
    Globales::SelectAllOnFocus(txtSubject);
    Globales::SelectAllOnFocus(txtLocation);
    connect(btnRecurrence, &QPushButton::clicked, this, &frmEditEvent::onRecurrence);
    connect(cmdOk, &QPushButton::clicked, this, &frmEditEvent::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds 48 half-hour steps from the start. For 23:00, i = 3 shows 00:30 with "1,5 Stunden" where
// the decimal sign is a comma: addSecs wraps at midnight, and an odd step gives 3 / 2 = 1 plus the
// decimal sign and a 5. An unreadable start leaves the list empty.
void frmEditEvent::FillEndTimeList() {
    cmbEndTime->clear();
    const auto start = readTime(cmbStartTime->currentText());
    if (!start)
        return;
    const QChar decimal = RegionalLocale::current().decimalPoint().at(0);
    for (int i = 0; i < 48; ++i) {
        QString span;
        if (i == 0)
            span = QStringLiteral("0 Minuten");
        else if (i == 1)
            span = QStringLiteral("30 Minuten");
        else if (i == 2)
            span = QStringLiteral("1 Stunde");
        else
            span = (i % 2 ? QString::number(i / 2) + decimal + '5' : QString::number(i / 2)) + QStringLiteral(" Stunden");
        cmbEndTime->addItem(timeText(start->addSecs(i * 1800)) + QStringLiteral(" (") + span + ')');
    }
}

void frmEditEvent::SetStartEnd(const QDateTime& begin, const QDateTime& end, bool allDay) {
    QDateTime shownEnd = end;
    showAllDay(allDay);
    // An all-day event may end at midnight after its last day. From the 3rd at 0:00 to the 5th at
    // 0:00 the box shows the 4th; writeControls adds the day again when it reads the boxes.
    if (allDay && end.time() == QTime(0, 0) && end.date() > begin.date())
        shownEnd = end.addDays(-1);
    cmbStartDate->setText(dateText(begin));
    cmbStartTime->setEditText(timeText(begin.time()));
    // Refilling the list replaces the text of the end box, so the end time has to be set after it.
    FillEndTimeList();
    cmbEndDate->setText(dateText(shownEnd));
    cmbEndTime->setEditText(timeText(shownEnd.time()));
}

void frmEditEvent::showAllDay(bool allDay) {
    // setChecked fires toggled, which calls this method again; by then the states agree, so it
    // stops there.
    if (chkAllDayEvent->isChecked() != allDay)
        chkAllDayEvent->setChecked(allDay);
    cmbStartTime->setVisible(!allDay);
    cmbEndTime->setVisible(!allDay);
}

void frmEditEvent::showReminderBox(bool on) {
    cmbReminder->setEnabled(on);
    setFill(cmbReminder, on ? QColor(255, 255, 255) : QColor(210, 210, 210));
}

void frmEditEvent::showCaption() {
    setWindowTitle(event_.Subject.isEmpty() ? QStringLiteral("Neuer Termin")
                                            : event_.Subject + QStringLiteral(" - Termin- und Ereignisdetails"));
}

void frmEditEvent::NewEvent(const CalendarSelection& selection) {
    selection_ = selection;
    event_ = store_.CreateEvent();
    newEvent_ = true;
    event_.StartDateTime = selection.Begin;
    event_.EndDateTime = selection.End;
    event_.IsAllDayEvent = selection.AllDay;
    SetStartEnd(selection.Begin, selection.End, selection.AllDay);
    chkAllDayEvent->setChecked(selection.AllDay);
    txtSubject->setText(QStringLiteral("Neuer Termin"));
    // An all-day entry starts as BusyFree, a timed one as BusyBusy; the enum value serves as list
    // index.
    cmbShowTimeAs->setCurrentIndex(selection.AllDay ? BusyFree : BusyBusy);
    cmbLabel->setCurrentIndex(cmbLabel->count() ? 0 : -1);
    // GroupIndex is a position in the list and not a schedule ID; one past the end leaves the
    // selection alone.
    if (cmbSchedule->count() > 0 && selection.GroupIndex < cmbSchedule->count())
        cmbSchedule->setCurrentIndex(selection.GroupIndex);
    chkReminder->setChecked(false);
    // An already unchecked box sends no toggled, so the reminder box is set by hand.
    showReminderBox(false);
    // A proposal for when the reminder is switched on; writeControls ignores it while the check is
    // off.
    cmbReminder->setEditText(QStringLiteral("15 Minuten"));
}

void frmEditEvent::ModifyEvent(const CalendarEvent& event) {
    // One occurrence changed on its own becomes an exception of its series.
    event_ = event.RecurrenceState == RecurrenceOccurrence ? CalendarStore::asException(event) : event;
    newEvent_ = false;
    UpdateControlsFromEvent();
}

void frmEditEvent::UpdateControlsFromEvent() {
    txtSubject->setText(event_.Subject);
    txtBody->setPlainText(event_.Body);
    txtLocation->setText(event_.Location);
    chkAllDayEvent->setChecked(event_.IsAllDayEvent);
    cmbLabel->setCurrentIndex(cmbLabel->findData(event_.LabelID));
    cmbSchedule->setCurrentIndex(cmbSchedule->findData(event_.ScheduleID));
    // Keeps a status outside 0 to 3 within the four entries.
    cmbShowTimeAs->setCurrentIndex(qBound(0, event_.BusyStatus, 3));
    chkPrivate->setChecked(event_.IsPrivate);
    chkMeeting->setChecked(event_.IsMeeting);
    SetStartEnd(event_.StartDateTime, event_.EndDateTime, event_.IsAllDayEvent);
    showCaption();
    // A series' times belong to the recurrence editor.
    const bool master = event_.RecurrenceState == RecurrenceMaster;
    for (QWidget* w : {static_cast<QWidget*>(lblStart), static_cast<QWidget*>(cmbStartDate),
                       static_cast<QWidget*>(lblEnd), static_cast<QWidget*>(cmbEndDate),
                       static_cast<QWidget*>(chkAllDayEvent)})
        w->setVisible(!master);
    // Has to follow SetStartEnd, whose showAllDay shows the time boxes again whenever the event is
    // not all-day, a master included.
    cmbStartTime->setVisible(!master && !event_.IsAllDayEvent);
    cmbEndTime->setVisible(!master && !event_.IsAllDayEvent);
    chkReminder->setChecked(event_.IsReminder);
    showReminderBox(event_.IsReminder);
    if (event_.IsReminder)
        cmbReminder->setEditText(Utils::MinutesToReminderText(event_.ReminderMinutesBeforeStart));
}

// With strict, a bad range or reminder is reported, gets the focus and returns false; without it
// the method goes on silently and returns true. The values are written step by step, so after a
// strict refusal e may hold new times already and the caller has to discard it.
bool frmEditEvent::writeControls(CalendarEvent& e, bool strict) {
    // Hidden time boxes are read as well: an all-day event keeps the times that stand in them.
    const auto begin = DateFromString(cmbStartDate->text(), cmbStartTime->currentText());
    auto end = DateFromString(cmbEndDate->text(), cmbEndTime->currentText());
    // Turns the last day shown back into the midnight after it, the reverse of SetStartEnd.
    if (begin && end && chkAllDayEvent->isChecked() && end->time() == QTime(0, 0))
        end = end->addDays(1);
    // Unreadable dates leave the old times in place; a master's times come from the recurrence
    // editor.
    if (e.RecurrenceState != RecurrenceMaster && begin && end) {
        if (strict && *end < *begin) {
            Globales::ShowMessage(QStringLiteral("Das Ende des Termins liegt vor seinem Beginn."),
                                  MsgStyle::Exclamation, QStringLiteral("Termin"));
            cmbEndDate->setFocus();
            return false;
        }
        e.StartDateTime = *begin;
        e.EndDateTime = *end;
    }
    // DurationRefusal writes here on success alone, so the old value stands after a lenient
    // failure.
    int minutes = e.ReminderMinutesBeforeStart;
    // A time that cannot be taken leaves the reminder's time as it was.
    if (chkReminder->isChecked())
        if (const std::optional<QString> refusal =
                Utils::DurationRefusal(cmbReminder->currentText(), 0, &minutes);
            refusal && strict) {
            Globales::ShowMessage(*refusal, MsgStyle::Exclamation, QStringLiteral("Termin"));
            cmbReminder->setFocus();
            return false;
        }
    e.Subject = txtSubject->text();
    e.Location = txtLocation->text();
    e.Body = txtBody->toPlainText();
    e.IsAllDayEvent = chkAllDayEvent->isChecked();
    e.LabelID = cmbLabel->currentData().toInt();
    e.BusyStatus = qMax(0, cmbShowTimeAs->currentIndex());
    // Without a selection the event keeps its schedule.
    if (cmbSchedule->currentIndex() >= 0)
        e.ScheduleID = cmbSchedule->currentData().toInt();
    e.IsPrivate = chkPrivate->isChecked();
    e.IsMeeting = chkMeeting->isChecked();
    // The sound is set when the reminder is switched on or off; an unchanged one keeps its own
    // file.
    if (chkReminder->isChecked() != e.IsReminder) {
        e.IsReminder = chkReminder->isChecked();
        e.RemainderSoundFile = QDir::toNativeSeparators(Globales::AppPath() + QStringLiteral("/sounds/reminder.wav"));
    }
    if (chkReminder->isChecked() && minutes >= 0)
        e.ReminderMinutesBeforeStart = minutes;
    return true;
}

void frmEditEvent::onRecurrence() {
    try {
        // Lenient, so half-typed values do not block the way to the recurrence editor; what reads
        // is carried over.
        writeControls(event_, false);
        const qint32 stateBefore = event_.RecurrenceState;
        frmEditRecurrence recurrence(store_, selection_, this);
        recurrence.setEvent(event_);
        Interaction::current().runModal(recurrence);
        // Taken after OK and Cancel alike. On Cancel the editor has put the original back if the
        // series was new.
        event_ = recurrence.m_pMasterEvent;
        // A changed state alters which controls show, and m_bUpdateFromEvent means that an
        // occurrence or exception went in and event_ now describes the series.
        if (event_.RecurrenceState != stateBefore || recurrence.m_bUpdateFromEvent)
            UpdateControlsFromEvent();
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
}

void frmEditEvent::onOk() {
    try {
        for (QWidget* box : {static_cast<QWidget*>(cmbStartDate), static_cast<QWidget*>(cmbStartTime),
                             static_cast<QWidget*>(cmbEndDate), static_cast<QWidget*>(cmbEndTime)}) {
            const QString text = box == cmbStartDate  ? cmbStartDate->text()
                                 : box == cmbEndDate  ? cmbEndDate->text()
                                 : box == cmbStartTime ? cmbStartTime->currentText()
                                                       : cmbEndTime->currentText();
            // A box that does not read gets the focus without a message. A master is exempt, as
            // its date and time boxes are hidden.
            if (event_.RecurrenceState != RecurrenceMaster && !IsDateValid(text)) {
                box->setFocus();
                return;
            }
        }
        // A copy takes the new values, so event_ stays as it was if a check or the store refuses.
        CalendarEvent work = event_;
        if (!writeControls(work, true))
            return;
        const bool stored = newEvent_ ? store_.AddEvent(work) : store_.ChangeEvent(work);
        if (!stored)
            return;
        event_ = work;
        newEvent_ = false;
        accept();
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
}

void frmEditEvent::showEvent(QShowEvent* event) {
    Globales::RestoreWindowPos(this);
    QDialog::showEvent(event);
}

// Ok, Abbrechen and closing the window all end here, so the position is saved each way.
void frmEditEvent::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
