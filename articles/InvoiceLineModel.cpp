/*
 * Holds the invoice lines as texts and check marks and serves them to the grid. Edits arrive
 * through setData, which brings numbers into one written form, so that data can reformat them for
 * display and NumberIn can read them back quickly. The set of marked rate cells is kept by row
 * number; any insertion, removal or replacement of lines therefore empties it, and it has to be
 * filled again through MarkRates.
 */
#include "articles/InvoiceLineModel.h"

#include "articles/InvoiceBounds.h"
#include "core/base/ProcessValues.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QBrush>
#include <QColor>

namespace {

// The key is what ColumnOfKey looks up; the other two are the headings headerData chooses between.
struct ColumnInfo {
    const char* key;
    const char* german;
    const char* italian;
};

// Indexed by column number, so the entries must stay in the order of the Column enumeration. An
// entry left out would shift the later headings and leave null pointers at the end.
const ColumnInfo kColumns[InvoiceLineModel::ColumnCount] = {
    {"", "", ""},
    {"COL_ID", "ID", "ID"},
    {"COL_ASID", "ASID", "ASID"},
    {"COL_ARTIKELNR", "Art.Nr.", "no.art."},
    {"COL_MENGE", "Menge", "quant."},
    {"COL_EINHEIT", "EH", "unitá"},
    {"COL_KURZBEZEICHNUNG", "Kurzbez.", "testo"},
    {"COL_EKPREIS", "EK-Preis", "prez.aqu."},
    {"COL_VKPREIS", "VK-Preis", "prez.vend."},
    {"COL_STEUER", "MwSt.%", "IVA%"},
    {"COL_RABATT", "Rabatt%", "ribasso%"},
    {"COL_NETTO", "Netto", "netto"},
    {"COL_BRUTTO", "Brutto", "brutto"},
    {"COL_DRUCK_KV", "KV?", "CP?"},
    {"COL_DRUCK_AN", "AN?", "OF?"},
    {"COL_DRUCK_LS", "LS?", "BC?"},
    {"COL_DRUCK_RE", "RE?", "FA?"},
    {"COL_DRUCK_GU", "GU?", "AC?"},
    {"COL_Bezeichnung", "", ""},
    {"COL_BezeichnungRTF", "", ""},
};

const QString kShownAmount = QStringLiteral("#,##0.00;-#,##0.00;0;0");
// Without thousands grouping, unlike the shown form: 1234.5 is held with only a decimal separator,
// which NumberIn can read directly.
const QString kHeldNumber = QStringLiteral("0.00;-0.00;0;0");

// A description longer than this in RTF carries formatting worth a mark.
constexpr int kFormattedDescription = 115;

// The quantity is left out, so it appears exactly as held, without grouping.
bool isAmountColumn(int column) {
    return column >= InvoiceLineModel::ColEKPreis && column <= InvoiceLineModel::ColBrutto;
}

} // namespace

InvoiceLineModel::InvoiceLineModel(QObject* parent) : QAbstractTableModel(parent) {}

int InvoiceLineModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(lines_.size());
}

int InvoiceLineModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Quantity, both prices, rate and discount. Netto and Brutto are not included, so setData takes
// their text unchecked.
bool InvoiceLineModel::IsNumberColumn(int column) {
    return column == ColMenge || (column >= ColEKPreis && column <= ColRabatt);
}

bool InvoiceLineModel::IsHiddenColumn(int column) {
    return column == ColId || column == ColAsId || column == ColNetto || column == ColBrutto ||
           column == ColBezeichnung || column == ColBezeichnungRTF;
}

// Translates the column into the kind of value whose limits apply; columns without limits accept
// every number.
std::optional<QString> InvoiceLineModel::Refusal(int column, double number) {
    using InvoiceBounds::Value;
    switch (column) {
    case ColMenge:
        return InvoiceBounds::Refusal(Value::Quantity, number);
    case ColEKPreis:
    case ColVKPreis:
        return InvoiceBounds::Refusal(Value::Price, number);
    case ColSteuer:
        return InvoiceBounds::Refusal(Value::VatRate, number);
    case ColRabatt:
        return InvoiceBounds::Refusal(Value::Discount, number);
    default:
        return std::nullopt;
    }
}

QString InvoiceLineModel::NumberText(const QVariant& value) {
    return Globales::Format(value, kHeldNumber);
}

// Saving and totalling read every number cell of every line, nearly always
// a text NumberText wrote: an optional minus, whole digits and, after a
// comma or point, exactly two decimals. Such a text is read here, exactly as
// the general reader reads it (at most fifteen digits: the digits as a whole
// number divided by 100 is the double nearest the decimal value, as strtod
// gives it); every other text goes to the general reader.
std::optional<double> InvoiceLineModel::NumberIn(const QString& text) {
    // "-12,50" starts at index 1, collects 1250 and finds the separator at 3; 6 - 3 is 3, hence
    // two decimals and -12.5.
    const qsizetype size = text.size();
    qsizetype i = size > 0 && text.at(0) == u'-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 digits = 0;
    int count = 0;
    qsizetype separator = -1;
    for (; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
            // The sixteenth digit hands over to the general reader before the whole-number
            // arithmetic could become inexact or overflow.
            if (++count > 15)
                return Globales::ReadNumberText(text);
        } else if ((c == u',' || c == u'.') && separator < 0 && count > 0) {
            separator = i;
        } else {
            return Globales::ReadNumberText(text);
        }
    }
    // "1.234" has three digits after its point and so is neither case: whether that point groups
    // or separates decimals is left to the general reader. Empty text and a lone minus go there as
    // well, because no digit was counted.
    const bool wholeNumber = separator < 0 && count > 0;
    const bool twoDecimals = separator >= 0 && size - separator == 3;
    if (!wholeNumber && !twoDecimals)
        return Globales::ReadNumberText(text);
    const double value = twoDecimals ? double(digits) / 100.0 : double(digits);
    return negative ? -value : value;
}

int InvoiceLineModel::ColumnOfKey(const QString& key) {
    // Column 0 is skipped, as its number is also the answer for an unknown key.
    for (int column = 1; column < ColumnCount; ++column)
        if (key.compare(QLatin1String(kColumns[column].key), Qt::CaseInsensitive) == 0)
            return column;
    return 0;
}

QString InvoiceLineModel::Text(int row, int column) const {
    // Unlike LineAt, this accepts a row or column out of range and answers with an empty text.
    if (row < 0 || row >= lines_.size() || column < 0 || column >= ColumnCount)
        return {};
    return lines_.at(row).cells[size_t(column)];
}

QVariant InvoiceLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const Line& line = lines_.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // Flag cells carry no text; their state is given only under CheckStateRole.
        if (IsFlagColumn(column))
            return {};
        const QString& text = line.cells[size_t(column)];
        // The held text is read and written again with grouping for display only. Text that gives
        // no number, such as an empty cell, is shown as it stands.
        if (isAmountColumn(column))
            if (const std::optional<double> value = Globales::ReadNumberText(text))
                return Globales::Format(*value, kShownAmount);
        return text;
    }
    case Qt::EditRole:
        return IsFlagColumn(column) ? QVariant() : QVariant(line.cells[size_t(column)]);
    case Qt::CheckStateRole:
        // The flags have their own array, counted from the first flag column: column 13 is flag 0,
        // column 17 is flag 4.
        if (IsFlagColumn(column))
            return line.flags[size_t(column - ColDruckKV)] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (IsFlagColumn(column))
            return int(Qt::AlignCenter);
        return int((IsNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The mark appears in column 0 although it depends on the hidden RTF cell, which is why
        // setData announces both cells.
        if (column == 0 && line.cells[ColBezeichnungRTF].size() > kFormattedDescription)
            return QBrush(QColor(0, 0, 128));
        if (column == ColSteuer && markedRates_.contains(index.row()))
            return QBrush(QColor(255, 128, 128));
        return {};
    default:
        return {};
    }
}

QVariant InvoiceLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headings contain letters outside ASCII, so they must be decoded as UTF-8.
    return QString::fromUtf8(Globales::Lang(kColumns[section].german, kColumns[section].italian));
}

Qt::ItemFlags InvoiceLineModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int column = index.column();
    if (column == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsFlagColumn(column))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Returning false leaves the line untouched and sends no signal. Flags react only to
// CheckStateRole and the other cells only to EditRole.
bool InvoiceLineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= lines_.size() || index.column() == 0)
        return false;
    Line& line = lines_[index.row()];
    const int column = index.column();
    if (IsFlagColumn(column)) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only a full check mark counts as on; a partial one is stored as off.
        line.flags[size_t(column - ColDruckKV)] = value.toInt() == Qt::Checked;
    } else {
        if (role != Qt::EditRole)
            return false;
        QString text = value.toString();
        if (IsNumberColumn(column) && !text.trimmed().isEmpty()) {
            const std::optional<double> number = Globales::ReadNumberText(text);
            if (!number || Refusal(column, *number))
                return false;
            // Rewriting comes before the comparison below, so typing 5 over a held 5 with two
            // decimals counts as no change.
            text = NumberText(*number);
        } else if (IsNumberColumn(column)) {
            // Blanks alone become an empty cell, which stays distinct from a held 0.
            text.clear();
        }
        if (line.cells[size_t(column)] == text)
            return true; // an editor closed without a change changes nothing
        line.cells[size_t(column)] = text;
    }
    Q_EMIT dataChanged(index, index);
    if (column == ColBezeichnungRTF)
        Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 0));
    return true;
}

bool InvoiceLineModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > lines_.size() || count < 1)
        return false;
    // The end row is inclusive: three lines inserted at row 2 are announced as 2 to 4. The
    // announcement must precede the change to the list.
    beginInsertRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        lines_.insert(row, Line{});
    markedRates_.clear(); // marked again at the next computation
    endInsertRows();
    return true;
}

bool InvoiceLineModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > lines_.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    lines_.remove(row, count);
    // The marks are row numbers and would point at other lines once rows have moved up.
    markedRates_.clear();
    endRemoveRows();
    return true;
}

void InvoiceLineModel::SetLines(QList<Line> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    markedRates_.clear();
    endResetModel();
}

void InvoiceLineModel::InsertLine(int row, const Line& line) {
    // A row outside the list is pulled to its nearest end: -1 inserts at the top, a number beyond
    // the last line appends.
    const int at = qBound(0, row, int(lines_.size()));
    beginInsertRows({}, at, at);
    lines_.insert(at, line);
    markedRates_.clear();
    endInsertRows();
}

void InvoiceLineModel::SetFlags(int row, bool on) {
    if (row < 0 || row >= lines_.size())
        return;
    // Sets all five print flags together, announced by one signal spanning their columns.
    lines_[row].flags.fill(on);
    Q_EMIT dataChanged(index(row, ColDruckKV), index(row, ColDruckGU), {Qt::CheckStateRole});
}

void InvoiceLineModel::MarkRates(const QList<int>& rows) {
    QSet<int> marked(rows.cbegin(), rows.cend());
    if (marked == markedRates_)
        return;
    // Both old and new marks need repainting: going from rows 1 and 2 to rows 2 and 3 announces 1,
    // 2 and 3.
    const QSet<int> changed = marked + markedRates_;
    // The new set must be in place before the signals, since a view may ask for the background at
    // once.
    markedRates_ = std::move(marked);
    for (int row : changed)
        if (row < lines_.size())
            Q_EMIT dataChanged(index(row, ColSteuer), index(row, ColSteuer), {Qt::BackgroundRole});
}
