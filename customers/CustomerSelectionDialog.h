#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeQuery.h"

#include <QDialog>

class DesignerChord;
class QComboBox;
class QLayout;
class QListWidget;
class QMenu;
class QRadioButton;
class QVBoxLayout;

// The frame of the windows that print a selection of customers put together
// in the window itself: the toolbar (Esc, F4 with its list and label kinds,
// F5 criteria, F6 removal of an entry, F8 with its exports), a list of
// entries joined by OR, the criteria joined by AND, three sort keys and the
// designer chord. The window beside it supplies the row that adds entries,
// the removal and its statement.
class CustomerSelectionDialog : public QDialog {
public:
    // F5: the criteria dialog.
    void Kriterien();
    // A print or export by key ("F4EIN", "F4ETKN", "EXPSTA", ...).
    void Command(const QString& key);
    bool DesignerMode() const;

    QListWidget* lstKNR = nullptr;
    QListWidget* lstKrit = nullptr;
    QComboBox* cmbSort[3] = {};
    QRadioButton* optAufsteigend[3] = {};
    QRadioButton* optAbsteigend[3] = {};
    QMenu* printMenu() const { return printMenu_; }
    QMenu* exportMenu() const { return exportMenu_; }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

protected:
    // entriesCaption: the frame of the entry list.
    CustomerSelectionDialog(const QString& objectName, const QString& title, const QString& entriesCaption,
                            QWidget* parent);
    // Puts the row that adds entries above the entry list.
    void setEntryRow(QLayout* row);
    QList<CustomerRangeQuery::SortKey> sortKeys() const;
    // "WHERE ..." of the criteria and the entries, or empty.
    QString condition() const;
    const WhereCollection& colWhere() const { return colWhere_; }

    // F6.
    virtual void removeEntry() = 0;
    // The rows of the exports.
    virtual QString statement() const = 0;
    // The selection of a print: the derived window sets its condition and order.
    virtual CustomerListPrints::Context printContext() const;

    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    int billingYear_ = 0;
    QMenu* printMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
