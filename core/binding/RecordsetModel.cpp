/*
 * Serves a recordset to a grid in pages. data() and Value() ask pageOf(), which returns a kept
 * page or has readPage() walk the recordset's cursor over a block of rows. That cursor is shared
 * with the window's fields, so PositionKeeper restores it after a read, and no new page is read
 * while a row is being edited. Rows count from 0 here and from 1 in the recordset. resolveFields()
 * turns column names into the field positions that pages are read by, so it must run first.
 * MoveTo() and Requery() move the cursor for good.
 */
#include "core/binding/RecordsetModel.h"

#include "core/base/RegionalLocale.h"
#include "core/db/Recordset.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "core/ui/GridHelpers.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QSize>
#include <QTableView>

namespace {


bool isCheckedValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty() && value.toString() != QLatin1String("0");
    return value.toDouble() != 0.0;
}

bool isFractionType(int type) {
    return type == int(AdoType::Single) || type == int(AdoType::Double) || type == int(AdoType::Currency) ||
           type == int(AdoType::Numeric);
}

// An ADO criterion that finds the key's row.
QString keyCriterion(const QString& field, const QVariant& key) {
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return field + QStringLiteral(" = ") + QString::number(key.toLongLong());
    case QMetaType::Double:
        return field + QStringLiteral(" = ") + QString::number(key.toDouble(), 'g', 17);
    default: {
        QString text = key.toString();
        // A quote within the key is doubled, or it would end the literal early: O'Neil becomes
        // 'O''Neil'.
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        return field + QStringLiteral(" = '") + text + QLatin1Char('\'');
    }
    }
}

// Remembers where the recordset stands and puts it back there, so reading
// rows for the grid never moves the row that a window's fields show.
class PositionKeeper {
public:
    explicit PositionKeeper(Recordset& records) : records_(records) {
        position_ = records.AbsolutePosition();
        eof_ = position_ < 0 && records.Eof();
    }
    ~PositionKeeper() {
        // An exception leaving a destructor would end the program, and this one also runs while a
        // failed read unwinds.
        try {
            if (position_ > 0) {
                records_.SetAbsolutePosition(position_);
            } else if (records_.RowsKnown() > 0) {
                // The places before the first and after the last row are reached by stepping off
                // the end, which needs at least one row to step from.
                if (eof_) {
                    records_.MoveLast();
                    records_.MoveNext();
                } else {
                    records_.MoveFirst();
                    records_.MovePrevious();
                }
            }
        } catch (const AppError&) {
            // the recordset stays where reading left it
        }
    }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

private:
    Recordset& records_;
    int position_ = -1;
    bool eof_ = false;
};

} // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel() = default;

void RecordsetModel::SetRecordset(Recordset* records) {
    beginResetModel();
    records_ = records;
    resolveFields();
    dropPages();
    endResetModel();
}

void RecordsetModel::SetColumns(const QList<RecordsetColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    resolveFields();
    dropPages();
    endResetModel();
}

// Each cached row carries its key in the last slot, so a new key field makes the pages stale.
void RecordsetModel::SetKeyField(const QString& field) {
    keyField_ = field;
    resolveFields();
    dropPages();
}

// Colours are worked out when a page is read and kept with it, so pages read under the old rule
// must go.
void RecordsetModel::SetRowColour(RowColour colour) {
    rowColour_ = std::move(colour);
    dropPages();
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void RecordsetModel::resolveFields() {
    fieldIndex_.clear();
    fieldTypes_.clear();
    keyIndex_ = -1;
    rows_ = 0;
    if (!records_ || !records_->IsOpen())
        return;
    try {
        for (const RecordsetColumn& column : columns_) {
            // -1 marks a column with no field to read directly, either unbound or computed; its
            // type is then Empty, which keeps displayText() from treating it as a fraction.
            const int index =
                column.field.isEmpty() || column.compute ? -1 : records_->FieldIndex(column.field);
            fieldIndex_.append(index);
            fieldTypes_.append(index < 0 ? int(AdoType::Empty) : int(records_->FieldAt(index).Type));
        }
        keyIndex_ = keyField_.isEmpty() ? -1 : records_->FieldIndex(keyField_);
        rows_ = qMax(0, records_->RowsKnown());
    } catch (const AppError&) {
        // an unreadable recordset shows no rows
        rows_ = 0;
    }
}

void RecordsetModel::dropPages() {
    pages_.clear();
    pageOrder_.clear();
}

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && records_ && records_->IsOpen() && !records_->AllRowsKnown();
}

// Reads all the missing rows in one go, not a portion per call. The test is repeated here since
// sort() calls this without asking canFetchMore() first.
void RecordsetModel::fetchMore(const QModelIndex& parent) {
    // Rows a complete recordset gained on its own are shown by Refresh and
    // RowAdded, which its window calls.
    if (!canFetchMore(parent) || records_->EditMode())
        return;
    try {
        records_->RecordCount(); // reads the rows not yet known
    } catch (const AppError&) {
        return; // the rows shown stay
    }
    catchUpRows();
}

// Brings rows_ up to what the recordset now knows. From 100 to 250, rows 100 to 249 are announced
// as inserted and 0 to 99 as changed. The pages go first because a last page read at the old count
// is cut short and would leave added rows in its range empty.
void RecordsetModel::catchUpRows() {
    int known = rows_;
    try {
        known = records_ && records_->IsOpen() ? qMax(0, records_->RowsKnown()) : 0;
    } catch (const AppError&) {
        return;
    }
    if (known == rows_)
        return;
    // The first rows are read again from the whole recordset.
    dropPages();
    const int before = rows_;
    if (known > before) {
        beginInsertRows({}, before, known - 1);
        rows_ = known;
        endInsertRows();
    } else {
        beginRemoveRows({}, known, before - 1);
        rows_ = known;
        endRemoveRows();
    }
    if (const int shown = qMin(before, rows_); shown > 0 && !columns_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(shown - 1, columnCount() - 1));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Values lie flat, row after row: one slot per column, then the key. With three columns, column 1
// of the page's row 2 is slot 2 * 4 + 1 = 9. A page ends early if the recordset runs out, so
// page.rows, not PageRows, says what may be read.
RecordsetModel::Page RecordsetModel::readPage(int first) const {
    Page page;
    const int fields = fieldCount();
    const int wanted = qMin(PageRows, rows_ - first);
    page.values.reserve(wanted * fields);
    // Must stand before the first move, as it notes the position to go back to; it goes back on an
    // exception too.
    PositionKeeper keeper(*records_);
    records_->SetAbsolutePosition(first + 1);
    for (int r = 0; r < wanted && !records_->Eof(); ++r, records_->MoveNext()) {
        for (int c = 0; c < fieldIndex_.size(); ++c) {
            const int index = fieldIndex_.at(c);
            page.values.append(columns_.at(c).compute ? computedValue(c)
                               : index < 0            ? QVariant()
                                                      : records_->Value(index));
        }
        page.values.append(keyIndex_ < 0 ? QVariant() : records_->Value(keyIndex_));
        page.colours.append(rowColour_ ? rowColour_(*records_, first + r) : QVariant());
        ++page.rows;
    }
    return page;
}

QVariant RecordsetModel::computedValue(int column) const {
    // Caught per cell, so one failing computation does not cost the whole page, as an error in a
    // plain field does.
    try {
        return columns_.at(column).compute(*records_);
    } catch (const AppError&) {
        return {}; // a cell that cannot be computed stays empty
    }
}

// The pointer is meant for immediate use: the next load may throw the page out. Null means no such
// row, a failed read, or a page not yet read while a row is being edited. Failures are not kept,
// so the next request tries again.
const RecordsetModel::Page* RecordsetModel::pageOf(int row) const {
    if (!records_ || row < 0 || row >= rows_)
        return nullptr;
    const int number = row / PageRows;
    // Looked up before the EditMode test, so rows already read stay visible during an edit.
    if (const auto found = pages_.constFind(number); found != pages_.constEnd())
        return &found.value();
    // A row being written must not be left by reading the grid.
    if (records_->EditMode())
        return nullptr;
    Page page;
    try {
        page = readPage(number * PageRows);
    } catch (const AppError&) {
        return nullptr; // a row that cannot be read shows empty
    }
    // The page loaded longest ago goes, however recently it was used. pageOrder_ and pages_ must
    // name the same pages, or this would drop the wrong one.
    if (pageOrder_.size() >= KeptPages)
        pages_.remove(pageOrder_.takeFirst());
    pageOrder_.append(number);
    return &pages_.insert(number, std::move(page)).value();
}

QString RecordsetModel::displayText(const QVariant& value, int column) const {
    if (!value.isValid() || value.isNull())
        return QString();
    const QString& pattern = columns_.at(column).format;
    if (!pattern.isEmpty())
        return Globales::Format(value, pattern);
    if (isFractionType(fieldTypes_.value(column))) {
        // A Single widened to double carries noise past about seven digits (0.1 turns into
        // 0.100000001490116), hence 7 for it and 15 for the rest.
        const std::optional<double> number = Globales::ReadNumber(value);
        return Globales::Format(value, Globales::PatternKeepingDecimals(
                                           number.value_or(0), fieldTypes_.value(column) == int(AdoType::Single) ? 7 : 15));
    }
    if (value.typeId() == QMetaType::QDate)
        return RegionalLocale::current().toString(value.toDate(), QLocale::ShortFormat);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0)
                   ? RegionalLocale::current().toString(moment.date(), QLocale::ShortFormat)
                   : RegionalLocale::current().toString(moment, QLocale::ShortFormat);
    }
    return value.toString();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    switch (role) {
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::BackgroundRole:
        break;
    case Qt::CheckStateRole:
        if (!columns_.at(index.column()).check)
            return {};
        break;
    default:
        return {};
    }
    const Page* page = pageOf(index.row());
    const int inPage = index.row() % PageRows;
    if (!page || inPage >= page->rows)
        return {};
    if (role == Qt::BackgroundRole) {
        if (!columns_.at(index.column()).coloured)
            return {};
        const QVariant colour = page->colours.at(inPage);
        if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
            return QBrush(colour.value<QColor>());
        return {};
    }
    const QVariant value = page->values.at(inPage * fieldCount() + index.column());
    if (role == Qt::CheckStateRole)
        return isCheckedValue(value) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::EditRole)
        return value;
    return columns_.at(index.column()).check ? QVariant() : QVariant(displayText(value, index.column()));
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const RecordsetColumn& column = columns_.at(section);
    if (role == Qt::DisplayRole)
        return column.header;
    if (role == Qt::SizeHintRole && column.width > 0)
        return QSize(column.width, 0);
    return {};
}

QVariant RecordsetModel::Value(int row, const QString& field) const {
    const Page* page = pageOf(row);
    const int inPage = row % PageRows;
    if (!page || inPage >= page->rows)
        return {};
    if (!keyField_.isEmpty() && field.compare(keyField_, Qt::CaseInsensitive) == 0)
        return page->values.at(inPage * fieldCount() + fieldCount() - 1);
    // Computed columns are passed over: their slot holds the result, not the field they name.
    for (int c = 0; c < columns_.size(); ++c)
        if (!columns_.at(c).compute && columns_.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return page->values.at(inPage * fieldCount() + c);
    // a field that no column shows: read it from the row itself
    if (!records_ || records_->EditMode())
        return {};
    try {
        PositionKeeper keeper(*records_);
        records_->SetAbsolutePosition(row + 1);
        return records_->Value(field);
    } catch (const AppError&) {
        return {};
    }
}

QVariant RecordsetModel::KeyAt(int row) const {
    return keyField_.isEmpty() ? QVariant() : Value(row, keyField_);
}

int RecordsetModel::RowOfKey(const QVariant& key) const {
    if (!records_ || keyField_.isEmpty() || !key.isValid() || key.isNull() || rows_ == 0 ||
        records_->EditMode())
        return -1;
    // Noted before the search, which may itself complete the rows. With 100 rows shown and the key
    // in recordset row 240, the result 239 becomes a valid grid row through the catch-up below.
    const bool partial = !records_->AllRowsKnown();
    int row = -1;
    try {
        PositionKeeper keeper(*records_);
        // Find searches onward from the current row, so it has to start at the first.
        records_->MoveFirst();
        if (records_->Find(keyCriterion(keyField_, key)))
            row = records_->AbsolutePosition() - 1;
    } catch (const AppError&) {
        row = -1;
    }
    // A search reads every row of a recordset that knew only its first
    // ones: the grid shows them all from now on.
    if (partial)
        const_cast<RecordsetModel*>(this)->catchUpRows();
    return row;
}

int RecordsetModel::CurrentRow() const {
    if (!records_ || !records_->IsOpen())
        return -1;
    const int position = records_->AbsolutePosition();
    return position > 0 ? position - 1 : -1;
}

// Moves the shared cursor and leaves it there, unlike reads for the grid, which put it back.
// Refused during an edit, as it would leave the row being written.
bool RecordsetModel::MoveTo(int row) {
    if (!records_ || row < 0 || row >= rows_ || records_->EditMode())
        return false;
    try {
        records_->SetAbsolutePosition(row + 1);
        return !records_->Eof() && !records_->Bof();
    } catch (const AppError&) {
        return false;
    }
}

void RecordsetModel::sort(int column, Qt::SortOrder order) {
    if (!records_ || column < 0 || column >= columns_.size())
        return;
    const int field = sortFieldIndex(column);
    if (field < 0)
        return;
    // Has to come before the layout signal: it may insert rows, and an insertion must not fall
    // inside a layout change.
    fetchMore({}); // every row takes part in the order
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    try {
        records_->SetSort(QLatin1Char('[') + records_->FieldAt(field).Name +
                          (order == Qt::DescendingOrder ? QStringLiteral("] DESC") : QStringLiteral("]")));
    } catch (const AppError&) {
        // an order the recordset cannot apply leaves the rows as they were
    }
    dropPages();
    // The rows move as a whole; the view's selection is cleared, not carried.
    const QModelIndexList persistent = persistentIndexList();
    changePersistentIndexList(persistent, QModelIndexList(persistent.size()));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int RecordsetModel::sortFieldIndex(int column) const {
    const RecordsetColumn& definition = columns_.at(column);
    // resolveFields() stores -1 for computed columns; if such a column names a field, its rows are
    // ordered by that field instead of the computed value.
    if (!definition.compute)
        return fieldIndex_.value(column, -1);
    if (definition.field.isEmpty() || !records_->IsOpen())
        return -1;
    try {
        return records_->FieldIndex(definition.field);
    } catch (const AppError&) {
        return -1;
    }
}

int RecordsetModel::Requery(const QVariant& keepKey) {
    QVariant key = keepKey;
    // With no key given, the current row is to be kept; its key has to be read before the rows are
    // fetched anew.
    if (!key.isValid() && records_ && keyIndex_ >= 0 && CurrentRow() >= 0) {
        try {
            key = records_->Value(keyIndex_);
        } catch (const AppError&) {
            key = QVariant();
        }
    }
    beginResetModel();
    if (records_) {
        try {
            records_->Requery();
        } catch (const AppError&) {
            // the rows read before stay
        }
    }
    resolveFields();
    dropPages();
    endResetModel();
    // Comes after the reset, as it needs the new rows_ and may itself announce inserted rows. A
    // missing key moves to the first row but still returns -1, so the caller can tell.
    const int row = RowOfKey(key);
    if (row >= 0)
        MoveTo(row);
    else if (rows_ > 0)
        MoveTo(0);
    return row;
}

// Compares counts alone, so rows are added or removed at the end wherever the change really was;
// the closing dataChanged has the rest shown anew. From 12 to 10, rows 10 and 11 are announced as
// removed. Unlike catchUpRows() it asks for the full RecordCount(), and an error leaves no rows.
void RecordsetModel::Refresh() {
    const int before = rows_;
    int after = 0;
    try {
        after = records_ && records_->IsOpen() ? qMax(0, records_->RecordCount()) : 0;
    } catch (const AppError&) {
        after = 0;
    }
    dropPages();
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_ = after;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_ = after;
        endRemoveRows();
    }
    if (rows_ > 0 && !columns_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void RecordsetModel::RefreshRow(int row) {
    if (row < 0 || row >= rows_)
        return;
    const int number = row / PageRows;
    // The page leaves both containers; its other rows are read again along with this one.
    pages_.remove(number);
    pageOrder_.removeAll(number);
    if (!columns_.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordsetModel::RowAdded(int row) {
    // Clamped rather than refused: with 10 rows, 15 becomes 10 and appends. All pages go, since
    // the rows behind the new one shift.
    row = qBound(0, row, rows_);
    dropPages();
    beginInsertRows({}, row, row);
    ++rows_;
    endInsertRows();
}

void RecordsetModel::RowDeleted(int row) {
    if (row < 0 || row >= rows_)
        return;
    // Later rows move up by one, so the pages behind no longer fit. rows_ is counted down without
    // asking the recordset, so one call stands for one deleted row.
    dropPages();
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
}

void RecordsetModel::ShowIn(QTableView& grid, RecordsetModel& model) {
    // Setting the same model again would give the view a new selection model and lose the
    // selection.
    if (grid.model() != &model)
        grid.setModel(&model);
    for (int c = 0; c < model.columns_.size(); ++c) {
        grid.setColumnHidden(c, model.columns_.at(c).hidden);
        if (!model.columns_.at(c).hidden)
            Globales::FitGridColumn(&grid, c);
    }
}
