#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QString>
#include <memory>

class QTableView;
class Recordset;
class WorkingCopyModel;
class clsDatabase;

// A working row created in the booking window: a charge or a credit item.
struct WorkingItem {
    long KundenNr = 0;
    QDate BelegDatum{};
    qint64 BelegNr = 0;
    QString BelegArt{};
    LedgerAmount Betrag{};
    LedgerAmount Zahlung{};
    QDate FaelligDatumNetto{};
    QDate FaelligDatumSkto{}; // the zero date when Skonto is 0
    double Skonto = 0;
    qint32 KontoForderungen = 0;
};

// What a payment did to one working row.
struct WorkingPayment {
    bool settled = false;
    // Payment minus open amount in the display currency: positive is left
    // over, negative still open on the item, 0 an exact match.
    Cents difference{};
};

// The working copy of the open items (table BuchungsOP) for the booking
// window: one customer's rows with the user's marking, payments applied to
// single rows, new rows, and the undo of everything done to a row. The
// posting of the batch later carries the changes into OP.
//
// Amounts are read from the rows in cents, never from the grid's text.
class clsBuchungsOP {
public:
    clsBuchungsOP();
    explicit clsBuchungsOP(clsDatabase& callersDatabase);
    ~clsBuchungsOP();
    clsBuchungsOP(const clsBuchungsOP&) = delete;
    clsBuchungsOP& operator=(const clsBuchungsOP&) = delete;

    // Makes the customer current: the list holds his unsettled rows from the
    // oldest document date on, then by document number; the marking ends.
    void KundeID(long id);
    long KundeID() const { return kundeId_; }
    void KundeText(const QString& text) { kundeText_ = text; }
    // Set before Container: the columns shown depend on it.
    void Waehrung(int waehrung);
    int Waehrung() const { return waehrung_; }

    void Container(QTableView* grid);
    void FillContainer();
    WorkingCopyModel& Model() { return *model_; }

    // Selects the unsettled rows of that document number and returns the
    // customer of the first; 0 when there is none or the text is no number.
    long FindeKundeBelegNr(const QString& belegNr);

    // The open amount of the marked rows in the display currency.
    Cents MarkierterBetrag() const;
    // The document numbers of the marked rows in marking order, joined by
    // ";"; cut to 17 characters and "..." whenever it grows beyond 20.
    QString Rechnungsnummern() const;
    // The same, never cut.
    QString OPIDs() const;
    QString Rechnungsnummer(qint64 idbop) const;
    int AnzahlMarkierteOPs() const;
    int AnzahlOPs() const;
    // Whether the row is an article item (its code contains "A").
    bool GetOPIsArtikel(qint64 idbop) const;
    // The key of the n-th row counted from the end; 0 when n exceeds the rows.
    qint64 GetOPID(int n) const;
    // The key of the n-th marked row counted from the end of the list.
    qint64 GetSelectOPID(int n) const;
    // Whether the row's euro open amount is 0 or less (a credit).
    bool Guthaben(int row) const;

    // Applies a payment (both currencies) to the row as it stands now: the
    // row takes its open amount when the payment covers it, else the
    // payment. A row that is not there takes nothing. Throws AppError.
    WorkingPayment ChangeOP(qint64 idbop, const LedgerAmount& payment, const QDate& date);
    // Creates a row; returns its key, 0 after an error (reported).
    qint64 AddOP(const WorkingItem& item);
    // The same for a caller that runs its own transaction: throws AppError.
    qint64 AppendItem(const WorkingItem& item);
    // Marks the row settled and changed; errors are ignored.
    void Ausgleichen(qint64 idbop);
    // Undoes everything done to the row: a copied item is copied again from
    // OP as it stands, a row created in the window is gone. Throws AppError.
    void ReloadOP(qint64 idbop);

    // The rows of the list from the top: their keys.
    qint64 KeyAt(int row) const;

    clsDatabase& Database() { return *db_; }

private:
    void setUpModel();
    void select(const QString& sql);
    void requery();
    QString documentNumbersOfMarked() const;
    Cents openAmount(int row, bool euro) const;
    int rowOfKey(qint64 idbop) const;

    InstanceRegistration registration_{QStringLiteral("clsBuchungsOP")};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_ = nullptr;
    std::unique_ptr<Recordset> records_;
    QString sql_;
    WorkingCopyModel* model_ = nullptr;
    std::unique_ptr<WorkingCopyModel> ownModel_;
    QTableView* grid_ = nullptr;
    long kundeId_ = 0;
    QString kundeText_;
    int waehrung_ = 1;
};
