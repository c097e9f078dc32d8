#include "accounts/BankImportRun.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/CremulDatentraeger.h"
#include "accounts/PaymentAllocation.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/clsLogging.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "reports/clsTruncation.h"
#include "services/SqlValue.h"

#include <QPair>
#include <limits>

namespace {

using AutomaticPosting::Money;
using AutomaticPosting::ShortDate;

QDate bookingDateOf(const QString& text) {
    if (text.size() != 8)
        return QDate();
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

struct Customer {
    long id = 0;
    QString name;
};

// The moment a line was handled, kept to the minute.
QDateTime handledMoment(const QDateTime& now) {
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
}

Customer customerWhere(Connection& connection, const QString& condition, const QVariant& value) {
    BoundStatement row(connection, QStringLiteral("SELECT ID, Name1, Vorname FROM DS WHERE ") + condition);
    row.query(value);
    if (!row.next())
        return {};
    QString name = row.text(1);
    const QString firstName = row.text(2);
    if (!firstName.isEmpty())
        name += QLatin1Char(' ') + firstName;
    return {long(row.integer(0)), name};
}

// The customer whose number is the text, compared as it stands.
Customer customerOf(Connection& connection, const QString& number) {
    if (number.isEmpty())
        return {};
    return customerWhere(connection, QStringLiteral("KNR = ?"), number);
}

// The customers of the firm's invoices (fee and immediate invoices share
// their numbers) that carry the number; none for a number the firm never
// gave.
QList<Customer> invoiceCustomers(Connection& connection, const QString& number) {
    bool ok = false;
    const qint64 invoice = number.toLongLong(&ok);
    if (!ok || invoice <= 0 || invoice > std::numeric_limits<qint32>::max())
        return {};
    QList<Customer> customers;
    BoundStatement rows(connection, QStringLiteral("SELECT RGKundenNr FROM RG WHERE RGRechNr = ? UNION "
                                                   "SELECT KundenID FROM AR WHERE BelegNr = ?"));
    rows.query(invoice, invoice);
    QList<qint64> ids;
    while (rows.next())
        ids.append(rows.integer(0));
    for (const qint64 id : ids)
        if (const Customer customer = customerWhere(connection, QStringLiteral("ID = ?"), id);
            customer.id != 0)
            customers.append(customer);
    return customers;
}

// The customers one reference names. The customer detail of the firm's own
// slips names its customer in whichever reference the bank returns it; else
// the firm's reference and the payment text are read as a customer number,
// an invoice document by the invoice of that number, and the payer's own
// numbering of his order names no one.
QList<Customer> customersNamedBy(Connection& connection, const CremulReference& reference) {
    if (const QString fromSlip = clsTruncation::KundenNummerAusDetail(reference.value); !fromSlip.isEmpty()) {
        const Customer customer = customerOf(connection, fromSlip);
        return customer.id ? QList<Customer>{customer} : QList<Customer>{};
    }
    switch (reference.kind) {
    case CremulReference::Kind::FirmReference:
    case CremulReference::Kind::PaymentText:
        if (const Customer customer = customerOf(connection, reference.value); customer.id)
            return {customer};
        return {};
    case CremulReference::Kind::Invoice:
        return invoiceCustomers(connection, reference.value);
    case CremulReference::Kind::PayerReference:
        return {};
    }
    return {};
}

struct NamingReference {
    const CremulReference* reference;
    QList<Customer> customers;
};

QList<NamingReference> namingReferences(Connection& connection, const CremulZahlung& payment) {
    QList<NamingReference> namings;
    for (const CremulReference& reference : payment.References())
        namings.append({&reference, customersNamedBy(connection, reference)});
    return namings;
}

// The one customer every naming reference agrees on; none when no reference
// names a customer, and disagreeing set when two name different ones.
struct ReferenceAgreement {
    Customer customer;
    QString shownReference; // the first reference naming the customer
    bool disagreeing = false;
};

ReferenceAgreement agreementOf(const QList<NamingReference>& namings) {
    ReferenceAgreement agreement;
    for (const NamingReference& naming : namings)
        for (const Customer& customer : naming.customers) {
            if (agreement.customer.id == 0) {
                agreement.customer = customer;
                agreement.shownReference = naming.reference->value;
            } else if (agreement.customer.id != customer.id) {
                agreement.disagreeing = true;
            }
        }
    return agreement;
}

// "RFF+AEK:4711 (4711 Aigner Anna)" for each reference, the customers it
// names in brackets.
QString listedReferences(Connection& connection, const QList<NamingReference>& namings) {
    QStringList listed;
    for (const NamingReference& naming : namings) {
        QString entry = naming.reference->label + QLatin1Char(':') + naming.reference->value;
        QStringList customers;
        for (const Customer& customer : naming.customers) {
            BoundStatement number(connection, QStringLiteral("SELECT KNR FROM DS WHERE ID = ?"));
            number.query(qint64(customer.id));
            customers << (number.next() ? number.text(0) + QLatin1Char(' ') : QString()) + customer.name;
        }
        if (!customers.isEmpty())
            entry += QStringLiteral(" (") + customers.join(QStringLiteral(", ")) + QLatin1Char(')');
        listed << entry;
    }
    return listed.join(QStringLiteral(", "));
}

const LangText kDisagreeing{"Bezüge nennen verschiedene Kunden, nicht gebucht: ",
                            "I riferimenti indicano clienti diversi, non registrato: "};

} // namespace

struct BankImportRun::LineOutcome {
    bool posted = false;
    QStringList errors;
    bool missing = false; // its amount counts as not posted
};

BankImportRun::BankImportRun(clsDatabase& db, const CremulDatentraeger& file, qint32 bankId)
    : db_(db), file_(file), bankId_(bankId) {
    clsFS firm(db_);
    euroFactor_ = firm.EuroFaktor();
    vatRate_ = firm.Mehrwertsteuer();
}

BankImportRun::~BankImportRun() = default;

std::optional<QDateTime> BankImportRun::PostedOn(Connection& connection, const QString& interchangeNr) {
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT Datum FROM CREMULErledigt WHERE InterchangeNr = ") +
                                          SqlValue::Text(interchangeNr) + QStringLiteral(" ORDER BY ID"));
    if (row->Eof())
        return std::nullopt;
    return row->Value(0).toDateTime();
}

int BankImportRun::HandledLines(Connection& connection, const QString& interchangeNr) {
    RecordsetPtr row =
        connection.Execute(QStringLiteral("SELECT Count(*) FROM CREMULZahlungErledigt WHERE InterchangeNr = ") +
                           SqlValue::Text(interchangeNr));
    return row->Eof() ? 0 : row->Value(0).toInt();
}

void BankImportRun::addError(const QString& line) {
    if (!errors_.isEmpty())
        errors_ += AutomaticPosting::CrLf;
    errors_ += line;
}

void BankImportRun::addMissing(const CremulZahlung& payment) {
    missing_[payment.WaehrungCode()] += payment.Betrag();
}

QString BankImportRun::lineTail(const CremulZahlung& payment) const {
    return QStringLiteral("  KontoNr: ") + payment.KontoNr() + QStringLiteral("  Bank: ") + payment.Bank();
}

bool BankImportRun::Run(const Progress& progress) {
    Connection& connection = db_.GetConnection();
    const QString interchange = file_.InterchangeNr();
    QSet<QPair<int, int>> handled;
    for (RecordsetPtr row = connection.OpenForwardOnly(
             QStringLiteral("SELECT Nachricht, Zeile FROM CREMULZahlungErledigt WHERE InterchangeNr = ") +
             SqlValue::Text(interchange));
         !row->Eof(); row->MoveNext())
        handled.insert({row->Value(0).toInt(), row->Value(1).toInt()});
    const int total = file_.AnzahlBuchungszeilen();
    int done = int(handled.size());
    skipped_ = done;

    // The journal page is drawn with the first line that posts, so a run
    // that posts nothing takes none.
    JournalPage page;
    LedgerPosting posting(db_, Ledger::Writer::BankImport);
    posting.SetJournalPage(page);
    int messageNumber = 0;
    for (const CremulNachricht& message : file_.Nachrichten()) {
        ++messageNumber;
        const QDate bookingDate = bookingDateOf(message.Datum());
        int lineNumber = 0;
        for (const CremulZahlung& payment : message.Zahlungen()) {
            ++lineNumber;
            if (handled.contains({messageNumber, lineNumber}))
                continue;
            if (progress && !progress(done, total))
                return false;
            const bool last = done + 1 == total;
            LineOutcome outcome;
            try {
                TransactionScope transaction(connection);
                outcome = postLine(posting, payment, bookingDate);
                recordHandled(connection, messageNumber, lineNumber, outcome.posted, last);
                transaction.commit();
                page.Committed();
            } catch (const AppError& error) {
                page.RolledBack();
                outcome = {.posted = false,
                           .errors = {QStringLiteral("Fehler beim Buchen: ") + payment.Referenz() +
                                      QLatin1Char(' ') + payment.Name() + QStringLiteral("   ") +
                                      payment.WaehrungCode() + QLatin1Char(' ') + Money(payment.Betrag()) +
                                      lineTail(payment) + QStringLiteral(" (") + error.err.Description.simplified() +
                                      QLatin1Char(')')},
                           .missing = true};
                clsLogging().LogEvent(outcome.errors.first(), 1);
                try {
                    TransactionScope transaction(connection);
                    recordHandled(connection, messageNumber, lineNumber, false, last);
                    transaction.commit();
                } catch (const AppError& recordError) {
                    // Left unrecorded: the next run tries the line again.
                    clsLogging().LogEvent(recordError.err.Description, 1);
                }
            }
            for (const QString& line : outcome.errors)
                addError(line);
            if (outcome.missing)
                addMissing(payment);
            if (outcome.posted) {
                ++posted_;
                postedSums_[payment.WaehrungCode()] += payment.Betrag();
            }
            ++done;
        }
    }
    if (progress)
        progress(done, total);
    return true;
}

void BankImportRun::recordHandled(Connection& connection, int message, int line, bool posted, bool last) {
    BoundStatement(connection,
                   QStringLiteral("INSERT INTO CREMULZahlungErledigt (InterchangeNr, Nachricht, Zeile, "
                                  "Gebucht, Datum) VALUES (?, ?, ?, ?, ?)"))
        .execute(file_.InterchangeNr(), message, line, posted, handledMoment(Clock::now()));
    if (!last)
        return;
    const QString interchange = SqlValue::Text(file_.InterchangeNr());
    // The moment the first line was handled stands for the interchange.
    connection.Execute(QStringLiteral("INSERT INTO CREMULErledigt (InterchangeNr, Datum) SELECT ") + interchange +
                       QStringLiteral(", Min(Datum) FROM CREMULZahlungErledigt WHERE InterchangeNr = ") +
                       interchange);
}

BankImportRun::LineOutcome BankImportRun::postLine(LedgerPosting& posting, const CremulZahlung& payment,
                                                   const QDate& bookingDate) {
    Connection& connection = db_.GetConnection();
    const QString currency = QStringLiteral("   ") + payment.WaehrungCode() + QLatin1Char(' ');
    const QString amountText = currency + Money(payment.Betrag()) + lineTail(payment);
    if (!bookingDate.isValid())
        return {.errors = {QStringLiteral("Kein Buchungsdatum! ") + payment.Referenz() + QLatin1Char(' ') +
                           payment.Name() + amountText},
                .missing = true};
    const QList<NamingReference> namings = namingReferences(connection, payment);
    const ReferenceAgreement agreement = agreementOf(namings);
    if (agreement.disagreeing)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": ") + kDisagreeing.text() +
                           listedReferences(connection, namings) + QLatin1Char(' ') + payment.Name() +
                           amountText},
                .missing = true};
    const Customer customer = agreement.customer;
    const QString reference = agreement.shownReference;
    if (customer.id == 0)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": Unbekannt: ") + payment.Referenz() +
                           QLatin1Char(' ') + payment.Name() + amountText},
                .missing = true};
    if (payment.Waehrung() != CremulZahlung::kEuro && payment.Waehrung() != CremulZahlung::kSchilling)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": Unbekannte Währung: ") + reference +
                           QLatin1Char(' ') + payment.Name() + amountText},
                .missing = true};

    const bool euro = payment.Waehrung() == CremulZahlung::kEuro;
    const Cents amount = payment.Betrag();
    const PaymentAllocation::Result allocation = PaymentAllocation::Allocate(
        PaymentAllocation::ReadCandidates(connection, customer.id, false), amount, euro, euroFactor_);
    PaymentAllocation::Apply(posting, allocation, bookingDate);

    LineOutcome outcome;
    outcome.posted = true;
    if (allocation.partial && euro)
        outcome.errors.append(
            ShortDate(bookingDate) + QStringLiteral(": OP Differenz: ") +
            Globales::Format(allocation.partialOpen.toDouble(), QStringLiteral("#,##0.00;-#,##0.00;0;0")) +
            QLatin1Char(' ') + reference + QLatin1Char(' ') + payment.Name() + QStringLiteral("   EUR ") +
            Money(amount) + lineTail(payment));
    if (allocation.remainder > Cents()) {
        // Without any open item the line shows the payment negated.
        const Cents shown = allocation.anyCandidate ? allocation.remainder : -amount;
        outcome.errors.append(QStringLiteral("Kein OP/Überzahlung: ") + reference + QLatin1Char(' ') +
                              customer.name + currency + Money(shown) + lineTail(payment));
        posting.AddOpenItem({.KundenNr = customer.id,
                             .BelegDatum = bookingDate,
                             .BelegArt = LedgerCode::EB,
                             .Betrag = -allocation.credit,
                             .FaelligDatumNetto = bookingDate});
    }

    const Cents net = amount.dividedBy(1 + vatRate_ / 100);
    const Cents vat = amount - net;
    const LedgerAmount gross = -allocation.applied;
    posting.AddSheetLine({.KundenNr = customer.id,
                          .BelegDatum = bookingDate,
                          .BelegArt = LedgerCode::EB,
                          .Betrag = gross,
                          .BK = LedgerCode::CircleAutomatic,
                          .RechNr = allocation.reference},
                         JournalEntry{.Herkunft = LedgerCode::OriginDirectDebit,
                                      .Art = LedgerCode::KindFee,
                                      .BankNr = bankId_,
                                      .Bezugsnummern = allocation.reference,
                                      .Netto = PaymentAllocation::Pair(net, euro, euroFactor_),
                                      .MwSt = PaymentAllocation::Pair(vat, euro, euroFactor_),
                                      .BuchungsText = AutomaticPosting::JournalText(reference, customer.name,
                                                                                    file_.Bankreferenz()),
                                      .Buchungsdatum = Clock::today()});
    return outcome;
}
