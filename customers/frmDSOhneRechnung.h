#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class DesignerChord;
class DateInput;
class QLineEdit;
class QListWidget;

// "Kunden ohne Rechnung im Zeitraum": counts the customers without an
// invoice in a period and prints them on request as a single-line list.
class frmDSOhneRechnung : public QDialog {
public:
    explicit frmDSOhneRechnung(QWidget* parent = nullptr);

    // "ENTER": count, ask, print. Returns the number of customers found.
    int Pruefen();
    void Kriterien();

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    DateInput* dtpVon = nullptr;
    DateInput* dtpBis = nullptr;
    QListWidget* lstKrit = nullptr;
    WhereCollection& ColWhere() { return colWhere_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
};
