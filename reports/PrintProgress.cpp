/*
 * Shows print progress and reports whether the user cancelled. Both update methods only store the
 * text and percentage; one shared step passes them to the dialog and processes events at
 * intervals. Without a dialog, because none was wanted or it was closed, updates return true and
 * the print goes on.
 */
#include "reports/PrintProgress.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QProgressDialog>

PrintProgress::PrintProgress(bool shown, const QString& title) {
    if (!shown)
        return;
    dialog_ = std::make_unique<QProgressDialog>();
    dialog_->setWindowTitle(title);
    dialog_->setCancelButtonText(QStringLiteral("Abbrechen"));
    dialog_->setRange(0, 100);
    dialog_->setMinimumDuration(800);
    printer_ = QPrinterInfo::defaultPrinterName();
    sinceEvents_.start();
}

PrintProgress::~PrintProgress() = default;

void PrintProgress::close() {
    dialog_.reset();
}

bool PrintProgress::update(int page, int percent) {
    if (!dialog_)
        return true;
    if (page != page_ || percent != percent_) {
        page_ = page;
        text_ = QStringLiteral("Druck auf %1\nSeite %2").arg(printer_).arg(page);
        percent_ = percent;
    }
    return letEventsIn();
}

bool PrintProgress::update(const QString& text, int percent) {
    if (!dialog_)
        return true;
    text_ = text;
    percent_ = percent;
    return letEventsIn();
}

bool PrintProgress::letEventsIn() {
    // The first call goes through at once, later ones after at least 50 ms. An update 10 ms after
    // the last stays stored until a later call is due.
    if (!shownOnce_ || sinceEvents_.elapsed() >= 50) {
        if (dialog_->labelText() != text_)
            dialog_->setLabelText(text_);
        if (dialog_->value() != percent_)
            dialog_->setValue(percent_);
        QCoreApplication::processEvents();
        sinceEvents_.restart();
        shownOnce_ = true;
    }
    // Asked on every call, but a click on cancel registers only once events have been processed.
    return !dialog_->wasCanceled();
}
