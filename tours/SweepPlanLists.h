#pragma once

#include "core/base/LangText.h"
#include "services/ServiceToolWindow.h"

class DateInput;
class QRadioButton;

// The sweep-plan lists: the planned appointments of a date range (by date,
// or by customer number for a customer range), and the customers with
// planned services in a street range (by street, or by place and street).
class SweepPlanWindow : public ServiceToolWindow {
public:
    using ServiceToolWindow::ServiceToolWindow;

protected:
    // Toolbar F1, ESC, F4, F5 (and F11 when given) with their keys.
    void addListToolbar(std::function<void()> print, std::function<void()> save = {});
    // Prints (or designs) through the form key; false when nothing was printed.
    bool printList(const QString& formKey, const QString& sql, const QString& dataset, bool msDate);
    // "&Von Datum"/"&Bis Datum" pickers; a click on the second label copies
    // the first date into the second (the first label in the list by
    // customer number).
    QLayout* dateRows(bool copyOnFirstLabel);
    void addCriteriaFrame();
    void restoreSettings(bool withRegistry);

public:
    DateInput* dtpVonDatum = nullptr;
    DateInput* dtpBisDatum = nullptr;
};

// "Kehrplanliste nach Datum".
class frmKehrplanDatum : public SweepPlanWindow {
public:
    explicit frmKehrplanDatum(QWidget* parent = nullptr);
    QRadioButton* optKNR = nullptr;
    QRadioButton* optOrtStr = nullptr;
    bool DruckeKehrplanliste();
    bool DruckeKehraushang();
};

// "Kehrplanliste nach Kundennummer": prints with the date list's layout.
class frmKehrplanKNR : public SweepPlanWindow {
public:
    explicit frmKehrplanKNR(QWidget* parent = nullptr);
    bool DruckeKehrplanliste();
    void EinstellungenSpeichern();
};

// "Kehrplanliste nach Strasse" and "... nach Ort und Strasse".
class frmKehrplanStrasse : public SweepPlanWindow {
public:
    explicit frmKehrplanStrasse(QWidget* parent = nullptr);
    QLineEdit* txtStrVon = nullptr;
    QLineEdit* txtStrBis = nullptr;
    virtual bool DruckeKehrplanliste();

protected:
    frmKehrplanStrasse(const char* name, LangText caption, const QString& section, QWidget* parent);
};

class frmKehrplanOrtStrasse : public frmKehrplanStrasse {
public:
    explicit frmKehrplanOrtStrasse(QWidget* parent = nullptr);
    bool DruckeKehrplanliste() override;
};
