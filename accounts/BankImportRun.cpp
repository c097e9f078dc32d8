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
#include "services/SqlValue.h"

#include <QPair>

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

// The customer whose number is the reference, compared as it stands.
Customer customerOf(Connection& connection, const QString& reference) {
    if (reference.isEmpty())
        return {};
    BoundStatement row(connection, QStringLiteral("SELECT ID, Name1, Vorname FROM DS WHERE KNR = ?"));
    row.query(reference);
    if (!row.next())
        return {};
    QString name = row.text(1);
    const QString firstName = row.text(2);
    if (!firstName.isEmpty())
        name += QLatin1Char(' ') + firstName;
    return {long(row.integer(0)), name};
}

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
    const Customer customer = customerOf(connection, payment.Referenz());
    if (customer.id == 0)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": Unbekannt: ") + payment.Referenz() +
                           QLatin1Char(' ') + payment.Name() + amountText},
                .missing = true};
    if (payment.Waehrung() != CremulZahlung::kEuro && payment.Waehrung() != CremulZahlung::kSchilling)
        return {.errors = {ShortDate(bookingDate) + QStringLiteral(": Unbekannte Währung: ") + payment.Referenz() +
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
        outcome.errors.append(ShortDate(bookingDate) + QStringLiteral(": OP Differenz: ") +
                              Globales::Format(allocation.partialOpen.toDouble(),
                                               QStringLiteral("#,##0.00;-#,##0.00;0;0")) +
                              QLatin1Char(' ') + payment.Referenz() + QLatin1Char(' ') + payment.Name() +
                              QStringLiteral("   EUR ") + Money(amount) + lineTail(payment));
    if (allocation.remainder > Cents()) {
        // Without any open item the line shows the payment negated.
        const Cents shown = allocation.anyCandidate ? allocation.remainder : -amount;
        outcome.errors.append(QStringLiteral("Kein OP/Überzahlung: ") + payment.Referenz() + QLatin1Char(' ') +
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
    posting.AddSheetLine(
        {.KundenNr = customer.id,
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
                     .BuchungsText =
                         AutomaticPosting::JournalText(payment.Referenz(), customer.name, file_.Bankreferenz()),
                     .Buchungsdatum = Clock::today()});
    return outcome;
}
