#include "core/ui/WaitForOtherWorkstation.h"

#include "core/base/LangText.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/SystemHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace {

// A small window over the active one, which takes neither the focus nor any
// input, with a bar that moves while the wait lasts.
std::unique_ptr<QWidget> makeNotice() {
    auto notice =
        std::make_unique<QFrame>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                              Qt::WindowDoesNotAcceptFocus);
    notice->setObjectName(QStringLiteral("WaitForOtherWorkstation"));
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QVBoxLayout(notice.get());
    layout->addWidget(new QLabel(WaitForOtherWorkstation::NoticeText(), notice.get()));
    auto* moving = new QProgressBar(notice.get());
    moving->setRange(0, 0);
    moving->setTextVisible(false);
    layout->addWidget(moving);
    notice->adjustSize();
    if (const QWidget* over = QApplication::activeWindow())
        notice->move(over->frameGeometry().center() - notice->rect().center());
    notice->show();
    return notice;
}

} // namespace

WaitForOtherWorkstation::WaitForOtherWorkstation() {
    const QCoreApplication* application = QCoreApplication::instance();
    onWindowThread_ =
        qobject_cast<const QApplication*>(application) && QThread::currentThread() == application->thread();
    // The wait counts as a write level of its own: nothing is asked and no
    // input taken meanwhile. A save's scope holds its level from before the
    // wait, so what was held then is shown at the save's end, after its lock
    // is given back.
    HeldMessages::WriteBegun();
}

WaitForOtherWorkstation::~WaitForOtherWorkstation() {
    notice_.reset();
    HeldMessages::WriteEnded();
}

void WaitForOtherWorkstation::pause(std::chrono::milliseconds pause) {
    if (!onWindowThread_) {
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        return;
    }
    if (!notice_)
        notice_ = makeNotice();
    Globales::WaitMs(int(pause.count()));
}

QString WaitForOtherWorkstation::NoticeText() {
    return LangText{"Ein anderer Arbeitsplatz speichert gerade. Bitte warten Sie einen Augenblick …",
                    "Un'altra postazione sta salvando. Attendere un momento …"}
        .text();
}
