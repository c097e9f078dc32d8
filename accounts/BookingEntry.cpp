/*
 * Turns one typed entry into lines of the batch and matching changes to the customer's open items
 * in the working copy. Charges and credit items append a new item and a line pointing to it; other
 * entries are spread over existing items, and what is left over or missing is settled by the
 * user's choice. Amounts are carried in EUR and ATS together, the display currency deciding which
 * one was typed. Committed writing goes through inTransaction, which keeps items and lines
 * together and requeries the list afterwards. A spread over existing items is first tried without
 * a commit, to learn the remainder before asking.
 */
#include "accounts/BookingEntry.h"

#include "accounts/WorkingCopyModel.h"
#include "core/base/LangText.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/LedgerCodes.h"

namespace {

// These numbers are compared with EntryValues::BookingType and handed on in the batch line, so
// they must stay in step with the callers. Skonto is used here only for a shortfall written off as
// discount.
enum Type {
    Barinkasso = 0,
    Mahnspesen = 1,
    Nachlass = 2,
    Rechnung = 3,
    Zahlung = 4,
    Barzahlung = 5,
    Skonto = 6
};

// The inquiry's answer is read as one of these. The first two apply to an excess, the other three
// to a shortfall; resolveRemainder rejects a choice from the wrong group.
enum Choice { AsDunningFee = 0, AsCreditItem = 1, AsAllowance = 2, AsDiscount = 3, LeaveOpen = 4 };

const LangText kNoCustomer{"Sie können nicht buchen, wenn Sie keinen Kunden ausgewählt haben!",
                           "Non puó registrare se non ha scelto un cliente!"};
const LangText kNoCustomerForCredit{"Sie können nicht buchen, wenn Sie keinen Kunden ausgewählt haben!",
                                    "Non é possibile registrare senza scegliere un cliente!"};
const LangText kZeroCreditItem{"Sie können keinen neuen OP mit dem Betrag '0,00' buchen!",
                               "Nessuna partita in sospeso puó essere registrata con l'importo '0,00'!"};
// An amount of 0 with nothing marked would write a line of 0 and leave the
// whole first item as the shortfall.
const LangText kZeroWithoutMarking{
    "Sie können den Betrag '0,00' nur buchen, wenn Sie Offene Posten markiert haben!",
    "L'importo '0,00' puó essere registrato solo se sono state selezionate partite aperte!"};
const LangText kAllItems{
    "Sie haben keinen Offenen Posten für diesen Kunden markiert. \r\nWollen Sie die vorhandenen OPs (vom "
    "ältesten "
    "beginnend) ausbuchen? \r\nWenn Sie diese Frage mit Nein beantworten, können Sie diesen Buchungssatz "
    "wieder "
    "bearbeiten.",
    "Non ha selezionato una partita aperta per questo cliente. Vuole registrare le partite aperte iniziando "
    "dall' "
    "piu vecchio? Se risponde di 'no' a questa domanda puó continuare con questa registrazione."};
const LangText kNewCreditItem{
    "Sie haben keinen Offenen Posten für diesen Kunden. \r\nWollen Sie einen neuen OP (=Gutschrift) "
    "anlegen?\r\nWenn "
    "Sie diese Frage mit Nein beantworten, können Sie diesen Buchungssatz wieder bearbeiten.",
    "Non ci sono partite aperte per questo cliente. Vuole creare uno nova partita aperta (=accredito)? Se "
    "risponde "
    "di 'no' a questa domanda puó continuare con questa registrazione."};

const LangText kChangedMeanwhile{"Inzwischen wurden die Offenen Posten dieses Kunden an einem anderen "
                                 "Arbeitsplatz geändert. Es wurde nichts "
                                 "gebucht; bitte prüfen Sie die Posten und buchen Sie erneut.",
                                 "Nel frattempo le partite aperte di questo cliente sono state modificate su "
                                 "un'altra postazione. Non è stato "
                                 "registrato nulla; controllare le partite e registrare di nuovo."};

// An allowance is written as "N" under the entry's circle, and "N" under
// "ST" is how a cancellation is told apart.
const LangText kAllowanceReadsAsCancellation{
    "Ein Nachlass kann nicht über \"ST\" gebucht werden: \"N\" mit dem Kürzel \"ST\" kennzeichnet eine "
    "Stornozeile. Bitte wählen Sie eine andere Bank oder Kennung, oder geben Sie der Bank ein anderes "
    "Kürzel.",
    "Un ribasso non può essere registrato tramite \"ST\": \"N\" con la sigla \"ST\" contrassegna una riga di "
    "storno. Scegliere un'altra banca o un altro identificativo, oppure dare alla banca un'altra sigla."};

// Only shows the message; the caller has to return by itself.
void stop(const LangText& text) {
    Globales::ShowMessage(text.text(), MsgStyle::Critical, QString());
}

// Charges create a new open item instead of paying existing ones, so Book handles them before it
// looks at any rows.
bool isCharge(int type) {
    return type == Mahnspesen || type == Rechnung;
}

// Whether the entry would write an allowance that reads as a cancellation;
// says so.
bool refuseAllowanceUnderCancellationMark(const EntryValues& entry, bool allowance) {
    // Only the first two characters of BK are compared. The flag is passed in because an allowance
    // can come from the entry's own type or, later, from the choice made for a shortfall.
    if (!allowance || !Ledger::IsCancellationLine(LedgerCode::N, entry.BK.left(2)))
        return false;
    stop(kAllowanceReadsAsCancellation);
    return true;
}

} // namespace

BookingEntry::BookingEntry(clsBuchungen& batch, clsBuchungsOP& workingCopy, const EntryFirm& firm,
                           Inquiry inquiry)
    : batch_(batch), workingCopy_(workingCopy), firm_(firm), inquiry_(std::move(inquiry)) {}

// The two cash types share one code. The default takes in Zahlung and also Skonto or an unknown
// number, so a new type needs its own case here unless it is to be written as a payment.
QString BookingEntry::LineCode(int bookingType) {
    switch (bookingType) {
    case Barinkasso:
    case Barzahlung:
        return LedgerCode::BZ;
    case Mahnspesen:
        return LedgerCode::M;
    case Nachlass:
        return LedgerCode::N;
    case Rechnung:
        return LedgerCode::R;
    default:
        return LedgerCode::Z;
    }
}

// Waehrung 0 means the amount was typed in schillings, and the result is EUR; otherwise it is the
// other way round. With a factor of 13.7603, 100.00 EUR gives 1376.03 ATS.
Cents BookingEntry::converted(Cents displayAmount) const {
    return firm_.Waehrung == 0 ? displayAmount.dividedBy(firm_.EuroFaktor)
                               : displayAmount.times(firm_.EuroFaktor);
}

// The typed amount is kept as it is and only its counterpart is calculated, so rounding never
// alters what the user entered. The order of the members is EUR, then ATS.
LedgerAmount BookingEntry::both(Cents displayAmount) const {
    if (firm_.Waehrung == 0)
        return {converted(displayAmount), displayAmount};
    return {displayAmount, converted(displayAmount)};
}

BookingEntry::Accounts BookingEntry::accountsOf(const EntryValues& entry, const Item& item) const {
    if (item.article)
        return {entry.KontoForderungenArtikel, entry.KontoErloeseArtikel};
    return {entry.KontoForderungen, entry.KontoErloese};
}

// The item key ties the line to its working item, while rechNr is filled only for payments on
// existing items; the other callers pass an empty string. The VAT account comes from the firm,
// whichever accounts were chosen for the item.
BookingLine BookingEntry::lineOf(const EntryValues& entry, int type, const QString& code,
                                 const LedgerAmount& amount, const QString& rechNr, qint64 idbop,
                                 const Accounts& accounts) const {
    return {.BookingType = type,
            .KundenNr = entry.KundenNr,
            .BuchungsDatum = entry.BuchungsDatum,
            .BelegDatum = entry.BelegDatum,
            .BelegNr = entry.BelegNr,
            .BuchungsText = entry.BuchungsText,
            .BuchungstextKNR = entry.KundenFeld,
            .BankNr = entry.BankNr,
            .BK = entry.BK,
            .RechNr = rechNr,
            .StapelOPID = idbop,
            .Journalart = code,
            .Betrag = amount,
            .KontoForderungen = accounts.receivables,
            .KontoErloese = accounts.revenue,
            .KontoMehrwertsteuer = firm_.KontoMwSt};
}

// A charge passes its amount with nothing paid, a credit item passes only a paid amount. Both due
// dates count from the document date, not the booking date: a document of 1 March with 30 net days
// falls due on 31 March.
WorkingItem BookingEntry::itemOf(const EntryValues& entry, const QString& code, const LedgerAmount& amount,
                                 const LedgerAmount& paid) const {
    return {.KundenNr = entry.KundenNr,
            .BelegDatum = entry.BelegDatum,
            .BelegNr = entry.BelegNr,
            .BelegArt = code,
            .Betrag = amount,
            .Zahlung = paid,
            .FaelligDatumNetto = entry.BelegDatum.addDays(entry.NettoTage),
            .FaelligDatumSkto = entry.BelegDatum.addDays(entry.SkontoTage),
            .Skonto = entry.Skonto,
            .KontoForderungen = entry.KontoForderungen};
}

bool BookingEntry::refuseWithoutCustomer(const EntryValues& entry) const {
    return entry.KundenNr == 0;
}

// Turns row numbers into keys and document numbers before anything is written. The model is
// requeried after each attempt, so later steps must not rely on row numbers. An "A" anywhere in
// BelegArt marks an article item, which accountsOf sends to the article accounts.
QList<BookingEntry::Item> BookingEntry::items(const QList<int>& rows) const {
    QList<Item> list;
    WorkingCopyModel& model = workingCopy_.Model();
    for (int row : rows) {
        const QString code = model.Value(row, QStringLiteral("BelegArt")).toString();
        list.append({.idbop = workingCopy_.KeyAt(row),
                     .belegNr = model.Value(row, QStringLiteral("BelegNr")).toString(),
                     .article = code.contains(QLatin1Char('A'))});
    }
    return list;
}

// Runs the steps and commits only if they return true; false leaves the scope without a commit and
// gives Cancelled. An AppError is reported here and gives Failed, so callers need not report it
// again.
template <typename Steps> BookingEntry::Result BookingEntry::inTransaction(Steps steps, Cents controlTotal) {
    Result result{.outcome = Outcome::Failed};
    try {
        TransactionScope transaction(batch_.Database().GetConnection());
        if (steps()) {
            transaction.commit();
            // Set after the commit, so a commit that throws still leaves Failed and no control
            // total.
            result = {.outcome = Outcome::Booked, .controlTotal = controlTotal};
        } else {
            result.outcome = Outcome::Cancelled;
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // The list shows what the database holds now, with or without the entry.
    workingCopy_.Model().Requery();
    return result;
}

// Refuses what cannot be booked, then takes one of three ways: a charge, a new credit item when
// the customer has no open items, or a spread over items. Questions to the user are asked between
// transactions, never inside one.
BookingEntry::Result BookingEntry::Book(const EntryValues& entry) {
    if (refuseWithoutCustomer(entry)) {
        stop(kNoCustomer);
        return {};
    }
    if (refuseAllowanceUnderCancellationMark(entry, entry.BookingType == Nachlass))
        return {};
    const int marked = workingCopy_.AnzahlMarkierteOPs();
    // An amount of 0 stands for the marked amount: with 150.00 marked and nothing typed, 150.00 is
    // booked.
    const Cents typed = entry.Betrag.isZero() ? workingCopy_.MarkierterBetrag() : entry.Betrag;
    // Stands before the branch for charges, so a charge of 0 with nothing marked is refused as
    // well.
    if (entry.Betrag.isZero() && marked == 0) {
        stop(kZeroWithoutMarking);
        return {};
    }
    const LedgerAmount payment = both(typed);
    // Serves as the control total in the display currency: positive for charges, negated for
    // payments and credit items.
    const Cents display = firm_.Waehrung == 0 ? payment.ATS : payment.EUR;
    if (isCharge(entry.BookingType))
        return inTransaction(
            [&] {
                bookCharge(entry, payment);
                return true;
            },
            display);

    QList<int> rows;
    if (marked > 0) {
        // The order of the rows decides which item is paid first, both here and when all rows are
        // taken.
        rows = workingCopy_.Model().MarkedRowsInListOrder();
    } else if (workingCopy_.AnzahlOPs() > 0) {
        if (Globales::AskYesNo(kAllItems.text()) != MsgResult::Yes)
            return {};
        for (int row = 0; row < workingCopy_.AnzahlOPs(); ++row)
            rows.append(row);
    } else {
        if (Globales::AskYesNo(kNewCreditItem.text()) != MsgResult::Yes)
            return {};
        return inTransaction(
            [&] {
                bookCreditItem(entry, payment, LineCode(entry.BookingType));
                return true;
            },
            -display);
    }
    const QList<Item> allocation = items(rows);
    // The remainder is found by writing the lines and taking them back at
    // once, so the inquiry is asked with no transaction open and the other
    // workstations save meanwhile. The entry is then written only while the
    // items leave the remainder the user answered for.
    const std::optional<Allocation> counted = tryAllocation(entry, payment, allocation);
    // tryAllocation has already reported the error.
    if (!counted)
        return {.outcome = Outcome::Failed};
    std::optional<int> choice;
    if (!counted->remainder.isZero()) {
        // Without an inquiry function or an answer the entry ends as Cancelled; the trial has been
        // taken back by then, so nothing stays written.
        choice = inquiry_ ? inquiry_(counted->remainder, firm_.Waehrung) : std::nullopt;
        if (!choice)
            return {.outcome = Outcome::Cancelled};
        // The check at the top saw only the entry's own type. A plain payment can still produce an
        // "N" line when its shortfall is written off as an allowance.
        if (refuseAllowanceUnderCancellationMark(entry,
                                                 counted->remainder < Cents() && *choice == AsAllowance))
            return {};
    }
    // Tells a changed remainder apart from a choice that resolveRemainder rejects, since both
    // return false from the steps. The message waits until the transaction has ended.
    bool changedMeanwhile = false;
    Result result = inTransaction(
        [&] {
            const Allocation now = allocate(entry, payment, allocation);
            if (now.remainder != counted->remainder) {
                changedMeanwhile = true;
                return false;
            }
            // choice and last are read only for a remainder other than zero. It equals the counted
            // one here, so the user has answered, and it can only come from an item, so last is
            // set.
            return now.remainder.isZero() || resolveRemainder(entry, *now.last, now.remainder, *choice);
        },
        -display);
    if (changedMeanwhile) {
        stop(kChangedMeanwhile);
        result.outcome = Outcome::Returned;
    }
    return result;
}

// Runs the real allocation and leaves the scope without a commit. The result is declared outside
// the scope and outlives it, and the requery brings the list back to the stored state. Empty only
// when an AppError occurred.
std::optional<BookingEntry::Allocation>
BookingEntry::tryAllocation(const EntryValues& entry, const LedgerAmount& payment, const QList<Item>& items) {
    std::optional<Allocation> allocation;
    try {
        TransactionScope transaction(batch_.Database().GetConnection());
        allocation = allocate(entry, payment, items);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    workingCopy_.Model().Requery();
    return allocation;
}

// Books the whole amount as a new credit item even if the customer has open items, and with code Z
// whatever the entry's type. Marked items do not stand in for an amount of 0 here, so 0 is refused
// outright.
BookingEntry::Result BookingEntry::CreditItem(const EntryValues& entry) {
    if (refuseWithoutCustomer(entry)) {
        stop(kNoCustomerForCredit);
        return {};
    }
    if (entry.Betrag.isZero()) {
        stop(kZeroCreditItem);
        return {};
    }
    const LedgerAmount payment = both(entry.Betrag);
    const Cents display = firm_.Waehrung == 0 ? payment.ATS : payment.EUR;
    return inTransaction(
        [&] {
            bookCreditItem(entry, payment, LedgerCode::Z);
            return true;
        },
        -display);
}

void BookingEntry::bookCharge(const EntryValues& entry, const LedgerAmount& payment) {
    const QString code = LineCode(entry.BookingType);
    // The item comes first because the line needs its key.
    const qint64 idbop = workingCopy_.AppendItem(itemOf(entry, code, payment, {}));
    // Dunning fees go to the firm's own account for them, invoices to the revenue account of the
    // entry.
    const qint32 revenue = entry.BookingType == Mahnspesen ? firm_.KontoMahnung : entry.KontoErloese;
    batch_.AppendLine(
        lineOf(entry, entry.BookingType, code, payment, QString(), idbop, {entry.KontoForderungen, revenue}));
}

void BookingEntry::bookCreditItem(const EntryValues& entry, const LedgerAmount& payment,
                                  const QString& code) {
    const qint64 idbop = workingCopy_.AppendItem(itemOf(entry, code, {}, payment));
    // The line's type follows the code, not the entry: an allowance stays Nachlass, everything
    // else becomes Zahlung. A cash payment thus keeps code BZ but is written with type Zahlung.
    const int type = code == LedgerCode::N ? Nachlass : Zahlung;
    batch_.AppendLine(
        lineOf(entry, type, code, payment, QString(), idbop, {entry.KontoForderungen, entry.KontoErloese}));
}

// Pays the items in turn until the amount is used up. With 150 for items of 100 and 80, the first
// gets a line of 100, the second one of 50, and the remainder is -30; with items of 100 and 30 it
// is +20. A positive remainder has no line yet, and resolveRemainder must place it.
BookingEntry::Allocation BookingEntry::allocate(const EntryValues& entry, const LedgerAmount& payment,
                                                const QList<Item>& items) {
    const QString code = LineCode(entry.BookingType);
    LedgerAmount rest = payment;
    Cents remainder;
    const Item* last = nullptr;
    for (const Item& item : items) {
        // Set before the loop can end, so it names the item the remainder belongs to.
        last = &item;
        const Accounts accounts = accountsOf(entry, item);
        const WorkingPayment paid = workingCopy_.ChangeOP(item.idbop, rest, entry.BelegDatum);
        remainder = paid.difference;
        // A difference of exactly zero ends the loop too; the items after it stay untouched.
        if (paid.difference <= Cents()) {
            batch_.AppendLine(
                lineOf(entry, entry.BookingType, code, rest, item.belegNr, item.idbop, accounts));
            break;
        }
        // The item is paid in full; what is left goes on to the next one.
        const LedgerAmount left = both(paid.difference);
        // Subtracted in both currencies instead of converted anew, so the placed part and the rest
        // add up to the previous amount in EUR and in ATS, without a cent lost to rounding.
        const LedgerAmount placed = {rest.EUR - left.EUR, rest.ATS - left.ATS};
        batch_.AppendLine(lineOf(entry, entry.BookingType, code, placed, item.belegNr, item.idbop, accounts));
        rest = left;
    }
    // With an empty list no line is written and the remainder is zero.
    if (!last)
        return {};
    return {.remainder = remainder, .last = *last};
}

// Runs in the same transaction as allocate. Returning false therefore also takes back the lines
// and payments just written for the items.
bool BookingEntry::resolveRemainder(const EntryValues& entry, const Item& last, Cents remainder, int choice) {
    const QString code = LineCode(entry.BookingType);
    const Accounts accounts = accountsOf(entry, last);
    if (remainder > Cents()) {
        const LedgerAmount excess = both(remainder);
        switch (choice) {
        case AsDunningFee:
            // The excess is charged as a fee and paid by the same amount.
            batch_.AppendLine(lineOf(entry, Mahnspesen, LedgerCode::M, excess, QString(), last.idbop,
                                     {accounts.receivables, firm_.KontoMahnung}));
            // Both lines carry the same amount, accounts and item key, so the fee is settled at
            // once and needs no open item of its own.
            batch_.AppendLine(lineOf(entry, entry.BookingType, code, excess, QString(), last.idbop,
                                     {accounts.receivables, firm_.KontoMahnung}));
            return true;
        case AsCreditItem: {
            // The excess becomes an item with nothing charged and the amount paid, as in
            // bookCreditItem, but its line uses the accounts of the last item paid.
            const qint64 idbop = workingCopy_.AppendItem(itemOf(entry, code, {}, excess));
            batch_.AppendLine(lineOf(entry, code == LedgerCode::N ? Nachlass : Zahlung, code, excess,
                                     QString(), idbop, accounts));
            return true;
        }
        default:
            return false; // no choice of the group for too much paid
        }
    }
    // The sign is turned, so a remainder of -30 is written off as 30.
    const LedgerAmount shortfall = both(-remainder);
    switch (choice) {
    case AsAllowance:
    case AsDiscount: {
        // The missing amount is put on the item through the same call that took the payment,
        // before Ausgleichen is called for it. The line then names the reason, N for an allowance
        // or S for a discount, instead of the entry's own code.
        workingCopy_.ChangeOP(last.idbop, shortfall, entry.BelegDatum);
        workingCopy_.Ausgleichen(last.idbop);
        const bool allowance = choice == AsAllowance;
        batch_.AppendLine(lineOf(entry, allowance ? Nachlass : Skonto,
                                 allowance ? LedgerCode::N : LedgerCode::S, shortfall, QString(), last.idbop,
                                 accounts));
        return true;
    }
    // Nothing more is written; true lets the partial payment made by allocate be committed.
    case LeaveOpen:
        return true;
    default:
        return false; // no choice of the group for too little paid
    }
}
