#pragma once

#include "core/util/Cents.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class BoundStatement;
class Connection;
class RowInserter;
class clsDL_Ist;
class clsDatabase;

// The statement of the slot, prepared on its first use.
BoundStatement& PreparedOnce(Connection& connection, std::unique_ptr<BoundStatement>& slot, const char* sql);

// One staged service line of a returned customer (EKK_LEISTUNGEN) as the
// take-over reads it.
struct StagedService {
    qint64 KundenID = 0;
    std::optional<qint64> LeistungsID{}; // null: added on the handheld
    int Gruppe = 0;
    QString LNR{};
    int LfdNr = 0;
    QString BauartKurz{};
    QString BauartLang{};
    std::optional<int> Monat{};
    int Jahr = 0;
    QVariant Preis{};
    QString Kennung{};
    double Menge = 0;
    bool Durchgefuehrt = false;
    int MonatVerschoben = 0;
    int JahrVerschoben = 0;
    int MengeDurchgefuehrt = 0;
    QString KennungNeu{};
    QDate IstDatum{}; // the day the handheld says it was performed; invalid: none

    // The planned service it was exported from; 0 for flat-rate and advance
    // lines and for lines added on the handheld.
    qint64 plannedReference() const { return LeistungsID.value_or(0); }
    // The journeyman moved it, changed its quantity, did not do it or added it.
    bool changed() const;
    // The returned code in the case that says whether it was done.
    QString markedCode() const;
};

// The signature a customer's services are taken over under.
struct TakeOverSignature {
    qint64 SignaturID = 0; // 0: no signature
    qint64 GeselleID = 0;
    QDateTime TimeStamp{};
};

// How the firm prices: the handheld's prices are gross, a net firm stores
// them without VAT.
struct FirmTariff {
    bool BruttoTarif = true;
    double Mehrwertsteuer = 0; // percent
    // The unit price a performed service is stored with.
    Cents unitPrice(const QVariant& handheldPrice) const;
};

// The writes that take one staged service over into the proof of service,
// the planned and the performed services. Every write goes by key with bound
// values on the run's connection, so the run holds them in its transaction;
// a failure throws AppError and leaves the rollback to the run.
class ServiceTakeOver {
public:
    ServiceTakeOver(clsDatabase& database, FirmTariff tariff);
    ~ServiceTakeOver();
    ServiceTakeOver(const ServiceTakeOver&) = delete;
    ServiceTakeOver& operator=(const ServiceTakeOver&) = delete;

    // The proof row of customer, service number, planned service and the
    // month and year it was done in: written, or overwritten when it exists.
    void LeistungsnachweisSchreiben(const StagedService& s, const TakeOverSignature& signature);
    // The planned month and the performed month it produced are only marked
    // as signed. False when there is no such performed month to take the
    // date.
    bool LeistungOhneAenderung(const StagedService& s, const TakeOverSignature& signature);
    // The planned service moves to the returned month (or, added on the
    // handheld, is created with that month).
    void SollLeistungUebernehmen(const StagedService& s, const TakeOverSignature& signature);
    // The performed month takes the returned values (or a new performed line
    // and month are written). `asNew` writes a new one even for a line that
    // names a planned service: its planned line no longer exists. False when
    // the performed month to take them does not exist (yet).
    bool IstLeistungUebernehmen(const StagedService& s, const TakeOverSignature& signature,
                                bool asNew = false);

    enum class Result {
        Done,
        PlannedGone, // taken over as a new performed service: its planned line no longer exists
        DateNotKept, // done, but no performed month exists yet to keep the date it was done on
    };
    // What became of a billed performed month the service met.
    enum class Billed {
        No,      // it met none
        Changed, // the month the service names was billed and took the returned values all the same
        Kept,    // a new performed month would have replaced a billed one, which stays as it was
    };
    // The proof of service and then, by the answer (0 no change, 1
    // performed, 2 planned, 3 performed and then planned), the services.
    // *billed, when given, says whether a billed month was met.
    Result TakeOver(const StagedService& s, int answer, const TakeOverSignature& signature,
                    Billed* billed = nullptr);

private:
    // A performed month found for a service: its key (0: none) and whether
    // it is billed.
    struct PerformedMonth {
        qint64 id = 0;
        bool billed = false;
    };
    // Whether the planned service the row names exists as this customer's:
    // a key of another customer's plan never reaches his rows.
    bool plannedServiceExists(const StagedService& s);
    qint64 bauart(const QString& kurz);
    // The planned month of the service under its planned month number: key
    // and the planned quantity; 0 when there is none.
    std::pair<qint64, double> plannedMonth(const StagedService& s);
    void signPlannedMonth(const StagedService& s, const TakeOverSignature& signature);
    PerformedMonth performedMonth(const StagedService& s, bool withPlan);
    void noteBilled(const PerformedMonth& month);
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const char* sql) {
        return PreparedOnce(connection_, slot, sql);
    }

    clsDatabase& database_;
    Connection& connection_;
    FirmTariff tariff_;
    Billed billed_ = Billed::No;
    std::unique_ptr<clsDL_Ist> performed_;
    std::unique_ptr<RowInserter> proofRows_, plannedRows_, plannedMonths_;
    std::unique_ptr<BoundStatement> bauart_, findProof_, updateProof_, findPlannedMonth_, signPlannedMonth_,
        findPerformedWithPlan_, findPerformed_, signPerformedMonth_, updatePerformedMonth_, findPlanned_,
        findNewPlannedMonth_, updateNewPlannedMonth_, movePlannedMonth_, updatePlannedQuantity_, plannedExists_;
};
