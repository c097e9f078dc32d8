#pragma once

#include "handheld/ServiceTakeOver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The answers a staged service can be taken over under.
namespace TakeOverAnswer {
enum : int {
    NoChange = 0,      // only the signature marks of the existing months
    PerformedOnly = 1, // the change goes into the performed services
    PlannedOnly = 2,   // into the planned services
    Both = 3,          // into both, performed first
    SkipCustomer = 4,  // the customer is left for the next run
};
} // namespace TakeOverAnswer

// What the question about one changed service shows: the customer and the
// planned values beside those the journeyman returned.
struct ServiceQuestion {
    qint64 Kunde_ID = 0;
    QString Kunde_KNR{};
    QString Kunde_Name{};
    QString Kunde_PLZOrt{};
    QString Kunde_Str{};
    QString Anmerkung{};
    QString Leistung_Vorgabe{};
    QString Leistung_VorgabeNeu{};
    QString Leistung_Bauart{};
    QString Leistung_LNR{};
    bool Leistung_Durchgefuehrt = false;
    int Leistung_Gruppe = 0;
    int Leistung_LfdNr = 0;
    int Leistung_Menge = 0;
    int Leistung_MengeDurchgefuehrt = 0;
    int Leistung_Monat = 0;
    int Leistung_MonatVerschoben = 0;
    int Ergebnis = 0; // the answer preselected
};

// Where the answer to a question comes from: the question dialog in the
// program, a script in tests.
using TakeOverQuestion = std::function<int(const ServiceQuestion&)>;

struct TakeOverOptions {
    QString rangeCondition; // over KNR; empty: every staged customer
    QString sortClause;     // ORDER BY over the staging customers; may be empty
    bool askChanged = true; // customers with a changed service are asked service by service
    int answer = TakeOverAnswer::PerformedOnly; // for the services not asked
    FirmTariff tariff{};
    // Called inside each customer's transaction once his rows are written,
    // before it commits.
    std::function<void(qint64 customerId)> customerWritten{};
};

// What a run did, for the closing message and the tests.
struct TakeOverOutcome {
    int takenOver = 0;          // customers written in this run
    int services = 0;           // their services taken over
    int signatures = 0;         // their signatures kept
    int receipts = 0;           // cash receipts booked into the cash-payer batch
    QStringList skipped;        // customers left staged, with the reason
    QStringList performedOnly;  // services whose planned line no longer exists
    QStringList datesNotKept;   // services done whose performed month does not exist yet
    QStringList billedChanged;  // billed performed months that took the returned values
    QStringList billedKept;     // billed performed months left as they were
    QStringList nothingPaid;    // cash payers returned without an amount: no receipt booked
    QStringList receiptsAsZero; // receipts booked whose number is no number: posted as number 0
    QStringList daysUnknown; // services and receipts of unsigned visits no performed day dates: dated today
    long deleted = 0;           // staging rows deleted at the end
    bool started = false;       // false: refused or nothing to do
};

// The take-over of the staged handheld results into the company's data.
// Each customer's answers are gathered first; then his signatures, cash
// receipts, register dates and services and the mark "taken over" on his
// staging row and on each round he returned are written in one transaction,
// so a failed or killed run leaves every customer either wholly taken over
// or untouched, and a marked customer is never taken over again. Each
// service carries the signature of its own round (its month and year), and
// each round's cash is booked once (a receipt of 0,00 is not booked), on the
// day of its visit: a signed visit's moment of signing, an unsigned visit's
// last performed day. A customer returned without any signature row is
// taken over unsigned; one
// whose staged rows name another customer's planned service or register row
// is left staged and named. A billed performed month the take-over changes
// or leaves alone is named. At the end the marked staging rows are deleted
// after a question, and the run says what it took over. One workstation at
// a time.
class TakeOverRun {
public:
    TakeOverRun(TakeOverOptions options, TakeOverQuestion question);

    TakeOverOutcome UebernahmeStarten();

    // The register-date rule: the inspection slot's date moves to the date
    // it was done, the old one becomes the previous date; an equal date
    // leaves both. Returns the new (date, previous date).
    static std::pair<QDate, QDate> RegisterDates(const QDate& befDat, const QDate& befDatVorl, const QDate& done);

    // A signature's year and month, as the export gave them: the year and
    // the last month of its round.
    struct SignatureMonth {
        QVariant Jahr, Monat;
    };
    // Which of a customer's signatures (in ID order) a service belongs to:
    // the one of its year whose month is the first at or after the
    // service's month (the export's last month of that round); else the
    // latest of its year; else the first.
    static int SignaturFuer(const StagedService& service, const std::vector<SignatureMonth>& signatures);

private:
    TakeOverOptions options_;
    TakeOverQuestion question_;
};
