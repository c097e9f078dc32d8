#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>

class DesignerChord;
class QDateEdit;
class QLineEdit;
class QListWidget;

// "Kunden-Umsatz-Statistik": each customer's turnover from performed and
// tariffed services of a period, a service-number range, a customer range
// and criteria, largest first.
class frmDSUmsatzStatistik : public QDialog {
public:
    explicit frmDSUmsatzStatistik(QWidget* parent = nullptr);

    // Prints with the kind "KundenUmsatz" (toolbar) or "KNRLNR" (F4 key);
    // false when nothing was printed.
    bool Drucken(const QString& art);
    void Kriterien();
    void EinstellungenSpeichern();
    bool DesignerMode() const;

    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QDateEdit* dtpVon = nullptr;
    QDateEdit* dtpBis = nullptr;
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
