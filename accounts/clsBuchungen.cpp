/*
 * Collects booking lines in Buchungsstapel, keeps a working copy of the open items in BuchungsOP,
 * and posts both to the ledger. OPStapelAufbauen fills the copy, AddBuchung appends lines, and
 * BuchungenAufloesen posts lines, new items and payments in one transaction before emptying both
 * tables. A failure on the way undoes the whole posting, so batch and copy stay as they were. The
 * currency setting only chooses which amount is shown and returned; lines are stored with both.
 */
#include "accounts/clsBuchungen.h"

#include "accounts/GridColours.h"
#include "accounts/WorkingCopyRows.h"
#include "core/base/LangText.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerCodes.h"
#include "services/SqlValue.h"

#include <QHeaderView>
#include <QTableView>

namespace {

const QString kSource = QStringLiteral("clsBuchungen");
constexpr qint32 kStaleItems = 3022; // the record changed since it was read
constexpr int kJournalTextWidth = 40;

// An invalid date becomes an empty variant, so a line without a date passes no date on to the SQL
// literal. dateOf is the way back: Null turns into an invalid QDate.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QDate dateOf(const QVariant& value) {
    return value.isNull() ? QDate() : value.toDate();
}

Cents amountOf(const Recordset& row, const QString& field) {
    return Cents::fromValueOrZero(row.Value(field));
}

// The euro field comes first, then the schilling field, in the order LedgerAmount is filled.
// Exchanging the two arguments would compile and swap the currencies unnoticed.
LedgerAmount pairOf(const Recordset& row, const QString& eur, const QString& ats) {
    return {amountOf(row, eur), amountOf(row, ats)};
}

// The journal's text: a booking identifier instead of a bank puts its circle
// in front, the whole cut to the journal text's old width.
QString journalText(const Recordset& line) {
    // With BK "K1" and the text "Huber", a line without a bank number gives "K1: Huber". The four
    // characters in front count towards the 40, so 36 remain for the text. A line with a bank
    // number keeps its text uncut.
    const QString text = line.Value(QStringLiteral("BuchungsText")).toString();
    if (line.Value(QStringLiteral("BankNr")).toLongLong() != 0)
        return text;
    const QString withCircle = line.Value(QStringLiteral("BK")).toString() + QStringLiteral(": ") + text;
    return withCircle.left(kJournalTextWidth);
}

// Only the amount column depends on the currency: 1 shows euros, anything else schillings. The two
// hidden columns are needed all the same: ID is the model's key, and GetOPID reads StapelOPIDs
// from the model.
QList<RecordsetColumn> batchColumns(int waehrung) {
    const bool euro = waehrung == 1;
    const QString amountField = euro ? QStringLiteral("BruttoEUR") : QStringLiteral("BruttoATS");
    const LangText amountHeader =
        euro ? LangText{"Betrag EUR", "importo EUR"} : LangText{"Betrag ATS", "importo ATS"};
    return {
        {.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
        {.field = QStringLiteral("BelegArt"),
         .header = LangText{"Art", "tipo"}.text(),
         .alignment = Qt::AlignCenter},
        {.field = QStringLiteral("BelegDatum"),
         .header = LangText{"Belegdatum", "data contabilitá"}.text(),
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.field = QStringLiteral("BK"),
         .header = LangText{"Bank", "banca"}.text(),
         .alignment = Qt::AlignCenter},
        {.field = QStringLiteral("BelegNr"),
         .header = LangText{"Belegnr.", "numero ricevuta"}.text(),
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .format = QStringLiteral("####")},
        {.field = QStringLiteral("BuchungstextKNR"),
         .header = LangText{"Kundennr.", "codice cliente"}.text(),
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.field = QStringLiteral("BuchungsText"), .header = LangText{"Kundenname", "nome cliente"}.text()},
        {.field = amountField,
         .header = amountHeader.text(),
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .format = QStringLiteral("#,##0.00;-#,##0.00;0;0")},
        {.field = QStringLiteral("StapelOPIDs"), .hidden = true},
    };
}

} // namespace

clsBuchungen::clsBuchungen() : ownDb_(std::make_unique<clsDatabase>()), db_(ownDb_.get()) {
    openRecords();
}

// Works on the caller's database without owning it, so that database must outlive this object.
// ownDb_ stays empty here, and the other constructor points db_ at its own.
clsBuchungen::clsBuchungen(clsDatabase& callersDatabase) : db_(&callersDatabase) {
    openRecords();
}

clsBuchungen::~clsBuchungen() = default;

// The status is 0 while booking lines are pending and 1 when there are none. The list is read
// newest first for display, whereas the posting reads the lines in ascending order. After an error
// records_ may be null, which the other methods test for.
void clsBuchungen::openRecords() {
    try {
        status_ = LedgerPosting::BookingBatchPending(db_->GetConnection()) ? 0 : 1;
        records_ =
            db_->GetConnection().Execute(QStringLiteral("SELECT * FROM Buchungsstapel ORDER BY ID DESC"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsBuchungen::Requery() {
    try {
        if (model_)
            model_->Requery();
        else if (records_)
            records_->Requery();
    } catch (const AppError&) {
        // A batch list that cannot be read again keeps its rows.
    }
}

// May be called before Container: the value is kept and applied when the model is created. With a
// model in place the columns are replaced at once, so the amount column changes currency.
void clsBuchungen::Waehrung(int waehrung) {
    waehrung_ = waehrung;
    if (model_)
        model_->SetColumns(batchColumns(waehrung_));
}

// Sets up model and selection but shows no rows yet; FillContainer attaches the recordset. Several
// rows can be selected at once, which GetOPID has to allow for.
void clsBuchungen::Container(QTableView* grid) {
    grid_ = grid;
    if (!grid_)
        return;
    model_ = new RecordsetModel(grid_);
    model_->SetColumns(batchColumns(waehrung_));
    model_->SetKeyField(QStringLiteral("ID"));
    model_->SetRowColour(GridColours::AlternateLightGrey());
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void clsBuchungen::FillContainer() {
    if (!grid_ || !model_ || !records_)
        return;
    model_->SetRecordset(records_.get());
    RecordsetModel::ShowIn(*grid_, *model_);
}

qint64 clsBuchungen::GetOPID() const {
    if (!grid_ || !model_ || !grid_->selectionModel())
        return 0;
    const QModelIndexList marked = grid_->selectionModel()->selectedRows();
    if (marked.isEmpty())
        return 0;
    // Qt promises no order for the selected rows, so the topmost is searched for: with rows 5, 2
    // and 7 selected, row 2 counts.
    int first = marked.first().row();
    for (const QModelIndex& index : marked)
        first = std::min(first, index.row());
    bool number = false;
    const qint64 id =
        model_->Value(first, QStringLiteral("StapelOPIDs")).toString().trimmed().toLongLong(&number);
    // Text that is not a single number, an empty one included, gives 0, the same answer as for no
    // selection.
    return number ? id : 0;
}

// The open item's ID is kept as text in the batch, so it is compared as text. A result of 0 can
// also mean that the count failed, which has then been reported.
int clsBuchungen::CountOPID(qint64 id) const {
    try {
        RecordsetPtr lines = db_->GetConnection().Execute(
            QStringLiteral("SELECT Count(*) FROM Buchungsstapel WHERE StapelOPIDs = ") +
            SqlValue::Text(QString::number(id)));
        return lines->Eof() ? 0 : lines->Value(0).toInt();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

// Deletes the lines of one open item and keeps their negated sum in deleted_, in the current
// currency. Two lines of 50.00 and 20.00 leave -70.00 there.
void clsBuchungen::LoescheAlleOPID(qint64 id) {
    const QString amountField = waehrung_ == 0 ? QStringLiteral("BruttoATS") : QStringLiteral("BruttoEUR");
    const QString lines =
        QStringLiteral(" FROM Buchungsstapel WHERE StapelOPIDs = ") + SqlValue::Text(QString::number(id));
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // The amounts must be added up before the delete. Both statements use the same condition
        // and run in the same transaction, so the sum belongs to the lines that are removed.
        Cents sum;
        for (RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT ") + amountField + lines);
             !rows->Eof(); rows->MoveNext())
            sum += Cents::fromValueOrZero(rows->Value(0));
        connection.Execute(QStringLiteral("DELETE") + lines);
        transaction.commit();
        // Set only after the commit, so a failed delete leaves the earlier value.
        deleted_ = -sum;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Writes one line and lets a database error through to the caller; AddBuchung is the variant that
// reports it. For a negated booking type 100.00 is stored as -100.00. An unknown type keeps the
// sign and gets an empty batch letter.
Cents clsBuchungen::AppendLine(const BookingLine& line) {
    const std::optional<Ledger::BookingType> type = Ledger::BookingTypeOf(line.BookingType);
    const LedgerAmount amount = type && type->negated ? -line.Betrag : line.Betrag;
    Connection& connection = db_->GetConnection();
    // The values are matched to the columns by position alone, so a new column needs its value at
    // the same place in the list. BelegArt receives the batch letter, while the code that the
    // posting later reads goes into Journalart.
    connection.Execute(
        QStringLiteral(
            "INSERT INTO Buchungsstapel (KundenNr, BuchungsDatum, BelegDatum, BelegNr, BelegArt, "
            "BuchungsText, BuchungstextKNR, BankNr, BK, StapelOPIDs, RechNr, BruttoATS, BruttoEUR, "
            "JournalHerkunft, Journalart, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer) VALUES (") +
        QStringList{SqlValue::Whole(line.KundenNr), Globales::SQLDate(dateValue(line.BuchungsDatum)),
                    Globales::SQLDate(dateValue(line.BelegDatum)), SqlValue::Whole(line.BelegNr),
                    SqlValue::Text(type ? type->batchLetter : QString()), SqlValue::Text(line.BuchungsText),
                    SqlValue::Text(line.BuchungstextKNR), SqlValue::Whole(line.BankNr),
                    SqlValue::Text(line.BK.left(2)), SqlValue::Text(QString::number(line.StapelOPID)),
                    SqlValue::Text(line.RechNr), SqlValue::Amount(amount.ATS), SqlValue::Amount(amount.EUR),
                    SqlValue::Text(LedgerCode::OriginBooking), SqlValue::Text(line.Journalart),
                    SqlValue::Whole(line.KontoForderungen), SqlValue::Whole(line.KontoErloese),
                    SqlValue::Whole(line.KontoMehrwertsteuer)}
            .join(QStringLiteral(", ")) +
        QStringLiteral(")"));
    // The amount comes back with its sign as stored, so the caller can add it to a running total.
    return waehrung_ == 0 ? amount.ATS : amount.EUR;
}

// A failed insert is reported and returns zero, which leaves a total built from the results
// unchanged.
Cents clsBuchungen::AddBuchung(const BookingLine& line) {
    try {
        return AppendLine(line);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return Cents();
    }
}

// Brings the working copy up to date before booking. With lines pending, the existing rows must
// stay, because they hold the payments entered with those lines; only missing items are added.
// Clearing and refilling share a transaction, so an error brings back the former copy.
bool clsBuchungen::OPStapelAufbauen() {
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // Without pending lines nothing in the copy is worth keeping: a copy
        // taken earlier may hold payments booked since by other means.
        if (!LedgerPosting::BookingBatchPending(connection)) {
            connection.Execute(QStringLiteral("DELETE FROM BuchungsOP"));
            WorkingCopyRows::CopyOpenItems(connection);
        } else {
            WorkingCopyRows::CopyMissingOpenItems(connection);
        }
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Empties only the working copy; the lines in Buchungsstapel are not touched.
bool clsBuchungen::OPLoeschen() {
    try {
        db_->GetConnection().Execute(QStringLiteral("DELETE FROM BuchungsOP"));
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsBuchungen::BuchungenAufloesen() {
    // A fresh page for every posting; drawn with the first line, inside the
    // transaction, so an empty batch takes none and a failed one gives its
    // draw back with the rollback.
    JournalPage page;
    // Cleared first, so that after a failed posting the result of an earlier run is not taken for
    // this one. The counts are gathered in a local object and taken over only on success.
    posted_ = {};
    try {
        Posted posted;
        post(page, posted);
        // Reached only when post has returned, hence after its commit. An empty batch has drawn no
        // page, and the page number then becomes 0.
        page.Committed();
        posted.Journalseite = page.Kept().value_or(0);
        posted_ = posted;
        return true;
    } catch (const AppError& error) {
        // By now the exception has left post and ended its transaction scope, so the page object
        // is told that its draw did not last.
        page.RolledBack();
        clsErrHandler::Report(error);
        return false;
    }
}

// Runs the posting in a fixed order inside one transaction: the lines, the items created in the
// window, then the payments on copied items. The working copy is emptied last because both carry
// steps still read from it.
void clsBuchungen::post(JournalPage& page, Posted& posted) {
    Connection& connection = db_->GetConnection();
    TransactionScope transaction(connection);
    LedgerPosting posting(*db_, Ledger::Writer::BookingBatch);
    posting.SetJournalPage(page);
    // Ascending IDs post the lines in the order they were entered, the reverse of the order in the
    // grid.
    for (RecordsetPtr line =
             connection.OpenForwardOnly(QStringLiteral("SELECT * FROM Buchungsstapel ORDER BY ID"));
         !line->Eof(); line->MoveNext()) {
        const QString code = line->Value(QStringLiteral("Journalart")).toString();
        // The amount is taken over as it stands: AppendLine has already applied the sign of the
        // booking type, and negating again here would cancel it.
        const SheetLineEntry sheet{
            .KundenNr = long(line->Value(QStringLiteral("KundenNr")).toLongLong()),
            .BelegDatum = dateOf(line->Value(QStringLiteral("BelegDatum"))),
            .BelegNr = line->Value(QStringLiteral("BelegNr")).toLongLong(),
            .BelegArt = code,
            .Betrag = pairOf(*line, QStringLiteral("BruttoEUR"), QStringLiteral("BruttoATS")),
            .BK = line->Value(QStringLiteral("BK")).toString(),
            .RechNr = line->Value(QStringLiteral("RechNr")).toString()};
        // AppendLine writes no net, tax, arrears or discount amounts. Where those fields are Null,
        // pairOf supplies zero.
        const JournalEntry journal{
            .Herkunft = line->Value(QStringLiteral("JournalHerkunft")).toString(),
            .Art = code,
            .BankNr = qint32(line->Value(QStringLiteral("BankNr")).toLongLong()),
            .Bezugsnummern = sheet.RechNr,
            .Netto = pairOf(*line, QStringLiteral("NettoEUR"), QStringLiteral("NettoATS")),
            .MwSt = pairOf(*line, QStringLiteral("MwStEUR"), QStringLiteral("MwStATS")),
            .RueckstandGuthaben = pairOf(*line, QStringLiteral("RueckstandGuthabenEUR"),
                                         QStringLiteral("RueckstandGuthabenATS")),
            .Skonto = pairOf(*line, QStringLiteral("SkontoEUR"), QStringLiteral("SkontoATS")),
            .BuchungsText = journalText(*line),
            .Buchungsdatum = dateOf(line->Value(QStringLiteral("BuchungsDatum"))),
            .KontoForderungen = qint32(line->Value(QStringLiteral("Konto_Forderungen")).toLongLong()),
            .KontoErloese = qint32(line->Value(QStringLiteral("Konto_Erloese")).toLongLong()),
            .KontoMehrwertsteuer = qint32(line->Value(QStringLiteral("Konto_Mehrwertsteuer")).toLongLong())};
        posting.AddSheetLine(sheet, journal);
        ++posted.Zeilen;
        // The total is kept in euros whatever currency the window shows.
        posted.Summe += Cents::fromValueOrZero(line->Value(QStringLiteral("BruttoEUR")));
    }
    // Still part of the transaction: if a stale item turns up in carryPayments below, the deleted
    // lines come back with the rollback.
    connection.Execute(QStringLiteral("DELETE FROM Buchungsstapel"));
    carryNewItems(posting);
    carryPayments(posting);
    connection.Execute(QStringLiteral("DELETE FROM BuchungsOP"));
    transaction.commit();
}

// Rows with no ID, or 0, were created in the window and have no counterpart in OP, so each becomes
// a new open item. Their payment is passed on in full, as there is no earlier state to subtract.
// carryPayments takes only IDs above 0, so no row is handled twice.
void clsBuchungen::carryNewItems(LedgerPosting& posting) {
    RecordsetPtr rows = db_->GetConnection().OpenForwardOnly(
        QStringLiteral("SELECT * FROM BuchungsOP WHERE ID Is Null OR ID = 0 ORDER BY IDBOP"));
    for (; !rows->Eof(); rows->MoveNext()) {
        posting.AddOpenItem(
            {.KundenNr = long(rows->Value(QStringLiteral("KundenNr")).toLongLong()),
             .BelegDatum = dateOf(rows->Value(QStringLiteral("BelegDatum"))),
             .LfdNr = qint32(rows->Value(QStringLiteral("LfdNr")).toLongLong()),
             .BelegNr = rows->Value(QStringLiteral("BelegNr")).toLongLong(),
             .BelegArt = rows->Value(QStringLiteral("BelegArt")).toString(),
             .Betrag = pairOf(*rows, QStringLiteral("Betrag"), QStringLiteral("BetragATS")),
             .Zahlung = pairOf(*rows, QStringLiteral("Zahlungsbetrag"), QStringLiteral("ZahlungATS")),
             .ZahlDatum = dateOf(rows->Value(QStringLiteral("ZahlDatum"))),
             .FaelligDatumNetto = dateOf(rows->Value(QStringLiteral("FaelligDatumnetto"))),
             .FaelligDatumSkto = dateOf(rows->Value(QStringLiteral("FaelligDatumSkto"))),
             .Skonto = rows->Value(QStringLiteral("Skonto")).toDouble(),
             .KontoForderungen = qint32(rows->Value(QStringLiteral("Konto_Forderungen")).toLongLong()),
             .Ausgeglichen = rows->Value(QStringLiteral("AusgleichsKZ")).toBool()});
    }
}

void clsBuchungen::carryPayments(LedgerPosting& posting) {
    // Each working row carries the change it made to its item since the
    // copy. The item must still stand as it was copied: a payment booked
    // meanwhile elsewhere (direct debit, a cancellation) or new amounts (an
    // invoice billed again) would otherwise be overwritten or paid twice.
    Connection& connection = db_->GetConnection();
    // The start offers the posting before it brings an older database up to
    // date: without the columns the rows carry their payments as they stand.
    const bool keptPayments = connection.Execute(QStringLiteral("SELECT * FROM BuchungsOP WHERE IDBOP = 0"))
                                  ->FieldIndex(QStringLiteral("OPZahlungsbetrag")) >= 0;
    // The Null columns carry the same names as the real ones, so the loop below reads both kinds
    // of database alike and recognises the older one by the Null.
    const QString copied = keptPayments ? QStringLiteral("B.OPZahlungsbetrag, B.OPZahlungATS")
                                        : QStringLiteral("Null AS OPZahlungsbetrag, Null AS OPZahlungATS");
    // The left join keeps rows whose item has vanished from OP; they arrive with a Null OPID and
    // count as changed, where an inner join would drop their payment silently. Only rows marked as
    // booked are read. The aliases are needed because both tables use the same column names.
    RecordsetPtr rows = connection.OpenForwardOnly(
        QStringLiteral("SELECT B.ID, B.BelegNr, B.Betrag, B.BetragATS, B.Zahlungsbetrag, B.ZahlungATS, ") +
        copied +
        QStringLiteral(", B.AusgleichsKZ, B.ZahlDatum, OP.ID AS OPID, OP.Betrag AS OPBetrag, "
                       "OP.BetragATS AS OPBetragATS, OP.Zahlungsbetrag AS OPZahlung, OP.ZahlungATS AS "
                       "OPZahlungATSJetzt, "
                       "OP.AusgleichsKZ AS OPAusgeglichen FROM BuchungsOP AS B LEFT JOIN OP ON OP.ID = B.ID "
                       "WHERE B.Bebucht = True AND B.ID > 0 ORDER BY B.IDBOP"));
    QStringList changed;
    for (; !rows->Eof(); rows->MoveNext()) {
        const Recordset& row = *rows;
        const LedgerAmount paidInItem =
            pairOf(row, QStringLiteral("OPZahlung"), QStringLiteral("OPZahlungATSJetzt"));
        // A row copied before the copy kept the item's payments cannot tell:
        // it carries its payments as they stand.
        const LedgerAmount paidAtCopy =
            row.Value(QStringLiteral("OPZahlungsbetrag")).isNull()
                ? paidInItem
                : pairOf(row, QStringLiteral("OPZahlungsbetrag"), QStringLiteral("OPZahlungATS"));
        // The item must still exist, be unsettled, and have the same amounts and payments as at
        // the copy. If 20.00 was paid at the copy and the item now shows 45.00, someone else has
        // booked a payment and the row is refused.
        const bool unchanged = !row.Value(QStringLiteral("OPID")).isNull() &&
                               !row.Value(QStringLiteral("OPAusgeglichen")).toBool() &&
                               pairOf(row, QStringLiteral("OPBetrag"), QStringLiteral("OPBetragATS")) ==
                                   pairOf(row, QStringLiteral("Betrag"), QStringLiteral("BetragATS")) &&
                               paidInItem == paidAtCopy;
        if (!unchanged) {
            changed.append(row.Value(QStringLiteral("BelegNr")).toString());
            continue;
        }
        // After the first changed item nothing more is carried, but the loop goes on checking so
        // that the message can name all the receipt numbers. Payments carried before that are
        // undone with the transaction.
        if (!changed.isEmpty())
            continue;
        const LedgerAmount paidNow =
            pairOf(row, QStringLiteral("Zahlungsbetrag"), QStringLiteral("ZahlungATS"));
        // Only the difference is handed on. With 20.00 paid at the copy and 50.00 in the working
        // row, 30.00 is carried. For a row without kept payments the item's present payment is
        // subtracted instead, which brings the item to the row's figure.
        posting.CarryPayment(row.Value(QStringLiteral("ID")).toLongLong(),
                             {paidNow.EUR - paidAtCopy.EUR, paidNow.ATS - paidAtCopy.ATS},
                             row.Value(QStringLiteral("AusgleichsKZ")).toBool(),
                             dateOf(row.Value(QStringLiteral("ZahlDatum"))));
    }
    // Throwing here leaves post before its commit, so nothing of the batch is posted.
    // BuchungenAufloesen catches the error, reports it and returns false, and the user can correct
    // the named items in the unchanged batch.
    if (!changed.isEmpty())
        throw AppError(
            kStaleItems,
            LangText{
                "Die Offenen Posten mit den Belegnummern %1 wurden seit dem Aufbau des Buchungsstapels "
                "anderweitig geändert (Zahlung, Storno oder neue Rechnungsbeträge). Der Buchungsstapel wurde "
                "nicht aufgelöst: löschen Sie die Buchungszeilen dieser Offenen Posten und buchen Sie sie "
                "neu.",
                "Le partite aperte con i numeri di ricevuta %1 sono state modificate dopo la creazione dei "
                "righi "
                "contabili (pagamento, storno o nuovi importi). I righi contabili non sono stati sciolti: "
                "cancelli i righi di queste partite e li registri di nuovo."}
                .text()
                .arg(changed.join(QStringLiteral(", "))),
            kSource);
}
