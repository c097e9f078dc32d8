/*
 * Feeds a modal dialog held through a QPointer: if the parent deletes the dialog first, the
 * pointer turns null, and step and cancelled both answer as after a cancel.
 */
#include "services/ProgressWithCancel.h"

#include <QCoreApplication>
#include <QProgressDialog>

ProgressWithCancel::ProgressWithCancel(QWidget* parent, const QString& label)
    : dialog_(new QProgressDialog(label, QStringLiteral("Abbrechen"), 0, 100, parent)) {
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(700);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
}

ProgressWithCancel::~ProgressWithCancel() {
    delete dialog_.data();
}

bool ProgressWithCancel::step(int done, int total) {
    if (!dialog_)
        return false;
    // Qt shows a busy indicator for a range of 0 to 0, so a total of 0 becomes 1.
    dialog_->setMaximum(std::max(total, 1));
    dialog_->setValue(std::min(done, std::max(total, 1)));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool ProgressWithCancel::cancelled() const {
    return !dialog_ || dialog_->wasCanceled();
}
