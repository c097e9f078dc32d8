/*
 * Serves the customer class's recordset to a Qt view, with a filter row on top. A cell request
 * goes from data to row, which looks in the cache and on a miss has readBlock fetch the
 * surrounding records; readCurrent turns each one into finished display values. The cache is keyed
 * by the 0-based record number, so it must be emptied through reload or setCustomers whenever the
 * recordset or its order changes. Edits in row 0 go as a complete list of cells to the class,
 * which does the filtering.
 */
#include "customers/CustomerListModel.h"

#include "core/db/Recordset.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "customers/clsDS.h"

#include <QBrush>
#include <QColor>

namespace {

constexpr int kBlock = 100;        // rows read at a time
// Checked only before a block is read, so the cache can go over this by up to one block.
constexpr int kRowsKept = 5000;    // rows kept before the cache starts anew

const char* const kHeaders[CustomerListModel::ColumnCount] = {
    "", "ID", "K.-Nr.", "Matchcode", "Name", "Name Zus.1", "Name Zus.2", "PLZ", "Ort", "Straße", "Telefon",
    "Telefon 2", "Tour", "Faktur.", "Tarif.", "Abrech.Art", "Formular", "RA?", "Abhängig", "Bar?", "BLZ", "NA?",
    "Code2", "Teiler", "Hauptgebäude?", "Gewerbe/Privat"};

QString text(const Recordset& rs, const char* column) {
    const QVariant v = rs.Value(QString::fromLatin1(column));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool flag(const Recordset& rs, const char* column) {
    // Any number other than 0 counts as set, so -1 does as well as 1; a null value converts to 0
    // and counts as not set.
    return rs.Value(QString::fromLatin1(column)).toInt() != 0;
}

bool italianProvince(int federalState) { return federalState == 10 || federalState == 11; }

QString kindText(const QVariant& value) {
    // Null has to be caught first, as toInt would turn it into 0 and show it as "Privat".
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.toInt()) {
    case 0: return QStringLiteral("Privat");
    case 1: return QStringLiteral("Gewerbe");
    case 2: return QStringLiteral("Mieter");
    default: return QStringLiteral("Landwirtschaft");
    }
}

} // namespace

CustomerListModel::CustomerListModel(QObject* parent) : QAbstractTableModel(parent) {
    clearFilterCells();
    try {
        federalState_ = clsFS().Bundesland();
    } catch (const AppError&) {
        federalState_ = 0;
    }
}

void CustomerListModel::setCustomers(clsDS* customers) {
    beginResetModel();
    customers_ = customers;
    rows_.clear();
    endResetModel();
}

void CustomerListModel::reload() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void CustomerListModel::clearFilterCells() {
    filterCells_ = QStringList();
    for (int i = 0; i < ColumnCount; ++i)
        filterCells_ << QString();
    // Only the filter row is reported as changed; the customer rows stay cached.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(0, ColumnCount - 1));
}

// Column 1 holds the ID for customerIdAt and is never shown. Columns 23 to 25 depend on the
// federal state: state 4, for example, shows 23 and 24 but not 25.
bool CustomerListModel::columnShown(int column, int federalState) {
    switch (column) {
    case 1: return false;
    case 23: return federalState == 3 || federalState == 4 || federalState == 5;
    case 24: return federalState == 4;
    case 25: return federalState == 6 || italianProvince(federalState);
    default: return true;
    }
}

bool CustomerListModel::isCheckColumn(int column) {
    return column == 17 || column == 19 || column == 21 || column == 24;
}

int CustomerListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The filter row counts even without customers, so an unattached model has one row.
    return 1 + (customers_ ? customers_->Count() : 0);
}

int CustomerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

CustomerListModel::Row CustomerListModel::readCurrent() const {
    // Reads the record the recordset stands on, so the caller has to position it first. Column 0
    // gets no cell value, as only the row colour is shown there.
    const Recordset& rs = *customers_->recordset();
    Row row;
    row.cells.resize(ColumnCount);
    row.colour = rs.Value(QStringLiteral("Zeilenfarbe"));
    row.cells[1] = rs.Value(QStringLiteral("ID"));
    row.cells[2] = text(rs, "KNR");
    QString matchcode = text(rs, "MATCHCODE");
    // For states 10 and 11 the customer's language follows the matchcode, as in "HUBER : IT"; any
    // Kundensprache other than 1 gives "DE".
    if (italianProvince(federalState_))
        matchcode += QStringLiteral(" : ") + (rs.Value(QStringLiteral("Kundensprache")).toInt() == 1
                                                  ? QStringLiteral("IT")
                                                  : QStringLiteral("DE"));
    row.cells[3] = matchcode;
    QString name = text(rs, "Name1");
    if (!text(rs, "Vorname").isEmpty())
        name += QLatin1Char(' ') + text(rs, "Vorname");
    row.cells[4] = name;
    row.cells[5] = text(rs, "Name2");
    row.cells[6] = text(rs, "Name3");
    row.cells[7] = text(rs, "PLZ");
    row.cells[8] = text(rs, "ORT");
    row.cells[9] = text(rs, "Str");
    row.cells[10] = text(rs, "TEL");
    row.cells[11] = text(rs, "TEL2");
    row.cells[12] = text(rs, "KurzBez");
    row.cells[13] = QString(text(rs, "FaktMonat") + QLatin1Char('/') + text(rs, "FaktJahr"));
    row.cells[14] = QString(text(rs, "TarifberMonat") + QLatin1Char('/') + text(rs, "TarifberJahr"));
    row.cells[15] = text(rs, "AbrechArt");
    row.cells[16] = text(rs, "Rechnungsformular");
    // The check mark only tells whether there is a RechName1 at all.
    row.cells[17] = !text(rs, "RechName1").isEmpty();
    row.cells[18] = text(rs, "AbhaengigVon");
    row.cells[19] = flag(rs, "Barzahler");
    row.cells[20] = italianProvince(federalState_) ? QString(text(rs, "Steuernummer") + text(rs, "UIDNummer")) : text(rs, "BLZ");
    row.cells[21] = flag(rs, "NichtAbrechnen");
    QStringList letters;
    // Joins the first letters of the ten columns Code2a to Code2j. An empty one becomes "-", so
    // each letter keeps its place: A in Code2a and C in Code2c start the text with "A - C".
    for (char position = 'a'; position <= 'j'; ++position) {
        const QString letter = text(rs, QByteArray("Code2").append(position).constData());
        letters << (letter.isEmpty() ? QStringLiteral("-") : letter.left(1));
    }
    row.cells[22] = letters.join(QLatin1Char(' '));
    row.cells[23] = text(rs, "TE");
    row.cells[24] = flag(rs, "HauptNeben");
    row.cells[25] = kindText(rs.Value(QStringLiteral("GewerbePrivat")));
    return row;
}

// Reads the block of records around `first` and returns the recordset to
// the customer it stood on.
void CustomerListModel::readBlock(int first) const {
    Recordset* rs = customers_ ? customers_->recordset() : nullptr;
    if (!rs || !rs->IsOpen())
        return;
    if (rows_.size() > kRowsKept)
        rows_.clear();
    // Reading moves the class's own recordset, so its position is noted first: a bookmark when it
    // stands on a record, otherwise whether it stood past the end.
    const bool hadRow = !rs->Eof() && !rs->Bof();
    const QVariant bookmark = hadRow ? rs->Bookmark() : QVariant();
    const bool atEnd = rs->Eof();
    // Blocks start at multiples of 100: a request for record 257 reads 200 to 299, or up to the
    // last record if there are fewer.
    const int start = first - first % kBlock;
    const int count = rs->RecordCount();
    try {
        for (int record = start; record < std::min(start + kBlock, count); ++record) {
            if (rows_.contains(record))
                continue;
            // Absolute positions count from 1, the cache keys from 0.
            rs->SetAbsolutePosition(record + 1);
            rows_.insert(record, readCurrent());
        }
        if (hadRow)
            rs->SetBookmark(bookmark);
        else if (atEnd && count > 0) {
            // There is no bookmark past the end, so that position is reached again by stepping off
            // the last record.
            rs->MoveLast();
            rs->MoveNext();
        }
    } catch (const AppError&) {
        // A row that cannot be read stays empty.
    }
}

// The pointer leads into the cache and holds only until the next read, which may clear or regrow
// the hash; use it at once and don't keep it. It is null when the record could not be read, and
// the next request then tries again.
const CustomerListModel::Row* CustomerListModel::row(int record) const {
    auto it = rows_.constFind(record);
    if (it == rows_.constEnd()) {
        readBlock(record);
        it = rows_.constFind(record);
    }
    return it == rows_.constEnd() ? nullptr : &*it;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const int column = index.column();
    // The filter row is answered from filterCells_ alone, without reading any record.
    if (index.row() == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return filterCells_.value(column);
        if (role == Qt::BackgroundRole && column >= 1)
            return QBrush(QColor(204, 204, 255));
        return QVariant();
    }
    const Row* r = row(index.row() - 1);
    if (!r)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Check columns give no text, so that only the box from CheckStateRole appears.
        return isCheckColumn(column) ? QVariant() : r->cells.value(column);
    case Qt::CheckStateRole:
        if (isCheckColumn(column))
            return r->cells.value(column).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::BackgroundRole:
        if (column == 0 && r->colour.toLongLong() != 0) {
            // The colour number holds red in its lowest byte, then green, then blue: 255 is pure
            // red, 16711680 pure blue. The value 0 means no colour of its own, not black.
            const long bgr = r->colour.toLongLong();
            return QBrush(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        // The order of the tests matters: 20 and 23 are taken out as right-aligned before the rest
        // from 15 on is centred. Columns 18 and 22 fall through to the left alignment of the text
        // columns.
        if (column == 20 || column == 23)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column >= 15 && column != 18 && column != 22)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header texts hold umlauts and are stored as UTF-8, hence fromUtf8.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(kHeaders[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CustomerListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == 0)
        return index.column() >= 1 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                   : Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool CustomerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() != 0 || role != Qt::EditRole || index.column() < 1)
        return false;
    // The cell is stored before anyone is told, so the view and the class both see the new text.
    // The index is in range because clearFilterCells keeps one entry for each column.
    filterCells_[index.column()] = value.toString();
    Q_EMIT dataChanged(index, index);
    if (customers_)
        customers_->FilterRowChanged(filterCells_);
    return true;
}

long CustomerListModel::customerIdAt(int row) const {
    if (row < 1)
        return 0;
    // Model row 1 is record 0. A row not read yet is fetched here, so the call may move the
    // recordset for a moment.
    const Row* r = this->row(row - 1);
    return r ? r->cells.value(1).toLongLong() : 0;
}
