#pragma once

#include "dunning/AccountPrintChoice.h"

#include <QHash>
#include <QWidget>

class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class QComboBox;
class DateInput;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class SelectionCriteria;
class SelectionCustomerRange;
class SelectionPeriod;

// "Kontendruck": prints the customers' account sheets of a customer range
// and a booking-date range as account form, list, list of sums or balance
// list; exports them to a text file and purges account lines up to a day,
// carrying each customer's balance forward on one line.
class frmKontendruck : public QWidget {
    Q_OBJECT
public:
    explicit frmKontendruck(QWidget* parent = nullptr);
    ~frmKontendruck() override;

    // What the controls say now.
    AccountPrintChoice Choice() const;

    void Drucken();        // F4
    void Exportieren();    // F8
    void KontenLoeschen(); // toolbar "Konten löschen"
    void Kriterien();      // F5
    void Speichern();      // F11
    // The information window of the first activation (at most once per
    // window, not in Italian).
    void ErsteAktivierung();

    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord& designer() { return *designer_; }
    SelectionPeriod& period() { return *period_; }
    SelectionCustomerRange& range() { return *range_; }
    SelectionCriteria& criteria() { return *criteria_; }

    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QLabel* lblDatumBis = nullptr;
    // optForm by its index: print forms 0, 1, 5, 13; contents 2, 3, 4, 6, 7,
    // 11, 12; orders 10, 9, 8.
    QRadioButton* optForm[14] = {};
    QGroupBox* fraDruckinhalt = nullptr;
    QCheckBox* chkBank = nullptr;
    QComboBox* cmbBank = nullptr;
    QCheckBox* chkAdresseDrucken = nullptr;
    QListWidget* lstKrit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    void restoreOptions();
    // Kontenform, Listenform and the sums list take a content and a date
    // range; the balance list is a balance as at the to-date.
    void druckformGewaehlt();

    QHash<QString, QAction*> buttons_;
    SelectionPeriod* period_ = nullptr;
    SelectionCustomerRange* range_ = nullptr;
    std::unique_ptr<SelectionCriteria> criteria_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
    bool informationHandled_ = false;
};
