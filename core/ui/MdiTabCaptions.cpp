#include "core/ui/MdiTabCaptions.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

MdiTabCaptions::MdiTabCaptions(QMdiArea& area) : QObject(&area), area_(area) {
    // Qt sets a tab's text as a window comes and as its caption changes;
    // the captions are put right once Qt has done so.
    connect(&area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            window->installEventFilter(this);
        syncLater();
    });
}

QString MdiTabCaptions::TabText(const QString& caption) {
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The area keeps its windows in the order of its tabs, a moved tab moving
// its window too.
void MdiTabCaptions::Sync() {
    if (area_.viewMode() != QMdiArea::TabbedView)
        return;
    auto* tabs = area_.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    const QList<QMdiSubWindow*> windows = area_.subWindowList(QMdiArea::CreationOrder);
    if (!tabs || tabs->count() != windows.size())
        return;
    for (int index = 0; index < tabs->count(); ++index) {
        const QString caption = windows.at(index)->windowTitle();
        if (caption.isEmpty())
            continue;
        const QString text = TabText(caption);
        if (tabs->tabText(index) != text)
            tabs->setTabText(index, text);
    }
}

bool MdiTabCaptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange)
        syncLater();
    return QObject::eventFilter(watched, event);
}

void MdiTabCaptions::syncLater() {
    QMetaObject::invokeMethod(this, &MdiTabCaptions::Sync, Qt::QueuedConnection);
}
