#pragma once

#include <QDialog>

class CalendarStore;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReminderWatcher;

// The modeless list of pending reminders with the time left until each
// appointment begins: dismiss one or all, snooze one, or open its
// appointment.
class frmReminders : public QDialog {
    Q_OBJECT
public:
    frmReminders(ReminderWatcher& watcher, CalendarStore& store, QWidget* parent = nullptr);

    // Every notification of the watcher: rebuilds the list (or empties it
    // when the watcher stopped) and closes the window once it is empty.
    void OnReminders(int kind);
    // Snoozes the chosen reminder by the snooze text; a text that is no
    // time from a minute to a year is refused with a message.
    void Snooze();

    QTreeWidget* ctrlReminders = nullptr;
    QLabel* txtDescription1 = nullptr;
    QLabel* txtDescription2 = nullptr;
    QComboBox* cmbSnooze = nullptr;
    QPushButton* btnSnooze = nullptr;
    QPushButton* btnDismiss = nullptr;
    QPushButton* btnOpenItem = nullptr;
    QPushButton* btnDismissAll = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void rebuildList();
    void refreshDetails();
    int chosenRow() const;

    ReminderWatcher& watcher_;
    CalendarStore& store_;
};
