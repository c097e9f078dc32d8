#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <optional>

class QCalendarWidget;
class QFrame;

// The one date field of every window: a text box the date is typed into
// ("15.03.2026", "15.3.26", "15032026") with a calendar button. An empty
// field holds no date (Null). When the field is left, a date is rewritten in
// the form "dd.MM.yyyy" (with the time: "dd.MM.yyyy HH:mm"); text that is no
// date (an impossible day such as "31.02.2026" among it) is refused with a
// message and the focus stays. The calendar opens on the field's date or on
// today, in the language of the field's window (WindowLanguage::LocaleOf). A
// time field ("HH:mm", "1430") works the same way without the calendar; its
// value is the time on the day serial 0.
class DateInput final : public QLineEdit {
    Q_OBJECT
public:
    enum class Content { Date, DateAndTime, Time };

    explicit DateInput(QWidget* parent = nullptr, Content content = Content::Date);
    // A date field showing the date.
    DateInput(const QDate& date, QWidget* parent);

    // The date typed or shown; a null date when the field is empty or its
    // text is no date.
    QDate date() const;
    QDateTime dateTime() const;
    // Shows the date; a null date empties the field.
    void setDate(const QDate& date);
    void setDateTime(const QDateTime& moment);
    bool isEmpty() const;
    // Whether the text is a date or the field empty: what a save can store.
    bool holdsValue() const;
    bool showsTime() const { return content_ != Content::Date; }
    bool showsDate() const { return content_ != Content::Time; }

    // An empty field is refused when it is left (range fields of dialogs).
    void setAllowEmpty(bool allowed) { allowEmpty_ = allowed; }

    // The check of a field being left: rewrites a date in its form and
    // answers true; refuses anything else with a message, colours the field
    // and selects its text (false).
    bool acceptInput();
    // The message naming a text that is no date, or one whose date lies
    // outside the office's years.
    static QString RefusalText(const QString& typed);

    // A range's to-date never stays before its from-date: leaving the
    // from-date past it moves the to-date along.
    static void KeepOrdered(DateInput* from, DateInput* to);

    void showCalendar();
    // The open calendar; null while it is closed.
    QCalendarWidget* calendar() const;

    // Wide enough for the whole date and the calendar button, so that a
    // layout with room to spare never cuts "08.12.2026" short.
    QSize sizeHint() const override;

signals:
    // The date changed by typing (when the field is left), by the calendar or
    // by setDate.
    void dateChanged(const QDate& date);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QDateTime> typed() const;
    void display(const std::optional<QDateTime>& moment);
    void calendarPicked(const QDate& date);
    void markRefused(bool refused);

    Content content_;
    bool allowEmpty_ = true;
    bool checking_ = false;
    QDate lastDate_;
    QPointer<QFrame> popup_;
    // Guarded: the popup holding it may go with the field's own children,
    // after the field has stopped being a DateInput.
    QPointer<QCalendarWidget> calendar_;
};
