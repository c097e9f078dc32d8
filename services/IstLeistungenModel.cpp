/*
 * Presents the lines of months_ as a table and passes edits back to it. No cell values are kept
 * here: data() reads the line anew on each call, so a change in months_ becomes visible once a
 * signal makes the view ask again. Edits find their line by ID, are applied and summed up by
 * months_, and are then announced. A caller that replaces the lines does so between beginReload
 * and endReload. The column limits stand as plain numbers in several methods, so a new column
 * means changing them together.
 */
#include "services/IstLeistungenModel.h"

#include "core/util/Format.h"
#include "services/clsDL_Ist.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {

// The sections stand for positive, negative and zero values; the blank third one keeps zero sums
// from filling the grid with "0,00".
const QString kSumPattern = QStringLiteral("#,##0.00;-#,##0.00; ; ");
const QString kSumQuantityPattern = QStringLiteral("#,##0;-#,##0; ;");

// Expects a sum column, 23 or higher. Each block is five columns wide, so column 30 belongs to
// SummeFakt and anything from 38 on to SummeGesamt.
const clsIstLeistung::Summe& blockOf(const clsIstLeistung& line, int column) {
    if (column <= 27)
        return line.SummeTarif;
    if (column <= 32)
        return line.SummeFakt;
    if (column <= 37)
        return line.SummeOhne;
    return line.SummeGesamt;
}

// The order of the measures must match the header texts in headerData; measure 4, the amount, is
// the default branch.
QVariant sumCell(const clsIstLeistung::Summe& sum, int measure) {
    switch (measure) {
    case 0:
        return Globales::Format(sum.Preis.toDouble(), kSumPattern);
    case 1:
        return Globales::Format(sum.Menge, kSumQuantityPattern);
    case 2:
        return Globales::Format(sum.Zuschlag.toDouble(), kSumPattern);
    case 3:
        return Globales::Format(sum.Rabatt.toDouble(), kSumPattern);
    default:
        return Globales::Format(sum.Betrag.toDouble(), kSumPattern);
    }
}

QColor alternating(bool odd, QRgb oddColour, QRgb evenColour) {
    // This QColor constructor ignores the alpha part, so values without one, such as 0xFFFFC0,
    // still give opaque colours.
    return QColor(odd ? oddColour : evenColour);
}

} // namespace

IstLeistungenModel::IstLeistungenModel(clsDL_Ist& months, QObject* parent)
    : QAbstractTableModel(parent), months_(months) {}

int IstLeistungenModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : months_.Leistungen().Count();
}

int IstLeistungenModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

qint64 IstLeistungenModel::lineId(int row) const {
    const clsIstLeistung* line = months_.Leistungen().Item(row);
    return line ? line->ID : 0;
}

// Searches row by row, and gives -1 when no line has the ID.
int IstLeistungenModel::rowOf(qint64 id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (lineId(row) == id)
            return row;
    return -1;
}

QVariant IstLeistungenModel::display(int row, int column) const {
    const clsIstLeistung* line = months_.Leistungen().Item(row);
    if (!line)
        return {};
    switch (column) {
    case 0:
        return QString();
    case 1:
        return line->Key;
    case 2:
        return QString::number(line->Gruppe);
    case 3:
        return line->LNR;
    case 4:
        return QString::number(line->lfdNr);
    case 5:
        return line->Bauart;
    case 6:
        return line->BauartText;
    case 7:
        return QString::number(line->BauartID);
    case 8:
        return line->AlternativText;
    case 9:
        return QString::number(line->Z1);
    default:
        break;
    }
    // Month columns map straight to the array: column 13 is month 3.
    if (column <= 22)
        return line->Monate[column - kFirstMonthColumn].Vorgabe;
    // Column 30 gives (30 - 23) % 5 = 2, the surcharge, out of the invoiced block.
    return sumCell(blockOf(*line, column), (column - 23) % 5);
}

QVariant IstLeistungenModel::background(int row, int column) const {
    // Rows are counted from 1 for the stripes, so the first row takes the odd colour.
    const bool odd = (row + 1) % 2 == 1;
    if (column >= 38)
        return alternating(odd, 0xFFFFC0, 0xFFFFB0);
    if (column >= 28 && column <= 32)
        return alternating(odd, 0x00C0FF, 0x00B0E0);
    if (column >= 23 && column <= 27)
        return alternating(odd, 0xD0FFD0, 0xC0FFC0);
    const int invoicedUpTo = months_.FakturiertBis();
    const int tariffUpTo = months_.TarifberechnetBis();
    // Invoiced months are tested before tariff months and win where both apply. With 3 months
    // invoiced, columns 11 to 13 take this colour.
    if (invoicedUpTo > 0 && column >= 11 && column <= invoicedUpTo + 10)
        return alternating(odd, 0x00C0FF, 0x00B0E0);
    // With 3 months invoiced and 5 calculated, the range starts at 13, but 13 has already returned
    // above, so 14 and 15 are coloured. The lower limit of 1 keeps month 0 in column 10 uncoloured
    // when nothing is invoiced.
    if (tariffUpTo > 0 && column >= std::max(invoicedUpTo, 1) + 10 && column <= tariffUpTo + 10)
        return alternating(odd, 0xD0FFD0, 0xC0FFC0);
    return {};
}

QVariant IstLeistungenModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool monthColumn = column >= kFirstMonthColumn && column <= 22;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return display(row, column);
    case Qt::BackgroundRole:
        return background(row, column);
    case Qt::ForegroundRole:
        if (monthColumn && column - kFirstMonthColumn == highlighted_)
            return QBrush(QColor(255, 0, 0));
        return {};
    case Qt::FontRole: {
        if (!monthColumn)
            return {};
        const clsIstLeistung* line = months_.Leistungen().Item(row);
        const bool signed_ = line && line->Monate[column - kFirstMonthColumn].Signatur != 0;
        // Bold has two causes, a signature in the month or the highlighted month. Without either,
        // the empty value leaves the view's own font in place.
        if (!signed_ && column - kFirstMonthColumn != highlighted_)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return monthColumn ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant IstLeistungenModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The same subtraction as in data() is used here, so header and cells of the highlighted month
    // change together.
    if (role == Qt::FontRole && section - kFirstMonthColumn == highlighted_) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::ForegroundRole && section - kFirstMonthColumn == highlighted_)
        return QBrush(QColor(255, 0, 0));
    if (role != Qt::DisplayRole)
        return {};
    static const char* const german[] = {
        "", "ID", "Grp.", "LNR", "Lfd.", "BA", "Bauarten-Text", "", "Alternativ-Text", "Anz."};
    static const char* const italianHeads[] = {"",     "ID",          "gruppa", "num.pres.", "num.seg.",
                                               "tipo", "costruzione", "",       "",          "numero"};
    if (section < kFirstMonthColumn)
        return QString::fromUtf8(italian_ ? italianHeads[section] : german[section]);
    if (section <= 22)
        return months_.MonatsKopf(section - kFirstMonthColumn);
    static const char* const measures[2][5] = {{"EP", "Menge", "Zuschl.", "Rabatt", "Betrag"},
                                               {"prezzo", "numero", "aggiunta", "ribasso", "importo"}};
    static const char* const blocks[2][4] = {{"Tarif", "Fakt", "n.n.b", "Gesamt"},
                                             {"tariffe", "fatt.", "non calc.", "tutto"}};
    const int language = italian_ ? 1 : 0;
    // Section 30 lies 7 past the first sum column: 7 % 5 = 2 picks "Zuschl." and 7 / 5 = 1 picks
    // "Fakt", set on two lines.
    return QString(QString::fromUtf8(measures[language][(section - 23) % 5]) + QLatin1Char('\n') +
                   QString::fromUtf8(blocks[language][(section - 23) / 5]));
}

Qt::ItemFlags IstLeistungenModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 0 is never editable; for the others months_ decides by column and line ID.
    if (index.column() > 0 && months_.Bearbeitbar(index.column(), lineId(index.row())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool IstLeistungenModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The flags are checked again because code can call setData without going through an editor.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const qint64 id = lineId(index.row());
    const int column = index.column();
    if (column == 8) {
        months_.AlternativText(id, value.toString());
    } else if (column >= kFirstMonthColumn && column <= 22) {
        // A refused code leaves before the sums and signals, so the view keeps showing the old
        // value.
        if (!months_.VorgabeEingeben(id, column - kFirstMonthColumn, value.toString()))
            return false;
    } else {
        return false;
    }
    // The sums must be renewed before refreshLine, as the view reads them in response to its
    // signal. lineEdited comes last, so listeners find the line complete.
    months_.Aufsummieren(id);
    refreshLine(id);
    emit lineEdited(index.row(), column);
    return true;
}

void IstLeistungenModel::highlightMonth(int monat) {
    if (monat < 1 || monat > 12 || monat == highlighted_)
        return;
    const int previous = highlighted_;
    highlighted_ = monat;
    // Both columns are announced after highlighted_ has changed, so the old month loses its mark
    // and the new one gains it. Going from 3 to 5 touches columns 13 and 15.
    for (int m : {previous, monat}) {
        const int column = m + kFirstMonthColumn;
        emit headerDataChanged(Qt::Horizontal, column, column);
        if (rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

void IstLeistungenModel::beginReload() {
    beginResetModel();
}

void IstLeistungenModel::endReload() {
    endResetModel();
}

void IstLeistungenModel::refreshAll() {
    // A reset also drops the view's selection and current cell; refreshLine avoids that for a
    // single line.
    beginResetModel();
    endResetModel();
}

void IstLeistungenModel::refreshLine(qint64 id) {
    const int row = rowOf(id);
    if (row < 0)
        return;
    // The whole row is announced, because one edited month also changes the sum columns.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    refreshMonthHeaders();
}

void IstLeistungenModel::refreshMonthHeaders(int monat) {
    // A month from 0 to 12 refreshes its own header; anything else, including the default -1,
    // refreshes all thirteen.
    if (monat >= 0 && monat <= 12)
        emit headerDataChanged(Qt::Horizontal, monat + kFirstMonthColumn, monat + kFirstMonthColumn);
    else
        emit headerDataChanged(Qt::Horizontal, kFirstMonthColumn, 22);
}
