#pragma once

#include "accounts/ServiceCustomerStatistics.h"

#include <QHash>
#include <QWidget>

class DesignerChord;
class KeyPreview;
class LeaveCheck;
class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class SelectionCriteria;
class SelectionCustomerRange;

// "LNR-Kunden-Statistik": the performed and tariff-calculated services of a
// range of months per service number or group, per customer or over all
// customers of a range, restricted by criteria. Opens on last year.
class frmLNRKundenStatistik : public QWidget {
public:
    explicit frmLNRKundenStatistik(QWidget* parent = nullptr);
    ~frmLNRKundenStatistik() override;

    // Prints with the evaluation key "LNRKNR" or "KNRLNR"; false when
    // nothing was printed or designed.
    bool Drucken(const QString& art);
    void Kriterien();
    void EinstellungenSpeichern();
    ServiceCustomerStatistics::Request Auswahl(const QString& art) const;

    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord& designer() { return *designer_; }
    SelectionCriteria& kriterien() { return *criteria_; }

    QDateEdit* dtpVon = nullptr;
    QDateEdit* dtpBis = nullptr;
    QRadioButton* Option1[4] = {};
    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    QCheckBox* chkGruppieren = nullptr;
    SelectionCustomerRange* kunden = nullptr;
    QListWidget* lstKrit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    bool leaving(QLineEdit& box);

    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
    std::unique_ptr<SelectionCriteria> criteria_;
};
