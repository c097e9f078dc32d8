/*
 * Carries a dunning from the selection of due items to stored letters and bookings.
 * MahnlaufDurchfuehren reads all selected rows into memory, grouped by customer, and then hands
 * the customers one at a time to dunCustomer. That computes the letter and, if it is kept, opens a
 * transaction, checks that the customer was not dunned meanwhile, and writes. Settings and today's
 * date are fixed at the start, so the letters of a run share them. Letter ids and summary change
 * only after a commit, and the journal page is told of each commit and rollback.
 */
#include "dunning/DunningRun.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerRange.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerCodes.h"
#include "ledger/LedgerPosting.h"
#include "ledger/LedgerReconciliation.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

namespace {

// The suffix added to the customer's name has 24 characters, so a name of up to 16 keeps it whole;
// behind a longer name the end of the suffix is cut off.
constexpr int kRunBookingTextWidth = 40;

QString runDateLiteral(const QDate& date) {
    return Globales::SQLDate(QVariant(date));
}

QVariant runDateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QString bookingNameOf(const QVariant& name1, const QVariant& vorname) {
    QString text = name1.toString();
    if (!vorname.toString().isEmpty())
        text += QLatin1Char(' ') + vorname.toString();
    return text;
}

} // namespace

// One customer's share of the selected rows. The run keeps these groups in memory, so the
// recordset is already gone when the letters are written.
struct DunningRun::Customer {
    long id = 0;
    QString name;
    QVariant lastDunning; // DS.DatumLetzteMahnung as the selection read it
    QList<DueItem> items;
};

DunningRun::DunningRun(clsDatabase& db, JournalPage& page) : db_(db), page_(page) {}

DunningRun::~DunningRun() = default;

QString DunningRun::KundennummerBedingung(const QString& von, const QString& bis) {
    return CustomerRange::AndCondition(von, bis, QStringLiteral("DS.KNR"));
}

QString DunningRun::SelectionSql(const Request& request, const DunningFirm& firm) {
    // Grace days shorten the period at its end: with 10 days and a period up to 31 May, items due
    // up to 21 May are taken.
    const QDate to = request.DatumBis.addDays(-firm.Ueberziehungstage);
    // A customer dunned on the day that lies the interval back counts as
    // dunned long enough ago (now with the time of day).
    const QDateTime lastAllowed = Clock::now().addDays(-firm.Mahnintervall);
    // MahnlaufDurchfuehren reads these columns by position, from 0 (KundeID) to 11
    // (DatumLetzteMahnung), so a changed order must be carried over there.
    QString sql = QStringLiteral(
        "SELECT DS.ID AS KundeID, DS.Name1, DS.Vorname, OP.ID AS OPID, OP.BelegDatum, OP.BelegNr, OP.Betrag, "
        "OP.Zahlungsbetrag, OP.BetragATS, OP.ZahlungATS, OP.Mahnstufe, DS.DatumLetzteMahnung "
        "FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr WHERE OP.AusgleichsKZ = False");
    if (!request.rules.collectionItems)
        sql += QStringLiteral(" AND OP.Inkasso = False");
    // Both ends of the due period are included. An item without a due date fails the comparisons
    // and is not selected.
    sql += QStringLiteral(" AND OP.FaelligDatumnetto >= ") + runDateLiteral(request.DatumVon) +
           QStringLiteral(" AND OP.FaelligDatumnetto <= ") + runDateLiteral(to) +
           QStringLiteral(" AND (DS.DatumLetzteMahnung Is Null OR DS.DatumLetzteMahnung <= ") +
           SqlValue::Moment(lastAllowed) + QStringLiteral(") AND DS.Mahnen = True") + request.rules.customers;
    // An item whose level was never set is Null in the table and fails this comparison, even for
    // level 0.
    if (request.rules.fromLevel)
        sql += QStringLiteral(" AND OP.Mahnstufe >= ") + SqlValue::Whole(*request.rules.fromLevel);
    // The grouping of the run relies on a customer's rows following one another, so the customer
    // number has to stay the first sort key.
    return sql + QStringLiteral(" ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
}

int DunningRun::MahnlaufDurchfuehren(const Request& request, const Progress& progress) {
    // Clears the results of the previous run first, so that an early return does not leave old
    // figures behind.
    failures_ = 0;
    stopped_ = false;
    letterIds_.clear();
    summary_ = {};
    // Has to come before the selection, so that the items are read as the reconciliation left
    // them.
    if (request.rules.reconcileFirst)
        Globales::KTOPDifferenzAusgleichen(true);
    // Taken once, so a run that passes midnight still gives its letters, interest and bookings a
    // single date.
    today_ = Clock::today();
    QList<Customer> customers;
    try {
        firm_ = DunningFirm::Load(clsFS(db_));
        // Read once: what the run writes (dates of last dunning, raised
        // levels) does not change which items it takes.
        RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(SelectionSql(request, firm_));
        for (; !rows->Eof(); rows->MoveNext()) {
            const long id = long(rows->Value(0).toLongLong());
            // Compares only with the last group: the ids 7, 7, 9 give two customers, the first
            // with two items.
            if (customers.isEmpty() || customers.last().id != id)
                customers.append({.id = id,
                                  .name = bookingNameOf(rows->Value(1), rows->Value(2)),
                                  .lastDunning = rows->Value(11),
                                  .items = {}});
            customers.last().items.append({.opId = rows->Value(3).toLongLong(),
                                           .Betrag = rows->Value(6),
                                           .Zahlungsbetrag = rows->Value(7),
                                           .BetragATS = rows->Value(8),
                                           .ZahlungATS = rows->Value(9),
                                           .Mahnstufe = rows->Value(10),
                                           .BelegNr = rows->Value(5),
                                           .BelegDatum = rows->Value(4).toDate()});
        }
    } catch (const AppError& error) {
        // No letter has been written at this point. The error is reported here and not counted in
        // failures_, which counts customers only.
        clsErrHandler::Report(error);
        return 0;
    }

    LedgerPosting posting(db_, Ledger::Writer::Dunning);
    posting.SetJournalPage(page_);
    int kept = 0;
    int done = 0;
    // The selection is read: the window learns how many customers follow.
    if (progress && !customers.isEmpty() && !progress(0, int(customers.size()))) {
        stopped_ = true;
        return 0;
    }
    for (const Customer& customer : customers) {
        if (dunCustomer(posting, customer, request))
            ++kept;
        ++done;
        // A false answer after the last customer is not a stop, as nothing was left undone: with 5
        // customers, false at done 5 leaves stopped_ unset.
        if (progress && !progress(done, int(customers.size())) && done < customers.size()) {
            stopped_ = true;
            break;
        }
    }
    return kept;
}

// True only for a letter that was committed. A dropped letter, a customer dunned meanwhile and a
// failure all give false, but only the failure raises failures_.
bool DunningRun::dunCustomer(LedgerPosting& posting, const Customer& customer, const Request& request) {
    const DunningLetter letter =
        DunningLetter::Compute(customer.id, customer.name, customer.items, firm_, request.rules, today_);
    // Decided before the transaction opens, so a dropped letter takes no write lock.
    if (!letter.kept)
        return false;
    try {
        TransactionScope transaction(db_.GetConnection());
        if (dunnedMeanwhile(customer))
            return false;
        // The id is recorded and the letter counted only after the commit; an error thrown while
        // writing therefore leaves letterIds_ and summary_ as they were.
        const qint64 id = writeLetter(posting, letter, request);
        transaction.commit();
        page_.Committed();
        letterIds_ << id;
        count(letter, request);
        return true;
    } catch (const AppError& error) {
        // The customer is rolled back as a whole; the error is told once the
        // transaction is gone, and the run goes on with the next customer.
        page_.RolledBack();
        ++failures_;
        clsErrHandler::Report(error);
        return false;
    }
}

// Another workstation's run may have dunned the customer since the selection
// was read: its date of last dunning moved, and a second letter would charge
// the fee again. Asked inside the customer's transaction, which holds the
// write lock, so no run can stamp the customer between question and letter.
bool DunningRun::dunnedMeanwhile(const Customer& customer) {
    RecordsetPtr now = db_.GetConnection().Execute(
        QStringLiteral("SELECT DatumLetzteMahnung FROM DS WHERE ID = ") + SqlValue::Whole(customer.id));
    // A customer who is no longer found reads like one never dunned.
    const QVariant stamp = now->Eof() ? QVariant() : now->Value(0);
    // Moments are compared only when both are set. Null before and now means unchanged; Null on
    // just one side means the customer was changed meanwhile.
    if (stamp.isNull() || customer.lastDunning.isNull())
        return stamp.isNull() != customer.lastDunning.isNull();
    return stamp.toDateTime() != customer.lastDunning.toDateTime();
}

// Both writeLetter and count ask this, so the summary splits booked and unbooked amounts just as
// the letters were posted. A charge that is zero in both currencies is not booked.
bool DunningRun::books(const DunningLetter& letter, const Request& request) const {
    const LedgerAmount charge = letter.charge();
    return request.rules.booking && firm_.CodeMahnspesen && !(charge.EUR.isZero() && charge.ATS.isZero());
}

void DunningRun::count(const DunningLetter& letter, const Request& request) {
    ++summary_.lettersByLevel[letter.Mahnstufe];
    for (const LetterLine& line : letter.lines)
        summary_.raisedItems += line.raised ? 1 : 0;
    const Cents fee = firm_.inCompanyCurrency(letter.fee);
    const Cents interest = firm_.inCompanyCurrency(letter.interest);
    if (books(letter, request)) {
        summary_.feesBooked += fee;
        summary_.interestBooked += interest;
    } else {
        summary_.feesNotBooked += fee;
        summary_.interestNotBooked += interest;
    }
}

// Must run inside the caller's open transaction, since its steps belong together: letter, lines,
// raised levels, date of last dunning and booking. Returns the new Mahnung.ID.
qint64 DunningRun::writeLetter(LedgerPosting& posting, const DunningLetter& letter, const Request& request) {
    Connection& connection = db_.GetConnection();
    const QString customer = SqlValue::Whole(letter.customerId);
    RowInserter letters(connection, QStringLiteral("Mahnung"), QStringLiteral("ID"));
    // The letter goes first because its lines refer to the ID this insert returns.
    const qint64 id = letters.insert({{"KundenID", qint64(letter.customerId)},
                                      {"ErstellungsDatum", today_},
                                      {"BankID", request.BankID},
                                      {"Mahnstufe", letter.Mahnstufe},
                                      {"BetragATS", letter.open.ATS.toDouble()},
                                      {"BetragEUR", letter.open.EUR.toDouble()},
                                      {"MahnspesenATS", letter.fee.ATS.toDouble()},
                                      {"MahnspesenEUR", letter.fee.EUR.toDouble()},
                                      {"VerzugszinsenATS", letter.interest.ATS.toDouble()},
                                      {"VerzugszinsenEUR", letter.interest.EUR.toDouble()},
                                      {"Ausgegeben", false},
                                      {"Bankbeleg", false}});
    RowInserter lines(connection, QStringLiteral("MahnungDetail"), QString());
    int zeile = 0;
    for (const LetterLine& line : letter.lines) {
        // Lines are numbered from 1 in the order of the selection. Items that were not raised are
        // written too, with the level they had.
        lines.insert({{"MahnungID", id},
                      {"Zeile", ++zeile},
                      {"OPID", line.opId},
                      {"Mahnstufe", line.Mahnstufe},
                      {"Beleg", line.BelegNr},
                      {"BelegDatum", runDateOrNull(line.BelegDatum)},
                      {"BetragATS", line.open.ATS.toDouble()},
                      {"BetragEUR", line.open.EUR.toDouble()},
                      {"VerzugszinsenATS", line.interest.ATS.toDouble()},
                      {"VerzugszinsenEUR", line.interest.EUR.toDouble()}});
        // For a raised line Compute has set the level to a number, so toInt does not meet a Null
        // here.
        if (line.raised)
            connection.Execute(QStringLiteral("UPDATE OP SET Mahnstufe = ") +
                               SqlValue::Whole(line.Mahnstufe.toInt()) + QStringLiteral(" WHERE ID = ") +
                               SqlValue::Whole(line.opId));
    }
    // Later selections measure the dunning interval from this date, and dunnedMeanwhile notices
    // another run by it.
    if (request.rules.stampLastDunning)
        connection.Execute(QStringLiteral("UPDATE DS SET DatumLetzteMahnung = ") + runDateLiteral(today_) +
                           QStringLiteral(" WHERE ID = ") + customer);

    const LedgerAmount charge = letter.charge();
    if (!books(letter, request))
        return id;
    // Fee and interest become a single open item, due at once: a fee of 10.00 and interest of 1.50
    // give 11.50.
    posting.AddOpenItem({.KundenNr = letter.customerId,
                         .BelegDatum = today_,
                         .BelegArt = LedgerCode::M,
                         .Betrag = charge,
                         .FaelligDatumNetto = today_,
                         .FaelligDatumSkto = today_});
    // Posts the same charge to the account sheet, so that sheet and open items stay in step.
    posting.AddSheetLine(
        {.KundenNr = letter.customerId,
         .BelegDatum = today_,
         .BelegArt = LedgerCode::M,
         .Betrag = charge,
         .RechNr = QStringLiteral("")},
        JournalEntry{.Herkunft = LedgerCode::OriginDunning,
                     .Art = LedgerCode::KindFee,
                     .Bezugsnummern = QStringLiteral(""),
                     .BuchungsText = QString(letter.bookingName + QStringLiteral(" (Mahnspesen/Mahnzinsen)"))
                                         .left(kRunBookingTextWidth),
                     .Buchungsdatum = today_});
    return id;
}
