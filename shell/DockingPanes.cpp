/*
 * Builds four dock widgets in the main window and fills them with content on demand. Both create()
 * and loadLayout() make sure the docks exist before the stored arrangement is applied; content
 * then arrives through attachWindow(), called from the visibility signal, from show() and at the
 * end of loadLayout(). Docks and contents sit in two arrays of guarded pointers at index id - 1,
 * which turn null when Qt deletes the object, so a missing entry means "create it again".
 */
#include "shell/DockingPanes.h"

#include "core/base/Registry.h"
#include "core/ui/WindowCatalog.h"
#include "shell/StartTrace.h"
#include "shell/ToolbarIcons.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

namespace {

struct PaneDefinition {
    const char* window;
    const char* title;
    int width;
    int height;
    const char* traceLine;
};

// The position fixes the pane number: entry 0 is pane 1. The stored layout knows the panes by
// names made from these numbers, so reordering would apply saved positions to other panes.
const PaneDefinition kPanes[DockingPanes::PaneCount] = {
    {"frmKalender", "Kalender", 180, 200, "PANE_KALENDER"},
    {"frmNotizen", "Notizen", 180, 200, "PANE_NOTIZEN"},
    {"frmMonatskalender", "Monatsübersicht", 200, 120, "PANE_MONATSKALENDER"},
    {"frmPanelInfo", "Information", 200, 120, "PANE_INFORMATION"},
};

// The pane sizes are in the old component's units; one unit comes out
// about a third wider on a screen today.
constexpr double kUnitToPixels = 1.35;

const QString kLayoutSection = QStringLiteral("DockingPane");
const QString kLayoutKey = QStringLiteral("Layout");
// Must be the same for saving and restoring; restoreState() refuses a layout stored under another
// version.
constexpr int kLayoutVersion = 1;

// Has no range check: callers pass 1 to PaneCount, from a loop or after pane(id) returned a dock.
const PaneDefinition& spec(int id) {
    return kPanes[id - 1];
}

bool validId(int id) {
    return id >= 1 && id <= DockingPanes::PaneCount;
}

} // namespace

DockingPanes::DockingPanes(QMainWindow* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

void DockingPanes::create(StartTrace& trace) {
    trace.line(QStringLiteral("DockingPaneManager.Icons ..."));
    createPanes(&trace);
    theme_ = ToolbarIcons::ThemeNumber(Registry::value(QStringLiteral("Options\\TextBox_Values"),
                                                       QStringLiteral("PanelStil"),
                                                       QStringLiteral("Office 2007 Panel")));
    trace.line(QStringLiteral("DockingPaneManager.VisualTheme ..."));
    loadLayout();
    trace.line(QStringLiteral("DockingPaneManager.LoadState ..."));
}

void DockingPanes::createPanes(StartTrace* trace) {
    QDockWidget* previous = nullptr;
    for (int id = 1; id <= PaneCount; ++id) {
        auto* dock = new QDockWidget(QString::fromUtf8(spec(id).title), main_);
        // saveState() and restoreState() match docks by object name, so it must be unique and stay
        // the same between runs.
        dock->setObjectName(QStringLiteral("Pane%1").arg(id));
        connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
            if (visible)
                attachWindow(id);
        });
        // The calendar docks at the right; the others one below the other
        // underneath it.
        if (!previous)
            main_->addDockWidget(Qt::RightDockWidgetArea, dock);
        else
            main_->splitDockWidget(previous, dock, Qt::Vertical);
        // Entered after docking, so a visibility signal sent during docking finds no pane and
        // attaches nothing; loadLayout() and show() make up for it.
        panes_[id - 1] = dock;
        previous = dock;
        if (trace)
            trace->line(QString::fromLatin1(spec(id).traceLine));
    }
    QList<QDockWidget*> docks;
    QList<int> heights;
    for (int id = 1; id <= PaneCount; ++id) {
        docks.append(panes_[id - 1]);
        heights.append(qRound(spec(id).height * kUnitToPixels));
    }
    // The panes share one column, so the width of the first is enough: 180 units become 243
    // pixels.
    main_->resizeDocks({panes_[0]}, {qRound(spec(1).width * kUnitToPixels)}, Qt::Horizontal);
    main_->resizeDocks(docks, heights, Qt::Vertical);
}

// Can be called repeatedly: a dock that already has content is left alone. setWidget() makes the
// dock the owner of the content.
void DockingPanes::attachWindow(int id) {
    QDockWidget* dock = pane(id);
    if (!dock || dock->widget())
        return;
    QWidget* content = windows_[id - 1];
    if (!content) {
        content = createWindow(id);
        windows_[id - 1] = content;
    }
    dock->setWidget(content);
    dock->setWindowTitle(QString::fromUtf8(spec(id).title));
}

// Until the calendar and information windows are registered, a pane shows
// what will appear in it.
QWidget* DockingPanes::createWindow(int id) {
    const QString name = QString::fromLatin1(spec(id).window);
    // Without a database the catalogue is not even asked. The placeholder counts as the pane's
    // content, so a later setDatabaseUsable(true) shows up once unloadWindow() or remove() has
    // cleared it.
    const WindowCatalog::Target* target = databaseUsable_ ? WindowCatalog::find(name) : nullptr;
    if (!databaseUsable_) {
        auto* placeholder = new QLabel(QString::fromUtf8(spec(id).title) + QStringLiteral("\n(keine Firmendatenbank)"));
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setEnabled(false);
        return placeholder;
    }
    if (target && target->window) {
        if (QWidget* window = target->window())
            return window;
    }
    auto* placeholder =
        new QLabel(QString::fromUtf8(spec(id).title) + QStringLiteral("\n(noch nicht verfügbar)"));
    placeholder->setObjectName(name);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setEnabled(false);
    return placeholder;
}

void DockingPanes::show(int id) {
    QDockWidget* dock = pane(id);
    if (!dock)
        return;
    dock->show();
    dock->raise();
    // Needed besides the signal, because a dock does not become visible while the main window
    // itself is hidden.
    attachWindow(id);
}

void DockingPanes::unloadWindow(int id) {
    if (!validId(id) || !windows_[id - 1])
        return;
    // The guarded pointer becomes null and the dock loses its content, so the next attachWindow()
    // creates a new window.
    delete windows_[id - 1];
}

void DockingPanes::reset() {
    for (int id = 1; id <= PaneCount; ++id)
        unloadWindow(id);
    remove();
    createPanes(nullptr);
    for (int id = 1; id <= PaneCount; ++id)
        show(id);
}

void DockingPanes::saveLayout() {
    // The state is binary; Base64 lets it be stored as text.
    Registry::setValue(kLayoutSection, kLayoutKey,
                       QString::fromLatin1(main_->saveState(kLayoutVersion).toBase64()));
}

bool DockingPanes::loadLayout() {
    // After remove() (company switch, compaction) the panes come back first,
    // so the stored layout has panes to arrange.
    bool recreated = false;
    // One missing pane is enough to rebuild the whole set, since createPanes() makes all four.
    for (int id = 1; id <= PaneCount; ++id)
        recreated = recreated || !pane(id);
    if (recreated) {
        remove();
        createPanes(nullptr);
    }
    const QString stored = Registry::value(kLayoutSection, kLayoutKey);
    const bool restored =
        !stored.isEmpty() && main_->restoreState(QByteArray::fromBase64(stored.toLatin1()), kLayoutVersion);
    for (int id = 1; id <= PaneCount; ++id)
        if (pane(id)->isVisible())
            attachWindow(id);
    return restored;
}

void DockingPanes::remove() {
    // By reference, so that the array entry itself is cleared. Deleting the dock also deletes the
    // content it owns.
    for (auto& dock : panes_) {
        if (!dock)
            continue;
        main_->removeDockWidget(dock);
        delete dock;
        dock = nullptr;
    }
}

QDockWidget* DockingPanes::pane(int id) const {
    return validId(id) ? panes_[id - 1].data() : nullptr;
}

QWidget* DockingPanes::window(int id) const {
    return validId(id) ? windows_[id - 1].data() : nullptr;
}
