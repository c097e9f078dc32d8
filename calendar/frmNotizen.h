#pragma once

#include <QWidget>

class QPlainTextEdit;

// The notes pane: the user's free text, kept in his settings. It is saved
// whenever the text box loses the focus and when the pane closes, so a crash
// loses nothing typed before the user turned to something else.
class frmNotizen : public QWidget {
    Q_OBJECT
public:
    explicit frmNotizen(QWidget* parent = nullptr);
    ~frmNotizen() override;

    QPlainTextEdit* txtNotiz = nullptr;
    void save();

    static QString defaultText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString saved_;
};

class QCalendarWidget;
class CalendarControl;

// The month overview: a month picker attached to the calendar pane's
// control; a day chosen here shows in the calendar, and the calendar's day
// shows here.
class frmMonatskalender : public QWidget {
    Q_OBJECT
public:
    explicit frmMonatskalender(QWidget* parent = nullptr);

    QCalendarWidget* wndDatePicker = nullptr;
    void AttachToCalendar(CalendarControl& control);
    void RedrawControl();

private:
    CalendarControl* attached_ = nullptr;
};
