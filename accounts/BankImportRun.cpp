#include "accounts/BankImportRun.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/CremulDatentraeger.h"
#include "accounts/PaymentAllocation.h"
#include "core/base/Clock.h"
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

#include <QHash>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

using AutomaticPosting::Money;
using AutomaticPosting::ShortDate;

struct Customer {
    long id = 0;
    QString knr;
    QString name;
};

// The width of the customer number column: a number of more digits names
// no customer.
constexpr int kCustomerNumberWidth = 13;

// A text of digits only, by its value: "00305" is 305. None for any other
// text, and for a number beyond those the firm keeps.
std::optional<qint64> valueOfDigits(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    qsizetype first = 0;
    while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
        ++first;
    if (text.size() - first > 18)
        return std::nullopt;
    return text.mid(first).toLongLong();
}

// How a reference came to name a customer.
enum class Reading {
    CustomerNumber, // the reference is his customer number
    Invoice,        // the reference is the number of an invoice of his
};

struct Named {
    Customer customer;
    Reading reading;
};

// What one reference of a payment names: the customers it can be read as,
// or why it names no one.
struct ReferenceReading {
    const CremulReference* reference = nullptr;
    QList<Named> named{};
    QString nobody{};
};

} // namespace

// Finds the customers a payment's references name. The statements are
// prepared once for the run: a bank file carries thousands of payments.
class BankImportRun::CustomerLookup {
public:
    explicit CustomerLookup(Connection& connection)
        : byNumber_(connection, QStringLiteral("SELECT ID, KNR, Name1, Vorname FROM DS WHERE KNR = ?")),
          byValue_(connection,
                   QStringLiteral("SELECT ID, KNR, Name1, Vorname FROM DS WHERE KNR IN (") +
                       QStringList(kCustomerNumberWidth, QStringLiteral("?")).join(QStringLiteral(", ")) +
                       QStringLiteral(") ORDER BY KNR")),
          byId_(connection, QStringLiteral("SELECT ID, KNR, Name1, Vorname FROM DS WHERE ID = ?")),
          feeInvoice_(connection, QStringLiteral("SELECT DISTINCT RGKundenNr FROM RG WHERE RGRechNr = ?")),
          immediateInvoice_(connection, QStringLiteral("SELECT DISTINCT KundenID FROM AR WHERE BelegNr = ?")),
          ledgerInvoice_(connection, QStringLiteral("SELECT DISTINCT KundenNr FROM KT WHERE BelegNr = ? AND "
                                                    "BelegArt IN ('RR', 'RA')")) {}

    // A reference the firm gave (its reference, the customer detail of its
    // slips) names the customer of that number. A number the payer wrote in
    // his text, or an invoice number he quotes, is read both ways: as a
    // customer number and as the number of one of the firm's invoices (fee
    // and immediate invoices share their numbers), for customer and invoice
    // numbers are small numbers of one range, and either reading alone puts
    // the money on another customer. A number of digits only is read by its
    // value both ways, whatever zeros lead it in the file or in the customer
    // number, so the two readings meet on the same terms. The payer's own
    // numbering of his order names no one.
    //
    // Twelve digits of a slip's customer detail name the one customer whose
    // slip prints exactly them: its length digit states how long his number
    // is as printed, so "000000004712" is no detail of customer 4712 (his
    // slip prints "040000004712"). Any other such number is read as the
    // reference's kind reads an ordinary one.
    ReferenceReading Read(const CremulReference& reference) {
        ReferenceReading reading{.reference = &reference};
        const QString fromSlip = clsTruncation::KundenNummerAusDetail(reference.value);
        bool slipNumberKnown = false;
        if (!fromSlip.isEmpty()) {
            slipNumberKnown = addCustomerOfSlip(reading, reference.value, fromSlip);
            if (!reading.named.isEmpty())
                return reading;
        }
        switch (reference.kind) {
        case CremulReference::Kind::FirmReference:
            addCustomerOfNumber(reading, reference.value);
            if (reading.named.isEmpty())
                reading.nobody = QStringLiteral("keine Kundennummer");
            break;
        case CremulReference::Kind::Invoice:
        case CremulReference::Kind::PaymentText:
            addCustomerOfNumber(reading, reference.value);
            addCustomersOfInvoice(reading, reference.value);
            if (reading.named.isEmpty())
                reading.nobody = QStringLiteral("weder Kunden- noch Rechnungsnummer");
            break;
        case CremulReference::Kind::PayerReference:
            reading.nobody = QStringLiteral("eigene Nummer des Zahlers");
            break;
        }
        if (reading.named.isEmpty() && !fromSlip.isEmpty() && !slipNumberKnown)
            reading.nobody += QStringLiteral("; Kundenangabe eines Zahlscheins, aber keinen Kunden ") + fromSlip +
                              QStringLiteral(" gibt es nicht");
        return reading;
    }

private:
    static Customer customerOfRow(const BoundStatement& row) {
        QString name = row.text(2);
        if (const QString firstName = row.text(3); !firstName.isEmpty())
            name += QLatin1Char(' ') + firstName;
        return {long(row.integer(0)), row.text(1), name};
    }

    // The customer whose number is the text: for digits, each customer whose
    // number has that value ("0305" and "305" alike); any other text as it
    // stands.
    void addCustomerOfNumber(ReferenceReading& reading, const QString& number) {
        if (number.isEmpty())
            return;
        const std::optional<qint64> value = valueOfDigits(number);
        if (!value) {
            byNumber_.query(number);
            if (byNumber_.next())
                reading.named.append({customerOfRow(byNumber_), Reading::CustomerNumber});
            byNumber_.finish();
            return;
        }
        const QString digits = QString::number(*value);
        if (digits.size() > kCustomerNumberWidth)
            return;
        for (int width = 0; width < kCustomerNumberWidth; ++width)
            byValue_.bind(width,
                          digits.rightJustified(std::max(width + 1, int(digits.size())), QLatin1Char('0')));
        for (byValue_.query(); byValue_.next();)
            reading.named.append({customerOfRow(byValue_), Reading::CustomerNumber});
    }

    // The customer whose slip prints the detail, among those whose number
    // has the value the detail names; false when no customer has that value.
    bool addCustomerOfSlip(ReferenceReading& reading, const QString& detail, const QString& number) {
        ReferenceReading byValue;
        addCustomerOfNumber(byValue, number);
        for (const Named& named : std::as_const(byValue.named))
            if (clsTruncation::KundenDetailVon(named.customer.knr) == detail)
                reading.named.append(named);
        return !byValue.named.isEmpty();
    }

    // The customers of the firm's invoices of that number, also of one
    // whose document the clean-up deleted while the account sheet keeps its
    // line; none for a number the firm never gave.
    void addCustomersOfInvoice(ReferenceReading& reading, const QString& number) {
        const std::optional<qint64> value = valueOfDigits(number);
        if (!value || *value <= 0 || *value > std::numeric_limits<qint32>::max())
            return;
        const qint64 invoice = *value;
        QList<qint64> ids;
        for (BoundStatement* owners : {&feeInvoice_, &immediateInvoice_, &ledgerInvoice_}) {
            owners->query(invoice);
            while (owners->next())
                if (!ids.contains(owners->integer(0)))
                    ids.append(owners->integer(0));
        }
        for (const qint64 id : ids) {
            byId_.query(id);
            if (byId_.next())
                reading.named.append({customerOfRow(byId_), Reading::Invoice});
            byId_.finish();
        }
    }

    BoundStatement byNumber_;
    BoundStatement byValue_;
    BoundStatement byId_;
    BoundStatement feeInvoice_;
    BoundStatement immediateInvoice_;
    BoundStatement ledgerInvoice_;
};

namespace {

// The one customer every naming reference agrees on; none when no reference
// names a customer, and disagreeing set when two readings name different
// ones (of two references, or the two readings of one).
struct ReferenceAgreement {
    Customer customer;
    QString shownReference; // the first reference naming the customer
    bool disagreeing = false;
};

ReferenceAgreement agreementOf(const QList<ReferenceReading>& readings) {
    ReferenceAgreement agreement;
    for (const ReferenceReading& reading : readings)
        for (const Named& named : reading.named) {
            if (agreement.customer.id == 0) {
                agreement.customer = named.customer;
                agreement.shownReference = reading.reference->value;
            } else if (agreement.customer.id != named.customer.id) {
                agreement.disagreeing = true;
            }
        }
    return agreement;
}

// A list line names at most this many of a payment's references and counts
// the rest: a payment may carry thousands.
constexpr int kListedReferences = 5;

// The references a list line names, in file order: first one naming each
// customer, so that a disagreement shows, then the others, up to the bound.
QList<const ReferenceReading*> listedOf(const QList<ReferenceReading>& readings) {
    QList<qsizetype> chosen;
    QSet<long> customers;
    for (qsizetype i = 0; i < readings.size() && chosen.size() < kListedReferences; ++i)
        for (const Named& named : readings[i].named)
            if (!customers.contains(named.customer.id)) {
                customers.insert(named.customer.id);
                if (!chosen.contains(i))
                    chosen.append(i);
            }
    for (qsizetype i = 0; i < readings.size() && chosen.size() < kListedReferences; ++i)
        if (!chosen.contains(i))
            chosen.append(i);
    std::sort(chosen.begin(), chosen.end());
    QList<const ReferenceReading*> listed;
    for (const qsizetype i : chosen)
        listed.append(&readings[i]);
    return listed;
}

// " und 2995 weitere Bezüge" after the references a line names.
QString andTheRest(const QList<ReferenceReading>& readings, qsizetype listed) {
    if (readings.size() <= listed)
        return {};
    return QStringLiteral(" und %1 weitere Bezüge").arg(readings.size() - listed);
}

// "FTX+PMD:4712 (Kunde 4712 Berger, Rechnung von 4711 Aigner)" for each
// reference, whom it names in brackets.
QString listedReferences(const QList<ReferenceReading>& readings) {
    QStringList listed;
    const QList<const ReferenceReading*> shown = listedOf(readings);
    for (const ReferenceReading* reading : shown) {
        QString entry = reading->reference->label + QLatin1Char(':') + reading->reference->value;
        QStringList customers;
        for (const Named& named : reading->named)
            customers << (named.reading == Reading::Invoice ? QStringLiteral("Rechnung von ")
                                                            : QStringLiteral("Kunde ")) +
                             named.customer.knr + QLatin1Char(' ') + named.customer.name;
        if (!customers.isEmpty())
            entry += QStringLiteral(" (") + customers.join(QStringLiteral(", ")) + QLatin1Char(')');
        listed << entry;
    }
    return listed.join(QStringLiteral(", ")) + andTheRest(readings, shown.size());
}

// Why a payment named no one, so that nobody posts it by hand to the
// customer its number happens to be: "  Bezug: RFF+CR:4712 – eigene Nummer
// des Zahlers".
QString whyNobody(const QList<ReferenceReading>& readings) {
    if (readings.isEmpty())
        return QStringLiteral("  Kein Bezug, der einen Kunden nennen kann (Kundennummer, Rechnungsnummer, "
                              "Zahlschein)");
    QStringList reasons;
    const QList<const ReferenceReading*> shown = listedOf(readings);
    for (const ReferenceReading* reading : shown)
        reasons << reading->reference->label + QLatin1Char(':') + reading->reference->value +
                       QStringLiteral(" – ") + reading->nobody;
    return (readings.size() == 1 ? QStringLiteral("  Bezug: ") : QStringLiteral("  Bezüge: ")) +
           reasons.join(QStringLiteral("; ")) + andTheRest(readings, shown.size());
}

const QString kDisagreeing = QStringLiteral("Bezüge nennen verschiedene Kunden, nicht gebucht: ");

} // namespace

struct BankImportRun::LineOutcome {
    bool posted = false;
    QStringList errors;
    bool missing = false;      // its amount counts as not posted
    bool postedBefore = false; // an earlier file of the sender and number posted it
};

BankImportRun::BankImportRun(clsDatabase& db, const CremulDatentraeger& file, qint32 bankId)
    : db_(db), file_(file), bankId_(bankId) {
    clsFS firm(db_);
    euroFactor_ = firm.EuroFaktor();
    vatRate_ = firm.Mehrwertsteuer();
}

BankImportRun::~BankImportRun() = default;

void BankImportRun::addError(const QString& line) {
    if (!errors_.isEmpty())
        errors_ += AutomaticPosting::CrLf;
    errors_ += line;
}

void BankImportRun::addMissing(const CremulZahlung& payment) {
    missing_[payment.WaehrungCode()] += payment.Betrag();
}

bool BankImportRun::Run(const Progress& progress) {
    Connection& connection = db_.GetConnection();
    const BankFileRecords::Standing standing = BankFileRecords::Of(connection, file_);
    // Records kept before files were told apart, taken for this file's, are
    // made its own first: no other file of the number takes them later.
    if (standing.oldRecords) {
        TransactionScope transaction(connection);
        BankFileRecords::Claim(connection, file_);
        transaction.commit();
    }
    // The same content handled before under another number goes on there.
    recordedUnder_ = standing.recordedUnder.isEmpty() ? file_.InterchangeNr() : standing.recordedUnder;
    // Lines an earlier run handled, with the lines they left in its error
    // list: that run may not have ended (stopped, killed, the power lost),
    // and its list was never shown.
    const QHash<QPair<int, int>, BankFileRecords::HandledLine> handled =
        BankFileRecords::HandledLines(connection, file_, recordedUnder_);
    // Payments another file of the sender posted already (a resend with
    // other content, the same payments generated again under another number
    // or split otherwise): listed, never posted again.
    QSet<QPair<int, int>> handledAt;
    for (auto it = handled.cbegin(); it != handled.cend(); ++it)
        handledAt.insert(it.key());
    const BankFileRecords::Comparison comparison =
        BankFileRecords::Compare(connection, file_, recordedUnder_, handledAt);
    const QHash<QPair<int, int>, BankFileRecords::PostedPayment>& postedBefore = comparison.alike;
    // What an earlier file of the sender and number posted that this one no
    // longer holds stays booked: the office decides.
    for (const BankFileRecords::PostedPayment& dropped : comparison.dropped)
        addError(QStringLiteral("Nicht mehr enthalten, am ") + dropped.fileMoment.toString(QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral(" mit dem Datenträger ") + dropped.number + QStringLiteral(" gebucht (bleibt gebucht): ") +
                 dropped.text);
    const int total = file_.AnzahlBuchungszeilen();
    int done = int(handled.size());
    skipped_ = done;

    // The journal page is drawn with the first line that posts, so a run
    // that posts nothing takes none.
    JournalPage page;
    LedgerPosting posting(db_, Ledger::Writer::BankImport);
    posting.SetJournalPage(page);
    CustomerLookup lookup(connection);
    int messageNumber = 0;
    for (const CremulNachricht& message : file_.Nachrichten()) {
        ++messageNumber;
        const QDate bookingDate = message.Buchungsdatum();
        int lineNumber = 0;
        for (const CremulZahlung& payment : message.Zahlungen()) {
            ++lineNumber;
            if (const auto before = handled.constFind({messageNumber, lineNumber}); before != handled.cend()) {
                listAgain(payment, bookingDate, *before);
                continue;
            }
            if (progress && !progress(done, total))
                return false;
            const bool last = done + 1 == total;
            const auto alike = postedBefore.constFind({messageNumber, lineNumber});
            LineOutcome outcome;
            try {
                TransactionScope transaction(connection);
                outcome = alike == postedBefore.cend() ? postLine(posting, lookup, payment, bookingDate)
                                                       : alreadyPosted(payment, bookingDate, *alike);
                if (const auto replaced = comparison.corrected.constFind({messageNumber, lineNumber});
                    outcome.posted && replaced != comparison.corrected.cend())
                    outcome.errors.append(correctedNamed(payment, bookingDate, *replaced));
                recordHandled(connection, messageNumber, lineNumber, outcome, last);
                transaction.commit();
                page.Committed();
            } catch (const AppError& error) {
                page.RolledBack();
                // The database's description may carry the statement and the
                // engine's English: the list names the error, the log says
                // what it was.
                outcome = {.posted = false,
                           .errors = {QStringLiteral("Fehler beim Buchen: ") + payment.Referenz() +
                                      QLatin1Char(' ') + payment.Name() + QStringLiteral("   ") +
                                      payment.WaehrungCode() + QLatin1Char(' ') + Money(payment.Betrag()) +
                                      payment.KontoText() + QStringLiteral(" (Fehlernummer ") +
                                      QString::number(error.err.Number) +
                                      QStringLiteral(", Einzelheiten im Programmprotokoll)")},
                           .missing = true};
                clsLogging().LogEvent(outcome.errors.first() + AutomaticPosting::CrLf + error.err.Description, 1);
                try {
                    TransactionScope transaction(connection);
                    recordHandled(connection, messageNumber, lineNumber, outcome, last);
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
            } else if (outcome.postedBefore) {
                ++postedBefore_;
            } else {
                ++notPosted_;
            }
            ++done;
        }
    }
    if (progress)
        progress(done, total);
    return true;
}

// A line an earlier run handled shows in the list as it did then; one it
// did not post counts as not posted again.
void BankImportRun::listAgain(const CremulZahlung& payment, const QDate& bookingDate,
                              const BankFileRecords::HandledLine& before) {
    if (!before.errors.isEmpty())
        addError(before.errors);
    if (before.posted)
        return;
    if (before.postedBefore) {
        ++postedBefore_;
        return;
    }
    ++notPosted_;
    ++notPostedBefore_;
    addMissing(payment);
    // Handled by a version that kept no error lines: amount and payer
    // still say which payment it is.
    if (before.errors.isEmpty())
        addError((bookingDate.isValid() ? ShortDate(bookingDate) + QStringLiteral(": ") : QString()) +
                 QStringLiteral("Nicht gebucht (früherer Lauf, Grund nicht bekannt): ") + payment.Referenz() +
                 QLatin1Char(' ') + payment.Name() + QStringLiteral("   ") + payment.WaehrungCode() +
                 QLatin1Char(' ') + Money(payment.Betrag()) + payment.KontoText());
}

void BankImportRun::recordHandled(Connection& connection, int message, int line, const LineOutcome& outcome,
                                  bool last) {
    BankFileRecords::RecordHandled(connection, file_, recordedUnder_, message, line,
                                   {.posted = outcome.posted,
                                    .errors = outcome.errors.join(AutomaticPosting::CrLf),
                                    .postedBefore = outcome.postedBefore},
                                   last);
}

// A payment alike one another file of the sender posted is left, and listed
// with the number and day of that file.
BankImportRun::LineOutcome BankImportRun::alreadyPosted(const CremulZahlung& payment, const QDate& bookingDate,
                                                        const BankFileRecords::PostedPayment& earlier) const {
    return {.errors = {(bookingDate.isValid() ? ShortDate(bookingDate) + QStringLiteral(": ") : QString()) +
                       QStringLiteral("Nicht gebucht, bereits mit dem Datenträger ") + earlier.number +
                       QStringLiteral(" vom ") + earlier.fileMoment.toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(" gebucht: ") +
                       payment.Referenz() + QLatin1Char(' ') + payment.Name() + QStringLiteral("   ") +
                       payment.WaehrungCode() + QLatin1Char(' ') + Money(payment.Betrag()) + payment.KontoText()},
            .postedBefore = true};
}

// A posted payment that differs from one another file of the sender posted
// only in amount, named beside it: the earlier stays booked.
QString BankImportRun::correctedNamed(const CremulZahlung& payment, const QDate& bookingDate,
                                      const BankFileRecords::PostedPayment& replaced) const {
    return ShortDate(bookingDate) + QStringLiteral(": Mit geändertem Betrag gebucht: ") +
           BankFileRecords::InsteadOf(payment.Betrag(), replaced) + QStringLiteral(" (Datenträger ") +
           replaced.number + QStringLiteral(", bleibt gebucht): ") + payment.Referenz() + QLatin1Char(' ') +
           payment.Name() + QStringLiteral("   ") + payment.WaehrungCode() + QLatin1Char(' ') +
           Money(payment.Betrag()) + payment.KontoText();
}

BankImportRun::LineOutcome BankImportRun::postLine(LedgerPosting& posting, CustomerLookup& lookup,
                                                   const CremulZahlung& payment, const QDate& bookingDate) {
    Connection& connection = db_.GetConnection();
    const QString currency = QStringLiteral("   ") + payment.WaehrungCode() + QLatin1Char(' ');
    const QString amountText = currency + Money(payment.Betrag()) + payment.KontoText();
    if (!bookingDate.isValid())
        return {.errors = {QStringLiteral("Kein Buchungsdatum! ") + payment.Referenz() + QLatin1Char(' ') +
                           payment.Name() + amountText},
                .missing = true};
    QList<ReferenceReading> readings;
    for (const CremulReference& reference : payment.References())
        readings.append(lookup.Read(reference));
    const ReferenceAgreement agreement = agreementOf(readings);
    if (agreement.disagreeing)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": ") + kDisagreeing +
                           listedReferences(readings) + QLatin1Char(' ') + payment.Name() + amountText},
                .missing = true};
    const Customer customer = agreement.customer;
    const QString reference = agreement.shownReference;
    if (customer.id == 0)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": Unbekannt: ") + payment.Referenz() +
                           QLatin1Char(' ') + payment.Name() + amountText + whyNobody(readings)},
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
            Money(amount) + payment.KontoText());
    if (allocation.remainder > Cents()) {
        // Without any open item the line shows the payment negated.
        const Cents shown = allocation.anyCandidate ? allocation.remainder : -amount;
        outcome.errors.append(QStringLiteral("Kein OP/Überzahlung: ") + reference + QLatin1Char(' ') +
                              customer.name + currency + Money(shown) + payment.KontoText());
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
