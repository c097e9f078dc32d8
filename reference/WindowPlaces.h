#pragma once

#include <QString>

class QTableView;
class QWidget;

// Window places (section "Fenster") and grid column widths (section
// "Spaltenbreiten", in twips) of the editors, kept in the settings store.
namespace WindowPlaces {

void RestoreWindowPos(QWidget& window, const QString& name);
void SaveWindowPos(const QWidget& window, const QString& name);
void LoadColumnWidths(QTableView& grid, const QString& name);
void SaveColumnWidths(const QTableView& grid, const QString& name);

} // namespace WindowPlaces
