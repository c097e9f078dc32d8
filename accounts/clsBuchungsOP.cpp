/*
 * Runs the list of open items in BuchungsOP for the booking window and writes payments, new rows
 * and undos to that table. A select hands its rows to the model, and the lookups, sums and key
 * functions then read the model, so they know just the rows loaded last. ChangeOP, Ausgleichen and
 * ReloadOP address the table by IDBOP instead and also work on rows outside the list. waehrung_ (1
 * euro, 0 ATS) steers the visible columns, the marked sum and the way a payment is measured.
 * KundeID or FindeKundeBelegNr fills the list; without either, FillContainer loads the unsettled
 * rows itself.
 */
#include "accounts/clsBuchungsOP.h"

#include "accounts/GridColours.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/WorkingCopyRows.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

#include <QTableView>

namespace {

const QString kAllRows = QStringLiteral("SELECT * FROM BuchungsOP WHERE AusgleichsKZ = False ORDER BY IDBOP");
const QString kAmountFormat = QStringLiteral("#,##0.00;-#,##0.00;0;0");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Equals the 17 characters kept by the cut in Rechnungsnummern plus the three dots; change the two
// together.
constexpr int kNumbersWidth = 20;

Cents centsOf(const Recordset& row, const char* field) {
    return Cents::fromValueOrZero(row.Value(QLatin1String(field)));
}

// A computed column for amount minus paid, subtracted in cents and turned into a double just for
// the grid. The lambda keeps the bare pointers and outlives this call, so both names must be
// string literals.
RecordsetColumn openColumn(const char* amount, const char* paid, const LangText& header, bool hidden) {
    const QString amountField = QLatin1String(amount);
    return {.field = amountField,
            .header = header.text(),
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .format = kAmountFormat,
            .hidden = hidden,
            .compute = [amount, paid](const Recordset& row) {
                return QVariant((centsOf(row, amount) - centsOf(row, paid)).toDouble());
            }};
}

// Both currency sets are in the list and the one not displayed is hidden, so column positions stay
// the same in either currency. A value other than 0 and 1 hides both sets.
QList<RecordsetColumn> workingColumns(int waehrung) {
    const bool euro = waehrung == 1;
    const bool national = waehrung == 0;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto amount = [&](const char* field, const LangText& header, bool hidden) {
        return RecordsetColumn{.field = QLatin1String(field),
                               .header = header.text(),
                               .alignment = right,
                               .format = kAmountFormat,
                               .hidden = hidden};
    };
    auto date = [&](const char* field, const LangText& header) {
        return RecordsetColumn{.field = QLatin1String(field),
                               .header = header.text(),
                               .alignment = right,
                               .format = kDateFormat};
    };
    return {
        {.field = QStringLiteral("IDBOP"), .hidden = true},
        {.field = QStringLiteral("ID"), .hidden = true},
        {.field = QStringLiteral("KundenNr"), .header = QStringLiteral("KundenID"), .hidden = true},
        date("BelegDatum", {"Datum", "dati"}),
        {.field = QStringLiteral("BelegNr"),
         .header = LangText{"Beleg Nr.", "numero ricevuta"}.text(),
         .alignment = right},
        {.field = QStringLiteral("BelegArt"),
         .header = LangText{"Art", "tipo"}.text(),
         .alignment = Qt::AlignCenter},
        amount("Betrag", {"Betrag EUR", "somma"}, !euro),
        amount("Zahlungsbetrag", {"Zahlbetrag EUR", "somma pagata EUR"}, !euro),
        openColumn("Betrag", "Zahlungsbetrag", {"Offen EUR", "aperto EUR"}, !euro),
        {.field = QStringLiteral("Mahnstufe"),
         .header = LangText{"Mahnstufe", "sollecito"}.text(),
         .alignment = Qt::AlignCenter},
        amount("BetragATS", {"Betrag ATS", ""}, !national),
        amount("ZahlungATS", {"Zahlbetrag ATS", ""}, !national),
        openColumn("BetragATS", "ZahlungATS", {"Offen ATS", ""}, !national),
        {.hidden = true},
        date("ZahlDatum", {"Zahldatum", "dati pagamenti"}),
        date("FaelligDatumnetto", {"Netto bis", "netto a"}),
        date("FaelligDatumSkto", {"Skonto bis", "sconto a"}),
        {.field = QStringLiteral("Konto_Forderungen"), .header = LangText{"Konto", "conto"}.text()},
    };
}

} // namespace

// ownDb_ is declared before db_ in the class and is therefore built first; swapping the two
// members would make db_ read a pointer that does not exist yet.
clsBuchungsOP::clsBuchungsOP() : ownDb_(std::make_unique<clsDatabase>()), db_(ownDb_.get()) {
    setUpModel();
}

// ownDb_ stays empty here, so the caller's database must outlive this object.
clsBuchungsOP::clsBuchungsOP(clsDatabase& callersDatabase) : db_(&callersDatabase) {
    setUpModel();
}

// Defined here because the header only forward-declares the types held by unique_ptr. Members go
// in reverse order of declaration: the model first, then the rows it points to, then the own
// database.
clsBuchungsOP::~clsBuchungsOP() = default;

// Needed before anything else touches model_. IDBOP as key field is what lets rowOfKey and KeyAt
// translate between list rows and table rows.
void clsBuchungsOP::setUpModel() {
    ownModel_ = std::make_unique<WorkingCopyModel>();
    model_ = ownModel_.get();
    model_->SetColumns(workingColumns(waehrung_));
    model_->SetKeyField(QStringLiteral("IDBOP"));
    model_->SetRowColour(GridColours::AlternateLightGrey());
}

// Runs the query before anything is changed, so when Execute throws, the previous rows and their
// marking are still in place.
void clsBuchungsOP::select(const QString& sql) {
    // The model lets go of the old rows before they are gone.
    RecordsetPtr rows = db_->GetConnection().Execute(sql);
    model_->ClearMarking();
    model_->SetRecordset(rows.get());
    // The model holds a bare pointer while records_ owns the rows. This assignment frees the old
    // ones, so it has to follow SetRecordset.
    records_ = std::move(rows);
    sql_ = sql;
}

// Before the first select there is nothing to read again; the list then stays unloaded until it is
// asked for.
void clsBuchungsOP::requery() {
    if (records_)
        model_->Requery();
}

// Once this has loaded rows, FillContainer shows them and no longer reads the unsettled rows of
// the other customers.
void clsBuchungsOP::KundeID(long id) {
    kundeId_ = id;
    try {
        select(QStringLiteral("SELECT * FROM BuchungsOP WHERE KundenNr = ") + SqlValue::Whole(id) +
               QStringLiteral(" AND AusgleichsKZ = False ORDER BY BelegDatum, BelegNr"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsBuchungsOP::Waehrung(int waehrung) {
    waehrung_ = waehrung;
    model_->SetColumns(workingColumns(waehrung_));
}

// The view's own selection is switched off because marking is kept in the model, where the sums
// and number lists read it. A null grid detaches the list, and FillContainer then does nothing.
void clsBuchungsOP::Container(QTableView* grid) {
    grid_ = grid;
    if (grid_)
        grid_->setSelectionMode(QAbstractItemView::NoSelection);
}

void clsBuchungsOP::FillContainer() {
    if (!grid_)
        return;
    // Without a customer the list shows every unsettled row, read only now:
    // a working copy of a large firm holds tens of thousands.
    if (!records_) {
        // After a failed load records_ is still null, so the grid is shown without rows and the
        // next call tries again.
        try {
            select(kAllRows);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    RecordsetModel::ShowIn(*grid_, *model_);
    // Column 3 is BelegDatum, the first visible one after the three hidden key columns; a column
    // inserted before it in workingColumns shifts this index.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 3));
}

// Replaces the list with the rows of that number but leaves kundeId_ alone, so a caller who wants
// the customer's full list passes the result on to KundeID. Text such as "12a" or an empty field
// returns 0 before the list is touched.
long clsBuchungsOP::FindeKundeBelegNr(const QString& belegNr) {
    bool number = false;
    const qint64 nr = belegNr.trimmed().toLongLong(&number);
    if (!number)
        return 0;
    try {
        select(QStringLiteral("SELECT * FROM BuchungsOP WHERE AusgleichsKZ = False AND BelegNr = ") +
               SqlValue::Whole(nr) + QStringLiteral(" ORDER BY IDBOP"));
        // Several customers may share a document number; the order by IDBOP makes the row with the
        // lowest key decide.
        return records_->Eof() ? 0 : long(model_->Value(0, QStringLiteral("KundenNr")).toLongLong());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

Cents clsBuchungsOP::openAmount(int row, bool euro) const {
    const auto value = [&](const char* field) {
        return Cents::fromValueOrZero(model_->Value(row, QLatin1String(field)));
    };
    return euro ? value("Betrag") - value("Zahlungsbetrag") : value("BetragATS") - value("ZahlungATS");
}

// openAmount knows just euro or not euro, so without the check at the top any other currency value
// would be summed in ATS.
Cents clsBuchungsOP::MarkierterBetrag() const {
    if (waehrung_ != 0 && waehrung_ != 1)
        return Cents();
    Cents sum;
    for (int row : model_->MarkedRows())
        sum += openAmount(row, waehrung_ == 1);
    return sum;
}

QString clsBuchungsOP::Rechnungsnummern() const {
    QString text;
    for (int row : model_->MarkedRows()) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += model_->Value(row, QStringLiteral("BelegNr")).toString();
        // Once cut, the text stays as it is: a further number lands behind the dots and is cut off
        // again. Three marked rows 1000001, 1000002 and 1000003 give 23 characters and become
        // "1000001;1000002;1...".
        if (text.size() > kNumbersWidth)
            text = text.left(17) + QStringLiteral("...");
    }
    return text;
}

QString clsBuchungsOP::OPIDs() const {
    QStringList numbers;
    for (int row : model_->MarkedRows())
        numbers.append(model_->Value(row, QStringLiteral("BelegNr")).toString());
    return numbers.join(QLatin1Char(';'));
}

int clsBuchungsOP::rowOfKey(qint64 idbop) const {
    return model_->RowOfKey(QVariant(idbop));
}

// Searches the loaded list, not the table; a key outside the list gives an empty text.
QString clsBuchungsOP::Rechnungsnummer(qint64 idbop) const {
    const int row = rowOfKey(idbop);
    return row < 0 ? QString() : model_->Value(row, QStringLiteral("BelegNr")).toString();
}

int clsBuchungsOP::AnzahlMarkierteOPs() const {
    return int(model_->MarkedRows().size());
}

int clsBuchungsOP::AnzahlOPs() const {
    return model_->rowCount();
}

// The letter may stand anywhere in the code, but it must be a capital.
bool clsBuchungsOP::GetOPIsArtikel(qint64 idbop) const {
    const int row = rowOfKey(idbop);
    return row >= 0 && model_->Value(row, QStringLiteral("BelegArt")).toString().contains(QLatin1Char('A'));
}

qint64 clsBuchungsOP::KeyAt(int row) const {
    return model_->KeyAt(row).toLongLong();
}

// n starts at 1 for the last row: with 5 rows, 1 gives row 4 and 5 gives row 0.
qint64 clsBuchungsOP::GetOPID(int n) const {
    const int rows = model_->rowCount();
    if (n < 1 || n > rows)
        return 0;
    return KeyAt(rows - n);
}

// Uses list order, unlike Rechnungsnummern, which follows the order of marking. With rows 2, 5 and
// 7 marked, 1 gives row 7 and 3 gives row 2.
qint64 clsBuchungsOP::GetSelectOPID(int n) const {
    QList<int> marked = model_->MarkedRowsInListOrder();
    std::reverse(marked.begin(), marked.end());
    if (n < 1 || n > marked.size())
        return 0;
    return KeyAt(marked.at(n - 1));
}

// The euro amounts decide even while ATS is displayed. A fully paid row has 0 open and counts as a
// credit too.
bool clsBuchungsOP::Guthaben(int row) const {
    if (waehrung_ != 0 && waehrung_ != 1)
        return false;
    return openAmount(row, true) <= Cents();
}

// Reads the amounts from the table, so payments already applied count even if the list was loaded
// before them. With 100.00 open, a payment of 120.00 applies 100.00, settles the row and returns
// 20.00; a payment of 60.00 applies 60.00 and returns -40.00.
WorkingPayment clsBuchungsOP::ChangeOP(qint64 idbop, const LedgerAmount& payment, const QDate& date) {
    Connection& connection = db_->GetConnection();
    RecordsetPtr row = connection.Execute(
        QStringLiteral(
            "SELECT Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM BuchungsOP WHERE IDBOP = ") +
        SqlValue::Whole(idbop));
    if (row->Eof())
        return {};
    const LedgerAmount open = {centsOf(*row, "Betrag") - centsOf(*row, "Zahlungsbetrag"),
                               centsOf(*row, "BetragATS") - centsOf(*row, "ZahlungATS")};
    const bool national = waehrung_ == 0;
    // The display currency alone decides. A credit of -50.00 is covered by a payment of 0, as
    // -50.00 <= 0.
    const bool covered = national ? open.ATS <= payment.ATS : open.EUR <= payment.EUR;
    // A covered row takes its open amount in both currencies, so neither keeps a remainder when
    // the converted payment differs by a few cents.
    const LedgerAmount applied = covered ? open : payment;
    // The payment is added to what was paid before, while ZahlDatum is replaced by the date of
    // this one, or by null if the date is invalid.
    connection.Execute(QStringLiteral("UPDATE BuchungsOP SET Zahlungsbetrag = Zahlungsbetrag + ") +
                       SqlValue::Amount(applied.EUR) + QStringLiteral(", ZahlungATS = ZahlungATS + ") +
                       SqlValue::Amount(applied.ATS) + QStringLiteral(", AusgleichsKZ = ") +
                       (covered ? QStringLiteral("True") : QStringLiteral("False")) +
                       QStringLiteral(", ZahlDatum = ") +
                       Globales::SQLDate(date.isValid() ? QVariant(date) : QVariant()) +
                       QStringLiteral(", Bebucht = True WHERE IDBOP = ") + SqlValue::Whole(idbop));
    WorkingPayment result{.settled = covered};
    if (national)
        result.difference = payment.ATS - open.ATS;
    else if (waehrung_ == 1)
        result.difference = payment.EUR - open.EUR;
    return result;
}

qint64 clsBuchungsOP::AppendItem(const WorkingItem& item) {
    const QDate zeroDate(1899, 12, 30);
    const auto dateValue = [](const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); };
    RowInserter rows(db_->GetConnection(), QStringLiteral("BuchungsOP"), QStringLiteral("IDBOP"));
    // ID is left unset, and that is how ReloadOP tells a row created here from one copied out of
    // OP.
    const qint64 idbop = rows.insert(
        {{"KundenNr", qint64(item.KundenNr)},
         {"BelegDatum", dateValue(item.BelegDatum)},
         {"LfdNr", 0},
         {"BelegNr", item.BelegNr},
         {"BelegArt", item.BelegArt},
         {"Betrag", item.Betrag.EUR.toDouble()},
         {"Mahnstufe", 0},
         {"BetragATS", item.Betrag.ATS.toDouble()},
         {"Zahlungsbetrag", item.Zahlung.EUR.toDouble()},
         {"ZahlungATS", item.Zahlung.ATS.toDouble()},
         {"AusgleichsKZ", false},
         {"FaelligDatumnetto", dateValue(item.FaelligDatumNetto)},
         // Without a cash discount the discount date is the zero date.
         {"FaelligDatumSkto", item.Skonto == 0 ? QVariant(zeroDate) : dateValue(item.FaelligDatumSkto)},
         {"Skonto", item.Skonto},
         {"Konto_Forderungen", item.KontoForderungen},
         {"Inkasso", false},
         {"Bebucht", true}});
    // Without this the new row would be missing from a list that is already loaded; it appears
    // there if it meets the list's conditions.
    requery();
    return idbop;
}

qint64 clsBuchungsOP::AddOP(const WorkingItem& item) {
    try {
        return AppendItem(item);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

// Sets the two marks and leaves the amounts as they are. The row drops out of the list at the next
// read, since the list queries ask for AusgleichsKZ = False.
void clsBuchungsOP::Ausgleichen(qint64 idbop) {
    try {
        db_->GetConnection().Execute(
            QStringLiteral("UPDATE BuchungsOP SET AusgleichsKZ = True, Bebucht = True "
                           "WHERE IDBOP = ") +
            SqlValue::Whole(idbop));
    } catch (const AppError&) {
        // Settling is a mark only; the booking goes on without it.
    }
}

// The order matters: ID must be read before the row is deleted, and the delete must come before
// the copy, or the item would stand in the table twice. An ID of 0, from a created or absent row,
// means there is nothing to copy back.
void clsBuchungsOP::ReloadOP(qint64 idbop) {
    Connection& connection = db_->GetConnection();
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT ID FROM BuchungsOP WHERE IDBOP = ") +
                                          SqlValue::Whole(idbop));
    const qint64 itemId = row->Eof() ? 0 : row->Value(0).toLongLong();
    connection.Execute(QStringLiteral("DELETE FROM BuchungsOP WHERE IDBOP = ") + SqlValue::Whole(idbop));
    if (itemId != 0)
        WorkingCopyRows::CopyOpenItems(connection, QStringLiteral("OP.ID = ") + SqlValue::Whole(itemId));
    requery();
}
