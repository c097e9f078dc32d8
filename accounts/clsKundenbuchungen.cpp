/*
 * Keeps customer bookings in the order added, shows them in a grid and turns them into lines of
 * the booking batch. Callers count positions from 1, while indexOf and the list count from 0. The
 * grid gets a copy of the bookings, so Container comes first and FillContainer again after a
 * change. The two database jobs are separate: FillTempDatabase rebuilds table BuchungsOP on a
 * connection of its own, and WriteToDatabase works on the batch's connection and looks up in
 * BuchungsOP the working row that belongs to a booking.
 */
#include "accounts/clsKundenbuchungen.h"

#include "accounts/CustomerBookingsModel.h"
#include "accounts/WorkingCopyRows.h"
#include "accounts/clsBuchungen.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/LedgerCodes.h"
#include "ledger/LedgerPosting.h"
#include "services/SqlValue.h"

#include <QTableView>

namespace {

const QString kBookingsSource = QStringLiteral("clsKundenbuchungen");
constexpr qint32 kInvalidCall = 5;

// The booking type whose line carries the code.
std::optional<int> bookingTypeOf(const QString& code) {
    // The codes are compared exactly, upper and lower case included, unlike the collection keys.
    // The numbers are not consecutive: no code here leads to 5, so the position in the list cannot
    // replace them.
    static const QList<std::pair<QString, int>> types = {
        {LedgerCode::BZ, 0}, {LedgerCode::M, 1}, {LedgerCode::N, 2},
        {LedgerCode::R, 3},  {LedgerCode::Z, 4}, {LedgerCode::S, 6},
    };
    for (const auto& [typeCode, type] : types)
        if (typeCode == code)
            return type;
    return std::nullopt;
}

} // namespace

clsKundenbuchungen::clsKundenbuchungen() = default;
clsKundenbuchungen::~clsKundenbuchungen() = default;

// Entries added without a key are not found by key, since an empty key matches nothing. Case is
// ignored, so "a1" finds "A1" and Add refuses it as taken.
int clsKundenbuchungen::indexOf(const QString& key) const {
    for (int i = 0; i < items_.size(); ++i)
        if (!key.isEmpty() && items_.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The collection key is separate from the booking's own Key field, which plays no part in the
// search. The returned pointer leads into items_, so do not keep it past the next Add or Remove.
const clsKundenbuchung* clsKundenbuchungen::Add(const clsKundenbuchung& booking,
                                                const QString& collectionKey) {
    if (!collectionKey.isEmpty() && indexOf(collectionKey) >= 0)
        return nullptr;
    items_.append({collectionKey, booking});
    return &items_.last().booking;
}

const clsKundenbuchung* clsKundenbuchungen::Item(int index) const {
    return index >= 1 && index <= items_.size() ? &items_.at(index - 1).booking : nullptr;
}

const clsKundenbuchung* clsKundenbuchungen::Item(const QString& key) const {
    const int index = indexOf(key);
    return index < 0 ? nullptr : &items_.at(index).booking;
}

// Later bookings move up: after Remove(1) the former second one is number 1. A loop that removes
// several by position should therefore run from the back. A position out of range is ignored.
void clsKundenbuchungen::Remove(int index) {
    if (index >= 1 && index <= items_.size())
        items_.removeAt(index - 1);
}

void clsKundenbuchungen::Remove(const QString& key) {
    if (const int index = indexOf(key); index >= 0)
        items_.removeAt(index);
}

QList<clsKundenbuchung> clsKundenbuchungen::Items() const {
    QList<clsKundenbuchung> bookings;
    for (const Entry& entry : items_)
        bookings.append(entry.booking);
    return bookings;
}

void clsKundenbuchungen::Container(QTableView* grid) {
    // Passing null detaches the grid, and FillContainer then does nothing. Another call with a
    // grid creates a new model, which stays empty until FillContainer.
    grid_ = grid;
    if (!grid_)
        return;
    model_ = new CustomerBookingsModel(grid_);
    grid_->setModel(model_);
}

void clsKundenbuchungen::FillContainer() {
    if (!grid_ || !model_)
        return;
    model_->SetBookings(Items());
    grid_->setColumnHidden(0, true);
}

// False has two meanings, a pending batch or an error; the user has been told in both cases.
bool clsKundenbuchungen::FillTempDatabase() {
    // Declared outside the try block because the message is shown after the transaction and the
    // connection are gone.
    bool batchPending = false;
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        TransactionScope transaction(connection);
        // Checked inside the transaction: no batch line can arrive between
        // the check and the rebuild.
        batchPending = LedgerPosting::BookingBatchPending(connection);
        if (batchPending) {
            transaction.rollback();
        } else {
            // Emptying and refilling share one transaction, committed after both, so a failed copy
            // does not leave the table empty.
            connection.Execute(QStringLiteral("DELETE FROM BuchungsOP"));
            WorkingCopyRows::CopyOpenItems(connection);
            transaction.commit();
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Said once the write lock is given back: the others keep booking while
    // the message is read.
    if (batchPending)
        Globales::ShowMessage(LangText{"Es ist ein Buchungsstapel vorhanden. Die Offenen Posten der "
                                       "Kundenbuchhaltung können erst "
                                       "nach dem Auflösen des Buchungsstapels neu aufgebaut werden.",
                                       "Sono presenti righi contabili. Le partite aperte della "
                                       "contabilitá clienti possono essere "
                                       "ricostruite solo dopo aver sciolto i righi contabili."}
                                  .text(),
                              MsgStyle::Information, QString());
    return !batchPending;
}

// The bookings stay in items_ after success, so a second call would append them to the batch
// again.
bool clsKundenbuchungen::WriteToDatabase(clsBuchungen& batch, const QDate& buchungsDatum) {
    try {
        Connection& connection = batch.Database().GetConnection();
        // Opened on the batch's own connection and committed after the last booking. If the third
        // of three bookings fails, the first two are not kept either.
        TransactionScope transaction(connection);
        const clsFS firm(batch.Database());
        for (const Entry& entry : items_) {
            const clsKundenbuchung& booking = entry.booking;
            const std::optional<int> type = bookingTypeOf(booking.Belegart);
            // An unknown type stops the whole transfer; skipping the booking would hand over an
            // incomplete set while returning true.
            if (!type)
                throw AppError(kInvalidCall,
                               QStringLiteral("Die Belegart \"") + booking.Belegart +
                                   QStringLiteral("\" kann nicht in den Buchungsstapel übernommen werden."),
                               kBookingsSource);
            BookingLine line{.BookingType = *type,
                             .KundenNr = booking.KundenNr,
                             .BuchungsDatum = buchungsDatum,
                             .BelegDatum = booking.Belegdatum,
                             .BelegNr = booking.BelegNr,
                             .BuchungsText = booking.KundenName,
                             .BuchungstextKNR = booking.KundenKNR,
                             .BankNr = booking.BankNr,
                             .BK = booking.BankKurz,
                             .Journalart = booking.Belegart,
                             .Betrag = {booking.BetragEUR, booking.BetragATS},
                             .KontoMehrwertsteuer = firm.KontoMwSt()};
            // The working row of the item the booking concerns, so the batch
            // line can be deleted together with it.
            if (booking.OPID != 0) {
                // ID is the open item's number, IDBOP that of its working row. Without a working
                // row, StapelOPID and RechNr keep their defaults and the line is still appended.
                RecordsetPtr row =
                    connection.Execute(QStringLiteral("SELECT IDBOP, BelegNr FROM BuchungsOP WHERE ID = ") +
                                       SqlValue::Whole(booking.OPID));
                if (!row->Eof()) {
                    line.StapelOPID = row->Value(0).toLongLong();
                    line.RechNr = row->Value(1).toString();
                }
            }
            RecordsetPtr accounts = connection.Execute(
                QStringLiteral(
                    "SELECT Konto_Kundenforderungen, Konto_ErloeseDienstleistungen FROM DS WHERE ID = ") +
                SqlValue::Whole(booking.KundenNr));
            // For a customer not found in DS, both accounts keep the defaults of BookingLine.
            if (!accounts->Eof()) {
                line.KontoForderungen = qint32(accounts->Value(0).toLongLong());
                line.KontoErloese = qint32(accounts->Value(1).toLongLong());
            }
            batch.AppendLine(line);
        }
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}
