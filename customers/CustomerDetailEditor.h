#pragma once

#include "customers/CustomerDetailRules.h"

#include <QString>
#include <functional>
#include <memory>

class clsDS;
class clsDatabase;

// The editing and saving rules of the customer editor, without its window:
// the duplicate-number check, the matchcode question, the processing-mark
// flags and the save. The window reads its controls into CustomerEntries and
// carries out what these operations decide; the customer row itself is
// written by clsDS from the window's bound controls.
class CustomerDetailEditor {
public:
    // The firm settings the rules read when the window opens.
    struct Firm {
        int bundesland = 0;
        int land = 0;
        int abstandKNR = 1;       // 1 when the setting is 0
        bool infoVorlage = false; // user code 56
        bool nachfrageMatchcode = false;
    };
    static Firm ReadFirm();

    // The processing-mark boxes as typed.
    struct Marks {
        QString faktMonat;
        QString faktJahr;
        QString tarifMonat;
        QString tarifJahr;
    };

    CustomerDetailEditor(clsDS& customers, const Firm& firm);
    ~CustomerDetailEditor();
    CustomerDetailEditor(const CustomerDetailEditor&) = delete;
    CustomerDetailEditor& operator=(const CustomerDetailEditor&) = delete;

    const Firm& firm() const { return firm_; }

    bool Neu = false;
    bool dependencyChanged = false;
    bool invoicedChanged = false;
    bool tariffChanged = false;
    bool matchcodeAsked = false;

    // Leaving the number box of a new customer. Accepted: the number is free.
    // KeepFocus: it is taken and the user did not want the next free one.
    // Proposed: knr now holds the next free number.
    enum class NumberCheck { Accepted, KeepFocus, Proposed };
    NumberCheck CheckNewNumber(QString& knr);

    // Leaving the name box: the matchcode the box should show afterwards.
    QString MatchcodeAfterName(const QString& name, const QString& matchcode);

    // Leaving one of the processing-mark boxes with an accepted value.
    void CheckInvoicedUpTo(const QString& month, const QString& year);
    void CheckTariffUpTo(const QString& month, const QString& year);
    // Paging forgets the questions of the previous customer.
    void CustomerChanged();

    // The save after the validation: dependency decisions and questions,
    // then the head's group-invoice mark, the processing marks and the
    // customer row in one transaction, which takes the database's write
    // lock before the number of a new customer is looked up. setDependency
    // puts a changed "Abhängig von" into the window before the row is
    // written. NumberTaken: another customer has the new customer's number
    // (also when another workstation saved it a moment ago); nothing was
    // written and the user was asked about the next free number (see
    // NumberProposal). NotSaved: the stored row changed or went meanwhile
    // and the user chose not to overwrite it (see clsDS::CheckRowBeforeSave).
    enum class SaveResult { Invalid, HeadMissing, Failed, Saved, NumberTaken, NotSaved };
    SaveResult KundeSpeichern(const CustomerDetailRules::CustomerEntries& entries, const Marks& marks,
                              const std::function<void(const QString&)>& setDependency);

    // The ID of the customer saved last (the new row after an insert).
    long SavedCustomerId() const { return savedId_; }
    // After SaveResult::NumberTaken: the next free number the user accepted,
    // empty when the focus should stay in the number box.
    QString NumberProposal() const { return numberProposal_; }

private:
    struct Pending;
    // WaitedInVain: another workstation kept the database; the office was
    // told that nothing was saved and the input stays.
    enum class Written { Yes, No, NumberTaken, WaitedInVain };
    bool decideDependency(QString& head, Pending& pending);
    void askProcessingMarks(const Marks& marks, Pending& pending);
    Written writeInOneTransaction(const Pending& pending);
    clsDatabase& database() const;

    clsDS& customers_;
    Firm firm_;
    long savedId_ = 0;
    QString numberProposal_;
};
