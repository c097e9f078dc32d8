#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class DesignerChord;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QVBoxLayout;

// "Kesseldaten-Kundenbereiche drucken": the installation or measurement list
// for ranges of customer numbers (joined by OR) and criteria (joined by AND),
// sorted on up to three customer columns.
class frmKDDrucken : public QDialog {
public:
    explicit frmKDDrucken(QWidget* parent = nullptr);

    // "&Hinzufügen": the range of the two boxes.
    void Hinzufuegen();
    // F6: removes the marked range.
    void Entfernen();
    // F5: the criteria dialog.
    void Kriterien();
    // The statement of "Kesselliste" or "Messliste" for the dialog's choices.
    QString Statement(const QString& formKey) const;
    // Prints "Kesselliste" or "Messliste"; false when nothing was printed.
    bool Drucken(const QString& formKey);

    DesignerChord& designer() const { return *designer_; }
    QMenu* printMenu() const { return printMenu_; }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QListWidget* lstKNR = nullptr;
    QListWidget* lstKrit = nullptr;
    QComboBox* cmbSort[3] = {};
    QRadioButton* optAufsteigend[3] = {};
    QRadioButton* optAbsteigend[3] = {};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildToolbar(QVBoxLayout* layout);
    void buildRangeFrame(QVBoxLayout* layout);
    void buildSortFrames(QVBoxLayout* layout);

    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    QMenu* printMenu_ = nullptr;
};
