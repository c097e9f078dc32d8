#include "core/ui/GridHelpers.h"

#include "core/base/Registry.h"
#include "core/ui/WindowHelpers.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

namespace {

const QString kCoolGridSection = QStringLiteral("Spaltenbreiten");
const QString kFlexGridSection = QStringLiteral("SpaltenVSFlex");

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

void loadWidths(QAbstractItemView* grid, const QString& section, const QString& suffix, int firstNumber) {
    QHeaderView* header = grid ? columnHeader(grid) : nullptr;
    if (!header)
        return;
    const double twipsPerPixel = Globales::TwipsPerPixel();
    for (int column = 0; column < header->count(); ++column) {
        bool ok = false;
        const double twips = Registry::value(section, columnKey(grid, suffix, column + firstNumber),
                                             QString::number(Globales::DefaultColumnWidthTwips))
                                 .toDouble(&ok);
        if (ok && twips >= 0)
            header->resizeSection(column, qRound(twips / twipsPerPixel));
    }
}

void saveWidths(QAbstractItemView* grid, const QString& section, const QString& suffix, int firstNumber,
                bool skipDefault) {
    QHeaderView* header = grid ? columnHeader(grid) : nullptr;
    if (!header)
        return;
    const double twipsPerPixel = Globales::TwipsPerPixel();
    for (int column = 0; column < header->count(); ++column) {
        const int twips = qRound(header->sectionSize(column) * twipsPerPixel);
        if (skipDefault && twips == Globales::DefaultColumnWidthTwips)
            continue;
        Registry::setValue(section, columnKey(grid, suffix, column + firstNumber), QString::number(twips));
    }
}

} // namespace

namespace Globales {

double ScreenDpiFactor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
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
            if (!rows.contains(index.row()))
                rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    case QAbstractItemView::SingleSelection:
    case QAbstractItemView::ContiguousSelection: {
        int first = -1;
        int last = -1;
        for (const QItemSelectionRange& range : selection->selection()) {
            first = first < 0 ? range.top() : qMin(first, range.top());
            last = qMax(last, range.bottom());
        }
        if (first < 0 && selection->currentIndex().isValid())
            first = last = selection->currentIndex().row();
        for (int row = first; first >= 0 && row <= last; ++row)
            rows.append(row);
        return rows;
    }
    default:
        return rows;
    }
}

} // namespace Globales
