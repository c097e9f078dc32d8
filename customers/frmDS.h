#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "customers/CustomerDocuments.h"

#include <QVariant>
#include <QWidget>
#include <memory>

class DesignerChord;
class CustomerListGrid;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class clsDI;
class clsDS;

// "Kundenübersicht": the customers of the current selection in the list
// grid with its filter row, and the window's commands on them: new and
// delete, selection by criteria or by services, info lines, billing-mode
// switch, the list and label prints, the text export and the contact export.
class frmDS : public QWidget {
    Q_OBJECT

public:
    explicit frmDS(QWidget* parent = nullptr);
    ~frmDS() override;

    clsDS& customers() const { return *customers_; }
    CustomerListGrid* grid() const { return grid_; }
    QToolBar* toolbar() const { return tbDS_; }
    QMenu* printMenu() const { return printMenu_; }

    // Runs a selection statement (or WHERE clause) on the list; a selection
    // without rows keeps the previous one and says so.
    void SelektionSQL(const QString& sql);

    // The status bar's record count.
    QString RecordCountText() const;
    // Esc: clears the filter row's selection, else closes the window.
    void Escape();
    // F5: the criteria dialog, then the list narrowed by its result.
    void SelectByCriteria();
    // "LEIS": the selection by services.
    void SelectByServices();
    // Applies a result of either selection dialog (empty: all customers).
    void ApplySelection(const QString& ergebnis, bool byServices);
    // F8: the list as a text file (print-merge file in designer mode).
    void TextExport();
    // Shift+F10: every listed customer to the desktop's address book.
    bool ContactExport();
    // F6.
    void DeleteCustomer();
    // F9: the info lines of the selected customer.
    void ShowInfoLines();
    // Shift+F9.
    void SwitchBillingMode();
    // Shift+Ctrl+Alt: the next print opens the report designer.
    bool DesignerMode() const;
    // A toolbar button or print-menu entry by key ("F4EIN", "F4ETIK", ...).
    void Command(const QString& key);

    // The criteria of the last criteria dialog, kept for the next one and
    // for the printed selection texts.
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }
    int BillingYear() const { return billingYear_; }
    // The findings forms of "Befunde.xml", read when the window opened.
    const QList<CustomerDocuments::FindingsForm>& FindingsForms() const { return findingsForms_; }
    // "F4HAUP": the blank main-inspection form for the listed customers
    // (Word template) or the current one (report project).
    void MainInspectionForm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildPrintMenu();
    void refreshCount();
    void refill();
    void setSelectionPrefix(bool on);
    bool printList(const QString& formKey, int kind);
    bool printLabels(const QString& formKey, bool withNumber);
    // properties: set on the window before it is shown.
    void openTarget(const QString& name, const QString& caption, const QVariantHash& properties = {});
    void pageInfoCustomer(int& richtung);

    clsDS* customers_ = nullptr;
    CustomerListGrid* grid_ = nullptr;
    QToolBar* tbDS_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QLabel* countPanel_ = nullptr;
    std::unique_ptr<clsDI> info_;
    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    int billingYear_ = 0;
    QList<CustomerDocuments::FindingsForm> findingsForms_;
};
