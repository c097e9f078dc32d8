#include "customers/CustomerListGrid.h"

#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/util/AppError.h"
#include "customers/CustomerListModel.h"
#include "customers/CustomerQueries.h"
#include "customers/clsDS.h"

#include <QHeaderView>
#include <QKeyEvent>

CustomerListGrid::CustomerListGrid(QWidget* parent) : QTableView(parent), model_(new CustomerListModel(this)) {
    setObjectName(QStringLiteral("vsfKunden"));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    setColumnWidth(0, 12);
    applyColumnVisibility();
    Globales::LoadFlexGridColumnWidths(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CustomerListGrid::sortByColumn);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

CustomerListGrid::~CustomerListGrid() {
    Globales::SaveFlexGridColumnWidths(this);
}

void CustomerListGrid::applyColumnVisibility() {
    int federalState = 0;
    try {
        federalState = clsFS().Bundesland();
    } catch (const AppError&) {
    }
    for (int column = 0; column < CustomerListModel::ColumnCount; ++column)
        setColumnHidden(column, !CustomerListModel::columnShown(column, federalState));
}

void CustomerListGrid::attach(clsDS* customers) {
    if (customers_)
        disconnect(customers_, nullptr, this, nullptr);
    customers_ = customers;
    model_->setCustomers(customers);
    if (customers)
        connect(customers, &clsDS::SelectionChanged, this, &CustomerListGrid::refresh);
}

void CustomerListGrid::refresh() {
    if (customers_ && customers_->Filter().isEmpty())
        model_->clearFilterCells();
    model_->reload();
}

long CustomerListGrid::customerIdAt(int row) const { return model_->customerIdAt(row); }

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
