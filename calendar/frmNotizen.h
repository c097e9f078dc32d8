#pragma once

#include <QDate>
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
class QModelIndex;
class QTableView;
class CalendarControl;

// The month overview: a month picker attached to the calendar pane's
// control, and the way the user picks the calendar's view. A day clicked
// here shows as that day, a week number or a drag over up to seven days as
// the week, a drag over more days as the month; the calendar's day shows
// here.
class frmMonatskalender : public QWidget {
    Q_OBJECT
public:
    explicit frmMonatskalender(QWidget* parent = nullptr);

    QCalendarWidget* wndDatePicker = nullptr;
    void AttachToCalendar(CalendarControl& control);
    void RedrawControl();

    // Shows the days from first to last (either order) in the view that
    // fits them: one day, a week, or the month of the first.
    void ShowDays(QDate first, QDate last);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* daysGridView() const;
    QDate dateOfCell(const QModelIndex& cell) const;

    CalendarControl* attached_ = nullptr;
    QWidget* daysGrid_ = nullptr;
    QDate dragStart_;
};
