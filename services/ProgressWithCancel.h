#pragma once

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress of a long change with "Abbrechen": the window shows it after a
// moment and stays responsive, since each step lets pending events run.
class ProgressWithCancel {
public:
    ProgressWithCancel(QWidget* parent, const QString& label);
    ~ProgressWithCancel();
    ProgressWithCancel(const ProgressWithCancel&) = delete;
    ProgressWithCancel& operator=(const ProgressWithCancel&) = delete;

    // False once the user cancelled.
    bool step(int done, int total);
    bool cancelled() const;

private:
    QPointer<QProgressDialog> dialog_;
};
