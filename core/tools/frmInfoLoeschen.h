#pragma once

#include <QDate>
#include <QWidget>
#include <functional>

class DateInput;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

// "Erinnerungen löschen": switches the reminders of customer info lines off
// (the lines stay) up to a date, for a range of customer numbers.
class frmInfoLoeschen : public QWidget {
public:
    // Switches the reminders off: the info lines dated on or before the date
    // or without one, of the customers from the first to the second number
    // ("[Erster]"/"[Letzter]" for an open end). The customer master installs it.
    using ReminderDeletion =
        std::function<void(const QDate& until, const QString& knrVon, const QString& knrBis)>;
    static void InstallReminderDeletion(ReminderDeletion deletion);

    explicit frmInfoLoeschen(QWidget* parent = nullptr);
    ~frmInfoLoeschen() override;

    // Toolbar buttons "F1", "F3" (delete the reminders), "ESC" (close).
    void press(const QString& key);
    void ErinnerungenLoeschen();
    // A click on the label "bis": the lower bound into the upper one.
    void clickBisLabel();

    DateInput* dtDatumVon() const { return until_; }
    QLineEdit* txtKNRVon() const { return from_; }
    QLineEdit* txtKNRBis() const { return to_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* toolbar_;
    DateInput* until_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLabel* toLabel_;
};
