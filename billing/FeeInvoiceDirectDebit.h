#pragma once

#include "billing/InvoiceOutputSelection.h"
#include "core/util/Cents.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class clsDatabase;
class Recordset;
namespace DirectDebitFile {
struct Claim;
}
class DirDebAuftrag;
class DirDebWriter;

// The remittance lines a fee invoice's debit carries on the debtor's bank
// statement: the invoice reference, optionally its lines, its totals and
// its additional texts, every amount in the file's currency.
namespace FeeInvoiceRemittance {

// One invoice line as the debit lists it.
struct Line {
    QVariant gruppe{};
    QString lnr{};
    QVariant bauarttext{}, preislistetext{}, tariftext{}; // null where the line has none
    QDate datum{};
    double menge = 0;
    Cents betrag{};
    Cents hauptueberpruefung{};
};

// The header values of the invoice, amounts in the file's currency.
struct Invoice {
    QString knr{};
    QString abrechZeitraum{};
    qint64 rechNr = 0;
    int druckIstTermine = 0; // 1: lines with their dates; 2: with the service months
    int textierung = 0;      // which line text comes first
    QString monate{};
    Cents netto{}, mwst{}, brutto{}, bonus{}, hauptueberpruefung{}, rueckGut{};
    bool hauptueberpruefungAusweisen = false;
    QVariant zusatztext1{}, zusatztext2{};
};

struct Options {
    bool detail = false; // list the invoice lines
    bool euro = true;
    QString nachlassText = QStringLiteral("Nachlaß");
};

QStringList Lines(const Invoice& invoice, const QList<Line>& lines, const Options& options);

} // namespace FeeInvoiceRemittance

// The bank collection of fee invoices: the selected invoices of one bank
// become the debits of one file and are booked as paid (open item settled,
// arrears or credit as an item of their own, journal and account-sheet
// line) and marked printed with bank document. Each debit takes at most what
// the invoice's item still claims; a paid invoice and a customer whose bank
// details are missing or cannot stand in the file are left out and listed.
// The file is complete on disk before the bookings and marks are written in
// one transaction, and takes its name only after the commit.
class FeeInvoiceDirectDebit {
public:
    struct Outcome {
        int debits = 0;         // debits written and booked
        QList<qint64> marked{}; // RG.ID of the invoices marked
        bool stopped = false;   // refused, or nothing written after a failure
        int selected = 0;       // invoices the selection held
        Cents total{};          // the debits' total, in the file's currency
        QString target{};       // the file written
        QString emptyReason{};  // why the selection held none
        // Invoice numbers of those left out of the file for asking nothing
        // (marked all the same), as the run names them.
        QList<qint64> withoutDebit{};
    };

    explicit FeeInvoiceDirectDebit(clsDatabase& db);
    ~FeeInvoiceDirectDebit();

    // Told before each invoice: text, position (0-based), count.
    std::function<void(const QString& text, int position, int count)> progress;

    // Runs the debit and talks to the user on the way; the designer flag
    // goes to the protocol print.
    Outcome Run(const InvoiceOutputSelection& selection, bool& designer);

    // The writer of the last run; null when the run stopped before it was set up.
    const DirDebWriter* writer() const { return writer_.get(); }
    // "CR LF KNR Name1" of each customer left out for lacking bank details.
    QString KundenOhneBankdaten() const { return ohneBank_; }
    // "CR LF KNR Name1: reason" of each invoice left out for another reason
    // (impossible bank details, nothing open any more).
    QString Ausgelassen() const { return ausgelassen_; }
    // "Ohne Lastschrift, da nichts zu zahlen ist (Rechnungsnummern): 12, 14";
    // empty for none.
    static QString WithoutDebitText(const QList<qint64>& numbers);

private:
    struct Header;
    // The selected invoices in invoice-number order, with their customers.
    static QString headerStatement(const QString& where);
    static Header headerOf(Recordset& row);
    // The lines of these invoices as the remittance text lists them, by RG.ID.
    QHash<qint64, QList<FeeInvoiceRemittance::Line>> readLines(const QList<const Header*>& invoices);
    // Adds the invoice's debit of what its claim lets the run collect, with
    // its remittance lines; its invoice lines are listed when given.
    void addDebit(const Header& header, const DirectDebitFile::Claim& claim,
                  const QList<FeeInvoiceRemittance::Line>* lines, const QString& nachlassText);
    void leaveOut(const Header& header, const QString& reason);

    clsDatabase& db_;
    std::unique_ptr<DirDebWriter> writer_;
    DirDebAuftrag* auftrag_ = nullptr;
    QString ohneBank_;
    QString ausgelassen_;
    int waehrung_ = 1;
    QSet<long> arrearsCustomers_;
};
