#pragma once

#include <QWidget>

class DesignerChord;
class FilterRowGrid;
class QLabel;
class QMenu;
class QToolBar;
class clsAS;

// "Artikelübersicht": every article in the list grid with its search row,
// new articles, the editor on a row, deleting the marked articles, and the
// article lists and labels of the articles the list shows.
class frmAS : public QWidget {
    Q_OBJECT

public:
    explicit frmAS(QWidget* parent = nullptr);
    ~frmAS() override;

    clsAS& articles() const { return *articles_; }
    FilterRowGrid* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QMenu* printMenu() const { return printMenu_; }

    // Runs a query over [AS] as the list; says so when it finds nothing and
    // the previous list is back.
    void SetSelektionSQL(const QString& sql);
    // A toolbar button or print-menu entry by its key ("F3", "F4MEHR" ...).
    void Command(const QString& key);
    // The status bar's record count.
    QString RecordCountText() const;
    bool DesignerMode() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void deleteMarked();
    void print(const QString& formKey, bool labels);
    void refreshCount();

    clsAS* articles_ = nullptr;
    FilterRowGrid* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QLabel* countPanel_ = nullptr;
    DesignerChord* designer_ = nullptr;
};
