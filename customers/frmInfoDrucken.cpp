#include "customers/frmInfoDrucken.h"

#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/CustomerSelectionCommands.h"
#include "customers/CustomerTexts.h"

#include <QComboBox>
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

namespace {

const Globales::NumberRange kInfoLineNumbers{false, 0, 9999, QStringLiteral("000")};

} // namespace

frmInfoDrucken::frmInfoDrucken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfoDrucken"));
    setWindowTitle(CustomerTexts::lang("Kundenliste Infozeilen drucken", "stampa informazioni per clienti"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    QAction* print = toolbar->addAction(QStringLiteral("Drucken"), this, [this] { Command("F4EIN"); });
    print->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Kriterien(); })
        ->setObjectName("F5");
    toolbar->addAction(QString::fromUtf8("Löschen"), this, [this] { EntferneInfozeile(); })
        ->setObjectName("F6");
    // The same exports as the range print window offers.
    QAction* exportAction = toolbar->addAction(QStringLiteral("Export"), this, [this] { Command("EXPSTA"); });
    exportAction->setObjectName("F8");
    const auto command = [this](const QString& key) { Command(key); };
    printMenu_ = CustomerSelectionCommands::PrintMenu(this, command);
    exportMenu_ = CustomerSelectionCommands::ExportMenu(this, command);
    Globales::SetButtonMenu(toolbar, print, printMenu_);
    Globales::SetButtonMenu(toolbar, exportAction, exportMenu_);

    txtInfoZeile = new QLineEdit(QStringLiteral("1"), this);
    txtInfoZeile->setObjectName(QStringLiteral("txtInfoZeile"));
    auto* checks = new LeaveCheck(this, [](QLineEdit& edit) {
        LineEditBox box(edit);
        return Globales::ValidateIntegerField(box, kInfoLineNumbers);
    });
    checks->watch(txtInfoZeile);
    auto* add = new QPushButton(QString::fromUtf8("&Hinzufügen"), this);
    add->setObjectName(QStringLiteral("cmdHinzu"));
    connect(add, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    lstKNR = new QListWidget(this);
    lstKrit = new QListWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Infozeile:"), this));
    row->addWidget(txtInfoZeile);
    row->addWidget(add);
    row->addStretch();
    layout->addLayout(row);
    auto* lines = new QGroupBox(QStringLiteral("Infozeilen (... oder ...)"), this);
    (new QVBoxLayout(lines))->addWidget(lstKNR);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien (... und ...)"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    layout->addWidget(lines);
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

void frmInfoDrucken::Hinzufuegen() {
    LineEditBox box(*txtInfoZeile);
    if (Globales::ValidateIntegerField(box, kInfoLineNumbers))
        return;
    // The number goes into the statement only as a number.
    bool ok = false;
    const int number = txtInfoZeile->text().toInt(&ok);
    if (!ok || number < 0 || number > 9999)
        return;
    Globales::AddRangeEntry(lstKNR, QStringLiteral("Kunde hat Infozeile '") + txtInfoZeile->text() + '\'',
                            QStringLiteral("(DI.NR = %1)").arg(number));
}

void frmInfoDrucken::EntferneInfozeile() {
    Globales::RemoveSelectedEntry(lstKNR);
}

void frmInfoDrucken::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

QString frmInfoDrucken::condition() const {
    return CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR));
}

QString frmInfoDrucken::sortClause() const {
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    return CustomerRangeQuery::InfoLineSortClause(keys);
}

QString frmInfoDrucken::BildeKundenSQL() const {
    return CustomerListPrints::InfoLineStatement(condition(), sortClause());
}

void frmInfoDrucken::Command(const QString& rawKey) {
    const QString key = rawKey.toUpper();
    if (key.startsWith(QLatin1String("EXP"))) {
        CustomerSelectionCommands::Export(key, BildeKundenSQL());
        return;
    }
    CustomerListPrints::Context context;
    context.condition = condition();
    context.sortClause = sortClause();
    context.byInfoLines = true;
    for (const auto& entry : colText_.Entries())
        context.criteria << entry.value.strText;
    for (int i = 0; i < lstKNR->count(); ++i)
        context.ranges << lstKNR->item(i)->text();
    context.designer = designer_->Armed();
    context.year = billingYear_;
    CustomerSelectionCommands::Print(key, context);
    designer_->Disarm();
}

bool frmInfoDrucken::DesignerMode() const {
    return designer_->Armed();
}

void frmInfoDrucken::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            return Command(QStringLiteral("F4EIN"));
        case Qt::Key_F5:
            return Kriterien();
        case Qt::Key_F6:
            return EntferneInfozeile();
        case Qt::Key_F8:
            return Command(QStringLiteral("EXPSTA"));
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmInfoDrucken::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
