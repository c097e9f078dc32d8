#pragma once

#include "core/util/InstanceList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QTableWidget;
class QWidget;
class Recordset;
class clsDatabase;

// The contact persons of one customer (table DSAnsprechpartner): the list
// grid of the customer editor and the small modal editor of one person.
class clsAP {
public:
    clsAP();
    ~clsAP();
    clsAP(const clsAP&) = delete;
    clsAP& operator=(const clsAP&) = delete;

    // Points the object at a customer's contact persons, ordered by name.
    void KundeID(long id);
    long KundeID() const;
    // ID of the current row; 0 when there is none.
    long APID() const;

    // The list grid: ten columns, column 1 the hidden ID, headers in row 0
    // of the model's header.
    void Container(QTableWidget* grid);
    void FillContainer();

    // The editor's bound controls ("DB;DSAnsprechpartner;...").
    void FormControls(const QList<QWidget*>& controls);
    bool CreateFromForm();
    bool SaveFromForm();
    void FillForm();
    void FillNeu();
    // The ID of the contact person inserted last.
    long NewID() const { return newId_; }

    // Opens the editor for a new contact person / for the person of a grid
    // row (0-based data row); the grid is rebuilt when the editor saved.
    void ShowNeu();
    void ShowDetailFlex(int row);
    void DeleteID(long id);
    // Deletes the contact person of the grid's current row, without asking.
    void Loeschen();

    bool Changed() const { return changed_; }

private:
    void reopen();
    bool findId(long id);
    long idOfRow(int row) const;
    void setUpGrid();
    bool store(bool adding);

    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> rs_;
    long kundeId_ = 0;
    long newId_ = 0;
    QPointer<QTableWidget> grid_;
    QList<QWidget*> formControls_;
    bool changed_ = false;
    InstanceRegistration registration_;
};
