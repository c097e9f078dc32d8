/*
 * Keeps window geometry and table column widths in the settings store, converting between Qt
 * pixels and stored twips at 15 to 1. Saving and loading meet only through keys built from the
 * caller's name, so both sides must pass the same one. A window value that is no number leaves
 * that coordinate as it is, and a missing column width loads as 1500 twips, which is 100 pixels.
 */
#include "reference/WindowPlaces.h"

#include "core/settings/Registry.h"

#include <QHeaderView>
#include <QTableView>
#include <QWidget>

namespace WindowPlaces {
namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch
constexpr int kDefaultColumnTwips = 1500;
const QString kWindows = QStringLiteral("Fenster");
const QString kWidths = QStringLiteral("Spaltenbreiten");

// Read as a double so that a stored fraction is accepted too; the result is cut, so 1510 twips
// give 100 pixels. The fallback is already in pixels and is not converted.
int readTwips(const QString& key, int fallbackPixels) {
    bool ok = false;
    const double twips = Registry::value(kWindows, key).toDouble(&ok);
    return ok ? int(twips / kTwipsPerPixel) : fallbackPixels;
}

} // namespace

void RestoreWindowPos(QWidget& window, const QString& name) {
    const QRect place(readTwips(name + QStringLiteral("_WINDOW_L"), window.x()),
                      readTwips(name + QStringLiteral("_WINDOW_T"), window.y()),
                      readTwips(name + QStringLiteral("_WINDOW_W"), window.width()),
                      readTwips(name + QStringLiteral("_WINDOW_H"), window.height()));
    // The normal geometry is set before the maximised state, so the window has this place to
    // return to when it is un-maximised.
    window.setGeometry(place);
    if (Registry::value(kWindows, name + QStringLiteral("_WINDOW_STATE")) == QLatin1String("2"))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void SaveWindowPos(const QWidget& window, const QString& name) {
    const int state = window.isMaximized() ? 2 : window.isMinimized() ? 1 : 0;
    Registry::setValue(kWindows, name + QStringLiteral("_WINDOW_STATE"), QString::number(state));
    // Only a normal window writes its place; a maximised or minimised one leaves the last normal
    // place in the store.
    if (state != 0)
        return;
    const QRect place = window.geometry();
    Registry::setValue(kWindows, name + QStringLiteral("_WINDOW_L"), QString::number(place.x() * kTwipsPerPixel));
    Registry::setValue(kWindows, name + QStringLiteral("_WINDOW_T"), QString::number(place.y() * kTwipsPerPixel));
    Registry::setValue(kWindows, name + QStringLiteral("_WINDOW_W"), QString::number(place.width() * kTwipsPerPixel));
    Registry::setValue(kWindows, name + QStringLiteral("_WINDOW_H"), QString::number(place.height() * kTwipsPerPixel));
}

void LoadColumnWidths(QTableView& grid, const QString& name) {
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        // Keys count columns from 1: column 0 of a grid named "x" is "x_1".
        const QString key = name + QLatin1Char('_') + QString::number(column + 1);
        const int twips = Registry::value(kWidths, key, QString::number(kDefaultColumnTwips)).toInt();
        if (twips > 0)
            grid.setColumnWidth(column, twips / kTwipsPerPixel);
    }
}

void SaveColumnWidths(const QTableView& grid, const QString& name) {
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const int twips = grid.columnWidth(column) * kTwipsPerPixel;
        if (twips > 0 && twips != kDefaultColumnTwips)
            Registry::setValue(kWidths, name + QLatin1Char('_') + QString::number(column + 1), QString::number(twips));
    }
}

} // namespace WindowPlaces
