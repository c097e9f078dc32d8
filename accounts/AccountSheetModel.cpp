/*
 * Feeds a table view with the lines of an account sheet. SetLines() replaces the lines and the
 * currency together, and data() then answers each cell from them. Display text goes through
 * text(), which picks the schilling or euro amount and lets AmountCells() decide whether it stands
 * under debit or credit. headerData() reads the same currency for the titles, so cells and titles
 * agree. No cell text is kept: it is worked out again whenever the view asks.
 */
#include "accounts/AccountSheetModel.h"

#include "core/base/LangText.h"
#include "core/util/Format.h"
#include "ledger/LedgerCodes.h"

// 9 and 10 have no name in Column and get no text, yet they count in ColumnCount, so the columns
// behind them keep their numbers.
bool AccountSheetModel::Hidden(int column) {
    return column == ColumnEmpty || column == ColumnID || column == 9 || column == 10;
}

// The third section of the pattern shows a zero amount as a bare "0" instead of "0,00".
QString AccountSheetModel::AmountText(Cents amount) {
    return Globales::Format(amount.toDouble(), QStringLiteral("#,##0.00;-#,##0.00;0;0"));
}

void AccountSheetModel::SetLines(const QList<AccountSheetLine>& lines, int waehrung) {
    // The reset makes attached views read rows, cells and titles anew, which a change of currency
    // alone also needs. Both members must be set before endResetModel(), because views may read
    // them from then on.
    beginResetModel();
    lines_ = lines;
    waehrung_ = waehrung;
    endResetModel();
}

AccountSheetModel::Cells AccountSheetModel::AmountCells(const QString& belegArt, Cents amount) {
    // The code is upper-cased first, so "ra" is looked up as "RA". A credit stored as -120.50
    // leaves soll empty and puts 120.50 into haben.
    switch (Ledger::SideOf(belegArt.toUpper())) {
    case Ledger::Side::Debit:
        return {AmountText(amount), QString()};
    case Ledger::Side::Credit:
        // Credits are stored negative and show as positive numbers.
        return {QString(), AmountText(-amount)};
    case Ledger::Side::Neither:
        break;
    }
    return {};
}

// A flat table: only the invisible root has rows, so a valid parent gets 0.
int AccountSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int AccountSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString AccountSheetModel::text(const AccountSheetLine& line, int column) const {
    const Cents amount = waehrung_ == 0 ? line.BetragATS : line.Betrag;
    switch (column) {
    case ColumnID:
        return QString::number(line.ID);
    case ColumnDatum:
        return line.BelegDatum.toString(QStringLiteral("dd.MM.yyyy"));
    case ColumnBank:
        return line.BK;
    case ColumnBelegnummer:
        return line.BelegNr.isNull() ? QString() : line.BelegNr.toString();
    case ColumnBelegart:
        return line.BelegArt;
    case ColumnRechNr:
        return line.RechNr;
    case ColumnSoll:
        return AmountCells(line.BelegArt, amount).soll;
    case ColumnHaben:
        return AmountCells(line.BelegArt, amount).haben;
    case ColumnJournalzeile:
        return line.Journalzeile.isNull() ? QString() : line.Journalzeile.toString();
    case ColumnStornogrund:
        return line.StornoGrund;
    default:
        return QString();
    }
}

QVariant AccountSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const AccountSheetLine& line = lines_.at(index.row());
    const int column = index.column();
    if (role == Qt::CheckStateRole && column == ColumnStorniert)
        return line.Storniert ? Qt::Checked : Qt::Unchecked;
    // The cancelled column is answered by its check state alone; asked for display text, it falls
    // through to an empty value.
    if (role == Qt::DisplayRole && column != ColumnStorniert)
        return text(line, column);
    if (role == Qt::TextAlignmentRole) {
        switch (column) {
        case ColumnBelegnummer:
        case ColumnRechNr:
        case ColumnSoll:
        case ColumnHaben:
        case ColumnJournalzeile:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case ColumnStornogrund:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return int(Qt::AlignCenter);
        }
    }
    return {};
}

QVariant AccountSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool euro = waehrung_ != 0;
    switch (section) {
    case ColumnDatum:
        return LangText{"Datum", "dati"}.text();
    case ColumnBank:
        return LangText{"Bank", "banca"}.text();
    case ColumnBelegnummer:
        return LangText{"Belegnummer", "numero ricevuta"}.text();
    case ColumnBelegart:
        return LangText{"Belegart", "tipo contabilita"}.text();
    case ColumnRechNr:
        return LangText{"Rech.-Nr.", "num. fattura."}.text();
    case ColumnSoll:
        return (euro ? LangText{"SOLL EUR", "dare EUR"} : LangText{"SOLL ATS", "dare EUR"}).text();
    case ColumnHaben:
        return (euro ? LangText{"HABEN EUR", "avere EUR"} : LangText{"HABEN ATS", "avere EUR"}).text();
    case ColumnJournalzeile:
        return LangText{"Journal Zeile", "giornali"}.text();
    case ColumnStorniert:
        return QStringLiteral("Storniert?");
    case ColumnStornogrund:
        return QStringLiteral("Stornogrund");
    default:
        return QString();
    }
}
