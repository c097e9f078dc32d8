/*
 * Builds the calendar pane: a bar of view buttons above a CalendarControl, three context menus,
 * reminders and a refresh timer, with one pane registered for the whole process. Mouse hits and
 * requests from the control arrive as signals; a hit picks the menu, and the appointment under it
 * is kept in contextEvent_ while that menu is up, so the menu commands know their target. Commands
 * that edit or delete run a dialog or a store call inside guarded and then repopulate the control
 * from the shared store_. Closing and destruction both go through saveState, which does its work
 * once per pane.
 */
#include "calendar/frmKalender.h"

#include "calendar/CalendarControl.h"
#include "calendar/CalendarPanes.h"
#include "calendar/CalendarReminders.h"
#include "calendar/ReminderWatcher.h"
#include "calendar/frmEditEvent.h"
#include "calendar/frmOccurrenceSeriesChooser.h"
#include "calendar/frmReminders.h"
#include "calendar/frmTimeZone.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The function-local static is created on first use, so it does not depend on the initialization
// order of other globals. Returning a reference to the pointer lets the constructor and destructor
// register and clear the pane through the same slot.
frmKalender*& theCalendarPane() {
    static frmKalender* pane = nullptr;
    return pane;
}

// The time-scale entries and their minutes.
constexpr int kTimeScales[] = {60, 30, 15, 10, 5};
// Runs parallel to kTimeScales: the same index must name the same scale in both, and buildMenus
// walks five entries. The "&" in "1&0" sits before the 0 because "&15" already uses 1 as its
// access key.
const char* const kTimeScaleCaptions[] = {"&60 Minuten", "&30 Minuten", "&15 Minuten", "1&0 Minuten", "&5 Minuten"};

// The pane's handlers stay usable after a failure: it is reported and the
// pane goes on.
template <class Work> void guarded(Work&& work) {
    // A return inside the work leaves only the lambda, so the handlers use it to cancel quietly.
    // Exceptions that are neither AppError nor std::exception pass through to the caller.
    try {
        work();
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    } catch (const std::exception& e) {
        clsErrHandler::Report(AppError(-1, QString::fromLocal8Bit(e.what()), QStringLiteral("frmKalender")));
    }
}

// A Boolean setting as the calendar writes it; reads the English and German
// texts and numbers alike.
bool readBoolean(const QString& text, bool defaultValue) {
    // Trimming and lowering come first, so "Wahr" matches "wahr" and " TRUE " matches "true".
    // Anything not listed, such as an empty text or "2", gives defaultValue.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr") || t == QLatin1String("-1") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("falsch") || t == QLatin1String("0"))
        return false;
    return defaultValue;
}

} // namespace

// With create false this only looks the pane up and may return null. A pane made elsewhere with
// the constructor is found here too, because the constructor registers itself.
frmKalender* calendarPane(bool create) {
    frmKalender*& pane = theCalendarPane();
    if (!pane && create)
        pane = new frmKalender;
    return pane;
}

QString frmKalender::settingsSection() {
    return QStringLiteral("Ruvol7100 Kalender\\AdvancedOptions");
}

// control_ is made in the initializer list because buildViewSwitch reads its view type and
// connects to it, and the layout takes it in.
frmKalender::frmKalender(QWidget* parent) : QWidget(parent), control_(new CalendarControl(store_, this)) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmKalender"));
    setWindowTitle(QStringLiteral("Kalender"));
    // Registering this early means that a calendarPane call made during the rest of the
    // construction gets this pane instead of creating a second one. A further pane leaves the
    // first one registered.
    if (!theCalendarPane())
        theCalendarPane() = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildViewSwitch());
    layout->addWidget(control_);
    buildMenus();
    reminders_ = std::make_unique<CalendarReminders>(store_, this);

    m_eActiveDataProvider = 2;
    control_->setViewType(CalendarControl::DayViewType);
    control_->Populate();
    control_->dayView().scrollToWorkday();
    reminders_->watcher().setEnabled(
        readBoolean(Registry::value(settingsSection(), QStringLiteral("RemindersManEnabled")), true));

    connect(control_, &CalendarControl::doubleClicked, this, &frmKalender::onDoubleClick);
    connect(control_, &CalendarControl::contextMenuAt, this, &frmKalender::onContextMenu);
    connect(control_, &CalendarControl::openRequested, this, [this](const CalendarEvent& e) { openEvent(e); });
    connect(control_, &CalendarControl::deleteRequested, this, [this](const CalendarEvent& e) { deleteEvent(e); });

    // 15000 ms, so the control is asked every 15 seconds whether it needs a refresh. saveState
    // stops the timer.
    tmrRefresh.setInterval(15000);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmKalender::refreshTick);
    tmrRefresh.start();

    CalendarPanes::attachMonthOverview();
}

// saveState runs here for a pane that was never closed; after a close it returns at once. The
// child widgets still exist at this point, since QWidget's destructor deletes them later.
frmKalender::~frmKalender() {
    saveState();
    // A pane that was not the registered one must not clear the pointer to the one that is.
    if (theCalendarPane() == this)
        theCalendarPane() = nullptr;
}

QWidget* frmKalender::buildViewSwitch() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    viewButtons_ = new QButtonGroup(this);
    // The view type doubles as the button's id in the group, so a view type that the control
    // reports needs an entry here for button(type) to find.
    const struct {
        const char* name;
        LangText caption;
        int type;
    } views[] = {{"cmdTag", {"Tag", "Giorno"}, CalendarControl::DayViewType},
                 {"cmdWoche", {"Woche", "Settimana"}, CalendarControl::WeekViewType},
                 {"cmdMonat", {"Monat", "Mese"}, CalendarControl::MonthViewType}};
    for (const auto& view : views) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(view.name));
        button->setText(view.caption.text());
        button->setCheckable(true);
        button->setAutoRaise(true);
        viewButtons_->addButton(button, view.type);
        row->addWidget(button);
    }
    row->addStretch();
    viewButtons_->button(control_->viewType())->setChecked(true);
    // idClicked comes from clicks, not from setChecked, so the buttons and the control can update
    // each other without a loop.
    connect(viewButtons_, &QButtonGroup::idClicked, control_, &CalendarControl::setViewType);
    // The month overview switches the view too; the buttons show which one is up.
    connect(control_, &CalendarControl::viewTypeChanged, this,
            [this](int type) { viewButtons_->button(type)->setChecked(true); });
    return bar;
}

void frmKalender::buildMenus() {
    mnuContexEditEvent = new QMenu(this);
    mnuContexEditEvent->setObjectName(QStringLiteral("mnuContexEditEvent"));
    connect(mnuContexEditEvent->addAction(QStringLiteral("&Öffnen")), &QAction::triggered, this,
            [this] { mnuOpenEvent_Click(); });
    connect(mnuContexEditEvent->addAction(QStringLiteral("&Löschen")), &QAction::triggered, this,
            [this] { mnuDeleteEvent_Click(); });
    mnuChangeType = mnuContexEditEvent->addMenu(QStringLiteral("&Beschriftung ändern"));
    mnuChangeType->setObjectName(QStringLiteral("mnuChangeType"));
    fillLabelMenu();

    mnuContextNewEvent = new QMenu(this);
    mnuContextNewEvent->setObjectName(QStringLiteral("mnuContextNewEvent"));
    connect(mnuContextNewEvent->addAction(QStringLiteral("&Neu")), &QAction::triggered, this,
            [this] { mnuNewEvent_Click(); });
    mnuContextNewEvent->addSeparator();
    connect(mnuContextNewEvent->addAction(QStringLiteral("Kalender &drucken")), &QAction::triggered, this,
            [this] { mnuPrintCalendar_Click(); });
    connect(mnuContextNewEvent->addAction(QStringLiteral("&Kalender Druckeinstellungen")), &QAction::triggered, this,
            [this] { mnuPageSetup_Click(); });

    mnuContextTimeScale = new QMenu(this);
    mnuContextTimeScale->setObjectName(QStringLiteral("mnuContextTimeScale"));
    connect(mnuContextTimeScale->addAction(QStringLiteral("&Neu")), &QAction::triggered, this,
            [this] { mnuNewEvent2_Click(); });
    connect(mnuContextTimeScale->addAction(QStringLiteral("&Zeitzone ändern")), &QAction::triggered, this,
            [this] { mnuChangeTimeZone_Click(); });
    mnuContextTimeScale->addSeparator();
    for (int i = 0; i < 5; ++i) {
        QAction* entry = mnuContextTimeScale->addAction(QString::fromUtf8(kTimeScaleCaptions[i]));
        // The minutes stored as data also mark the entry as a time scale: prepareContextMenu skips
        // entries without data, such as "Neu" and the separator.
        entry->setData(kTimeScales[i]);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { mnuTimeScale_Click(i); });
    }
}

void frmKalender::fillLabelMenu() {
    // Entry 0 is the submenu's own, entry 1 the hidden placeholder; the
    // labels follow from 2 on, each carrying its LabelID.
    QAction* placeholder = mnuChangeType->addAction(QStringLiteral("&Keine Beschriftung verfügbar"));
    placeholder->setVisible(false);
    int index = 2;
    // The labels are read once, while the menus are being built. The ID is stored as text and
    // turned back into a number in mnuChangeType_Click.
    for (const CalendarLabel& label : CalendarStore::LabelList()) {
        QAction* entry = mnuChangeType->addAction(label.Name);
        entry->setData(QString::number(label.LabelID));
        connect(entry, &QAction::triggered, this, [this, index] { mnuChangeType_Click(index); });
        ++index;
    }
}

// Remembers the appointment and picks the menu. An appointment wins over the time scale, and the
// time scale menu appears only in the day view; every other hit gets the menu for a new
// appointment.
QMenu* frmKalender::prepareContextMenu(const CalendarHit& hit) {
    contextEvent_ = hit.event;
    if (hit.event)
        return mnuContexEditEvent;
    if (hit.onTimeScale && control_->viewType() == CalendarControl::DayViewType) {
        // A click on a checkable entry flips its mark, even on the scale already in use, so the
        // marks are set afresh from the day view each time.
        for (QAction* entry : mnuContextTimeScale->actions())
            if (entry->data().isValid())
                entry->setChecked(entry->data().toInt() == control_->dayView().timeScale());
        return mnuContextTimeScale;
    }
    return mnuContextNewEvent;
}

void frmKalender::onContextMenu(const CalendarHit& hit, const QPoint& globalPos) {
    QMenu* menu = prepareContextMenu(hit);
    // The chosen command runs while the menu is up and still finds the
    // context appointment.
    menu->exec(globalPos);
    clearContextEvent();
}

void frmKalender::onDoubleClick(const CalendarHit& hit) {
    if (hit.event)
        openEvent(*hit.event);
    else
        mnuNewEvent_Click();
}

void frmKalender::mnuNewEvent_Click() {
    guarded([this] {
        frmEditEvent editor(store_, this);
        // The editor starts from the range selected in the control. The control is repopulated
        // afterwards whatever the dialog's result.
        editor.NewEvent(control_->GetSelection());
        Interaction::current().runModal(editor);
        control_->Populate();
    });
}

void frmKalender::mnuOpenEvent_Click() {
    if (contextEvent_)
        openEvent(*contextEvent_);
}

// Single appointments open directly. For the others the chooser has three outcomes: no value
// cancels, false opens the series through its master, true opens the one occurrence. Cancelling,
// or a master that is not found, leaves before the editor is shown.
void frmKalender::openEvent(const CalendarEvent& event) {
    guarded([&] {
        CalendarEvent target = event;
        if (event.RecurrenceState != RecurrenceSingle) {
            const auto occurrence = frmOccurrenceSeriesChooser::askForOccurrence(this, event.Subject, false);
            if (!occurrence)
                return;
            if (!*occurrence) {
                // A master is fetched by its own EventID, while an occurrence or exception has to
                // be traced to its master.
                auto master = event.RecurrenceState == RecurrenceMaster ? store_.event(event.EventID)
                                                                        : store_.masterOf(event);
                if (!master)
                    return;
                target = *master;
            } else if (event.RecurrenceState == RecurrenceOccurrence) {
                // A plain occurrence is turned into an exception before editing. An existing
                // exception needs no conversion and is edited as it is.
                target = CalendarStore::asException(event);
            }
        }
        frmEditEvent editor(store_, this);
        editor.setSelection(control_->GetSelection());
        editor.ModifyEvent(target);
        Interaction::current().runModal(editor);
        control_->Populate();
    });
}

void frmKalender::mnuDeleteEvent_Click() {
    if (contextEvent_)
        deleteEvent(*contextEvent_);
}

// Asks only for an occurrence or exception; a single appointment or a master is deleted without
// the question. Choosing the series deletes the master, and if none is found nothing is deleted
// but the view is still repopulated.
void frmKalender::deleteEvent(const CalendarEvent& event) {
    guarded([&] {
        if (event.RecurrenceState == RecurrenceOccurrence || event.RecurrenceState == RecurrenceException) {
            const auto occurrence = frmOccurrenceSeriesChooser::askForOccurrence(this, event.Subject, true);
            if (!occurrence)
                return;
            if (!*occurrence) {
                if (auto master = store_.masterOf(event))
                    store_.DeleteEvent(*master);
            } else {
                store_.DeleteEvent(event);
            }
        } else {
            store_.DeleteEvent(event);
        }
        control_->Populate();
    });
}

// index follows the numbering of fillLabelMenu. With three labels the submenu holds four actions,
// so 2 to 4 are valid: 2 reads action 1, the first label, and 5 is refused because 5 - 1 reaches
// the size.
void frmKalender::mnuChangeType_Click(int index) {
    guarded([&] {
        const QList<QAction*> entries = mnuChangeType->actions();
        // The submenu's actions list the placeholder first: entry n is action n - 1.
        if (!contextEvent_ || index < 2 || index - 1 >= entries.size())
            return;
        const qint32 labelId = entries.at(index - 1)->data().toString().toInt();
        CalendarEvent target = *contextEvent_;
        // Only a plain occurrence is redirected to its master; an exception or a single
        // appointment takes the label itself.
        if (target.RecurrenceState == RecurrenceOccurrence) {
            // A label belongs to the whole series.
            auto master = store_.masterOf(target);
            if (!master)
                return;
            target = *master;
        }
        target.LabelID = labelId;
        store_.ChangeEvent(target);
        control_->Populate();
    });
}

void frmKalender::mnuTimeScale_Click(int index) {
    if (index < 0 || index >= int(std::size(kTimeScales)))
        return;
    control_->dayView().setTimeScale(kTimeScales[index]);
}

void frmKalender::mnuChangeTimeZone_Click() {
    guarded([this] {
        frmTimeZone dialog(control_->dayView(), this);
        Interaction::current().runModal(dialog);
    });
}

void frmKalender::mnuPageSetup_Click() {
    guarded([this] {
        // The dialog works on printer_, the same object that mnuPrintCalendar_Click prints with,
        // so the page settings carry over to the next printout.
        QPageSetupDialog dialog(&printer_, this);
        Interaction::current().runModal(dialog);
    });
}

void frmKalender::mnuPrintCalendar_Click() {
    guarded([this] {
        if (!Interaction::current().printDialog(printer_, QStringLiteral("Kalender drucken")))
            return;
        // Date and time are taken once, after the print dialog is confirmed, so every page carries
        // the same stamp. The page callback captures both by reference and is therefore valid only
        // while this function runs.
        const QString date = QStringLiteral("Datum: ") +
                             Globales::Format(QVariant(Clock::today()), QStringLiteral("Short Date"));
        const QString time = QStringLiteral("Zeit: ") +
                             Globales::Format(QVariant(Clock::now()), QStringLiteral("hh:nn:ss"));
        control_->print(printer_, [&](QPainter& painter, const QRect& page, int number, int count) {
            const int band = CalendarControl::kPrintBandHeight;
            painter.setPen(Qt::black);
            const QRect header(page.left(), page.top(), page.width(), band);
            const QRect footer(page.left(), page.bottom() - band, page.width(), band);
            painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Kalender"));
            painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Seite %1 von %2").arg(number).arg(count));
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, date);
            painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, time);
        });
    });
}

// Runs from the timer without a user action. The guard keeps a failure from escaping into Qt's
// event loop, which does not support exceptions thrown from slots, and the next tick tries again.
void frmKalender::refreshTick() {
    guarded([this] { control_->refreshIfChanged(); });
}

void frmKalender::saveState() {
    if (saved_)
        return;
    // Set before the work, so a nested call, for instance from a receiver of unloading, returns at
    // once and the signal is not sent twice.
    saved_ = true;
    tmrRefresh.stop();
    // Each step on its own: a failure leaves the next one to run.
    guarded([this] {
        Registry::setValue(settingsSection(), QStringLiteral("RemindersEnabled"),
                           reminders_->watcher().isEnabled() ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
    });
    guarded([this] {
        if (frmReminders* window = reminders_->window())
            window->close();
    });
    Q_EMIT unloading();
}

void frmKalender::closeEvent(QCloseEvent* event) {
    saveState();
    QWidget::closeEvent(event);
}
