#pragma once

#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "tariff/NotPricedMonth.h"
#include "tariff/TariffOutcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class CalculationDisplay;
class QStandardItemModel;
class clsDatabase;
class clsDLSollPauschal;
class BoundStatement;
class TariffContext;
class TariffRuleSet;
struct TariffLine;

// The tariff engine: prices one customer (and the customers that depend on
// it) for a year and a range of months by the rules of the firm's federal
// state. Permanent mode prices the done, not yet calculated, not invoiced
// performed months and marks them calculated; store mode prices planned
// services (or performed months not yet done) into the store of priced
// lines and changes nothing else.
//
// A customer with its dependants is priced in one transaction (a level of
// the caller's when its database holds one): after an error nothing of it
// is written, and a run can go on with the next customer.
//
// Calling order: Database (to share a connection), Jahr, MonatVon,
// MonatBis, Permanent, VerwendeSoll and the others, then KundeID, then a
// run; LogText and DLSollPauschal afterwards.
class clsTarifberechnung : public QObject {
    Q_OBJECT

public:
    explicit clsTarifberechnung(QObject* parent = nullptr);
    ~clsTarifberechnung() override;
    clsTarifberechnung(const clsTarifberechnung&) = delete;
    clsTarifberechnung& operator=(const clsTarifberechnung&) = delete;

    clsDLSollPauschal& DLSollPauschal();
    // Takes the caller's database (which must outlive the engine) and sets
    // every property back to its default.
    void Database(clsDatabase& database);
    void KundeID(long id);
    long KundeID() const { return kundeId_; }
    void MonatVon(int monat);
    void MonatBis(int monat);
    int MonatVon();
    int MonatBis();
    void NurDiesesJahr(bool value) { nurDiesesJahr_ = value; }
    QString LogText();
    void Jahr(int jahr);
    int Jahr();
    void Permanent(bool value) { permanent_ = value; }
    void VerwendeSoll(bool value) { verwendeSoll_ = value; }
    void Geselle(long id);
    void UseGeselleAlways(bool value);
    void Land(int land);
    void Bundesland(long bundesland);
    void Barzahler(bool value) { barzahler_ = value; }
    bool Barzahler() const { return barzahler_; }

    // The customer of KundeID and then its dependants (priced with the
    // customer's location class, discount and journeyman); the result is
    // the customer's own.
    bool BerechneTarifFuerKunden(int nurKopf, int kleinbuchstaben);
    // The customer of KundeID alone: -1 priced, 0 otherwise.
    int BerechneTarifFuerEinenKunden(int nurKopf, int kleinbuchstaben);
    // What the last of the two calls did.
    TariffOutcome lastOutcome() const { return lastOutcome_; }
    // Of the customer priced last in permanent mode: how many of his done
    // months were priced, and those that got no price with why.
    int pricedMonths() const;
    QList<NotPricedMonth> notPricedMonths() const;

    // Always empty.
    QString Text() const { return {}; }

    // --- The calculation display ---------------------------------------------
    // Shows the customer's priced, not invoiced lines in billing's
    // calculation display; true when the user confirmed them. False without
    // such lines (nothing is shown) or without the display.
    bool DisplayBerechnung();
    // The grid the display fills, its filling and the total of its amounts.
    void Container(QStandardItemModel* model);
    void FillContainer();
    Cents Gesamtbetrag() const;

    // --- The time need ---------------------------------------------------------
    // Writes the time need of the plan of the customer of KundeID; always 0.
    // An error is raised as TarifFehler and nothing is written.
    int BerechneZeitBedarf();

signals:
    void TarifFortschritt(int prozent);
    void TarifFehler(const AppError& error);
    void TarifBerechnungAbgeschlossen();

private:
    void initialise();
    TariffContext& context();
    TariffRuleSet* ruleSet();
    QList<TariffLine> readPermanentLines();
    QList<TariffLine> readStoreLines();
    QList<TariffLine> readHeadLines();
    TariffOutcome priceOne();
    TariffOutcome priceCustomer(bool withDependants);
    void fail(const AppError& error);

    InstanceRegistration registration_{QStringLiteral("clsTarifberechnung")};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_ = nullptr;
    std::unique_ptr<clsDLSollPauschal> store_;
    std::unique_ptr<TariffContext> context_;
    // The performed months of a customer, this year's only ([1]) or with
    // the earlier years' ([0]).
    std::unique_ptr<BoundStatement> permanentLines_[2];
    // The rule set of the region it was made for; made again when the
    // region changes.
    std::unique_ptr<TariffRuleSet> rules_;
    int rulesLand_ = -1;
    long rulesBundesland_ = -1;
    std::unique_ptr<CalculationDisplay> display_;
    long kundeId_ = -1;
    bool permanent_ = true;
    bool verwendeSoll_ = false;
    bool nurDiesesJahr_ = false;
    bool barzahler_ = false;
    bool kleinbuchstaben_ = false; // the call's lowercase flag
    bool nurKopf_ = false;         // the call prices the plan's heads only
    TariffOutcome lastOutcome_ = TariffOutcome::NothingToPrice;
};
