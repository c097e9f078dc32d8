#pragma once

#include <QDialog>
#include <QVariant>

class ListeParent;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

// The modal pick list: its parent data object fills the grid and re-sorts
// it; the window chooses caption and sort menu by the list kind and hands
// back two cells of the row the user picks (Parameter1 = column 2,
// Parameter2 = column 1). Closed without a pick, both stay empty.
class frmListe : public QDialog {
public:
    explicit frmListe(QWidget* parent = nullptr);
    ~frmListe() override;

    // The list kind, optionally followed by "_" and a sort key
    // ("DSSELEKTION_NAME1").
    void SetZeigeWelcheListe(const QString& list) { zeigeWelcheListe_ = list; }
    QString ZeigeWelcheListe() const { return zeigeWelcheListe_; }
    void SetSuchspalte(int column) { suchspalte_ = column; }
    void SetListeParent(ListeParent* parent) { parent_ = parent; }

    QVariant Parameter1() const { return parameter1_; }
    QVariant Parameter2() const { return parameter2_; }

    // Loads the list (sort menu, filling, caption, widths, cursor) and shows
    // it modal through the interaction seam.
    int ShowModal();
    void Load();
    // The list kind: the upper-cased text before the first "_".
    QString ListKind() const;

    // A sort menu entry by its key ("NAME1"); an unknown key does nothing.
    void SortBy(const QString& key);
    // The hand-back of a double-click and of Enter.
    void PickByDoubleClick();
    void PickByEnter();

    QTableView* VSFlexGridListenansicht = nullptr;
    QToolBar* tbDS = nullptr;
    QToolButton* sortButton = nullptr; // "Sortieren (F9)"
    QMenu* sortMenu = nullptr;
    QStatusBar* statusBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    bool isSearchRow(int row) const;
    bool handBackFirstSelectedRow();
    void growToItsColumns();
    void readAllRows();
    int columnOfSortKey(const QString& key) const;

    QString zeigeWelcheListe_;
    int suchspalte_ = 0;
    ListeParent* parent_ = nullptr;
    QVariant parameter1_;
    QVariant parameter2_;
    bool loaded_ = false;
};
