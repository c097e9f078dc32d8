#pragma once

#include <QString>

class QTableView;

// What the pick list (frmListe) requires of the data object that fills it:
// bind the grid, fill it (one row per record; column 1 and 2 are the two
// cells handed back), and refill it with the rows whose value in a column
// begins with a text, ordered by that column ("%" gives all rows).
class ListeParent {
public:
    virtual ~ListeParent() = default;
    virtual void SetContainer(QTableView* grid) = 0;
    virtual void FillContainer() = 0;
    // The open-item list binds through its own pair.
    virtual void SetContainerKunde(QTableView* grid) { SetContainer(grid); }
    virtual void FillContainerKunde() { FillContainer(); }
    virtual void ListeSearch(const QString& text, int column) = 0;
};
