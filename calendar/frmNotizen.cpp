#include "calendar/frmNotizen.h"

#include "calendar/CalendarControl.h"
#include "calendar/CalendarPanes.h"
#include "calendar/frmKalender.h"
#include "core/settings/clsOption.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kNotesKey = QStringLiteral("Notiz");

QPointer<frmNotizen>& theNotesPane() {
    static QPointer<frmNotizen> pane;
    return pane;
}

QPointer<frmMonatskalender>& theMonthOverview() {
    static QPointer<frmMonatskalender> pane;
    return pane;
}

} // namespace

// ---- notes -------------------------------------------------------------------

QString frmNotizen::defaultText() {
    return QStringLiteral("Platz für Ihre Notizen!");
}

frmNotizen::frmNotizen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNotizen"));
    setWindowTitle(QStringLiteral("Notizen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    txtNotiz = new QPlainTextEdit(this);
    txtNotiz->setObjectName(QStringLiteral("txtNotiz"));
    layout->addWidget(txtNotiz);
    try {
        saved_ = clsOption().TextBoxRegistryValue(kNotesKey, defaultText());
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        saved_ = defaultText();
    }
    txtNotiz->setPlainText(saved_);
    txtNotiz->installEventFilter(this);
}

frmNotizen::~frmNotizen() {
    save();
}

void frmNotizen::save() {
    const QString text = txtNotiz->toPlainText();
    if (text == saved_)
        return;
    try {
        clsOption().LetTextBoxRegistryValue(text, kNotesKey);
        saved_ = text;
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
}

bool frmNotizen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNotiz && event->type() == QEvent::FocusOut)
        save();
    return QWidget::eventFilter(watched, event);
}

void frmNotizen::closeEvent(QCloseEvent* event) {
    save();
    QWidget::closeEvent(event);
}

// ---- month overview ----------------------------------------------------------

frmMonatskalender::frmMonatskalender(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMonatskalender"));
    setWindowTitle(QStringLiteral("Monatsübersicht"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    wndDatePicker = new QCalendarWidget(this);
    wndDatePicker->setObjectName(QStringLiteral("wndDatePicker"));
    wndDatePicker->setLocale(QLocale(QLocale::German, QLocale::Austria));
    wndDatePicker->setFirstDayOfWeek(Qt::Monday);
    wndDatePicker->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    layout->addWidget(wndDatePicker);
    connect(wndDatePicker, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        if (attached_)
            attached_->setDate(day);
    });
    // Showing the overview first creates the calendar (without showing its
    // pane), so both work on the one calendar of the run.
    if (frmKalender* calendar = calendarPane(true))
        AttachToCalendar(calendar->calendarControl());
    RedrawControl();
}

void frmMonatskalender::AttachToCalendar(CalendarControl& control) {
    if (attached_ == &control)
        return;
    if (attached_)
        disconnect(attached_, nullptr, this, nullptr);
    attached_ = &control;
    connect(&control, &CalendarControl::dateChanged, this, [this](const QDate& day) {
        wndDatePicker->setSelectedDate(day);
    });
    connect(&control, &QObject::destroyed, this, [this] { attached_ = nullptr; });
    wndDatePicker->setSelectedDate(control.date());
}

void frmMonatskalender::RedrawControl() {
    wndDatePicker->update();
}

// ---- the panes of the run ----------------------------------------------------

namespace CalendarPanes {

frmNotizen* notesPane(bool create) {
    auto& pane = theNotesPane();
    if (!pane && create)
        pane = new frmNotizen;
    return pane;
}

frmMonatskalender* monthOverviewPane(bool create) {
    auto& pane = theMonthOverview();
    if (!pane && create)
        pane = new frmMonatskalender;
    return pane;
}

void attachMonthOverview() {
    frmMonatskalender* overview = theMonthOverview();
    frmKalender* calendar = calendarPane(false);
    if (!overview || !calendar)
        return;
    overview->AttachToCalendar(calendar->calendarControl());
    overview->RedrawControl();
}

} // namespace CalendarPanes
