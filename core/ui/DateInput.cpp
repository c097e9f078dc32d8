/*
 * Reads, checks and rewrites the text of a date or time field. The value itself is not stored:
 * typed() parses the current text at each call, and lastDate_ serves only to notice a change. The
 * setters, the calendar and acceptInput() all write through display(), which keeps the refusal
 * colour, the text and dateChanged in step. Leaving the field runs acceptInput(), and checking_
 * keeps its message from starting a second check.
 */
#include "core/ui/DateInput.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/ValueReading.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kDateForm = QStringLiteral("dd.MM.yyyy");
const QString kMomentForm = QStringLiteral("dd.MM.yyyy HH:mm");

// Writes exactly width digits, highest place first, with leading zeros: 7 in width 2 gives "0" and
// then "7". Higher places are dropped, so 12026 in width 4 would come out as "2026".
void appendDigits(QString& text, int value, int width) {
    for (int place = width - 1; place >= 0; --place) {
        int digit = value;
        for (int i = 0; i < place; ++i)
            digit /= 10;
        text += QLatin1Char(char('0' + digit % 10));
    }
}

// The moment in the field's form ("dd.MM.yyyy", "dd.MM.yyyy HH:mm",
// "HH:mm"), written digit by digit: the form's text without the general
// date formatter, which is slow for a field filled at every row.
QString formatted(const QDateTime& moment, DateInput::Content content) {
    const QDate date = moment.date();
    // Four digits hold the years 1000 to 9999 only; other years go to the general formatter. A
    // time field writes no year and skips the check.
    if (content != DateInput::Content::Time && (date.year() < 1000 || date.year() > 9999))
        return moment.toString(content == DateInput::Content::Date ? kDateForm : kMomentForm);
    QString text;
    text.reserve(16);
    if (content != DateInput::Content::Time) {
        appendDigits(text, date.day(), 2);
        text += QLatin1Char('.');
        appendDigits(text, date.month(), 2);
        text += QLatin1Char('.');
        appendDigits(text, date.year(), 4);
    }
    if (content == DateInput::Content::Date)
        return text;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    const QTime time = moment.time();
    appendDigits(text, time.hour(), 2);
    text += QLatin1Char(':');
    appendDigits(text, time.minute(), 2);
    return text;
}

// A time typed with its digits alone ("930", "1430") reads as hours and
// minutes.
QString spacedTime(const QString& typed) {
    const QString text = typed.trimmed();
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // The last two digits are the minutes: "930" becomes "9:30" and "1430" becomes "14:30". Fewer
    // or more digits are passed on trimmed but without a colon.
    if (!digitsOnly || text.size() < 3 || text.size() > 4)
        return text;
    return text.left(text.size() - 2) + u':' + text.right(2);
}

// A small calendar sheet for the field's button, drawn so that it looks the
// same under every desktop theme.
QIcon calendarIcon(const QPalette& palette) {
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(palette.color(QPalette::Text));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(2, 3, 12, 3, palette.color(QPalette::Highlight));
    // Two rows of three day marks, at x 3, 7 and 11 and y 8 and 11, all inside the frame.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(3 + column * 4, 8 + row * 3, 2, 2, palette.color(QPalette::Text));
    return QIcon(sheet);
}

} // namespace

DateInput::DateInput(QWidget* parent, Content content) : QLineEdit(parent), content_(content) {
    // No length: a box that cuts what is pasted into it turns " 15.03.2026"
    // into a year 202 and "15.03.2026 25:00" into a valid date. What is
    // typed or pasted is read whole when the field is left, blanks around
    // it aside, and refused unless all of it is a date.
    if (content == Content::Time)
        return; // a time needs no calendar
    QAction* button = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("calendarButton"));
    button->setToolTip(QString::fromUtf8(Globales::Lang("Kalender (Alt+Pfeil ab)", "Calendario (Alt+freccia giù)")));
    connect(button, &QAction::triggered, this, &DateInput::showCalendar);
}

DateInput::DateInput(const QDate& date, QWidget* parent) : DateInput(parent) {
    setDate(date);
}

QSize DateInput::sizeHint() const {
    const QString widest = content_ == Content::Time          ? QStringLiteral("00:00")
                           : content_ == Content::DateAndTime ? QStringLiteral("00.00.0000 00:00")
                                                              : QStringLiteral("00.00.0000");
    // A time field has no calendar button and needs less room beside its text. The base class's
    // width still wins when it is larger.
    const int room = fontMetrics().horizontalAdvance(widest) + (content_ == Content::Time ? 12 : 36);
    QSize hint = QLineEdit::sizeHint();
    hint.setWidth(std::max(hint.width(), room));
    return hint;
}

std::optional<QDateTime> DateInput::typed() const {
    if (content_ == Content::Date) {
        // A time of day would not be shown, and so not kept.
        const std::optional<QDateTime> moment = Globales::ReadTypedDate(text());
        return moment && moment->time() == QTime(0, 0) ? moment : std::nullopt;
    }
    if (content_ == Content::DateAndTime)
        return Globales::ReadTypedDate(text());
    const std::optional<QDateTime> moment = Globales::ReadDateTimeText(spacedTime(text()));
    if (!moment)
        return std::nullopt;
    // Whatever day the reader attached is replaced by the same fixed one, so equal times give
    // equal moments. The date() of a filled time field is therefore valid, not null.
    return Clock::wallClock(QDate(1899, 12, 30), moment->time()); // a time alone has no day
}

// A null result stands for an empty field and for an unreadable text alike; isEmpty() and
// holdsValue() tell them apart.
QDateTime DateInput::dateTime() const {
    return typed().value_or(QDateTime());
}

QDate DateInput::date() const {
    return dateTime().date();
}

void DateInput::setDate(const QDate& date) {
    display(date.isValid() ? std::optional(Clock::wallClock(date)) : std::nullopt);
}

// Only what the form shows survives: a date field drops the time of the moment, and dateTime()
// then reads the shown text.
void DateInput::setDateTime(const QDateTime& moment) {
    display(moment.isValid() ? std::optional(moment) : std::nullopt);
}

bool DateInput::isEmpty() const {
    return text().trimmed().isEmpty();
}

// An empty field counts here even after setAllowEmpty(false); only acceptInput() refuses it.
bool DateInput::holdsValue() const {
    return isEmpty() || typed().has_value();
}

// Null empties the field. Both ways of filling it leave the modified flag false, since setText
// clears that flag itself.
void DateInput::display(const std::optional<QDateTime>& moment) {
    markRefused(false);
    const QString shown = moment ? formatted(*moment, content_) : QString();
    // A field that shows the text already is not laid out anew (windows
    // fill their date fields at every change of the row).
    if (text() == shown)
        setModified(false);
    else
        QLineEdit::setText(shown);
    const QDate now = moment ? moment->date() : QDate();
    // Only the day is compared: going from 08:00 to 09:00 on the same day emits nothing. lastDate_
    // is set before the signal, so a slot that sets the same date again does not emit a second
    // time.
    if (now != lastDate_) {
        lastDate_ = now;
        emit dateChanged(now);
    }
}

QString DateInput::RefusalText(const QString& typed) {
    if (Globales::IsTypedDateOutsideOfficeYears(typed))
        return Globales::OutsideOfficeYearsText(typed);
    return QString::fromUtf8(Globales::Lang("\"%1\" ist kein gültiges Datum. Bitte geben Sie das Datum "
                                            "in der Form TT.MM.JJJJ ein (zum Beispiel 15.03.2026).",
                                            "\"%1\" non è una data valida. Inserire la data nella forma "
                                            "GG.MM.AAAA (ad esempio 15.03.2026)."))
        .arg(typed.trimmed());
}

bool DateInput::acceptInput() {
    if (isEmpty()) {
        if (allowEmpty_) {
            display(std::nullopt);
            return true;
        }
    } else if (const std::optional<QDateTime> moment = typed()) {
        display(moment);
        return true;
    }
    // Reached by an unreadable text and by an empty field that must be filled. The text is kept
    // for correction, and being selected it is replaced by the next character typed.
    markRefused(true);
    selectAll();
    checking_ = true; // the message takes the focus: that is no leaving
    Globales::ShowMessage(isEmpty() ? QString::fromUtf8(Globales::Lang("Bitte geben Sie ein Datum ein.",
                                                                       "Inserire una data."))
                          : showsDate() ? RefusalText(text())
                                        : QString::fromUtf8(Globales::Lang("\"%1\" ist keine gültige Uhrzeit. "
                                                                           "Bitte geben Sie sie in der Form "
                                                                           "HH:MM ein (zum Beispiel 14:30).",
                                                                           "\"%1\" non è un'ora valida. "
                                                                           "Inserirla nella forma HH:MM "
                                                                           "(ad esempio 14:30)."))
                                              .arg(text().trimmed()),
                          MsgStyle::Exclamation, QString());
    checking_ = false;
    return false;
}

// The field's style sheet belongs to this mark: one set from outside would be removed by the next
// display().
void DateInput::markRefused(bool refused) {
    if (refused)
        setStyleSheet(QStringLiteral("background-color: #FF8080;"));
    else if (!styleSheet().isEmpty())
        setStyleSheet(QString());
}

void DateInput::focusOutEvent(QFocusEvent* event) {
    // The base class emits editingFinished here, before the check, so its slots see the text as
    // typed and not yet rewritten.
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // No check while the refusal message is open, when the field cannot be edited or is hidden, or
    // when a popup or another window takes the focus, as the user has not moved on to another
    // field then.
    if (checking_ || isReadOnly() || !isVisible() || reason == Qt::PopupFocusReason ||
        reason == Qt::ActiveWindowFocusReason)
        return;
    // The focus is taken back only once the event loop runs again, after the present focus change
    // is over. With the field as its context, the timer does nothing if the field is gone by then.
    if (!acceptInput())
        QTimer::singleShot(0, this, [this] {
            window()->activateWindow(); // the message had the keyboard
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
}

void DateInput::keyPressEvent(QKeyEvent* event) {
    // Alt must be the only modifier; with Shift or Ctrl added the key goes to the text box.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateInput::KeepOrdered(DateInput* from, DateInput* to) {
    connect(from, &QLineEdit::editingFinished, to, [from, to] {
        // A null date is less than any valid one, so a valid from-date also fills an empty or
        // unreadable to-date. An invalid from-date leaves the to-date alone.
        if (from->date().isValid() && to->date() < from->date())
            to->setDate(from->date());
    });
}

void DateInput::showCalendar() {
    if (isReadOnly() || !isEnabled() || !showsDate())
        return;
    if (popup_)
        popup_->close();
    // The popup deletes itself after closing and takes the calendar with it; the guarded pointers
    // popup_ and calendar_ then read null.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setObjectName(QStringLiteral("calendarPopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup);
    // in the window's language, whatever the desktop speaks
    calendar_->setLocale(WindowLanguage::LocaleOf(this));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate shown = date();
    calendar_->setSelectedDate(shown.isValid() ? shown : Clock::today());
    // wide enough for every day's name in either language
    calendar_->setMinimumWidth(7 * calendar_->fontMetrics().horizontalAdvance(QStringLiteral("Mer. 00")));
    layout->addWidget(calendar_);
    // A mouse click gives clicked, the Enter key activated; both are needed so that the keyboard
    // can pick a day too.
    connect(calendar_, &QCalendarWidget::clicked, this, &DateInput::calendarPicked);
    connect(calendar_, &QCalendarWidget::activated, this, &DateInput::calendarPicked);
    popup_ = popup;
    // The placing below needs the popup's final size.
    popup->adjustSize();
    QPoint place = mapToGlobal(rect().bottomLeft());
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // Opens below the field, or above it where the room ends. A field 24 high at y 1000 puts
        // the popup at 1023; 200 high, it would pass a bottom of 1039, so it moves up to 800.
        if (place.y() + popup->height() > room.bottom())
            place.setY(mapToGlobal(rect().topLeft()).y() - popup->height());
        // Shifted left until it fits. The inner qMax keeps the upper bound from falling below the
        // lower one when the popup is wider than the screen's room.
        place.setX(qBound(room.left(), place.x(), qMax(room.left(), room.right() - popup->width())));
    }
    popup->move(place);
    popup->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateInput::calendar() const {
    return calendar_;
}

void DateInput::calendarPicked(const QDate& picked) {
    // The picked day keeps the time in the field: 15.03.2026 14:30 with the 20th picked becomes
    // 20.03.2026 14:30. An empty or unreadable text has no valid time, and midnight is taken.
    const QTime time = showsTime() ? dateTime().time() : QTime(0, 0);
    display(Clock::wallClock(picked, time.isValid() ? time : QTime(0, 0)));
    if (popup_)
        popup_->close();
    setFocus(Qt::PopupFocusReason);
}
