/*
 * Restores and stores grid column widths through the registry, and works out which rows of a grid
 * are selected. Loading applies a stored width or else fits the column to its contents, and
 * remembers the fitted widths in a property on the grid. Saving compares against that property, so
 * a width the program chose itself is not stored as if the user had set it; loading therefore has
 * to come before saving. Widths are pixels on screen and twips in the registry.
 */
#include "core/ui/GridHelpers.h"

#include "core/base/Registry.h"
#include "core/ui/WindowHelpers.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <memory>

namespace {

const QString kCoolGridSection = QStringLiteral("Spaltenbreiten");
const QString kFlexGridSection = QStringLiteral("SpaltenVSFlex");

// Null for a view that is neither table nor tree; the callers then leave the grid alone.
QHeaderView* columnHeader(QAbstractItemView* grid) {
    if (auto* table = qobject_cast<QTableView*>(grid))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(grid))
        return tree->header();
    return nullptr;
}

// The key of a column: grid name, "_", suffix, number (numbered from 1 in the
// CoolGrid section and from 0 in the VSFlexGrid section).
QString columnKey(const QAbstractItemView* grid, const QString& suffix, int number) {
    return grid->objectName() + QLatin1Char('_') + suffix + QString::number(number);
}

// Widths a column got by fitting on load; a column still that wide was not
// changed by the user and is not stored.
const char* const kFittedWidths = "ruvolFittedWidths";

// Columns fitted while the grid was empty have the usual width; once rows
// come, those the user has not changed meanwhile fit their texts, so a long
// name is not cut while the grid has room.
void refitWhenRowsCome(QAbstractItemView* grid) {
    QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() > 0)
        return;
    // The lambda needs the connections in order to cut them, but they exist only after it has been
    // passed to connect; the shared list is filled afterwards and seen by all three copies. With
    // the grid as context, the connections also end when the grid is destroyed.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    const auto refit = [grid, model, connections] {
        // A reset may leave the model empty; the connections then stay and wait for the next
        // signal.
        if (model->rowCount() == 0)
            return;
        // The refit happens once: later rows must not move columns the user has seen by then.
        for (const QMetaObject::Connection& connection : *connections)
            QObject::disconnect(connection);
        QHeaderView* header = columnHeader(grid);
        QVariantList fitted = grid->property(kFittedWidths).toList();
        for (int column = 0; header && column < fitted.size() && column < header->count(); ++column) {
            const int width = fitted.at(column).toInt();
            // -1 marks a column whose width was not fitted, and a size other than the remembered
            // one means the user dragged it; both are left alone. The new width replaces the old
            // in the list, so saveWidths still recognises it as fitted.
            if (width >= 0 && header->sectionSize(column) == width)
                fitted[column] = Globales::FitGridColumn(grid, column);
        }
        grid->setProperty(kFittedWidths, fitted);
    };
    *connections << QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, refit)
                 << QObject::connect(model, &QAbstractItemModel::modelReset, grid, refit)
                 << QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, refit);
}

void loadWidths(QAbstractItemView* grid, const QString& section, const QString& suffix, int firstNumber) {
    QHeaderView* header = grid ? columnHeader(grid) : nullptr;
    if (!header)
        return;
    const double twipsPerPixel = Globales::TwipsPerPixel();
    QVariantList fitted;
    for (int column = 0; column < header->count(); ++column) {
        const QString key = columnKey(grid, suffix, column + firstNumber);
        // One entry per column keeps list positions equal to column numbers; -1 stays for columns
        // with a stored key and matches no real width.
        fitted.append(-1);
        if (!Registry::contains(section, key)) {
            const int width = Globales::FitGridColumn(grid, column);
            fitted.last() = width;
            continue;
        }
        bool ok = false;
        const double twips = Registry::value(section, key).toDouble(&ok);
        // Text that is no number, or a negative one, leaves the column at its present size. At 15
        // twips per pixel, a stored 1500 gives 100 pixels.
        if (ok && twips >= 0)
            header->resizeSection(column, qRound(twips / twipsPerPixel));
    }
    grid->setProperty(kFittedWidths, fitted);
    refitWhenRowsCome(grid);
}

void saveWidths(QAbstractItemView* grid, const QString& section, const QString& suffix, int firstNumber,
                bool skipDefault) {
    QHeaderView* header = grid ? columnHeader(grid) : nullptr;
    if (!header)
        return;
    const double twipsPerPixel = Globales::TwipsPerPixel();
    const QVariantList fitted = grid->property(kFittedWidths).toList();
    for (int column = 0; column < header->count(); ++column) {
        const int twips = qRound(header->sectionSize(column) * twipsPerPixel);
        if (skipDefault && twips == Globales::DefaultColumnWidthTwips)
            continue;
        const QString key = columnKey(grid, suffix, column + firstNumber);
        // Example at 15 twips per pixel: a column fitted to 120 pixels and left there is skipped,
        // while one dragged to 150 is stored as 2250. Once a key exists the width is written even
        // if it equals the fitted one, so the old value does not come back.
        if (fitted.value(column, -1).toInt() == header->sectionSize(column) && !Registry::contains(section, key))
            continue; // fitted on opening and left as it was
        Registry::setValue(section, key, QString::number(twips));
    }
}

} // namespace

namespace Globales {

int FitGridColumn(QAbstractItemView* grid, int column) {
    QHeaderView* header = grid ? columnHeader(grid) : nullptr;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!header || !model || column < 0 || column >= header->count())
        return -1;
    // A width given by the model is taken as it is, without measuring and without the
    // WidestFittedColumn limit.
    const QSize fixed = model->headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize();
    int width = fixed.width();
    if (width <= 0) {
        const QFontMetrics metrics(grid->font());
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 4);
        width = header->sectionSizeHint(column);
        // The row limit keeps the cost of fitting bounded on long lists; a longer text further
        // down does not count.
        const int rows = qMin(model->rowCount(), FittedRows);
        for (int row = 0; row < rows; ++row)
            width = qMax(width, metrics.horizontalAdvance(model->index(row, column).data().toString()) + margins);
        // With no rows to measure, the column gets the usual width so that
        // the first entries do not show cut off.
        if (rows == 0)
            width = qMax(width, qRound(DefaultColumnWidthTwips / TwipsPerPixel()));
        width = qMin(width, WidestFittedColumn);
    }
    header->resizeSection(column, width);
    // Read back instead of returning width, because the header may hold a section to its own
    // minimum or maximum; the later comparisons need the size it really has.
    return header->sectionSize(column);
}

double ScreenDpiFactor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 dpi is factor 1.0, so 120 dpi gives 1.25; without a screen the factor is 1.0 too.
    return screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
}

bool IsScreen96Dpi() {
    return qFuzzyCompare(ScreenDpiFactor(), 1.0);
}

void LoadCoolGridColumnWidths(QAbstractItemView* grid, const QString& suffix) {
    loadWidths(grid, kCoolGridSection, suffix, 1);
}

// Widths measured on another resolution would come back wrong on the next
// start, so they are only kept from a 96-dpi screen.
void SaveCoolGridColumnWidths(QAbstractItemView* grid, const QString& suffix) {
    if (IsScreen96Dpi())
        saveWidths(grid, kCoolGridSection, suffix, 1, true);
}

void LoadFlexGridColumnWidths(QAbstractItemView* grid, const QString& suffix) {
    loadWidths(grid, kFlexGridSection, suffix, 0);
}

// Unlike the CoolGrid variant, this stores on any resolution and includes columns at the default
// width.
void SaveFlexGridColumnWidths(QAbstractItemView* grid, const QString& suffix) {
    saveWidths(grid, kFlexGridSection, suffix, 0, false);
}

QList<int> GetSelectedRows(QAbstractItemView* grid) {
    QList<int> rows;
    QItemSelectionModel* selection = grid ? grid->selectionModel() : nullptr;
    if (!selection)
        return rows;
    switch (grid->selectionMode()) {
    case QAbstractItemView::MultiSelection:
    case QAbstractItemView::ExtendedSelection: {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            // The selection holds an index per cell, so a row selected across five columns turns
            // up five times.
            if (!rows.contains(index.row()))
                rows.append(index.row());
        }
        // Selection order follows the ranges as they were made, not the rows' position.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    case QAbstractItemView::SingleSelection:
    case QAbstractItemView::ContiguousSelection: {
        int first = -1;
        int last = -1;
        // Ranges are merged into one span, gaps included: 2 to 3 and 6 give rows 2 to 6. With
        // nothing selected, the current row stands in.
        for (const QItemSelectionRange& range : selection->selection()) {
            first = first < 0 ? range.top() : qMin(first, range.top());
            last = qMax(last, range.bottom());
        }
        if (first < 0 && selection->currentIndex().isValid())
            first = last = selection->currentIndex().row();
        // Without the test on first, an empty result of -1 to -1 would add row -1.
        for (int row = first; first >= 0 && row <= last; ++row)
            rows.append(row);
        return rows;
    }
    default:
        return rows;
    }
}

} // namespace Globales
