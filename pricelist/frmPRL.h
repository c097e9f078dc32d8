#pragma once

#include <QWidget>

class DesignerChord;
class FilterRowGrid;
class QLabel;
class QMenu;
class QToolBar;
class clsPL;

// "Preisliste": every entry of the price list in the list grid with its
// search row, and the commands on them: new, open, delete, the three prints,
// taking the new prices over as current, export and import.
class frmPRL : public QWidget {
    Q_OBJECT

public:
    explicit frmPRL(QWidget* parent = nullptr);
    ~frmPRL() override;

    clsPL& priceList() const { return *priceList_; }
    FilterRowGrid* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QMenu* printMenu() const { return printMenu_; }

    // A toolbar button or print-menu entry by its key ("F3", "F4Mehr",
    // "EXP" ...); an error of the command is shown, the window stays.
    void Command(const QString& key);
    // The status bar's record count.
    QString RecordCountText() const;
    bool DesignerMode() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void run(const QString& key);
    void escape();
    void deleteEntry();
    void takeNewPrices();
    void exportList();
    void importList();
    void print(const QString& formKey, bool labels);
    void refreshCount();

    clsPL* priceList_ = nullptr;
    FilterRowGrid* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QLabel* countPanel_ = nullptr;
    DesignerChord* designer_ = nullptr;
};
