#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QTableView>
#include <memory>
#include <vector>

class DesignerChord;
class QMimeData;
class QToolBar;
class QWidget;
class RecordsetModel;
class clsEKKDatabase;
class frmElektronischeKKVerwaltung;

// One journeyman's grid of plan management: its rows are dragged onto
// another journeyman's grid to hand the customers over.
class JourneymanGrid : public QTableView {
public:
    JourneymanGrid(frmElektronischeKKVerwaltung& window, int index, QWidget* parent);
    int Index() const { return index_; }
    // What a drag of the selected rows carries.
    QMimeData* DragData() const;

protected:
    // A row pressed and moved with the mouse starts the drag of the selected
    // rows, whatever the grid's model says about dragging.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The grid a drag of this window came from; -1 for anything else.
    int sourceOf(const QMimeData* data) const;

    frmElektronischeKKVerwaltung& window_;
    int index_;
    QPoint pressedAt_{-1, -1};
};

// "EKK Gesellendatenbank Verwaltung": one grid per journeyman with the
// customers his handheld has not finished yet, side by side. Details, a new
// appointment and the removal of customers work on the journeyman's own
// database; dragging rows onto another journeyman's grid hands the
// customers over to him.
class frmElektronischeKKVerwaltung : public QDialog {
    Q_OBJECT

public:
    explicit frmElektronischeKKVerwaltung(QWidget* parent = nullptr);
    ~frmElektronischeKKVerwaltung() override;

    int GridCount() const { return int(journeymen_.size()); }
    JourneymanGrid* Grid(int index) const;
    int GeselleNummer(int index) const;
    clsEKKDatabase* Database(int index) const;
    // The customer IDs of the grid's selected rows, top down.
    QList<qint64> SelectedCustomers(int index) const;

    // Reads the grid's customers again.
    void FillGrid(int index);

    // The context menu of a grid: 10 details, 20 set an appointment, 40
    // remove the selected customers; the choice acts on the grid and its
    // selection.
    void ContextChoice(int grid, int choice);
    void Details(int grid);
    void TerminSetzen(int grid);
    void KundenLoeschen(int grid);
    // Prints the list of the journeyman of that grid.
    void Drucken(int grid);

    // The drop of the selected rows of grid `source` onto grid `target`.
    void DropCustomers(int source, int target);

    // Puts the grids in their places for the window's size.
    void LayoutGrids();
    QToolBar* Toolbar() const { return toolbar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    struct Journeyman;
    void showContextMenu(int grid, const QPoint& at);
    void showOpenFailure(Journeyman& journeyman, const QString& reason);
    // Counts, asks and removes the customers from the grid's database in one
    // transaction; true when they were removed.
    bool removeCustomers(int grid, const QList<qint64>& ids);
    void release();

    QToolBar* toolbar_ = nullptr;
    QWidget* gridArea_ = nullptr;
    DesignerChord* designer_ = nullptr;
    std::vector<std::unique_ptr<Journeyman>> journeymen_;
    QDateTime lastChosen_;
    bool released_ = false;
};
