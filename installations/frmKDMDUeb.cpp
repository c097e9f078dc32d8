/*
 * Shows the measurements of one installation in a grid and passes what the user does on to the
 * measurement class behind base_, which fills the grid, opens, deletes and pages. BaseObject has
 * to be set before Load, since without it Load and the commands do nothing. Load registers
 * RefreshForm with the class as a callback, through which the class can have the grid and caption
 * renewed, and done takes that callback back. kdObject_ serves the caption alone.
 */
#include "installations/frmKDMDUeb.h"

#include "core/base/ProcessValues.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsCoolKey.h"
#include "installations/clsKD.h"
#include "installations/clsKDMD.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

frmKDMDUeb::frmKDMDUeb(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDMDUeb"));
    setWindowTitle(QStringLiteral("Messdaten-Übersicht gewählter Kunde, Kessel...."));
    buildToolbar();
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("cgKDMDUeb"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    // Only created here; it gets its grid and its callbacks in Load, once the measurement class is
    // known.
    coolKey_ = new clsCoolKey(this);
    Globales::SetHelpTopic(this, 196);
}

frmKDMDUeb::~frmKDMDUeb() = default;

void frmKDMDUeb::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbKDMDUeb"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<ToolbarButton> buttons{
        {"F1", "Hilfe", {}, [] { Globales::ShowHelp(); }},
        {"ESC", "Abbrechen", Qt::Key_Escape, [this] { reject(); }},
        {"F3", "Neu", Qt::Key_F3, [this] { Neu(); }},
        {"F4", "Drucken", {}, [] {}},
        {"F6", "Messdatum löschen", Qt::Key_F6, [this] { Loeschen(); }},
        {"F9", "Hierarchische Ansicht", {}, [] {}},
        {"PGUP", "Vorheriger Kunde", Qt::Key_PageUp, [this] { Blaettern(1); }},
        {"PGDN", "Nächster Kunde", Qt::Key_PageDown, [this] { Blaettern(0); }},
    };
    // The actions come back by key, which is how the F4 button is found again below to receive its
    // menu.
    actions_ = Globales::AddToolbarButtons(toolbar_, this, buttons);
    // the list prints of the print menu are not defined for measurements
    auto* printMenu = new QMenu(this);
    const std::pair<const char*, const char*> entries[] = {
        {"Liste &einzeilig", "F4Ein"},
        {"Liste &mehrzeilig", "F4Mehr"},
        {"Liste mehrzeilig mit &Infozeilen", "F4INFO"},
        {"Liste mehrzeilig mit &Leistungen", "F4LEIS"},
        {"Liste mehrzeilig mit Info &und Leistungen", "F4INLE"},
        {"&Etiketten", "F4ETIK"},
        {"Etiketten mit &Kundennummer", "F4ETKN"},
        {"Etiketten &Rechnungsadressen", "F4ETRE"},
        {"&Liste Jahrespauschale", "F4PAUS"},
    };
    for (const auto& [text, key] : entries)
        printMenu->addAction(QString::fromUtf8(text))->setObjectName(QString::fromLatin1(key));
    Globales::SetButtonMenu(toolbar_, actions_.value(QStringLiteral("F4")), printMenu);
}

void frmKDMDUeb::Load() {
    if (!base_)
        return;
    base_->OverviewWindow([this] { RefreshForm(); });
    // The class must know the grid before it can fill it, so Container comes ahead of
    // FillContainer here and in RefreshForm.
    base_->Container(grid_);
    base_->FillContainer();
    coolKey_->SetCoolGrid(grid_);
    coolKey_->SetSuchspalte(2);
    // Runs later and without a check of its own, so base_ must stay set for as long as the window
    // can be used.
    coolKey_->Detailansicht = [this](int row) { base_->ShowDetail(row); };
    coolKey_->QueryUnload = [this] { reject(); };
    Globales::RestoreWindowPos(this);
    setCaption();
}

// Repeats the parts of Load that depend on the installation shown; key handling and window
// position stay as they are.
void frmKDMDUeb::RefreshForm() {
    if (!base_)
        return;
    base_->Container(grid_);
    base_->FillContainer();
    setCaption();
}

// Customer 1005 named Muster with boiler 2 gives "Messdaten-Übersicht gewählter Kunde: 1005 Muster
// Kessel: 2". The values are read from kdObject_ at each call, so the caption follows whatever
// installation that object then holds.
void frmKDMDUeb::setCaption() {
    if (!kdObject_)
        return; // the design caption stays
    setWindowTitle(QStringLiteral("Messdaten-Übersicht gewählter Kunde: ") +
                   kdObject_->FeldByName(QStringLiteral("KNR")).toString() + QLatin1Char(' ') +
                   kdObject_->FeldByName(QStringLiteral("NAME1")).toString() + QStringLiteral("   Kessel: ") +
                   kdObject_->FeldByName(QStringLiteral("KeNr")).toString());
}

void frmKDMDUeb::Neu() {
    if (base_)
        base_->ShowNeu();
}

void frmKDMDUeb::Loeschen() {
    if (!base_)
        return;
    // German only, its buttons too.
    const Globales::TextLanguageScope german(Globales::German);
    if (Globales::ShowMessage(
            QStringLiteral("Wollen Sie das markierte Messdatum wirklich endgültig löschen?"),
            MsgStyle::YesNo | MsgStyle::Question, QString()) != MsgResult::Yes)
        return;
    // The question comes first; whether a row is marked shows only in the result, where 2 leads to
    // this hint. Other results pass without a message. The language scope above is still in force
    // here.
    if (base_->Loeschen() == 2)
        Globales::ShowMessage(
            QStringLiteral("Sie müssen vorher ein Messdatum markieren, das Sie löschen möchten!"),
            MsgStyle::Information, QString());
}

void frmKDMDUeb::Blaettern(int direction) {
    // The paging hook of the class may be unset, in which case the keys do nothing. The grid is
    // not refreshed here, as that comes back through the callback set in Load.
    if (base_ && base_->Blaettern)
        base_->Blaettern(direction);
}

void frmKDMDUeb::done(int result) {
    Globales::SaveCoolGridColumnWidths(grid_);
    Globales::SaveWindowPos(this);
    // The callback captures this window, so it is withdrawn before the dialog ends; otherwise the
    // class could go on refreshing a closed window.
    if (base_)
        base_->OverviewWindow(nullptr);
    QDialog::done(result);
}
