#pragma once

#include "core/binding/WaitingFields.h"
#include "core/db/Recordset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class InstanceRegistration;
class QComboBox;
class QWidget;
class clsDatabase;

// The inspection register of one customer (table Evidenz): one entry per
// firing installation with eight inspection slots (name, interval in months,
// the last finding and the one before), the installation's data and one
// flue-gas measurement. Holds the customer's entries in the order of their
// installation number on a connection of its own and moves the register
// window's bound controls between them and the table. At either end of the
// entries it asks for the neighbouring customer (ChangeKunde); whoever
// opened the register for a paging customer window answers by setting the
// next customer and calling Initialize.
class clsEvidenz : public QObject {
    Q_OBJECT
public:
    clsEvidenz();
    ~clsEvidenz() override;

    // True when the caller moves to the neighbouring customer on ChangeKunde.
    bool KundenBlaettern() const { return kundenBlaettern_; }
    void KundenBlaettern(bool paging) { kundenBlaettern_ = paging; }
    long KundenID() const { return kundenId_; }
    void KundenID(long id) { kundenId_ = id; }

    // Reads the customer's entries; true when there is at least one, which
    // becomes current. A failure is reported and gives false.
    bool Initialize();

    // The window's bound controls ("DB;Evidenz;...").
    void FormControls(const QList<QWidget*>& controls) { controls_ = controls; }
    const QList<QWidget*>& FormControls() const { return controls_; }
    // Which of the controls show an entry only when ShowWaiting is called
    // (those of a page out of view); without it every control is shown at
    // once.
    void WaitingControls(std::function<bool(const QWidget*)> waits) { waits_ = std::move(waits); }
    // Shows what the controls that wait are still to show. Every routine
    // here that reads or writes the controls does so first; the window
    // calls it before its own code reads or writes them.
    void ShowWaiting();
    // Shows the current entry in the controls.
    void FillForm();
    // Prepares a new entry: numbers "0", texts empty (a list keeps its
    // choice), the slots' finding dates empty, measurement dates and check
    // boxes as they were; slots 1 to 6 get the first six inspection kinds,
    // 7 and 8 stay empty with interval 0.
    void FillNeu();
    // Stores the controls as a new entry, which then becomes current and is
    // shown. A refused entry or a database error is reported: false.
    bool CreateFromForm();
    // Stores the controls in the current entry; false when there is none or
    // nothing was stored (reported).
    bool SaveFromForm();
    // Deletes the current entry; afterwards the entry that followed it (or
    // the new last one) is current. A failure is reported: false.
    bool Loeschen();
    // The next / previous entry, shown unless fillForm is false. At the end
    // (start) the last (first) entry stays current, ChangeKunde(0) (1) is
    // raised and the answer is false.
    bool Naechster(bool fillForm = true);
    bool Vorheriger(bool fillForm = true);

    // Whether the controls hold what their columns can store; otherwise the
    // user is told which field and why.
    bool FieldsStorable();

    bool HasCurrentEntry() const;
    int EntryCount() const;
    // 0-based position of the current entry; -1 without one.
    int CurrentIndex() const;
    bool IsLastEntry() const;
    QVariant CurrentValue(const QString& field) const;

    // The inspection names in use in any register entry, each once (the
    // spelling met first), in the order met; item data 0, 1, 2 ...; the
    // first chosen when there is one.
    void FillComboPruefarten(QComboBox& combo);

Q_SIGNALS:
    // 0: the next customer is wanted, 1: the previous one.
    void ChangeKunde(int direction);

private:
    bool moveTo(int index);
    bool moveToKey(qint64 id);

    std::unique_ptr<InstanceRegistration> registration_;
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr rs_;
    QList<QWidget*> controls_;
    std::function<bool(const QWidget*)> waits_;
    Globales::WaitingFields waiting_;
    long kundenId_ = 0;
    bool kundenBlaettern_ = false;
};
