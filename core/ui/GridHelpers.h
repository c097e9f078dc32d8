#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;

// Column widths of the program's grids, kept per grid (its object name) and
// optional suffix in twips. Two sections with two numbering schemes, as the
// two grid kinds of the program always had them: "Spaltenbreiten" (columns
// 1, 2, ...; saved only on a 96-dpi screen and never with the default 1500)
// and "SpaltenVSFlex" (columns 0, 1, ...; every width saved).
namespace Globales {

constexpr int DefaultColumnWidthTwips = 1500;
// A fitted column reads this many rows, and grows no wider than this (pixels).
constexpr int FittedRows = 64;
constexpr int WidestFittedColumn = 480;

bool IsScreen96Dpi();
double ScreenDpiFactor();

// Columns without a stored width fit their heading and the text of their
// first rows (a model's SizeHintRole heading gives a fixed width); such a
// width is stored once the user changes it.
void LoadCoolGridColumnWidths(QAbstractItemView* grid, const QString& suffix = QString());
void SaveCoolGridColumnWidths(QAbstractItemView* grid, const QString& suffix = QString());
void LoadFlexGridColumnWidths(QAbstractItemView* grid, const QString& suffix = QString());
void SaveFlexGridColumnWidths(QAbstractItemView* grid, const QString& suffix = QString());

// Fits one column to its heading and its first rows; its width in pixels.
int FitGridColumn(QAbstractItemView* grid, int column);

// The rows a command acts on, ascending: with a multi-row selection mode the
// selected rows; otherwise the rows from the first to the last row of the
// current selection; with no selection mode none.
QList<int> GetSelectedRows(QAbstractItemView* grid);

} // namespace Globales
