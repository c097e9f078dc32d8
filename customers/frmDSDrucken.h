#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class DesignerChord;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QToolBar;

// "Kundenbereiche drucken": customer lists, labels and text exports of a
// selection put together in the dialog itself: customer-number ranges
// (joined by OR), criteria (joined by AND) and up to three sort keys.
class frmDSDrucken : public QDialog {
public:
    explicit frmDSDrucken(QWidget* parent = nullptr);

    // "&Hinzufügen": the range of the two boxes.
    void Hinzufuegen();
    // F6: removes the selected range.
    void Entfernen();
    // F5: the criteria dialog.
    void Kriterien();
    // The dialog's statement.
    QString Statement() const;
    // A print or export by key ("F4EIN", "F4ETKN", "EXPSTA", ...).
    void Command(const QString& key);
    bool DesignerMode() const;

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QListWidget* lstKNR = nullptr;
    QListWidget* lstKrit = nullptr;
    QComboBox* cmbSort[3] = {};
    QRadioButton* optAufsteigend[3] = {};
    QRadioButton* optAbsteigend[3] = {};
    QMenu* exportMenu() const { return exportMenu_; }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    int billingYear_ = 0;
    QMenu* printMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
};
