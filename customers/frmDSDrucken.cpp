#include "customers/frmDSDrucken.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/CustomerSelectionCommands.h"
#include "customers/CustomerTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

frmDSDrucken::frmDSDrucken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSDrucken"));
    setWindowTitle(CustomerTexts::lang("Kundenbereiche drucken", "stampa clienti"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    QAction* print = toolbar->addAction(QStringLiteral("Drucken"), this, [this] { Command("F4EIN"); });
    print->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Kriterien(); })
        ->setObjectName("F5");
    toolbar->addAction(QString::fromUtf8("Löschen"), this, [this] { Entfernen(); })->setObjectName("F6");
    QAction* exportAction = toolbar->addAction(QStringLiteral("Export"), this, [this] { Command("EXPSTA"); });
    exportAction->setObjectName("F8");

    const auto command = [this](const QString& key) { Command(key); };
    printMenu_ = CustomerSelectionCommands::PrintMenu(this, command);
    exportMenu_ = CustomerSelectionCommands::ExportMenu(this, command);
    Globales::SetButtonMenu(toolbar, print, printMenu_);
    Globales::SetButtonMenu(toolbar, exportAction, exportMenu_);

    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* add = new QPushButton(QString::fromUtf8("&Hinzufügen"), this);
    connect(add, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    lstKNR = new QListWidget(this);
    lstKrit = new QListWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    auto* range = new QHBoxLayout;
    range->addWidget(txtKNRVon);
    range->addWidget(bis);
    range->addWidget(txtKNRBis);
    range->addWidget(add);
    layout->addLayout(range);
    auto* ranges = new QGroupBox(QStringLiteral("Selektierte Kundenbereiche (... oder ...)"), this);
    (new QVBoxLayout(ranges))->addWidget(lstKNR);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien (... und ...)"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    layout->addWidget(ranges);
    layout->addWidget(criteria);
    const char* frames[] = {"Sortieren nach ...", "... anschliessend nach ...", "... zuletzt nach ..."};
    auto* sorts = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        CustomerSelectionCommands::SortBox box;
        sorts->addWidget(CustomerSelectionCommands::AddSortBox(this, QString::fromLatin1(frames[i]), box));
        cmbSort[i] = box.choice;
        optAufsteigend[i] = box.ascending;
        optAbsteigend[i] = box.descending;
    }
    layout->addLayout(sorts);

    try {
        billingYear_ = clsFS().Abrechnungsjahr();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Globales::RestoreWindowPos(this);
    designer_ = new DesignerChord(*this);
}

void frmDSDrucken::Hinzufuegen() {
    const auto range = CustomerRangeQuery::MakeRange(txtKNRVon->text(), txtKNRBis->text());
    if (!range)
        return;
    Globales::AddRangeEntry(lstKNR, range->text, range->fragment);
}

void frmDSDrucken::Entfernen() {
    Globales::RemoveSelectedEntry(lstKNR);
}

void frmDSDrucken::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

QString frmDSDrucken::Statement() const {
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    return CustomerListPrints::ListStatement(
        QLatin1Char(' ') +
            CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR)),
        CustomerRangeQuery::SortClause(keys));
}

void frmDSDrucken::Command(const QString& rawKey) {
    const QString key = rawKey.toUpper();
    if (key.startsWith(QLatin1String("EXP"))) {
        CustomerSelectionCommands::Export(key, Statement());
        return;
    }
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    CustomerListPrints::Context context;
    context.condition = QLatin1Char(' ') +
                        CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR));
    context.sortClause = CustomerRangeQuery::SortClause(keys);
    for (const auto& entry : colText_.Entries())
        context.criteria << entry.value.strText;
    for (int i = 0; i < lstKNR->count(); ++i)
        context.ranges << lstKNR->item(i)->text();
    context.designer = designer_->Armed();
    context.year = billingYear_;

    CustomerSelectionCommands::Print(key, context);
    designer_->Disarm();
}

bool frmDSDrucken::DesignerMode() const {
    return designer_->Armed();
}

void frmDSDrucken::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            return Command(QStringLiteral("F4EIN"));
        case Qt::Key_F5:
            return Kriterien();
        case Qt::Key_F6:
            return Entfernen();
        case Qt::Key_F8:
            return Command(QStringLiteral("EXPSTA"));
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmDSDrucken::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
