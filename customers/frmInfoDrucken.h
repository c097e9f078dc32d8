#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class DesignerChord;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;

// "Kundenliste Infozeilen drucken": customer lists, labels and text exports
// of the customers with chosen info lines, one row per info line: info-line
// numbers (joined by OR), criteria (joined by AND) and up to three sort keys.
class frmInfoDrucken : public QDialog {
public:
    explicit frmInfoDrucken(QWidget* parent = nullptr);

    // "&Hinzufügen": the info-line number of the box.
    void Hinzufuegen();
    // F6: removes the selected info-line entry.
    void EntferneInfozeile();
    // F5: the criteria dialog.
    void Kriterien();
    // The window's query.
    QString BildeKundenSQL() const;
    // A print or export by key ("F4EIN", "F4ETKN", "EXPSTA", ...).
    void Command(const QString& key);
    bool DesignerMode() const;

    QLineEdit* txtInfoZeile = nullptr;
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
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QString condition() const;
    QString sortClause() const;

    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    int billingYear_ = 0;
    QMenu* printMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
};
