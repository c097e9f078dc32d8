#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "Kunden neu nummerieren": a range of customers (numbers and criteria)
// gets new numbers from a start in steps of an interval, optionally with a
// text prefix and keeping the old number.
class frmDSNummerieren : public QDialog {
public:
    explicit frmDSNummerieren(QWidget* parent = nullptr);

    // F5: the criteria dialog.
    void Kriterien();
    // "ENTER": the run; the dialog stays open. False when nothing was renumbered.
    bool Nummerieren();

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QListWidget* lstKrit = nullptr;
    QRadioButton* optNachKNR = nullptr;
    QRadioButton* optNachStrasse = nullptr;
    QLineEdit* txtNumBegin = nullptr;
    QLineEdit* txtIntervall = nullptr;
    QLineEdit* txtAlpha = nullptr;
    QCheckBox* chkKNRMerken = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    WhereCollection colWhere_;
    TextItemCollection colText_;
};
