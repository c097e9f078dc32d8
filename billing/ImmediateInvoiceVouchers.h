#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Which printed immediate invoices get a bank voucher: payment slips, a
// payment request through one bank (Italy) or a direct debit, chosen by
// document number, customer number and date range, and the texts a debit
// carries on the debtor's statement.
namespace ImmediateInvoiceVouchers {

// The output kinds, numbered as the window's option group.
enum Kind { PaymentSlip = 0, DirectDebit = 1, PaymentRequest = 8 };

struct Selection {
    Kind kind = PaymentSlip;
    QString belegNrVon = QStringLiteral("0");
    QString belegNrBis = QStringLiteral("99999999");
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QDate datumVon{};
    QDate datumBis{};
    bool nurUngedruckte = true; // only documents without a bank voucher yet
    bool formularKZ = true;     // only customers whose invoice form fits the kind
    int bankId = 0;             // the payment request's bank
};

// The conditions shared by every query of the selection, from " WHERE ":
// printed invoices (credit notes never get a voucher), the date range with
// the whole to-day, the customer range as text, the form mark and, as the
// kind asks, the unprinted vouchers and the bank. The document-number range
// is added when withNumbers is set; nullopt when a number is not whole.
std::optional<QString> Where(const Selection& selection, bool withNumbers = true);
// The tables of a voucher: document, customer and the document's bank; the
// payment request joins the customer's payment term for articles.
QString From(Kind kind);

qint64 Count(Connection& connection, const Selection& selection);
// The documents of the payment slips or requests, in document-number order.
// A document whose total with the arrears or credit beside it asks for
// nothing (a credit as large or larger) gets no slip: it is named by its
// number instead.
struct Slips {
    QList<qint64> ids;
    QList<qint64> nothingToPay; // document numbers
};
Slips SelectedSlips(Connection& connection, const Selection& selection);
// The print statement of those documents.
QString PrintStatement(Kind kind, const QList<qint64>& ids);
// How many of these documents have no bank voucher yet.
qint64 CountWithoutBankbeleg(Connection& connection, const QList<qint64>& ids);
// Marks the bank vouchers of these documents as produced.
void MarkBankbeleg(Connection& connection, const QList<qint64>& ids);

// The banks of the documents a direct debit takes (the number range does not
// narrow it: the file is for one bank whichever numbers are chosen).
QList<int> DebitBanks(Connection& connection, const Selection& selection);

// The amounts of one document in the currency of the file.
struct DocumentAmounts {
    Cents warenwert{};
    struct Vat {
        double satz = 0;
        Cents betrag{};
    };
    QList<Vat> mwst{}; // rates of 0 left out
    Cents endBetrag{};
    Cents rueckGut{}; // arrears positive, credit negative
};
// The remittance lines of one debit: goods value, VAT, total, arrears or
// credit and the amount collected, labelled with "EUR" or "ATS".
QStringList RemittanceLines(const DocumentAmounts& amounts, bool euro);

} // namespace ImmediateInvoiceVouchers
