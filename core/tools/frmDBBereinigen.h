#pragma once

#include <QWidget>

class DateInput;
class QListWidget;
class QToolBar;

// "Datenbank bereinigen": deletes the chosen kinds of finished business dated
// before the cut-off date, each kind confirmed twice (the question, then the
// number of rows). Kinds carried out or declined at the count are unticked;
// kinds declined at the first question stay ticked for the next run.
class frmDBBereinigen : public QWidget {
public:
    explicit frmDBBereinigen(QWidget* parent = nullptr);
    ~frmDBBereinigen() override;

    // Toolbar buttons "F1", "ENTER" (the clean-up run), "ESC" (close).
    void press(const QString& key);
    void Bereinigen();

    DateInput* DTPicker1() const { return cutOff_; }
    QListWidget* lstElemente() const { return kinds_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString databaseName() const;

    QToolBar* toolbar_;
    DateInput* cutOff_;
    QListWidget* kinds_;
};
