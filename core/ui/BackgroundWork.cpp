/*
 * Runs the work on a worker thread while a local event loop on the calling thread keeps the
 * windows painted and polls every 30 ms: the percent goes to the progress dialog, the finished
 * flag ends the loop. Cancelling only sets a flag, so the call returns when the work itself does.
 */
#include "core/ui/BackgroundWork.h"

#include "core/base/LangText.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

namespace BackgroundWork {

bool run(const QString& title, const QString& label, const std::function<bool(Control&)>& work) {
    Control control;
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker([&] {
        result = work(control);
        finished = true;
    });
    QProgressDialog progress(label, QString::fromUtf8(Globales::Lang("Abbrechen", "Annulla")), 0, 100,
                             QApplication::activeWindow());
    progress.setObjectName(QStringLiteral("frmFortschritt"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(700);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&control] { control.cancelled = true; });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished) {
            loop.quit();
            return;
        }
        // Stays below the maximum while the work runs: 120 shows as 99, -5 as 0.
        progress.setValue(std::clamp(control.percent.load(), 0, 99));
    });
    poll.start(30);
    if (!finished)
        loop.exec();
    poll.stop();
    // After the join the worker's result can be read without a lock.
    worker.join();
    return result;
}

} // namespace BackgroundWork
