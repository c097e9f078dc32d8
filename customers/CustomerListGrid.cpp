/*
 * Shows the customer class's recordset in a grid and passes the user's actions on to that class.
 * The constructor sets up columns and signals, and attach ties the grid to one clsDS, whose
 * signals then bring each new recordset into the model. Sorting and filtering are not done here:
 * the class does them and replaces its recordset, which comes back through showRecordset.
 */
#include "customers/CustomerListGrid.h"

#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"
#include "core/settings/clsFS.h"
#include "core/ui/GridHelpers.h"
#include "core/util/AppError.h"
#include "customers/CustomerListColumns.h"
#include "customers/CustomerQueries.h"
#include "customers/clsDS.h"

#include <QHeaderView>

namespace {

// Unreadable settings count as federal state 0, so the grid can still be built.
int customerListFederalState() {
    try {
        return clsFS().Bundesland();
    } catch (const AppError&) {
        return 0;
    }
}

} // namespace

CustomerListGrid::CustomerListGrid(QWidget* parent) : FilterRowGrid(parent) {
    setObjectName(QStringLiteral("vsfKunden"));
    const QList<RecordsetColumn> columns = CustomerListColumns::Columns(customerListFederalState());
    recordsModel()->SetColumns(columns);
    recordsModel()->SetKeyField(QStringLiteral("ID"));
    recordsModel()->SetRowColour(
        [](const Recordset& row, int) { return CustomerListColumns::RowColour(row); });
    // Hiding and widths come after SetColumns, since the view has no columns to apply them to
    // before.
    for (int column = 0; column < columns.size(); ++column)
        setColumnHidden(column, columns.at(column).hidden);
    setColumnWidth(0, columns.at(0).width);
    Globales::LoadFlexGridColumnWidths(this);
    connect(this, &FilterRowGrid::titleClicked, this, &CustomerListGrid::sortByColumn);
    connect(this, &FilterRowGrid::rowOpened, this, &CustomerListGrid::openRow);
    connect(this, &FilterRowGrid::searchRowEdited, this, &CustomerListGrid::applyFilterRow);
}

CustomerListGrid::~CustomerListGrid() {
    // Saved here because the grid's columns still exist while this body runs.
    Globales::SaveFlexGridColumnWidths(this);
}

void CustomerListGrid::attach(clsDS* customers) {
    // Cuts every connection from the old class, the lambda on destroyed included; otherwise the
    // old class would empty the model when it goes, although the grid already shows another one.
    if (customers_)
        disconnect(customers_, nullptr, this, nullptr);
    customers_ = customers;
    listModel()->clearFilterCells();
    showRecordset();
    if (customers) {
        connect(customers, &clsDS::SelectionChanged, this, &CustomerListGrid::refresh);
        // The class replaces its recordset at every selection, sort, filter
        // and requery; the model must never keep the old one.
        connect(customers, &clsDS::RecordsetReplaced, this, &CustomerListGrid::showRecordset);
        // A class that goes while attached takes its recordset with it.
        connect(customers, &QObject::destroyed, this, [this] { recordsModel()->SetRecordset(nullptr); });
    }
}

void CustomerListGrid::showRecordset() {
    recordsModel()->SetRecordset(customers_ ? customers_->recordset() : nullptr);
}

void CustomerListGrid::refresh() {
    // The typed filter texts stay as long as the class still filters by them.
    if (customers_ && customers_->Filter().isEmpty())
        listModel()->clearFilterCells();
    showRecordset();
}

long CustomerListGrid::customerIdAt(int row) const {
    return keyAt(row).toLongLong();
}

long CustomerListGrid::selectedCustomerId() const {
    return customerIdAt(selectedRow());
}

void CustomerListGrid::applyFilterRow(const QStringList& cells) {
    if (customers_)
        customers_->FilterRowChanged(cells);
}

void CustomerListGrid::sortByColumn(int column) {
    if (!customers_)
        return;
    // A first click on column 4 sorts ascending, a second one descending, and a click on another
    // column starts ascending again.
    descending_ = column == sortColumn_ ? !descending_ : false;
    const std::optional<QString> sort = CustomerQueries::HeaderSort(column, descending_);
    if (!sort)
        return;
    sortColumn_ = column;
    customers_->Sortieren(*sort);
    horizontalHeader()->setSortIndicator(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CustomerListGrid::openRow(int row) {
    // Row 0 is the filter row and has no customer to open.
    if (!customers_ || row < 1 || customers_->PickListOpen())
        return;
    customers_->ShowDetailFlex(row);
}
