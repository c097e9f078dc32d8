/*
 * Puts up two windows over the same kind of document list: the main list window and a modal search
 * dialog. Each window owns a clsAR, gives it a grid with Container and has it filled with
 * FillContainer, so a search leaves the main list's rows alone. In the list window the buttons,
 * the print menu and the keys all end in Command, which picks the action by a key text. The search
 * dialog opens with an empty grid; Suchen turns its inputs into a condition, hands that to
 * Initialize and then fills. Window positions are restored in the constructors and saved on
 * closing.
 */
#include "articles/frmAR.h"

#include "accounts/SelectionCustomerRange.h"
#include "articles/InvoiceListColumns.h"
#include "articles/clsAR.h"
#include "core/base/LangText.h"
#include "core/binding/FilterRowGrid.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "customers/CustomerDetailActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kInvoiceListHelpTopic = 233;

QString invoiceListText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

// The window to open is given by name, so this code needs no header of it. The caption is read as
// UTF-8 because captions may hold umlauts, while the target is a plain Latin-1 name.
void openOutputWindow(const char* target, const char* caption) {
    CustomerDetailActions::OpenTarget(QString::fromLatin1(target), QString::fromUtf8(caption), 0);
}

} // namespace

frmAR::frmAR(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAR"));
    // The window deletes itself when closed, and documents_, grid_ and the menu go with it as its
    // children. It therefore has to be created with new, and a pointer to it must not be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(invoiceListText("Sofortfakturen", "fatturazione articolo"));
    Globales::SetHelpTopic(this, kInvoiceListHelpTopic);
    documents_ = new clsAR(this);
    grid_ = new FilterRowGrid(this);
    grid_->setObjectName(QStringLiteral("VSFlexGridAR"));
    buildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    // The grid is bound before it is filled, and the saved column widths are loaded last, so that
    // neither step can override them.
    documents_->Container(grid_);
    documents_->FillContainer();
    Globales::LoadFlexGridColumnWidths(grid_);
    grid_->setFocus();
    Globales::RestoreWindowPos(this);
}

frmAR::~frmAR() = default;

void frmAR::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbAR"));
    Globales::AddKeyButtons(toolbar_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Abbrechen"},
                             {"F3", "Neu"},
                             {"F4", "Drucken"},
                             {"F5", "Suche nach Auftragspositionen..."},
                             {"F6", "Löschen"}},
                            [this](const QString& key) { Command(key); });
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    printMenu_->addAction(QString::fromUtf8("&Zahlscheine/Einzüge"), this, [this] { Command(QStringLiteral("ZAHL")); })
        ->setObjectName(QStringLiteral("ZAHL"));
    printMenu_->addAction(QStringLiteral("&Rechnungswiederholung"), this, [this] { Command(QStringLiteral("RECH")); })
        ->setObjectName(QStringLiteral("RECH"));
    // The menu can be attached only after AddKeyButtons has run: the F4 action is looked up below
    // the toolbar by its object name.
    Globales::SetButtonMenu(toolbar_, toolbar_->findChild<QAction*>(QStringLiteral("F4")), printMenu_);
}

// The key is compared in upper case, so "zahl" and "ZAHL" do the same. A key without a branch does
// nothing.
void frmAR::Command(const QString& key) {
    const QString command = key.toUpper();
    if (command == QLatin1String("ESC")) {
        // Esc works in two stages: while ClearSelection reports that it cleared something the
        // window stays open, and the next Esc closes it.
        if (!documents_->ClearSelection())
            close();
    } else if (command == QLatin1String("F1")) {
        Globales::ShowHelpTopic(kInvoiceListHelpTopic);
    } else if (command == QLatin1String("F3")) {
        documents_->ShowNeu();
    } else if (command == QLatin1String("F4") || command == QLatin1String("ZAHL")) {
        // F4 without a menu choice does the same as the menu's first entry.
        openOutputWindow("frmARDruck", "Zahlscheine/Einzüge");
    } else if (command == QLatin1String("RECH")) {
        openOutputWindow("frmARWHDruck", "Rechnungswiederholung");
    } else if (command == QLatin1String("F5")) {
        // The dialog lives on the stack until runModal returns, so it must not delete itself on
        // closing as the list window does.
        frmARSuche search(this);
        Interaction::current().runModal(search);
    } else if (command == QLatin1String("F6")) {
        deleteDocument();
    }
}

// Any answer but Yes, a dismissed question included, leaves the document alone. No row is passed
// on: clsAR itself knows which document is meant.
void frmAR::deleteDocument() {
    if (Globales::AskYesNo(invoiceListText("Wollen Sie die markierte Sofortfaktur wirklich löschen?",
                                    "Vuole veramente cancellare la riga scelta?")) != MsgResult::Yes)
        return;
    documents_->Loeschen();
}

// Esc, F3, F4, F5 and F6 run their buttons; Enter opens the current row.
void frmAR::keyPressEvent(QKeyEvent* event) {
    const QString key = Globales::ButtonKeyOf(*event);
    static const QStringList keys = {QStringLiteral("ESC"), QStringLiteral("F1"), QStringLiteral("F3"),
                                     QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6")};
    // A listed key ends here. The others go to QWidget, which ignores them so that they can travel
    // on to the parent.
    if (keys.contains(key)) {
        Command(key);
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAR::closeEvent(QCloseEvent* event) {
    // Saved while the window and its grid still exist, before the base class lets the close go on
    // and the deletion follows.
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    QWidget::closeEvent(event);
}

// --- The search window -------------------------------------------------------

frmARSuche::frmARSuche(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmARSuche"));
    setWindowTitle(QStringLiteral("Sofortfakturen suchen"));
    Globales::SetHelpTopic(this, kInvoiceListHelpTopic);
    auto* options = new QGroupBox(QStringLiteral("Suchoptionen"), this);
    auto* optionsLayout = new QGridLayout(options);
    auto* customers = new QGroupBox(QStringLiteral("Kundenbereich"), options);
    range_ = new SelectionCustomerRange(customers);
    // The bracketed texts stand for an open end of the range. Left untouched they reach
    // SearchWhere as they are, so their wording is part of what that function has to understand.
    range_->txtKNRVon->setText(QStringLiteral("[Erster]"));
    range_->txtKNRBis->setText(QStringLiteral("[Letzter]"));
    range_->SelectAllOnFocus();
    auto* customersLayout = new QGridLayout(customers);
    customersLayout->addWidget(new QLabel(QStringLiteral("Kundennummer &von"), customers), 0, 0);
    customersLayout->addWidget(range_->txtKNRVon, 0, 1);
    customersLayout->addWidget(range_->cmdKNRVon, 0, 2);
    customersLayout->addWidget(range_->lblBis, 1, 0);
    customersLayout->addWidget(range_->txtKNRBis, 1, 1);
    customersLayout->addWidget(range_->cmdKNRBis, 1, 2);
    auto* printed = new QGroupBox(QStringLiteral("Gedruckt?"), options);
    auto* printedLayout = new QVBoxLayout(printed);
    // The order of the captions is the option number used by SetGedruckt and Suchen: 0 printed, 1
    // not printed, 2 either.
    const char* const captions[] = {"Rechnung bereits gedruckt", "Rechnung noch nicht gedruckt", "Egal"};
    for (int o = 0; o < 3; ++o) {
        options_[o] = new QRadioButton(QString::fromUtf8(captions[o]), printed);
        options_[o]->setObjectName(QStringLiteral("optGedruckt%1").arg(o));
        printedLayout->addWidget(options_[o]);
    }
    options_[2]->setChecked(true);
    text_ = new QLineEdit(options);
    text_->setObjectName(QStringLiteral("txtText"));
    auto* search = new QPushButton(QStringLiteral("Suchen!"), options);
    search->setObjectName(QStringLiteral("cmdSuchen"));
    // As the default button it is pressed by Enter in the text box, through QDialog's own key
    // handling.
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, &frmARSuche::Suchen);
    optionsLayout->addWidget(customers, 0, 0, 2, 1);
    optionsLayout->addWidget(printed, 0, 1, 2, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Enthaltener Text (Bezeichnung, Kurzbezeichnung, Matchcode)"),
                                        options),
                             0, 2);
    optionsLayout->addWidget(text_, 1, 2);
    optionsLayout->addWidget(search, 1, 3);

    documents_ = new clsAR(this);
    // Set before Container, so that the binding already finds the setting.
    documents_->BoolSuchSpalte(false);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("VSFlexGridARSuche"));
    documents_->Container(grid_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(grid_, 1);
    Globales::RestoreWindowPos(this);
    Globales::GrowForFirstOpening(this, QSize(900, 560));
}

frmARSuche::~frmARSuche() = default;

// A number outside 0 to 2 keeps the present choice. The three buttons share a parent, so checking
// one unchecks the others.
void frmARSuche::SetGedruckt(int option) {
    if (option >= 0 && option < 3)
        options_[option]->setChecked(true);
}

void frmARSuche::Suchen() {
    const QString typed = text_->text();
    // Without a text no search runs and the earlier results stay. Blanks count as text, since
    // nothing is trimmed.
    if (typed.isEmpty()) {
        text_->setFocus();
        return;
    }
    // Starts at "either", which holds if no button is checked. With the second button checked the
    // loop leaves 1.
    int printed = 2;
    for (int o = 0; o < 3; ++o)
        if (options_[o]->isChecked())
            printed = o;
    // The busy pointer has to be paired with MouseNormal below; a return in between would leave it
    // on.
    Globales::MouseBusy();
    documents_->Initialize(InvoiceListColumns::SearchWhere(typed, printed, range_->txtKNRVon->text(),
                                                           range_->txtKNRBis->text()));
    documents_->FillContainer();
    Globales::MouseNormal();
}

// Enter opens the current result row (the text box searches).
void frmARSuche::keyPressEvent(QKeyEvent* event) {
    // Needs both focus and a current row in the grid. Otherwise Enter goes on to QDialog, which
    // presses the default button and so searches.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid_->hasFocus() &&
        grid_->currentIndex().isValid()) {
        documents_->ShowDetailFlex(grid_->currentIndex().row());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accepting, rejecting and closing by the title bar all end in done, so one place saves the
// position for each of them.
void frmARSuche::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
