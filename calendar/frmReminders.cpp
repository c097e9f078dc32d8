/*
 * Shows the due reminders of a ReminderWatcher in a non-modal window and lets the user dismiss,
 * snooze or open them. The watcher owns the list: the buttons only call it, and OnReminders then
 * rebuilds the rows from its current state. Row n of the tree stands for entry n of
 * watcher_.Reminders(), and the actions on a single reminder rely on that match. The window closes
 * itself once no rows are left.
 */
#include "calendar/frmReminders.h"

#include "calendar/ReminderWatcher.h"
#include "calendar/Utils.h"
#include "calendar/frmEditEvent.h"
#include "core/base/Clock.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Watcher and store are kept as references, so both must outlive the dialog.
frmReminders::frmReminders(ReminderWatcher& watcher, CalendarStore& store, QWidget* parent)
    : QDialog(parent), watcher_(watcher), store_(store) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmReminders"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    txtDescription1 = new QLabel(this);
    txtDescription2 = new QLabel(this);
    grid->addWidget(txtDescription1, 0, 0, 1, 3);
    grid->addWidget(txtDescription2, 1, 0, 1, 3);
    ctrlReminders = new QTreeWidget(this);
    ctrlReminders->setRootIsDecorated(false);
    ctrlReminders->setHeaderLabels({QStringLiteral("Betreff"), QStringLiteral("Fällig in")});
    ctrlReminders->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->addWidget(ctrlReminders, 2, 0, 1, 3);
    btnDismissAll = new QPushButton(QStringLiteral("&Alle schließen"), this);
    btnOpenItem = new QPushButton(QStringLiteral("Element &öffnen"), this);
    btnDismiss = new QPushButton(QStringLiteral("&Schließen"), this);
    grid->addWidget(btnDismissAll, 3, 0);
    grid->addWidget(btnOpenItem, 3, 1);
    grid->addWidget(btnDismiss, 3, 2);
    auto* hint = new QLabel(QStringLiteral("&Klicken Sie auf \"Erneut erinnern\", um nach Ablauf des unten gewählten "
                                           "Zeitraums erneut erinnert zu werden."),
                            this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 4, 0, 1, 3);
    cmbSnooze = new QComboBox(this);
    cmbSnooze->setEditable(true);
    btnSnooze = new QPushButton(QStringLiteral("E&rneut erinnern"), this);
    grid->addWidget(cmbSnooze, 5, 0, 1, 2);
    grid->addWidget(btnSnooze, 5, 2);
    Utils::FillReminderList(cmbSnooze, true);

    connect(ctrlReminders, &QTreeWidget::itemSelectionChanged, this, [this] { refreshDetails(); });
    connect(btnDismiss, &QPushButton::clicked, this, [this] { watcher_.dismiss(chosenRow()); });
    connect(btnDismissAll, &QPushButton::clicked, this, [this] { watcher_.DismissAll(); });
    connect(btnSnooze, &QPushButton::clicked, this, [this] { Snooze(); });
    connect(btnOpenItem, &QPushButton::clicked, this, [this] {
        const int row = chosenRow();
        // The row is checked against the watcher's present list, which may have become shorter
        // since the tree was filled.
        if (row < 0 || row >= watcher_.Reminders().size())
            return;
        // Catches errors from creating, filling and running the editor, so that none leaves the
        // slot and passes into Qt's event handling.
        try {
            frmEditEvent editor(store_, this);
            editor.ModifyEvent(watcher_.Reminders().at(row).Event);
            Interaction::current().runModal(editor);
        } catch (const AppError& e) {
            clsErrHandler::Report(e);
        }
    });
    refreshDetails();
}

// A snooze of less than a minute would bring the reminder back at once, and
// one of years would lose it: such a time is refused and can be corrected.
void frmReminders::Snooze() {
    int minutes = 0;
    // The box is editable, so any text can arrive here. The 1 is the smallest number of minutes
    // accepted; on a refusal the text stays selected for retyping and the reminder is left as it
    // is.
    if (const std::optional<QString> refusal =
            Utils::DurationRefusal(cmbSnooze->currentText(), 1, &minutes)) {
        Globales::ShowMessage(*refusal, MsgStyle::Exclamation, QString());
        cmbSnooze->setFocus();
        cmbSnooze->lineEdit()->selectAll();
        return;
    }
    watcher_.snooze(chosenRow(), minutes);
}

// Gives -1 when nothing is selected; callers that index the watcher's list must check for it.
int frmReminders::chosenRow() const {
    const auto chosen = ctrlReminders->selectedItems();
    return chosen.isEmpty() ? -1 : ctrlReminders->indexOfTopLevelItem(chosen.first());
}

// Stopped empties the tree without reading the watcher. The range test relies on the kinds from
// FellDue to AllDismissed having consecutive values; any other kind leaves the rows alone.
void frmReminders::OnReminders(int kind) {
    if (kind == ReminderWatcher::Stopped) {
        ctrlReminders->clear();
        refreshDetails();
    } else if (kind >= ReminderWatcher::FellDue && kind <= ReminderWatcher::AllDismissed) {
        rebuildList();
    }
    if (ctrlReminders->topLevelItemCount() == 0)
        close();
}

// Adds one row per reminder in the watcher's order, which keeps row numbers usable as list
// positions. The first row is selected afterwards, so an earlier selection is not kept.
void frmReminders::rebuildList() {
    ctrlReminders->clear();
    const QDateTime now = Clock::now();
    for (const DueReminder& r : watcher_.Reminders()) {
        // Positive while the start lies ahead: 90 minutes before it, 5400 / 60 = 90. Ten minutes
        // after it, -600 / 60 = -10, and the sign is turned so that the text reads as 10 minutes
        // overdue.
        const qint64 minutes = now.secsTo(r.Event.StartDateTime) / 60;
        const QString left = minutes <= 0
                                 ? Utils::MinutesToText(int(-minutes), true) + QStringLiteral(" überfällig")
                                 : Utils::MinutesToText(int(minutes), true);
        new QTreeWidgetItem(ctrlReminders, {r.Event.Subject, left});
    }
    if (ctrlReminders->topLevelItemCount() > 0)
        ctrlReminders->setCurrentItem(ctrlReminders->topLevelItem(0));
    refreshDetails();
}

// Runs on each change of selection and after the list is rebuilt or cleared. The upper bound
// matters because the tree can briefly hold more rows than the watcher has reminders.
void frmReminders::refreshDetails() {
    const int row = chosenRow();
    const bool chosen = row >= 0 && row < watcher_.Reminders().size();
    // Without a chosen row all actions are disabled, including the one that dismisses every
    // reminder.
    for (QWidget* w : {static_cast<QWidget*>(btnSnooze), static_cast<QWidget*>(btnDismiss),
                       static_cast<QWidget*>(btnOpenItem), static_cast<QWidget*>(btnDismissAll),
                       static_cast<QWidget*>(cmbSnooze)})
        w->setEnabled(chosen);
    if (!chosen) {
        txtDescription1->clear();
        txtDescription2->setText(ctrlReminders->topLevelItemCount() == 0
                                     ? QStringLiteral("Keine Erinnerungen zu Anzeigen vorhanden.")
                                     : QStringLiteral("0 Erinnerungen ausgewählt."));
    } else {
        const DueReminder& r = watcher_.Reminders().at(row);
        txtDescription1->setText(r.Event.Subject);
        txtDescription2->setText(QStringLiteral("Beginnzeit:  ") +
                                 Globales::Format(QVariant(r.Event.StartDateTime), QStringLiteral("General Date")));
        // Proposes the appointment's own lead time as the snooze, but at least five minutes: a
        // lead of 15 is offered as 15, a lead of 0 or 4 becomes 5. This replaces whatever was
        // typed in the box before.
        const int lead = r.Event.ReminderMinutesBeforeStart;
        cmbSnooze->setEditText(lead > 4 ? Utils::MinutesToText(lead, false) : QStringLiteral("5 Minuten"));
    }
    const int rows = ctrlReminders->topLevelItemCount();
    setWindowTitle(QString::number(rows) + QStringLiteral(" Erinnerung") + (rows > 1 ? QStringLiteral("en") : QString()));
}

void frmReminders::showEvent(QShowEvent* event) {
    Globales::RestoreWindowPos(this);
    QDialog::showEvent(event);
}

// Also reached when OnReminders closes the visible window, since QDialog turns a close into a
// reject; the position is therefore kept in that case too.
void frmReminders::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
