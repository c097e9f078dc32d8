/*
 * Adds an entry row for customer-number ranges to the shared selection dialog and supplies the
 * condition and sort order of the lists it prints. A range typed into the two boxes becomes one
 * entry of lstKNR, made of a display text and a condition fragment. The print context and the
 * statement are both worked out anew from the dialog's current entries on each call.
 */
#include "customers/frmDSDrucken.h"

#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "customers/CustomerTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmDSDrucken::frmDSDrucken(QWidget* parent)
    : CustomerSelectionDialog(QStringLiteral("frmDSDrucken"),
                              CustomerTexts::lang("Kundenbereiche drucken", "stampa clienti"),
                              QStringLiteral("Selektierte Kundenbereiche (... oder ...)"), parent) {
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* add = new QPushButton(QString::fromUtf8("&Hinzufügen"), this);
    connect(add, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    auto* range = new QHBoxLayout;
    range->addWidget(txtKNRVon);
    range->addWidget(bis);
    range->addWidget(txtKNRBis);
    range->addWidget(add);
    setEntryRow(range);
}

void frmDSDrucken::Hinzufuegen() {
    // No range comes back when the boxes cannot be turned into one; the list then stays as it was.
    const auto range = CustomerRangeQuery::MakeRange(txtKNRVon->text(), txtKNRBis->text());
    if (!range)
        return;
    Globales::AddRangeEntry(lstKNR, range->text, range->fragment);
}

void frmDSDrucken::Entfernen() {
    Globales::RemoveSelectedEntry(lstKNR);
}

QString frmDSDrucken::Statement() const {
    // Goes through printContext, so the statement has the same condition and sorting as the print.
    const CustomerListPrints::Context context = printContext();
    return CustomerListPrints::ListStatement(context.condition, context.sortClause);
}

CustomerListPrints::Context frmDSDrucken::printContext() const {
    CustomerListPrints::Context context = CustomerSelectionDialog::printContext();
    // The base class fills the context first; only these two fields are replaced. Because of the
    // leading blank the condition is never an empty string, even with nothing selected.
    context.condition = QLatin1Char(' ') + condition();
    context.sortClause = CustomerRangeQuery::SortClause(sortKeys());
    return context;
}
