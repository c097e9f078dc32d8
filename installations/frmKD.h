#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QWidget>
#include <memory>

class DesignerChord;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class clsCoolKey;
class clsKD;

// "Kesselstammdaten": every firing installation with its customer in one
// grid, with type-ahead search, selection by criteria, and the actions on
// the installation in hand; prints the installation and measurement lists of
// what the grid shows and opens the further list windows.
class frmKD : public QWidget {
    Q_OBJECT

public:
    explicit frmKD(QWidget* parent = nullptr);
    ~frmKD() override;

    clsKD& installations() const { return *installations_; }
    QTableView* grid() const { return grid_; }
    QToolBar* toolbar() const { return tbKD_; }
    QMenu* printMenu() const { return printMenu_; }
    clsCoolKey& coolKey() const { return *coolKey_; }
    DesignerChord& designer() const { return *designer_; }
    QString SearchText() const;
    QString RecordCountText() const;

    // A key or button ("F3", "F5", ...) or a print-menu entry ("F4MESS", ...).
    void Command(const QString& key);
    // F5: the criteria dialog, then the list narrowed by its result.
    void SelectByCriteria();
    // The list for a criteria result (empty: every installation).
    void ApplySelection(const QString& ergebnis);
    // F6, after asking.
    void DeleteInstallation();
    // "Kesselliste", "Messliste" or "LetzteMessung" of what the grid lists.
    bool PrintList(const QString& formKey);

    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildPrintMenu();
    void refill();
    void refreshCount();
    void search(QString& text, int column);
    void setSelectionPrefix(bool on);
    void openMeasurementOverview();
    void openTarget(const QString& name, bool modal);
    int firstMarkedRow() const;

    std::unique_ptr<clsKD> installations_;
    QTableView* grid_ = nullptr;
    QToolBar* tbKD_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QLabel* searchPanel_ = nullptr;
    QLabel* countPanel_ = nullptr;
    clsCoolKey* coolKey_ = nullptr;
    DesignerChord* designer_ = nullptr;
    WhereCollection colWhere_;
    TextItemCollection colText_;
};
