#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QString>
#include <memory>

class QTableView;
class Recordset;
class RecordsetModel;
class clsDatabase;

// One line for the booking batch, as the booking of an entry hands it over:
// the amounts unsigned as typed; the booking type decides the sign.
struct BookingLine {
    int BookingType = 4; // 0 B, 1 M, 2 N, 3 R, 4 Z, 5 K, 6 S
    long KundenNr = 0;
    QDate BuchungsDatum{};
    QDate BelegDatum{};
    qint64 BelegNr = 0;
    QString BuchungsText{};
    QString BuchungstextKNR{}; // the customer field as typed or filled in
    qint32 BankNr = 0;         // 0: a booking identifier instead of a bank
    QString BK{};              // booking circle
    QString RechNr{};          // the document paid; empty for charges and credit items
    qint64 StapelOPID = 0;     // the working row the line settles or created
    QString Journalart{};      // the line code of the account sheet and journal
    LedgerAmount Betrag{};
    qint32 KontoForderungen = 0;
    qint32 KontoErloese = 0;
    qint32 KontoMehrwertsteuer = 0;
};

// The booking batch (table Buchungsstapel): the lines the booking window
// collected, their grid, and the posting that carries them, the new open
// items and the payments of the working copy into the ledger in one
// transaction. The batch lives only in the database, so it survives the
// window and a restart.
class clsBuchungen {
public:
    // On a connection of its own, or on the caller's (the booking of one
    // entry writes the batch and the working copy in one transaction).
    clsBuchungen();
    explicit clsBuchungen(clsDatabase& callersDatabase);
    ~clsBuchungen();
    clsBuchungen(const clsBuchungen&) = delete;
    clsBuchungen& operator=(const clsBuchungen&) = delete;

    // Brings the unsettled open items into the working copy: while the
    // batch is empty the copy is rebuilt from OP, otherwise the items not yet
    // in it are added. False after an error (reported).
    bool OPStapelAufbauen();
    // 0 when the batch held lines when this object was created, else 1.
    int Buchungsstatus() const { return status_; }
    // Empties the working copy; false after an error (reported).
    bool OPLoeschen();
    // Posts the whole batch; false after an error (reported), which leaves
    // the ledger, the batch, the working copy and the firm counters as
    // they were.
    bool BuchungenAufloesen();
    // What the last posting did: lines, the sum of their gross amounts in
    // euros and the journal page (0 when none was drawn).
    struct Posted {
        int Zeilen = 0;
        Cents Summe{};
        int Journalseite = 0;
    };
    const Posted& LetzteVerbuchung() const { return posted_; }

    // Binds the grid: nine columns, newest line first.
    void Container(QTableView* grid);
    void FillContainer();
    // The working row of the first marked line; 0 when none is marked.
    qint64 GetOPID() const;
    // The lines of the batch that belong to the working row.
    int CountOPID(qint64 id) const;
    // Deletes every line of the working row and keeps their amount, negated,
    // in GeloeschterBetrag (display currency); unchanged after an error.
    void LoescheAlleOPID(qint64 id);
    Cents GeloeschterBetrag() const { return deleted_; }

    void Waehrung(int waehrung);
    int Waehrung() const { return waehrung_; }

    // Appends a line and returns its signed amount in the display currency;
    // 0 after an error (reported).
    Cents AddBuchung(const BookingLine& line);
    // The same for a caller that runs its own transaction: throws AppError.
    Cents AppendLine(const BookingLine& line);

    void Requery();

    clsDatabase& Database() { return *db_; }
    RecordsetModel* Model() const { return model_; }

private:
    void post(JournalPage& page, Posted& posted);
    void carryNewItems(LedgerPosting& posting);
    void carryPayments(LedgerPosting& posting);
    void openRecords();

    InstanceRegistration registration_{QStringLiteral("clsBuchungen")};
    Posted posted_{};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_ = nullptr;
    std::unique_ptr<Recordset> records_;
    QTableView* grid_ = nullptr;
    RecordsetModel* model_ = nullptr;
    int status_ = 1;
    int waehrung_ = 1;
    Cents deleted_{};
};
