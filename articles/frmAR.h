#pragma once

#include <QDialog>
#include <QWidget>

class DesignerChord;
class FilterRowGrid;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class SelectionCustomerRange;
class clsAR;

// "Sofortfakturen": the open immediate invoices of all customers with their
// search row; new documents, the editor on a row, deleting a document, the
// search over the documents' lines and the output windows of the booked ones.
class frmAR : public QWidget {
    Q_OBJECT

public:
    explicit frmAR(QWidget* parent = nullptr);
    ~frmAR() override;

    clsAR& documents() const { return *documents_; }
    FilterRowGrid* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QMenu* printMenu() const { return printMenu_; }
    // A toolbar button or print-menu entry by its key ("F3", "ZAHL" ...).
    void Command(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void deleteDocument();

    clsAR* documents_ = nullptr;
    FilterRowGrid* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* printMenu_ = nullptr;
};

// "Sofortfakturen suchen": documents, booked or not, by customer range,
// printed state and a text in their lines.
class frmARSuche : public QDialog {
    Q_OBJECT

public:
    explicit frmARSuche(QWidget* parent = nullptr);
    ~frmARSuche() override;

    clsAR& documents() const { return *documents_; }
    QTableView* grid() const { return grid_; }
    SelectionCustomerRange& range() const { return *range_; }
    QLineEdit* textBox() const { return text_; }
    // 0 printed, 1 not printed, 2 either.
    void SetGedruckt(int option);
    // "Suchen!".
    void Suchen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    clsAR* documents_ = nullptr;
    QTableView* grid_ = nullptr;
    SelectionCustomerRange* range_ = nullptr;
    QLineEdit* text_ = nullptr;
    QRadioButton* options_[3] = {};
};
