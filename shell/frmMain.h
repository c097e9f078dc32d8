#pragma once

#include "core/tools/DatabaseRelease.h"
#include "core/ui/WindowCatalog.h"
#include "shell/FirmFacts.h"
#include "shell/StartTrace.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <thread>

class CommandBars;
class DockingPanes;
namespace ProgramUpdate {
struct StartupResult;
}
class QMdiArea;
class QMenu;
struct CommandEntry;

// The main window: the command bars built from the command table, the child
// area for the feature windows, the four docking panes, the command dispatch
// and the hand-over slots other windows pass choices through.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Where the main window learns the firm's user codes, country and name;
    // asked at every building of the command bars.
    using FirmFactsSource = std::function<FirmFacts()>;

    explicit frmMain(FirmFactsSource firmFacts = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's creation: opens the start trace and writes its first
    // lines. False when the trace cannot be created; errorText says why.
    bool Initialize(QString* errorText = nullptr);
    // The loading: skin, place, caption, command bars, panes, showing, the
    // database check. Every step goes on after its own failure.
    void Load(QWidget* splash = nullptr);

    // Rebuilds the menu bar, toolbar and key bindings from the command table.
    void PopulateMenu();
    void SetCaption();

    // Runs the action of a command identifier.
    void Execute(int commandId);
    // Whether a command target reaches a routine of the main window or a
    // registered window or routine; any other target says it is not available.
    bool HandlesTarget(const QString& target) const;
    // Opens the window of a step of the billing cycle.
    void OpenBillingStep(int step);
    // Shows a window inside the main window, maximised when it is sizable.
    void ShowMdiChild(QWidget* window);
    // Shows an open window in front of the others.
    void BringToFront(QWidget* window);

    // The company switch: asks for the company, closes every other window,
    // makes the chosen company the process's and the next start's, upgrades
    // its database when older, and rebuilds caption, panes and menus. A
    // window that refuses to close, or a file that is no company database,
    // leaves the program on the company it was on.
    void Firmenwechsel();

    // The user asked to close the main window (close button, system menu):
    // saves the pane layout and window place, then runs the exit routine.
    void CloseRequest();
    // The exit routine: unloads every window and ends the program.
    void ProgrammBeenden();
    // Replaces what the exit routine does (the backup advice hooks in here).
    void setExitRoutine(std::function<void()> routine) { exitRoutine_ = std::move(routine); }

    // Hand-over slots between other windows and the main window's menus.
    QVariant Parameter1() const { return parameters_[0]; }
    QVariant Parameter2() const { return parameters_[1]; }
    QVariant Parameter3() const { return parameters_[2]; }
    void setParameter1(const QVariant& value) { parameters_[0] = value; }
    void setParameter2(const QVariant& value) { parameters_[1] = value; }
    void setParameter3(const QVariant& value) { parameters_[2] = value; }

    // The search-column pop-up (its caption and items are set by the caller)
    // and the remarks pop-up with "Löschen" (10) and "Eigenschaften" (20).
    QMenu* mnuPopup() const { return mnuPopup_; }
    QMenu* mnuPopupEKKAnmerkungen() const { return mnuPopupEKKAnmerkungen_; }
    void mnuPopupSubClick(int index);
    void mnuPopupEKKAnmerkungenSubClick(int index);

    QMdiArea* mdiArea() const { return mdiArea_; }
    DockingPanes& panes() const { return *panes_; }
    CommandBars& commandBars() const { return *bars_; }
    StartTrace& trace() { return trace_; }
    const FirmFacts& firmFacts() const { return facts_; }
    int commandBarsTheme() const { return commandBarsTheme_; }

    // Child windows as tabs (the default) or as free windows; kept in the
    // settings.
    void setTabbedWorkspace(bool tabbed);
    bool tabbedWorkspace() const;

    // The one main window of the program (nullptr before it exists).
    static frmMain* instance();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "'<file>': <why this user cannot write it>", in German.
    static QString unwritableFileText(const QString& path);
    void tellUnwritableFiles();
    void registerOwnRoutines();
    void collectCommandKeys();
    void followFirmFacts();
    bool runTarget(const QString& target, const QString& caption, bool singleInstance, int argument);
    void openWindow(const QString& target, bool singleInstance, bool billingStep);
    void showCreated(QWidget* window, int presentation, bool billingStep);
    void reportNotAvailable(const QString& caption);
    void reportNoCompanyDatabase(const QString& caption);
    void chooseSkin();
    void updateDatabase();
    bool closeOtherWindows();
    void releaseDatabase();
    bool switchCompanyTo(int company);
    void checkDatabaseVersion();
    // The version check of the start runs beside it: a slow or silent update
    // server never holds the start up.
    void startVersionCheck();
    void versionChecked(const ProgramUpdate::StartupResult& result);
    void showWorkspaceMenu(const QPoint& position);

    // The firm's facts from the company database; none where the start
    // could not use it.
    FirmFacts readFirmFacts() const;

    FirmFactsSource firmFactsSource_;
    FirmFacts facts_;
    bool databaseUsable_ = true; // as the start found it
    StartTrace trace_;
    // The start trace and the log as far as this user cannot write them:
    // said once, the start goes on.
    QStringList unwritableFiles_;
    QMdiArea* mdiArea_ = nullptr;
    CommandBars* bars_ = nullptr;
    DockingPanes* panes_ = nullptr;
    QMenu* mnuPopup_ = nullptr;
    QMenu* mnuPopupEKKAnmerkungen_ = nullptr;
    QVariant parameters_[3];
    QHash<QString, std::function<void(int)>> ownRoutines_;
    QHash<QString, QPointer<QWidget>> singleInstances_;
    std::function<void()> exitRoutine_;
    WindowCatalog::WindowHostHook previousHost_;
    DatabaseReleaseHook previousRelease_;
    std::thread versionCheck_;
    bool exiting_ = false;
    QList<QKeySequence> commandKeys_; // the keys the command bars bind
    int commandBarsTheme_ = 0;
};
