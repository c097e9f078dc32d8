/*
 * Turns typed info-line numbers into conditions for the customer print window. Hinzufuegen checks
 * the number and adds an entry to lstKNR, and BildeKundenSQL builds the statement from the context
 * that printContext fills. The preview of the query and the print therefore rest on the same
 * condition and sort clause.
 */
#include "customers/frmInfoDrucken.h"

#include "core/lookup/SelectCriteria.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/util/Validators.h"
#include "customers/CustomerTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Shared by the leave check and Hinzufuegen, so both judge the box by the same range.
const Globales::NumberRange kInfoLineNumbers{false, 0, 9999, QStringLiteral("000")};

} // namespace

frmInfoDrucken::frmInfoDrucken(QWidget* parent)
    : CustomerSelectionDialog(
          QStringLiteral("frmInfoDrucken"),
          CustomerTexts::lang("Kundenliste Infozeilen drucken", "stampa informazioni per clienti"),
          QStringLiteral("Infozeilen (... oder ...)"), parent) {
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
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Infozeile:"), this));
    row->addWidget(txtInfoZeile);
    row->addWidget(add);
    row->addStretch();
    setEntryRow(row);
}

void frmInfoDrucken::Hinzufuegen() {
    LineEditBox box(*txtInfoZeile);
    // A true result means the text was refused, so nothing is added.
    if (Globales::ValidateIntegerField(box, kInfoLineNumbers))
        return;
    // The number goes into the statement only as a number.
    bool ok = false;
    const int number = txtInfoZeile->text().toInt(&ok);
    if (!ok || number < 0 || number > 9999)
        return;
    // The caption takes the text of the box, the condition the parsed number: the text 007 gives
    // the caption "Kunde hat Infozeile '007'" and the condition (DI.NR = 7).
    Globales::AddRangeEntry(lstKNR, QStringLiteral("Kunde hat Infozeile '") + txtInfoZeile->text() + '\'',
                            QStringLiteral("(DI.NR = %1)").arg(number));
}

void frmInfoDrucken::EntferneInfozeile() {
    Globales::RemoveSelectedEntry(lstKNR);
}

QString frmInfoDrucken::BildeKundenSQL() const {
    const CustomerListPrints::Context context = printContext();
    return CustomerListPrints::InfoLineStatement(context.condition, context.sortClause);
}

CustomerListPrints::Context frmInfoDrucken::printContext() const {
    // The qualified call is needed: without it the method would call itself. The settings of the
    // base class stay, and the three fields below are replaced.
    CustomerListPrints::Context context = CustomerSelectionDialog::printContext();
    context.condition = condition();
    context.sortClause = CustomerRangeQuery::InfoLineSortClause(sortKeys());
    context.byInfoLines = true;
    return context;
}
