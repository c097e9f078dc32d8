/*
 * Shows the list of boilers in a grid with a toolbar, a print menu and a status bar, and turns
 * keys, buttons and menu entries into commands. They meet in Command, which picks the action by
 * its key text. The window leaves the data to installations_: that object fills the grid,
 * searches, selects, deletes and opens the detail windows, while this class keeps caption, search
 * text and record count in step. Printing starts from the last query of the list, and the windows
 * of other lists are looked up by name in WindowCatalog.
 */
#include "installations/frmKD.h"

#include "core/base/LangText.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsCoolKey.h"
#include "installations/InstallationLists.h"
#include "installations/clsKD.h"
#include "reports/clsLLVariablen.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// setSelectionPrefix cuts off as many characters as this text has, 17 with the trailing blank, so
// the caption must carry it unchanged.
const QString kInstallationSelectionPrefix = QStringLiteral("SELEKTION AKTIV! ");
constexpr int kInstallationSearchColumn = 2; // "Kunden-Nr."
constexpr int kInstallationHelpTopic = 186;

} // namespace

// The toolbar has to exist before ToolbarRows wraps it, and the grid before installations_ and the
// key handler are attached to it.
frmKD::frmKD(QWidget* parent) : QWidget(parent), installations_(std::make_unique<clsKD>()) {
    setObjectName(QStringLiteral("frmKD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kesselstammdaten"));
    buildToolbar();
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdKD"));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbKD"));
    searchPanel_ = new QLabel(status);
    searchPanel_->setObjectName(QStringLiteral("P1"));
    countPanel_ = new QLabel(status);
    countPanel_->setObjectName(QStringLiteral("P2"));
    status->addWidget(searchPanel_, 1);
    status->addWidget(countPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ToolbarRows(tbKD_, this)); // every button within reach
    layout->addWidget(grid_);
    layout->addWidget(status);

    // The grid is handed over before it is filled, and the connection below comes after both,
    // because it needs the model that the grid has by then.
    installations_->Container(grid_);
    installations_->FillContainer();
    // The detail window stores while the list stays in view: the count
    // follows every refill of the grid, not only those this window starts.
    if (grid_->model())
        connect(grid_->model(), &QAbstractItemModel::modelReset, this, &frmKD::refreshCount);
    coolKey_ = new clsCoolKey(this);
    coolKey_->SetCoolGrid(grid_);
    coolKey_->SetSuchspalte(kInstallationSearchColumn);
    // The three callbacks capture this window; a search, the detail view and closing are thus
    // carried out here and not in the key handler.
    coolKey_->SuchBegriffChanged = [this](QString& text, int column) { search(text, column); };
    coolKey_->Detailansicht = [this](int row) { installations_->ShowDetail(row); };
    coolKey_->QueryUnload = [this] { close(); };
    designer_ = new DesignerChord(*this);
    refreshCount();
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kInstallationHelpTopic);
    grid_->setFocus();
}

// Defined here, where clsKD.h is included and the type of the owned object is complete.
frmKD::~frmKD() = default;

void frmKD::buildToolbar() {
    tbKD_ = new QToolBar(this);
    tbKD_->setObjectName(QStringLiteral("tbKD"));
    // Each button passes its key text to Command, the same route the print menu and keyPressEvent
    // take.
    Globales::AddKeyButtons(tbKD_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Schließen"},
                             {"F2", ""},
                             {"F3", "Neuer Kessel für diesen Kunden"},
                             {"F4", "Drucken"},
                             {"F5", "Erweiterte Selektion"},
                             {"F6", "Löschen"},
                             {"F7", ""},
                             {"F8", "Messdaten exportieren"},
                             {"F9", "Messdaten"},
                             {"F10", ""},
                             {"F11", ""}},
                            [this](const QString& key) { Command(key); });
    buildPrintMenu();
    // The F4 action is found by its object name, so the buttons must have been added first; the
    // menu must be built by now as well.
    Globales::SetButtonMenu(tbKD_, tbKD_->findChild<QAction*>("F4"), printMenu_);
}

void frmKD::buildPrintMenu() {
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    const struct {
        const char* key;
        const char* caption;
    } entries[] = {
        {"F4EINZ", "&Kesselliste"},
        {"F4MESS", "&Messliste"},
        {"F4MELE", "&Letzte Messung je Kessel"},
        {"F4EVID", "Mess-/Prüf&evidenz..."},
        {"F4PRBE", "&Prüfbefund..."},
        {"F4BERE", "Kunden&bereiche drucken..."},
    };
    // The key is both the object name of the menu entry and the command it sends. The lambda
    // captures it by value because it runs long after this loop has ended.
    for (const auto& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        printMenu_->addAction(QString::fromUtf8(entry.caption), this, [this, key] { Command(key); })
            ->setObjectName(key);
    }
}

QString frmKD::SearchText() const {
    return searchPanel_->text();
}

QString frmKD::RecordCountText() const {
    return countPanel_->text();
}

void frmKD::refreshCount() {
    // The number comes from installations_, not from counting rows in the grid.
    countPanel_->setText(QStringLiteral("   ") + QString::number(installations_->Count()) +
                         QString::fromUtf8(" Datensätze "));
}

// Attaches the grid again, reloads it and sets the count explicitly, so that the count does not
// depend on a modelReset signal arriving.
void frmKD::refill() {
    installations_->Container(grid_);
    installations_->FillContainer();
    refreshCount();
}

void frmKD::search(QString& text, int column) {
    installations_->ListeSearch(text, column);
    installations_->FillContainer();
    // Works on a copy, so the caller's text keeps its % signs. A text "Hub%" left by ListeSearch
    // is shown as "Suchbegriff: Hub*"; an empty one clears the panel.
    const QString shown = QString(text).replace(u'%', u'*');
    searchPanel_->setText(shown.isEmpty() ? QString() : QStringLiteral("Suchbegriff: ") + shown);
    refreshCount();
}

void frmKD::setSelectionPrefix(bool on) {
    QString caption = windowTitle();
    // Testing the caption first makes repeated calls harmless: a second call with true adds no
    // second prefix, and a call with false leaves a plain caption alone.
    if (on && !caption.startsWith(QLatin1String("SELEKTION")))
        caption = kInstallationSelectionPrefix + caption;
    else if (!on && caption.startsWith(QLatin1String("SELEKTION")))
        caption = caption.mid(kInstallationSelectionPrefix.size());
    setWindowTitle(caption);
}

int frmKD::firstMarkedRow() const {
    const QList<int> rows = Globales::GetSelectedRows(grid_);
    // -1 stands for no marked row.
    return rows.isEmpty() ? -1 : rows.first();
}

// --- Commands ---------------------------------------------------------------------

void frmKD::Command(const QString& rawKey) {
    // Key texts are compared in upper case, so "f4mess" works like "F4MESS". An unknown key falls
    // through to the end without effect.
    const QString key = rawKey.toUpper();
    if (key == QLatin1String("F1"))
        return void(Globales::ShowHelp());
    if (key == QLatin1String("ESC"))
        return void(close());
    if (key == QLatin1String("F3")) {
        // A new boiler starts from the current cell's row, not from the marked rows that
        // firstMarkedRow reads; -1 is passed when there is no current cell. The list is refilled
        // whatever ShowNeu did.
        const QModelIndex current = grid_->currentIndex();
        installations_->ShowNeu(current.isValid() ? current.row() : -1);
        return refill();
    }
    // The button itself does the same as the first entry of its menu.
    if (key == QLatin1String("F4") || key == QLatin1String("F4EINZ"))
        return void(PrintList(QStringLiteral("Kesselliste")));
    if (key == QLatin1String("F4MESS"))
        return void(PrintList(QStringLiteral("Messliste")));
    if (key == QLatin1String("F4MELE"))
        return void(PrintList(QStringLiteral("LetzteMessung")));
    if (key == QLatin1String("F5"))
        return SelectByCriteria();
    if (key == QLatin1String("F6"))
        return DeleteInstallation();
    if (key == QLatin1String("F8"))
        return openTarget(QStringLiteral("frmKDMDExport"), false);
    if (key == QLatin1String("F9"))
        return openMeasurementOverview();
    if (key == QLatin1String("F4EVID"))
        return openTarget(QStringLiteral("frmKDEvidenz"), true);
    if (key == QLatin1String("F4PRBE"))
        return openTarget(QStringLiteral("frmKDPruefbefund"), true);
    if (key == QLatin1String("F4BERE"))
        return openTarget(QStringLiteral("frmKDDrucken"), false);
    // F2, F7, F10 and F11 do nothing.
}

// The dialog starts with the criteria of the previous call. They are read back however it was
// closed, since the result of runModal is not looked at, and Ergebnis then decides about the
// selection.
void frmKD::SelectByCriteria() {
    frmKriterienauswahl dialog(this);
    dialog.SetColWhere(colWhere_);
    dialog.SetColText(colText_);
    Interaction::current().runModal(dialog);
    colWhere_ = dialog.ColWhere();
    colText_ = dialog.ColText();
    ApplySelection(dialog.Ergebnis());
}

// An empty or blank condition lifts the selection and removes the caption prefix. A condition that
// SelectionWhere accepts sets the prefix; one it rejects leaves the caption as it was. The grid is
// refilled in all three cases.
void frmKD::ApplySelection(const QString& ergebnis) {
    if (ergebnis.trimmed().isEmpty()) {
        installations_->SelectionWhere(QString());
        setSelectionPrefix(false);
    } else if (installations_->SelectionWhere(ergebnis)) {
        setSelectionPrefix(true);
    } else if (!installations_->SelectionFailed()) { // a failure was told as it is
        // Reached when the condition was rejected without a failure, which is reported to the user
        // as a query without results.
        Globales::ShowGermanMessage(QStringLiteral("Die Abfrage lieferte KEIN Ergebnis!!"),
                                    MsgStyle::Information, QString());
    }
    refill();
}

void frmKD::DeleteInstallation() {
    if (Globales::ShowMessage(
            QString::fromUtf8("Wollen Sie den markierten Kessel wirklich endgültig löschen?"),
            MsgStyle::YesNo | MsgStyle::Question, QString()) != MsgResult::Yes)
        return;
    // The return value 2 means that no boiler was marked. This becomes known only after the
    // question above has been answered with yes.
    if (installations_->Loeschen() == 2)
        Globales::ShowMessage(
            QString::fromUtf8("Sie müssen vorher einen Kessel markieren, den Sie löschen möchten!"),
            MsgStyle::Information, QString());
    refreshCount();
}

// Builds the print query from the list's last SQL, so the print follows what the list was last
// filled with. An empty query ends the method with false before anything is printed, and an armed
// designer then stays armed. For "LetzteMessung" the query is its own, but the form is "Messliste"
// and the data name "Messdaten".
bool frmKD::PrintList(const QString& formKey) {
    const QString sql = InstallationLists::ListPrintQuery(formKey, installations_->LetzteSQL());
    if (sql.isEmpty())
        return false;
    clsLLVariablen variables;
    InstallationLists::AddSwitchVariables(variables);
    const bool installationList = formKey == QLatin1String("Kesselliste");
    // the latest measurements print on the measurement list's form
    const QString printKey = installationList ? formKey : QStringLiteral("Messliste");
    // Read once before printing and disarmed afterwards, so that one arming serves a single print
    // call.
    const bool designing = designer_->Armed();
    const bool done = InstallationLists::Print(
        printKey, sql, installationList ? QStringLiteral("Kessel") : QStringLiteral("Messdaten"), variables,
        designing);
    if (designing)
        designer_->Disarm();
    return done;
}

void frmKD::openMeasurementOverview() {
    const int row = firstMarkedRow();
    // The grid takes no input while the overview is being opened. Disabling it also costs it the
    // keyboard focus, which is why the focus is set again afterwards.
    grid_->setEnabled(false);
    installations_->ShowKDMDUeb(row);
    grid_->setEnabled(true);
    grid_->setFocus();
}

// The windows of the subsystem's other lists, by their command target.
void frmKD::openTarget(const QString& name, bool modal) {
    // A target with a routine is run and nothing else happens. Otherwise its window is created; a
    // name without a catalogue entry, or one that yields no window, ends in the message.
    const WindowCatalog::Target* target = WindowCatalog::find(name);
    if (target && target->routine) {
        target->routine(0);
        return;
    }
    QWidget* window = target && target->window ? target->window() : nullptr;
    if (!window) {
        Globales::ShowMessage(LangText{"Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.",
                                       "La funzione \"%1\" non è ancora disponibile in questa versione."}
                                  .text()
                                  .arg(name),
                              MsgStyle::Information, QString());
        return;
    }
    // The cast gives null for a window that is not a QDialog; such a window goes to showChild, and
    // the modal flag has no effect on it.
    auto* dialog = qobject_cast<QDialog*>(window);
    if (modal && dialog) {
        Interaction::current().runModal(*dialog);
        // After a modal run the dialog is finished with and is deleted here. One shown without
        // blocking must outlive this method, so it deletes itself on closing instead.
        delete dialog;
    } else if (dialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    } else {
        WindowCatalog::showChild(window);
    }
}

// --- Keys and closing -------------------------------------------------------------

void frmKD::keyPressEvent(QKeyEvent* event) {
    // F1 and ESC are not in this table and go on to QWidget. A key found in it returns before the
    // base call, so the event stays accepted and is not passed to the parent widget.
    if (DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        const struct {
            int key;
            const char* command;
        } keys[] = {{Qt::Key_F3, "F3"}, {Qt::Key_F4, "F4"}, {Qt::Key_F5, "F5"},
                    {Qt::Key_F6, "F6"}, {Qt::Key_F8, "F8"}, {Qt::Key_F9, "F9"}};
        for (const auto& entry : keys)
            if (event->key() == entry.key)
                return Command(QString::fromLatin1(entry.command));
    }
    QWidget::keyPressEvent(event);
}

void frmKD::closeEvent(QCloseEvent* event) {
    // The position is stored while the window still exists; once the base class has accepted the
    // event, WA_DeleteOnClose has the window destroyed.
    Globales::SaveWindowPos(this);
    colWhere_.Clear();
    colText_.Clear();
    QWidget::closeEvent(event);
}
