#include "shell/frmMain.h"

#include "calendar/frmKalender.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/CompanyNumber.h"
#include "core/db/clsDatabase.h"
#include "core/tools/Schnellsicherung.h"
#include "core/ui/Interaction.h"
#include "core/ui/MdiTabCaptions.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/Skins.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsLogging.h"
#include "core/util/FilePlacement.h"
#include "shell/CommandBars.h"
#include "shell/CommandTable.h"
#include "shell/DockingPanes.h"
#include "shell/MaintenanceRoutines.h"
#include "shell/ProgramUpdate.h"
#include "shell/ProgramVersion.h"
#include "shell/StartChecks.h"
#include "shell/StartDatabase.h"
#include "shell/ToolbarIcons.h"
#include "shell/frmFirmenwechsel.h"
#include "shell/frmInternetUpdate.h"
#include "shell/frmUpdate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <cerrno>
#include <optional>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kTitle = QStringLiteral("Ruvol 7100");
const QString kOptions = QStringLiteral("Options\\TextBox_Values");
constexpr int kHelpTopic = 158;

frmMain* theMainWindow = nullptr;

// Shows the hourglass while a command runs; released early before a modal
// window so the user gets the normal pointer in it.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { release(); }
    void release() {
        if (active_)
            QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

BusyPointer* currentBusyPointer = nullptr;

// A child window's frame closes on Ctrl+W by default, which takes the key
// from the company switch; the frame keeps its other close keys.
void freeCompanySwitchKey(QMdiSubWindow* sub) {
    const QKeySequence companySwitch(Qt::CTRL | Qt::Key_W);
    const QList<QAction*> actions = sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction*>();
    for (QAction* action : actions) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(companySwitch) > 0)
            action->setShortcuts(keys);
    }
}

bool isSubmenu(const CommandEntry& entry) {
    return entry.kind == CommandKind::Submenu || entry.kind == CommandKind::ButtonSubmenu;
}

// What the main window offers when the start could not use the company
// database: leaving, the panes, help, the log, remote maintenance, the
// program's own settings and updates, and the company switch that leads to a
// company whose database can be used. Everything else works on the firm's
// data.
bool worksWithoutCompanyDatabase(const QString& target) {
    static const QStringList targets{
        QStringLiteral("frmMain.Beenden"),       QStringLiteral("frmMain.Pane1"),
        QStringLiteral("frmMain.Pane2"),         QStringLiteral("frmMain.Pane3"),
        QStringLiteral("frmMain.Pane4"),         QStringLiteral("frmMain.PanesReset"),
        QStringLiteral("frmMain.HilfeInhalt"),   QStringLiteral("frmMain.HilfeIndex"),
        QStringLiteral("frmMain.HilfeSuchen"),   QStringLiteral("frmMain.Fernwartung"),
        QStringLiteral("clsLogging.ShowLog"),    QStringLiteral("clsLogging.KillLogFile"),
        QStringLiteral("frmMain.Firmenwechsel"), QStringLiteral("frmAbout"),
        QStringLiteral("frmOptions"),            QStringLiteral("frmUpdate"),
        QStringLiteral("frmInternetUpdate"),
    };
    return targets.contains(target);
}

} // namespace

frmMain::frmMain(FirmFactsSource firmFacts, QWidget* parent)
    : QMainWindow(parent), firmFactsSource_(std::move(firmFacts)) {
    theMainWindow = this;
    previousHost_ = WindowCatalog::setWindowHostHook({[this](QWidget* window) { ShowMdiChild(window); },
                                                      [this](QWidget* window) { BringToFront(window); }});
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ruvol7100"));
    // The first start takes the screen, large or small; the place the user
    // leaves it in wins from then on.
    const QRect area = Globales::AvailableArea(this, QRect(QPoint(0, 0), QSize(1100, 750)));
    setGeometry(area);
    if (!firmFactsSource_)
        firmFactsSource_ = &StartDatabase::ReadFirmFacts;

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("Workspace"));
    // A window wider or taller than what the panes leave of the workspace
    // can be scrolled into view instead of being cut off.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mdiArea_, &QMdiArea::customContextMenuRequested, this, &frmMain::showWorkspaceMenu);
    new MdiTabCaptions(*mdiArea_);
    setCentralWidget(mdiArea_);
    statusBar();

    bars_ = new CommandBars(this);
    connect(bars_, &CommandBars::commandTriggered, this, &frmMain::Execute);
    panes_ = new DockingPanes(this);

    mnuPopup_ = new QMenu(this);
    mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopupEKKAnmerkungen_ = new QMenu(this);
    mnuPopupEKKAnmerkungen_->setObjectName(QStringLiteral("mnuPopupEKKAnmerkungen"));
    for (const auto& [index, caption] : {std::pair{10, "&Löschen"}, std::pair{20, "&Eigenschaften"}}) {
        QAction* item = mnuPopupEKKAnmerkungen_->addAction(QString::fromUtf8(caption));
        connect(item, &QAction::triggered, this, [this, index] { mnuPopupEKKAnmerkungenSubClick(index); });
    }
    // F1 opens the help at the topic of the window that has the focus.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [] { Globales::ShowHelp(); });
    addAction(help);
    // The command keys win over a focused text box, see eventFilter.
    qApp->installEventFilter(this);

    exitRoutine_ = [this] {
        Globales::BackupAdviceAtExit(this);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this)
                window->close();
        }
        close();
        QApplication::quit();
    };
    registerOwnRoutines();
    // The backup and restore tools close what holds the database open.
    previousRelease_ =
        DatabaseRelease::setHook({[this] { releaseDatabase(); }, [this] { panes_->loadLayout(); }});
}

// Lets go of everything of the program that holds the company database
// open: the panes' windows (the calendar with its reminders, the information
// pane's watcher), a calendar the month overview made without showing its
// pane, and the child windows. Closed windows are freed now, not when the
// event loop comes round: a restore checks right after this that nothing of
// the program has the file open.
void frmMain::releaseDatabase() {
    panes_->saveLayout();
    for (int id = 1; id <= DockingPanes::PaneCount; ++id)
        panes_->unloadWindow(id);
    delete calendarPane(false);
    mdiArea_->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmMain::~frmMain() {
    if (versionCheck_.joinable())
        versionCheck_.join(); // bounded by ProgramUpdate::StartupCheckSeconds
    for (QVariant& slot : parameters_)
        slot = QVariant();
    trace_.close();
    Globales::SetMainArea(nullptr);
    if (theMainWindow == this) {
        theMainWindow = nullptr;
        WindowCatalog::setWindowHostHook(std::move(previousHost_));
    }
    DatabaseRelease::setHook(std::move(previousRelease_));
}

frmMain* frmMain::instance() {
    return theMainWindow;
}

bool frmMain::Initialize(QString* errorText) {
    unwritableFiles_.clear();
    if (!trace_.open()) {
        // Where a trace stands that another user's workstation wrote, the
        // start goes on without one (and says so once it shows); only where
        // none can be made at all (a read-only program folder) does it end.
        if (!QFileInfo::exists(StartTrace::defaultPath())) {
            if (errorText)
                *errorText = trace_.errorText();
            return false;
        }
        unwritableFiles_ << unwritableFileText(StartTrace::defaultPath());
    }
    // The component resource libraries of the old program have no
    // counterpart; the lines still mark that the start got this far.
    for (const char* component : {"CommandBars", "DockingPane", "PropertyGrid", "ShortcutBar", "Calendar"})
        trace_.line(QLatin1String(component) + QStringLiteral("GlobalSettings.ResourceFile gesetzt"));
    return true;
}

void frmMain::Load(QWidget* splash) {
    Skins::available();
    trace_.line(QStringLiteral("SkinFramework.EnumerateSkinDirectory gesetzt"));
    trace_.line(QStringLiteral("DockingPaneManager gesetzt"));
    setTabbedWorkspace(tabbedWorkspace());
    Globales::SetMainArea(mdiArea_);
    trace_.line(QStringLiteral("Workspace gesetzt"));
    const QString skin = Skins::LoadFromSettings();
    trace_.line(skin.isEmpty() ? QStringLiteral("SkinFramework.LoadSkin LEER")
                               : QStringLiteral("SkinFramework.LoadSkin ") + skin + QLatin1Char(' '));
    Globales::RestoreMDIWindowPos(this);
    trace_.line(QStringLiteral("RestoreMDIForm"));
    Globales::SetHelpTopic(this, kHelpTopic);
    if (splash)
        splash->hide();
    const QString startLine = ProgramVersion::StartLogLine();
    if (!ProgramVersion::WriteStartLogLine(startLine))
        unwritableFiles_ << unwritableFileText(clsLogging().LogFile());
    for (const QString& line : startLine.split(QLatin1Char('\n')))
        trace_.line(line);
    tellUnwritableFiles();
    // The caption and the command bars read the firm settings of the
    // company database, which must exist by now.
    // A database the start cannot use was named once; nothing below opens it
    // again (every opening would be refused and say so once more).
    databaseUsable_ = StartDatabase::EnsureCompanyDatabase();
    panes_->setDatabaseUsable(databaseUsable_);
    // The company file stays open through the rest of the start: the menus,
    // panes and checks below each open it in turn, and every new opening of
    // the file has SQLite read its whole schema again.
    std::optional<clsDatabase> keptOpen;
    if (databaseUsable_)
        keptOpen.emplace();
    SetCaption();
    PopulateMenu();
    trace_.line(QStringLiteral("PopulateMenu ..."));
    commandBarsTheme_ = ToolbarIcons::ThemeNumber(
        Registry::value(kOptions, QStringLiteral("IconStil"), QStringLiteral("Office 2007")));
    trace_.line(QStringLiteral("CommandBars.VisualTheme ..."));
    panes_->create(trace_);
    show();
    trace_.line(QStringLiteral("Fenster anzeigen..."));
    if (databaseUsable_) {
        StartChecks::BankCollectionFiles(trace_);
        if (StartChecks::UnprintedInvoices(trace_))
            OpenBillingStep(70);
        StartChecks::CustomerReminders(trace_);
        // After a failed posting the office must post the batch in the
        // booking window before going on: the rest of the start is left
        // out, and the trace stays open until the window closes.
        if (!StartChecks::BookingBatch(trace_))
            return;
    }
    startVersionCheck();
    if (databaseUsable_) {
        checkDatabaseVersion();
        StartChecks::DuplicateCustomerNumbers(trace_);
    }
    trace_.line(QStringLiteral("MDIForm.Load fertig!"));
    trace_.close();
}

QString frmMain::unwritableFileText(const QString& path) {
    // The system's own reason: Qt's text for a folder at the name has none.
    int error = EACCES;
#if defined(Q_OS_UNIX)
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    error = descriptor < 0 ? errno : 0;
    if (descriptor >= 0)
        ::close(descriptor);
#endif
    return QStringLiteral("'%1': %2")
        .arg(QDir::toNativeSeparators(path),
             error != 0 ? FilePlacement::CauseText(error) : QStringLiteral("Sie war kurz nicht erreichbar."));
}

void frmMain::tellUnwritableFiles() {
    if (unwritableFiles_.isEmpty())
        return;
    Globales::ShowGermanMessage(
        QStringLiteral("Diese Dateien im Programmordner kann dieser Benutzer nicht schreiben; das Programm "
                       "startet ohne sie:\r\n\r\n") +
            unwritableFiles_.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n\r\nBitte geben Sie allen Benutzern, die mit dieser Firma arbeiten, "
                           "Schreibrecht auf diese Dateien (wie auf die Firmendatenbank)."),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    unwritableFiles_.clear();
}

void frmMain::startVersionCheck() {
    const ProgramUpdate::StartupRequest request = ProgramUpdate::startupRequest();
    if (request.server.isEmpty() || versionCheck_.joinable())
        return;
    const QPointer<frmMain> self(this);
    versionCheck_ = std::thread([request, self] {
        const ProgramUpdate::StartupResult result = ProgramUpdate::FetchForStartup(request);
        QMetaObject::invokeMethod(
            qApp,
            [self, result] {
                if (self)
                    self->versionChecked(result);
            },
            Qt::QueuedConnection);
    });
}

void frmMain::versionChecked(const ProgramUpdate::StartupResult& result) {
    if (versionCheck_.joinable())
        versionCheck_.join();
    // The lines go to the start trace while it is still open.
    if (ProgramUpdate::AnswerStartup(result, trace_.isOpen() ? &trace_ : nullptr))
        runTarget(QStringLiteral("frmInternetUpdate"), QStringLiteral("Internet-Update"), true, 0);
}

void frmMain::checkDatabaseVersion() {
    // The upgrade shows its own "Die Datenbank wurde aktualisiert!".
    if (StartDatabase::UpgradeAtStart())
        trace_.line(QStringLiteral("Die Datenbank wurde aktualisiert!"));
}

FirmFacts frmMain::readFirmFacts() const {
    return databaseUsable_ ? firmFactsSource_() : FirmFacts{};
}

void frmMain::SetCaption() {
    facts_ = readFirmFacts();
    setWindowTitle(QStringLiteral("Ruvol7100 - ") + facts_.firmenkopf1 + QStringLiteral(" [") +
                   QStringLiteral("%1").arg(Globales::AktuelleFirmennummer, 2, 10, QLatin1Char('0')) +
                   QStringLiteral("]"));
}

void frmMain::PopulateMenu() {
    facts_ = readFirmFacts();
    // Reading the firm's facts settles its language; Qt's dialogs follow it.
    Globales::LoadQtTranslations(Globales::AktuelleSprache);
    bars_->build(facts_);
    collectCommandKeys();
    const auto* filler = WindowCatalog::findMenuFiller(CommandTable::JourneymanMenuFiller);
    // The journeymen are read from the company database.
    if (QMenu* journeymen = bars_->journeymanMenu(); journeymen && filler && databaseUsable_)
        (*filler)(journeymen, CommandTable::JourneymanBaseId);
}

void frmMain::collectCommandKeys() {
    commandKeys_.clear();
    for (const CommandEntry& entry : CommandTable::entries())
        if (const QAction* action = entry.key ? bars_->action(entry.id) : nullptr; action && action->isEnabled())
            commandKeys_ += action->shortcuts();
}

// A command may have changed the firm settings record (the firm settings
// editor): the caption and the entries that follow the user codes and the
// country change with it at once, not only at the next start.
void frmMain::followFirmFacts() {
    const FirmFacts now = readFirmFacts();
    if (now.userCodes == facts_.userCodes && now.land == facts_.land && now.firmenkopf1 == facts_.firmenkopf1)
        return;
    SetCaption(); // reads the facts again, into facts_
    bars_->applyAvailability(facts_);
    collectCommandKeys();
}

// A text box takes the keys it edits with before any shortcut sees them
// (Ctrl+A selects all, Ctrl+K deletes to the end of the line), so while it
// has the focus the main window's command of that key would never run. The
// command keys win anywhere in the main window and its child windows;
// select-all stays on the box's context menu.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && !commandKeys_.isEmpty()) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && commandKeys_.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::registerOwnRoutines() {
    ownRoutines_.insert(QStringLiteral("frmMain.Beenden"), [this](int) { ProgrammBeenden(); });
    for (int id = 1; id <= DockingPanes::PaneCount; ++id)
        ownRoutines_.insert(QStringLiteral("frmMain.Pane%1").arg(id), [this, id](int) { panes_->show(id); });
    ownRoutines_.insert(QStringLiteral("frmMain.PanesReset"), [this](int) { panes_->reset(); });
    for (const char* help : {"frmMain.HilfeInhalt", "frmMain.HilfeIndex", "frmMain.HilfeSuchen"})
        ownRoutines_.insert(QLatin1String(help), [](int) { Globales::ShowHelpTopic(0); });
    ownRoutines_.insert(QStringLiteral("frmMain.Fernwartung"),
                        [](int) { MaintenanceRoutines::FernwartungStarten(); });
    ownRoutines_.insert(QStringLiteral("clsLogging.ShowLog"), [](int) { clsLogging().ShowLog(); });
    ownRoutines_.insert(QStringLiteral("clsLogging.KillLogFile"), [](int) { clsLogging().KillLogFile(); });
    ownRoutines_.insert(QStringLiteral("frmMain.DatenbankAktualisieren"), [this](int) { updateDatabase(); });
    ownRoutines_.insert(QStringLiteral("frmMain.Firmenwechsel"), [this](int) { Firmenwechsel(); });
    ownRoutines_.insert(QStringLiteral("frmMain.ErinnerungenAnzeigen"),
                        [](int) { MaintenanceRoutines::ErinnerungenAnzeigen(); });
    ownRoutines_.insert(QStringLiteral("frmMain.RechnungsdetailsUmrechnen"),
                        [](int) { MaintenanceRoutines::RechnungsdetailsUmrechnen(); });
    ownRoutines_.insert(QStringLiteral("frmMain.FormulareInitialisieren"),
                        [](int) { MaintenanceRoutines::FormulareInitialisieren(); });
    ownRoutines_.insert(QStringLiteral("frmMain.DatenbankKomprimieren"), [this](int) {
        MaintenanceRoutines::DatenbankKomprimieren(
            [this] {
                panes_->saveLayout();
                panes_->remove();
            },
            [this] { panes_->loadLayout(); });
    });
    ownRoutines_.insert(QStringLiteral("frmMain.TestfirmaAktualisieren"),
                        [](int) { MaintenanceRoutines::TestfirmaAktualisieren(); });
    ownRoutines_.insert(QStringLiteral("frmMain.Formularupdate"), [](int) {
        MaintenanceRoutines::Formularupdate(QStringLiteral("%1.%2")
                                                .arg(ProgramVersion::Major())
                                                .arg(ProgramVersion::Minor(), 2, 10, QLatin1Char('0')));
    });
    ownRoutines_.insert(QStringLiteral("frmMain.BankdateiKopieren"),
                        [](int) { MaintenanceRoutines::BankdateiKopieren(); });
    ownRoutines_.insert(QStringLiteral("frmUpdate"),
                        [this](int) { showCreated(new frmUpdate, int(WindowPresentation::Modal), false); });
    ownRoutines_.insert(QStringLiteral("frmInternetUpdate"), [this](int) {
        showCreated(new frmInternetUpdate, int(WindowPresentation::Modal), false);
    });
}

void frmMain::Firmenwechsel() {
    frmFirmenwechsel dialog(this);
    Interaction::current().runModal(dialog);
    panes_->saveLayout();
    panes_->remove();
    if (dialog.Wechsel())
        switchCompanyTo(dialog.Firmennummer());
    // Without a usable database (the switch was refused or not asked for)
    // there is nothing to bring up to date.
    if (databaseUsable_)
        StartDatabase::UpgradeAtStart();
    panes_->setDatabaseUsable(databaseUsable_);
    panes_->loadLayout();
    PopulateMenu();
}

bool frmMain::switchCompanyTo(int company) {
    const QString path = clsDatabase::CompanyDatabasePath(company);
    // Every connection to it would be refused for the same cause (a link at
    // its name, its journal files or its lock folder): said once here,
    // before anything looks at the file, instead of at each opening.
    if (const QString refusal = StartDatabase::RefusedUse(path); !refusal.isEmpty()) {
        Globales::ShowMessage(refusal + QStringLiteral("\r\n") +
                                  QString::fromUtf8(Globales::Lang("Die Firma wurde nicht gewechselt.",
                                                                   "La ditta non è stata cambiata.")),
                              MsgStyle::Critical, kTitle);
        return false;
    }
    if (CompanyDatabaseCreation::inspect(path) != CompanyDatabaseCreation::FileState::CompanyDatabase) {
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang("Die Datei '%1' ist keine Datenbank von Ruvol 7100. "
                                                               "Die Firma wurde nicht gewechselt.",
                                                               "Il file '%1' non è una banca dati di Ruvol 7100. "
                                                               "La ditta non è stata cambiata."))
                                  .arg(QDir::toNativeSeparators(path)),
                              MsgStyle::Exclamation, kTitle);
        return false;
    }
    if (!closeOtherWindows()) {
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang(
                                  "Es konnten nicht alle Fenster geschlossen werden. Die Firma wurde nicht gewechselt.",
                                  "Non è stato possibile chiudere tutte le finestre. La ditta non è stata cambiata.")),
                              MsgStyle::Exclamation, kTitle);
        return false;
    }
    // The process's number first: every connection opened from here on
    // belongs to the new company; the setting tells the next start.
    Globales::PinCompanyNumber(qint16(company));
    Registry::setValue(kOptions, QStringLiteral("Firmennummer"),
                       QString::number(company));
    ProgramVersion::WriteStartLogLine(ProgramVersion::SwitchLogLine(company));
    databaseUsable_ = true; // a company database any connection may open, as checked above
    SetCaption();
    return true;
}

// Closes the child windows and every other window of the program; false
// when one of them refused.
bool frmMain::closeOtherWindows() {
    mdiArea_->closeAllSubWindows();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && !window->close())
            return false;
    return mdiArea_->subWindowList().isEmpty();
}

void frmMain::updateDatabase() {
    const QString errors = StartDatabase::UpgradeDatabase();
    if (!errors.isEmpty())
        Globales::ShowMessage(errors, 64, kTitle);
}

void frmMain::Execute(int commandId) {
    BusyPointer busy;
    currentBusyPointer = &busy;
    const auto done = qScopeGuard([] { currentBusyPointer = nullptr; });
    if (commandId > CommandTable::JourneymanBaseId && commandId <= CommandTable::JourneymanLastId) {
        runTarget(CommandTable::targetName(CommandTable::journeymanTarget()),
                  QStringLiteral("Gesellendatenbank %1")
                      .arg(commandId - CommandTable::JourneymanBaseId, 3, 10, QLatin1Char('0')),
                  false, commandId - CommandTable::JourneymanBaseId);
        return;
    }
    const CommandEntry* entry = CommandTable::find(commandId);
    if (!entry || isSubmenu(*entry) || !entry->target)
        return;
    runTarget(CommandTable::targetName(entry->target), CommandTable::plainCaption(entry->caption),
              entry->singleInstance, 0);
    followFirmFacts();
}

bool frmMain::HandlesTarget(const QString& target) const {
    return ownRoutines_.contains(target) || WindowCatalog::find(target);
}

bool frmMain::runTarget(const QString& target, const QString& caption, bool singleInstance, int argument) {
    if (!databaseUsable_ && !worksWithoutCompanyDatabase(target)) {
        reportNoCompanyDatabase(caption);
        return false;
    }
    try {
        if (const auto own = ownRoutines_.constFind(target); own != ownRoutines_.cend()) {
            (*own)(argument);
            return true;
        }
        const WindowCatalog::Target* registered = WindowCatalog::find(target);
        if (!registered) {
            reportNotAvailable(caption);
            return false;
        }
        if (registered->routine) {
            registered->routine(argument);
            return true;
        }
        openWindow(target, singleInstance, false);
        return true;
    } catch (const std::exception& error) {
        // A failing action is skipped; it reports its own errors.
        qWarning("Command %s failed: %s", qPrintable(target), error.what());
        return false;
    }
}

void frmMain::reportNotAvailable(const QString& caption) {
    if (currentBusyPointer)
        currentBusyPointer->release();
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.",
                                         "La funzione \"%1\" non è ancora disponibile in questa versione."))
            .arg(caption),
        64, kTitle);
}

// Said once in place of everything the command would have tried on a
// database that is not open.
void frmMain::reportNoCompanyDatabase(const QString& caption) {
    if (currentBusyPointer)
        currentBusyPointer->release();
    Globales::ShowMessage(
        QString::fromUtf8(
            Globales::Lang("\"%1\" braucht die Firmendatenbank, und die Firmendatenbank der Firma %2 ist nicht "
                           "geöffnet: der Start konnte sie nicht verwenden (siehe die Meldung beim Start). "
                           "Wechseln Sie zu einer anderen Firma (Verwaltung - Firmenwechsel) oder starten Sie "
                           "Ruvol 7100 neu, sobald die Ursache behoben ist.",
                           "\"%1\" richiede la banca dati della ditta, e la banca dati della ditta %2 non è "
                           "aperta: l'avvio non ha potuto usarla (vedere il messaggio all'avvio). Passare a "
                           "un'altra ditta (cambio ditta) o riavviare Ruvol 7100 dopo aver eliminato la causa."))
            .arg(caption)
            .arg(Globales::AktuelleFirmennummer, 2, 10, QLatin1Char('0')),
        MsgStyle::Information, kTitle);
}

void frmMain::openWindow(const QString& target, bool singleInstance, bool billingStep) {
    const WindowCatalog::Target* registered = WindowCatalog::find(target);
    if (!registered || !registered->window)
        return;
    if (singleInstance) {
        if (QWidget* open = singleInstances_.value(target)) {
            BringToFront(open);
            return;
        }
    }
    QWidget* window = registered->window();
    if (!window)
        return;
    if (singleInstance)
        singleInstances_.insert(target, window);
    showCreated(window, int(registered->presentation), billingStep);
}

void frmMain::showCreated(QWidget* window, int presentation, bool billingStep) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    Globales::PrepareToShow(window);
    switch (WindowPresentation(presentation)) {
    case WindowPresentation::MdiChild: {
        QMdiSubWindow* sub = mdiArea_->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window that closes itself (Esc) takes its frame along.
        connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
        freeCompanySwitchKey(sub);
        if (!billingStep && Globales::IsSizable(window))
            sub->showMaximized();
        else
            sub->show();
        return;
    }
    case WindowPresentation::Modeless:
        if (!billingStep) {
            window->show();
            return;
        }
        [[fallthrough]];
    case WindowPresentation::Modal:
        if (currentBusyPointer)
            currentBusyPointer->release();
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            Interaction::current().runModal(*dialog);
            delete dialog;
        } else {
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        }
        return;
    }
}

void frmMain::ShowMdiChild(QWidget* window) {
    if (window)
        showCreated(window, int(WindowPresentation::MdiChild), false);
}

void frmMain::BringToFront(QWidget* window) {
    if (!window)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        mdiArea_->setActiveSubWindow(sub);
    window->show();
    window->raise();
    window->activateWindow();
}

void frmMain::OpenBillingStep(int step) {
    BusyPointer busy;
    currentBusyPointer = &busy;
    const auto done = qScopeGuard([] { currentBusyPointer = nullptr; });
    const char* window = CommandTable::billingStepWindow(step);
    if (!window) {
        busy.release();
        Globales::ShowMessage(Globales::AktuelleSprache == 1
                                  ? QStringLiteral("L'indice -num.indice- non é disponibile...")
                                  : QStringLiteral("Der Index '") + QString::number(step) +
                                        QStringLiteral("' ist nicht belegt..."),
                              64, kTitle);
        return;
    }
    const QString target = CommandTable::targetName(window);
    const bool registered = WindowCatalog::find(target) != nullptr;
    if (!registered || !databaseUsable_) {
        const CommandEntry* entry = nullptr;
        for (const CommandEntry& candidate : CommandTable::entries()) {
            if (candidate.target && target == CommandTable::targetName(candidate.target))
                entry = &candidate;
        }
        const QString caption = entry ? CommandTable::plainCaption(entry->caption) : target;
        if (registered)
            reportNoCompanyDatabase(caption);
        else
            reportNotAvailable(caption);
        return;
    }
    try {
        openWindow(target, false, true);
    } catch (const std::exception& error) {
        qWarning("Billing step %d failed: %s", step, error.what());
    }
}

void frmMain::mnuPopupSubClick(int index) {
    if (mnuPopup_->title().toUpper() != QLatin1String("DSSELEKTION"))
        return;
    if (index == 6 || index == 7) {
        setParameter1(index == 6 ? QStringLiteral("[Erster]") : QStringLiteral("[Letzter]"));
        setParameter2(0);
        return;
    }
    if (index < 0 || index > 5)
        return;
    // The customer list answers through Parameter1 and Parameter2.
    runTarget(QStringLiteral("frmMain.DSSelektion"), mnuPopup_->title(), false, index);
}

void frmMain::mnuPopupEKKAnmerkungenSubClick(int index) {
    setParameter1(index);
}

void frmMain::setTabbedWorkspace(bool tabbed) {
    mdiArea_->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    mdiArea_->setTabsClosable(true);
    mdiArea_->setTabsMovable(true);
    if (auto* captions = mdiArea_->findChild<MdiTabCaptions*>())
        captions->Sync();
    Registry::setValue(kOptions, QStringLiteral("Arbeitsbereich"),
                       tabbed ? QStringLiteral("Register") : QStringLiteral("Fenster"));
}

bool frmMain::tabbedWorkspace() const {
    return Registry::value(kOptions, QStringLiteral("Arbeitsbereich"), QStringLiteral("Register")) !=
           QLatin1String("Fenster");
}

void frmMain::showWorkspaceMenu(const QPoint& position) {
    QMenu menu(this);
    QAction* tabs = menu.addAction(QStringLiteral("Fenster als &Register"));
    QAction* windows = menu.addAction(QStringLiteral("Fenster &frei anordnen"));
    tabs->setCheckable(true);
    windows->setCheckable(true);
    tabs->setChecked(tabbedWorkspace());
    windows->setChecked(!tabbedWorkspace());
    if (QAction* chosen = menu.exec(mdiArea_->mapToGlobal(position)))
        setTabbedWorkspace(chosen == tabs);
}

void frmMain::CloseRequest() {
    panes_->saveLayout();
    panes_->unloadWindow(1);
    panes_->unloadWindow(2);
    panes_->remove();
    Globales::SaveMDIWindowPos(this);
    ProgrammBeenden();
}

void frmMain::ProgrammBeenden() {
    if (exiting_)
        return;
    exiting_ = true;
    exitRoutine_();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Only the user closing the window runs the closing steps; any other
    // closing (the exit routine's, the system shutting down) passes through.
    if (exiting_ || !event->spontaneous()) {
        trace_.close();
        event->accept();
        return;
    }
    event->ignore();
    CloseRequest();
}
