#pragma once

#include "calendar/CalendarStore.h"
#include "calendar/CalendarViews.h"

#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class CalendarControl;
class CalendarReminders;
class QButtonGroup;
class QMenu;

// The calendar pane: the firm's appointments in the company database in
// day, week and month views, with the three popup menus, printing, the
// reminders and a refresh every 15 seconds that shows what other
// workstations changed. There is one per program run (calendarPane()).
class frmKalender : public QWidget {
    Q_OBJECT
public:
    explicit frmKalender(QWidget* parent = nullptr);
    ~frmKalender() override;

    CalendarStore& store() { return store_; }
    CalendarControl& calendarControl() const { return *control_; }
    CalendarReminders& reminders() const { return *reminders_; }
    // The kind of store open: 2, the company database.
    qint32 m_eActiveDataProvider = 0;

    // The menu a right-click at the hit pops up; an appointment under the
    // mouse becomes the context appointment until the menu has closed.
    QMenu* prepareContextMenu(const CalendarHit& hit);
    void clearContextEvent() { contextEvent_.reset(); }
    const std::optional<CalendarEvent>& contextEvent() const { return contextEvent_; }
    QMenu* mnuContexEditEvent = nullptr;
    QMenu* mnuContextNewEvent = nullptr;
    QMenu* mnuContextTimeScale = nullptr;
    QMenu* mnuChangeType = nullptr;

    void mnuChangeTimeZone_Click();
    void mnuDeleteEvent_Click();
    void mnuNewEvent2_Click() { mnuNewEvent_Click(); }
    void mnuNewEvent_Click();
    void mnuOpenEvent_Click();
    // index: the entry of the label submenu (labels from 2 on).
    void mnuChangeType_Click(int index);
    void mnuPageSetup_Click();
    void mnuPrintCalendar_Click();
    // index: the entry of the time-scale menu (0 = 60 minutes ... 4 = 5 minutes).
    void mnuTimeScale_Click(int index);

    // Opens an appointment in the editor (asking for a series which part).
    void openEvent(const CalendarEvent& event);
    void deleteEvent(const CalendarEvent& event);

    // One tick of tmrRefresh: re-reads the shown range when the company
    // database changed.
    void refreshTick();
    QTimer tmrRefresh;
    // The printer of the print and page-setup entries, kept for the run.
    QPrinter& printer() { return printer_; }

    // The settings of the reminders, under the calendar's own application name.
    static QString settingsSection();

Q_SIGNALS:
    void unloading();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QWidget* buildViewSwitch();
    void fillLabelMenu();
    void onDoubleClick(const CalendarHit& hit);
    void onContextMenu(const CalendarHit& hit, const QPoint& globalPos);
    void saveState();

    CalendarStore store_;
    CalendarControl* control_;
    QButtonGroup* viewButtons_ = nullptr;
    std::unique_ptr<CalendarReminders> reminders_;
    std::optional<CalendarEvent> contextEvent_;
    QPrinter printer_;
    bool saved_ = false;
};

// The calendar pane of this run; created (loaded, its store opened) on the
// first call with create set. Null when it does not exist and create is off.
frmKalender* calendarPane(bool create);
