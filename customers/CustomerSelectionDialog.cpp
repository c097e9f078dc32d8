/*
 * Builds the common window for printing or exporting a selection of customers and collects what
 * the user has put together in it. Buttons, menus and function keys lead to Command, which sends
 * export keys with the derived window's statement to Export and other keys with a print context to
 * Print. The condition, sort keys and context are read from the lists and boxes at that moment, so
 * nothing needs to be kept in step. The derived window adds its entry row and supplies removal and
 * statement.
 */
#include "customers/CustomerSelectionDialog.h"

#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerSelectionCommands.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

// The derived window's functions are reached only from the handlers set up here, not called during
// construction, when its part does not exist yet.
CustomerSelectionDialog::CustomerSelectionDialog(const QString& objectName, const QString& title,
                                                 const QString& entriesCaption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    QAction* print = toolbar->addAction(QStringLiteral("Drucken"), this, [this] { Command("F4EIN"); });
    print->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Kriterien(); })
        ->setObjectName("F5");
    toolbar->addAction(QString::fromUtf8("Löschen"), this, [this] { removeEntry(); })->setObjectName("F6");
    QAction* exportAction = toolbar->addAction(QStringLiteral("Export"), this, [this] { Command("EXPSTA"); });
    exportAction->setObjectName("F8");
    // Shared by both menus, so a menu entry and a toolbar button with the same key do the same
    // thing.
    const auto command = [this](const QString& key) { Command(key); };
    printMenu_ = CustomerSelectionCommands::PrintMenu(this, command);
    exportMenu_ = CustomerSelectionCommands::ExportMenu(this, command);
    Globales::SetButtonMenu(toolbar, print, printMenu_);
    Globales::SetButtonMenu(toolbar, exportAction, exportMenu_);

    lstKNR = new QListWidget(this);
    lstKrit = new QListWidget(this);
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(toolbar);
    auto* entries = new QGroupBox(entriesCaption, this);
    (new QVBoxLayout(entries))->addWidget(lstKNR);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien (... und ...)"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    layout_->addWidget(entries);
    layout_->addWidget(criteria);
    // The position is the rank of the sort key: sortKeys reads the boxes in this order.
    const char* frames[] = {"Sortieren nach ...", "... anschliessend nach ...", "... zuletzt nach ..."};
    auto* sorts = new QHBoxLayout;
    // The box is just a carrier for the three pointers; the widgets belong to the frame that goes
    // into the layout.
    for (int i = 0; i < 3; ++i) {
        CustomerSelectionCommands::SortBox box;
        sorts->addWidget(CustomerSelectionCommands::AddSortBox(this, QString::fromLatin1(frames[i]), box));
        cmbSort[i] = box.choice;
        optAufsteigend[i] = box.ascending;
        optAbsteigend[i] = box.descending;
    }
    layout_->addLayout(sorts);

    // If the year cannot be read, the error is reported and the window still opens, with the year
    // left at 0.
    try {
        billingYear_ = clsFS().Abrechnungsjahr();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Globales::RestoreWindowPos(this);
    designer_ = new DesignerChord(*this);
}

// Index 0 is the toolbar, so the row lands directly below it and above the entry list. The layout
// takes over ownership of the row.
void CustomerSelectionDialog::setEntryRow(QLayout* row) {
    layout_->insertLayout(1, row);
}

void CustomerSelectionDialog::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

// Returns three keys even where a box stands on "[Ohne]". That choice is 0, and the sort clause
// stops at the first such key: 3, 0, 4 sorts by name alone.
QList<CustomerRangeQuery::SortKey> CustomerSelectionDialog::sortKeys() const {
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    return keys;
}

QString CustomerSelectionDialog::condition() const {
    return CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR));
}

// Hands over the texts of the criteria and ranges as the lists show them, not their SQL. Condition
// and order are not set here, so an override should start from this result and add them.
CustomerListPrints::Context CustomerSelectionDialog::printContext() const {
    CustomerListPrints::Context context;
    for (const auto& entry : colText_.Entries())
        context.criteria << entry.value.strText;
    for (int i = 0; i < lstKNR->count(); ++i)
        context.ranges << lstKNR->item(i)->text();
    context.designer = designer_->Armed();
    context.year = billingYear_;
    return context;
}

// Upper case is needed because the key tables compare exactly. The context is built before the
// designer chord is released, so the chord counts for this one print, whatever its result. An
// export returns earlier and leaves the chord as it is.
void CustomerSelectionDialog::Command(const QString& rawKey) {
    const QString key = rawKey.toUpper();
    if (key.startsWith(QLatin1String("EXP"))) {
        CustomerSelectionCommands::Export(key, statement());
        return;
    }
    CustomerSelectionCommands::Print(key, printContext());
    designer_->Disarm();
}

bool CustomerSelectionDialog::DesignerMode() const {
    return designer_->Armed();
}

// F4 and F8 start the same default commands as their toolbar buttons. Keys pressed with a
// modifier, and those not listed, go on to QDialog, which closes the window on Escape.
void CustomerSelectionDialog::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            return Command(QStringLiteral("F4EIN"));
        case Qt::Key_F5:
            return Kriterien();
        case Qt::Key_F6:
            return removeEntry();
        case Qt::Key_F8:
            return Command(QStringLiteral("EXPSTA"));
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// Qt passes both accepting and rejecting through here, so the window position is saved either way.
void CustomerSelectionDialog::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
