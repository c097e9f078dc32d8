#include "customers/CustomerListGrid.h"

#include "core/binding/RecordsetModel.h"
#include "core/settings/clsFS.h"
#include "core/ui/GridHelpers.h"
#include "core/util/AppError.h"
#include "customers/CustomerListColumns.h"
#include "customers/CustomerListFilterRow.h"
#include "customers/CustomerQueries.h"
#include "customers/clsDS.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {

int customerListFederalState() {
    try {
        return clsFS().Bundesland();
    } catch (const AppError&) {
        return 0;
    }
}

} // namespace

CustomerListGrid::CustomerListGrid(QWidget* parent)
    : QTableView(parent), records_(new RecordsetModel(this)), list_(new CustomerListFilterRow(this)) {
    setObjectName(QStringLiteral("vsfKunden"));
    const QList<RecordsetColumn> columns = CustomerListColumns::Columns(customerListFederalState());
    records_->SetColumns(columns);
    records_->SetKeyField(QStringLiteral("ID"));
    records_->SetRowColour([](const Recordset& row, int) { return CustomerListColumns::RowColour(row); });
    list_->setSourceModel(records_);
    setModel(list_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    for (int column = 0; column < columns.size(); ++column)
        setColumnHidden(column, columns.at(column).hidden);
    setColumnWidth(0, columns.at(0).width);
    Globales::LoadFlexGridColumnWidths(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CustomerListGrid::sortByColumn);
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    connect(list_, &CustomerListFilterRow::FilterEdited, this, &CustomerListGrid::applyFilterRow);
}

CustomerListGrid::~CustomerListGrid() {
    Globales::SaveFlexGridColumnWidths(this);
}

void CustomerListGrid::attach(clsDS* customers) {
    if (customers_)
        disconnect(customers_, nullptr, this, nullptr);
    customers_ = customers;
    list_->clearFilterCells();
    showRecordset();
    if (customers) {
        connect(customers, &clsDS::SelectionChanged, this, &CustomerListGrid::refresh);
        // The class replaces its recordset at every selection, sort, filter
        // and requery; the model must never keep the old one.
        connect(customers, &clsDS::RecordsetReplaced, this, &CustomerListGrid::showRecordset);
        // A class that goes while attached takes its recordset with it.
        connect(customers, &QObject::destroyed, this, [this] { records_->SetRecordset(nullptr); });
    }
}

void CustomerListGrid::showRecordset() {
    records_->SetRecordset(customers_ ? customers_->recordset() : nullptr);
}

void CustomerListGrid::refresh() {
    if (customers_ && customers_->Filter().isEmpty())
        list_->clearFilterCells();
    showRecordset();
}

long CustomerListGrid::customerIdAt(int row) const {
    if (row < 1)
        return 0;
    return records_->KeyAt(row - 1).toLongLong();
}

long CustomerListGrid::selectedCustomerId() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int row = currentIndex().row();
    for (const QModelIndex& index : rows) {
        if (index.row() >= 1) {
            row = index.row();
            break;
        }
    }
    return customerIdAt(row);
}

void CustomerListGrid::applyFilterRow(const QStringList& cells, int column) {
    if (!customers_)
        return;
    // An edit in the grid is still open while its text is stored: the filter
    // (which shows the rows anew) follows once the editor has closed.
    auto apply = [this, cells, column] {
        if (!customers_)
            return;
        customers_->FilterRowChanged(cells);
        setCurrentIndex(list_->index(0, column));
    };
    if (state() == QAbstractItemView::EditingState)
        QTimer::singleShot(0, this, apply);
    else
        apply();
}

void CustomerListGrid::sortByColumn(int column) {
    if (!customers_)
        return;
    descending_ = column == sortColumn_ ? !descending_ : false;
    const std::optional<QString> sort = CustomerQueries::HeaderSort(column, descending_);
    if (!sort)
        return;
    sortColumn_ = column;
    customers_->Sortieren(*sort);
    horizontalHeader()->setSortIndicator(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CustomerListGrid::openRow(int row) {
    if (!customers_ || row < 1 || customers_->PickListOpen())
        return;
    customers_->ShowDetailFlex(row);
}

void CustomerListGrid::keyPressEvent(QKeyEvent* event) {
    const bool plainEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plainEnter && state() != QAbstractItemView::EditingState && currentIndex().row() >= 1) {
        openRow(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}
