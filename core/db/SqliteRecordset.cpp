/*
 * Lets a caller walk, filter, sort, search and edit the rows of a query. Loading picks how they
 * are held: as rowids whose values are read on a visit, as values in memory, or as a copy in the
 * scratch database that is read by rowid. A row's physical number is its place in load order and
 * holds until the next load; order_ lists the physical numbers visible after filter and sort, and
 * pos_ is a place in order_. Edits gather in pending_ and changed_ until Update writes them, and a
 * move saves an open edit first.
 */
#include "core/db/SqliteRecordset.h"

#include "core/base/ProcessValues.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/RecordCriteria.h"
#include "core/db/RowValues.h"
#include "core/db/ScratchResult.h"

#include <QDateTime>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace {

// The field value of a stored value, as readValue gives it from the file.
QVariant fieldValue(const QVariant& storage, JetType jet) {
    switch (storage.typeId()) {
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::LongLong: {
        const qint64 v = storage.toLongLong();
        if (jet == JetType::Logical)
            return v != 0;
        if (RowValues::isNumberType(jet))
            return double(v);
        if (jet == JetType::Text || jet == JetType::Memo)
            return QString::number(v);
        // A whole number that fits an int is given as int, a larger one such as 3000000000 as a
        // 64-bit value, so that no digits are lost.
        return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    case QMetaType::Double:
        // 15 digits hide the rounding of binary numbers: 0.1 gives "0.1", where 17 digits would
        // show 0.10000000000000001.
        return (jet == JetType::Text || jet == JetType::Memo)
                   ? QVariant(QString::number(storage.toDouble(), 'g', 15))
                   : storage;
    case QMetaType::QString:
        // A text in a date column that does not parse as a date is passed on as the text it is.
        if (jet == JetType::DateTime) {
            const QByteArray bytes = storage.toString().toUtf8();
            const QVariant date = RowValues::parseIsoDate(bytes.constData(), int(bytes.size()));
            if (date.isValid())
                return date;
        }
        return storage;
    default:
        return storage;
    }
}

void step(DatabaseFile& file, sqlite3_stmt* stmt, const QString& sql) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        DbError::throwSqlite(file.handle(), rc, sql);
}

void step(DatabaseFile& file, DatabaseFile::SingleWrite& write, sqlite3_stmt* stmt, const QString& sql) {
    if (const int rc = write.step(stmt); rc != SQLITE_DONE)
        DbError::throwSqlite(file.handle(), rc, sql);
}

// Rows of a result without keys kept in memory at most (as cells): a larger
// result goes to the scratch database.
constexpr int kMemoryCells = 32768;

[[noreturn]] void noCurrentRecord() {
    DbError::raise(
        DbError::NoCurrentRecord,
        QString::fromUtf8(Globales::Lang("BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht.",
                                         "BOF o EOF è True, oppure il record corrente è stato eliminato.")));
}

} // namespace

SqliteRecordset::SqliteRecordset(std::shared_ptr<DatabaseFile> file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {}

SqliteRecordset::~SqliteRecordset() = default;

// Has neither file nor layout, so code reached from here must allow for both being null, as
// FieldIndex and Requery do.
RecordsetPtr SqliteRecordset::empty(const QString& source) {
    std::unique_ptr<SqliteRecordset> rs(new SqliteRecordset());
    rs->options_.source = source;
    return rs;
}

// Serves the first opening and Requery alike, so all row state is set anew here. The filter and
// the sort order are kept and applied again by rebuildOrder. Physical numbers start again from 0,
// which ends the use of older bookmarks.
void SqliteRecordset::load() {
    std::shared_ptr<void> cached;
    Statement query(*file_, options_.sql, &cached);
    LiteralNormaliser::bind(query, options_.parameters);
    layout_ = ColumnLayout::of(*file_, query, options_.sql, options_.hiddenRowid, options_.table,
                               options_.columnSources, cached);
    // A layout worked out for this SQL is kept with the file and comes back through cached the
    // next time. The const is cast away only for handing it over.
    if (!cached)
        file_->setMetadata(options_.sql, query, std::const_pointer_cast<ColumnLayout>(layout_));
    columns_ = layout_->columns;
    writable_ = layout_->writable;
    rowidColumn_ = layout_->rowidColumn;
    lastWriteSql_.clear();
    // A keyset has one rowid per row for a query of one table (rowSql) or keyWidth rowids for a
    // join. Without either, readAllRows holds the values themselves and may still switch to a
    // keyset over the scratch copy.
    keyset_ = !layout_->rowSql.isEmpty() || layout_->keyWidth > 0;
    keyWidth_ = 1;
    scratch_.reset();
    reading_ = layout_;
    readFile_ = file_;

    values_.clear();
    rowids_.clear();
    physicalOfRowid_.clear();
    window_.clear();
    // the first row read with the query is as fresh as the file now
    cacheStamp_ = sqlite3_total_changes64(file_->handle());
    rows_ = 0;
    if (!layout_->rowSql.isEmpty())
        readKeyset(query);
    else if (layout_->keyWidth > 0)
        readJoinKeyset();
    else
        readAllRows(query);
    alive_ = QVector<bool>(rows_, true);
    // Rows with this physical number or a higher one were added through AddNew; cell uses the mark
    // to answer for their key without reading.
    loadedRows_ = rows_;
    // Has to come before rebuildOrder, because the filter and the sort compare values by the
    // column types settled here.
    inferComputedTypes();
    edit_ = Edit::None;
    currentDeleted_ = false;
    rebuildOrder();
    if (keyset_ && !order_.isEmpty() && order_[0] == 0 && window_.slotOf(0) >= 0)
        window_.setPositions(0, 1); // a walk from the first row reads on in batches
}

void SqliteRecordset::readKeyset(Statement& query) {
    // The first row comes with its values (a query for one row is read in
    // one step); more rows are read as rowids alone where the layout can.
    int rc = sqlite3_step(query);
    if (rc == SQLITE_ROW) {
        rowids_.append(sqlite3_column_int64(query, 0));
        window_.hold(0, query, 1, columns_);
        rc = sqlite3_step(query);
    }
    // No row leaves the list empty, and a single row is complete with its values held. From the
    // second row on, the rowids are taken by the cheaper key query where there is one, else from
    // column 0 of the query as it runs on.
    if (rc == SQLITE_ROW && !layout_->keysetSql.isEmpty()) {
        sqlite3_reset(query);
        Statement keys(*file_, layout_->keysetSql);
        LiteralNormaliser::bind(keys, options_.parameters);
        // The first rowid was already noted above and comes again from the key query; without this
        // the row would appear twice.
        rowids_.clear();
        while ((rc = sqlite3_step(keys)) == SQLITE_ROW)
            rowids_.append(sqlite3_column_int64(keys, 0));
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file_->handle(), rc, options_.source);
    } else {
        while (rc == SQLITE_ROW) {
            rowids_.append(sqlite3_column_int64(query, 0));
            rc = sqlite3_step(query);
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file_->handle(), rc, options_.source);
    }
    rows_ = rowids_.size();
}

void SqliteRecordset::readJoinKeyset() {
    // One run of the query for the tables' rowids, alone or after the
    // columns: then the first row's values are kept, of the others only the
    // rowids.
    keyWidth_ = layout_->keyWidth;
    // Where the query also returns the columns, the rowids stand behind them, so they begin at the
    // number of columns.
    const int first = layout_->joinKeysOnly ? 0 : int(columns_.size());
    Statement keys(*file_, layout_->joinKeysetSql);
    LiteralNormaliser::bind(keys, options_.parameters);
    int rc = sqlite3_step(keys);
    if (rc == SQLITE_ROW && !layout_->joinKeysOnly)
        window_.hold(0, keys, 0, columns_);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(keys)) {
        // The rowids of a row stand side by side in one flat list: with a width of 3, row 2 has
        // places 6 to 8. A Null rowid comes from an outer join that found no partner, and kNoRow
        // keeps its place filled.
        for (int k = 0; k < keyWidth_; ++k)
            rowids_.append(sqlite3_column_type(keys, first + k) == SQLITE_NULL
                               ? ColumnLayout::kNoRow
                               : sqlite3_column_int64(keys, first + k));
        ++rows_;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
}

void SqliteRecordset::keepInScratch(Statement& query) {
    // What was read into memory so far is dropped, since the copy starts again from the first row
    // and would otherwise be there beside it.
    values_.clear();
    rowids_.clear();
    sqlite3_reset(query); // runs again from the first row, its literals still bound
    scratch_ = std::make_unique<ScratchResult>(*file_, query, options_.hiddenRowid ? 1 : 0, *layout_,
                                               options_.source);
    rows_ = scratch_->rowCount();
    rowids_.resize(rows_);
    // The copy numbers its rows from 1 and physical numbers start at 0, so row 0 has rowid 1.
    for (int r = 0; r < rows_; ++r)
        rowids_[r] = r + 1;
    keyset_ = true;
    // From here on values are read from the copy through reading_ and readFile_, while layout_ and
    // file_ go on describing the source. The stamp must come from the copy's handle too, because
    // fetchRow compares it with that one.
    reading_ = scratch_->layout();
    readFile_ = scratch_->file();
    cacheStamp_ = sqlite3_total_changes64(readFile_->handle());
}

void SqliteRecordset::readAllRows(Statement& query) {
    const int first = options_.hiddenRowid ? 1 : 0;
    const int count = columns_.size();
    // Rows written back through the recordset stay in memory.
    const int limit = writable_ ? std::numeric_limits<int>::max() : qMax(64, kMemoryCells / qMax(1, count));
    int rc;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        // Tested when one more row arrives, so a result of exactly the limit stays in memory. With
        // 10 columns the limit is 32768 / 10 = 3276 rows; with 1000 columns the division gives 32
        // and the floor of 64 rows applies.
        if (rows_ == limit) {
            keepInScratch(query);
            return;
        }
        // Without a hidden rowid a 0 is stored, which keeps rowids_ as long as the list of rows.
        rowids_.append(first ? sqlite3_column_int64(query, 0) : 0);
        for (int c = 0; c < count; ++c)
            values_.append(RowValues::read(query, c + first, std::as_const(columns_)[c].jet.type));
        ++rows_;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
}

void SqliteRecordset::inferComputedTypes() {
    if (!layout_->hasComputed)
        return;
    const int n = columns_.size();
    QVector<int> computed;
    for (int c = 0; c < n; ++c)
        if (std::as_const(columns_)[c].jet.type == JetType::Unknown)
            computed.append(c);
    // Rows read when visited are not all read for this: the first batch
    // tells the type (and the size of text).
    const int sampled = keyset_ ? qMin(rows_, int(ColumnLayout::kBatchRows)) : rows_;
    QVector<int> all(sampled);
    for (int r = 0; r < sampled; ++r)
        all[r] = r;
    // The values come back in one flat list: that of sampled row r and computed column k stands at
    // r * width + k.
    const QVector<QVariant> rows = readColumns(computed, all);
    const int width = int(computed.size());
    for (int k = 0; k < width; ++k) {
        Column& column = columns_[computed[k]];
        QVector<QVariant> values(sampled);
        for (int r = 0; r < sampled; ++r)
            values[r] = rows[r * width + k];
        ColumnLayout::inferType(column, values);
        if (column.jet.type != JetType::DateTime)
            continue;
        // Text that holds dates reads as dates.
        window_.clear();
        // Values held in memory were read before the type was known and are converted in place. A
        // keyset has none there; its emptied window reads them again under the new type.
        for (int r = 0; !keyset_ && r < rows_; ++r) {
            QVariant& v = values_[r * n + computed[k]];
            const QByteArray b = v.toString().toUtf8();
            const QVariant date = RowValues::parseIsoDate(b.constData(), int(b.size()));
            if (date.isValid())
                v = date;
        }
    }
}

int SqliteRecordset::fetchRow(int physical) const {
    // Rows kept are read again once anything was written on this file.
    const qint64 changes = sqlite3_total_changes64(readFile_->handle());
    // The count rises with any row changed through this handle, by this recordset or by other
    // code, so the whole window is given up and not just one row.
    if (changes != cacheStamp_) {
        window_.clear();
        cacheStamp_ = changes;
    }
    const int slot = window_.slotOf(physical);
    if (slot >= 0)
        return slot;
    readWindow(physical);
    return window_.slotOf(physical);
}

void SqliteRecordset::readWindow(int physical) const {
    const int size = int(order_.size());
    // Reading ahead makes sense only for the row under the cursor. A row asked for elsewhere is
    // read alone and leaves the noted span of positions as it is.
    const bool current = pos_ >= 0 && pos_ < size && order_[pos_] == physical;
    int first = pos_;
    int count = 1;
    if (current) {
        // Each further step of a walk reads twice as many rows, up to a batch.
        const int grown = qMin(qMax(1, window_.rowCount()) * 2, int(ColumnLayout::kBatchRows));
        // The row follows directly on the window, so the walk goes forward: after the first row 2
        // rows are read, then 4, then 8, cut off at the end of the order.
        if (pos_ == window_.endPosition()) {
            count = qMin(grown, size - pos_);
        } else if (pos_ + 1 == window_.firstPosition()) {
            // The row stands just before the window, so the walk goes backward and the batch ends
            // at the cursor. At position 9 with 4 rows held, 8 rows are read, from position 9 - 8
            // + 1 = 2 to 9.
            count = qMin(grown, pos_ + 1);
            first = pos_ - count + 1;
        }
    }
    int physicalRows[ColumnLayout::kBatchRows];
    if (!current) {
        physicalRows[0] = physical;
        count = 1;
    } else {
        for (int k = 0; k < count; ++k)
            physicalRows[k] = order_[first + k];
    }
    readIntoWindow(physicalRows, count);
    if (current)
        window_.setPositions(first, first + count);
}

void SqliteRecordset::readIntoWindow(const int* physicalRows, int count) const {
    // Each wanted row contributes keyWidth_ rowids in a row, copied from the same layout in
    // rowids_, so one table and a join are read by the same call.
    QVarLengthArray<qint64, ColumnLayout::kBatchRows> rowids(qsizetype(count) * keyWidth_);
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < keyWidth_; ++j)
            rowids[k * keyWidth_ + j] = rowids_[physicalRows[k] * keyWidth_ + j];
    window_.read(*readFile_, *reading_, columns_, readParameters(),
                 {physicalRows, rowids.constData(), count, keyWidth_}, options_.source);
}

const QVector<QVariant>& SqliteRecordset::readParameters() const {
    static const QVector<QVariant> none;
    // The copy holds finished values and is read by rowid, so the literals of the original query
    // have no place in its statements.
    return scratch_ ? none : options_.parameters;
}

QVariant SqliteRecordset::cell(int physical, int column) const {
    if (keyset_ && column == rowidColumn_ && keyWidth_ == 1 && physical >= loadedRows_) {
        // A row added here: its key is the rowid the insert gave it, so a
        // writer asking for the new key does not read the row back.
        const qint64 key = rowids_[physical];
        return key == qint64(int(key)) ? QVariant(int(key)) : QVariant(qlonglong(key));
    }
    if (keyset_)
        return window_.value(fetchRow(physical), column, columns_[column].jet.type);
    // Rows in memory lie one after the other: with 5 columns, column 2 of row 3 is at 3 * 5 + 2 =
    // 17.
    return values_[physical * columns_.size() + column];
}

QVector<QVariant> SqliteRecordset::rowValues(int physical) const {
    const int n = columns_.size();
    if (keyset_) {
        const int slot = fetchRow(physical);
        QVector<QVariant> values(n);
        for (int c = 0; c < n; ++c)
            values[c] = window_.value(slot, c, columns_[c].jet.type);
        return values;
    }
    return QVector<QVariant>(values_.cbegin() + physical * n, values_.cbegin() + (physical + 1) * n);
}

// Returns the fields of the wanted rows as one flat list in the order asked for, by one of three
// ways. More than 32 rows of a one-table keyset are met in a single pass over the table, other
// keyset reads of several rows go in batches through the window, and the rest cell by cell.
// Filter, sort and Find all read through here.
QVector<QVariant> SqliteRecordset::readColumns(const QVector<int>& fields,
                                               const QVector<int>& physicalRows) const {
    const int width = int(fields.size());
    QVector<QVariant> result(physicalRows.size() * width);
    QStringList expressions;
    for (int field : fields)
        expressions.append(keyset_ && keyWidth_ == 1 ? reading_->expressionOf(field) : QString());
    const bool together = keyset_ && physicalRows.size() > 32 && !expressions.contains(QString());
    if (!together) {
        if (keyset_ && physicalRows.size() > 1)
            return readColumnsInBatches(fields, physicalRows);
        for (int i = 0; i < physicalRows.size(); ++i)
            for (int k = 0; k < width; ++k)
                result[i * width + k] = cell(physicalRows[i], fields[k]);
        return result;
    }
    // One pass over the table in rowid order (cheaper than a lookup per
    // row), met by the wanted rows in the same order.
    QVector<QPair<qint64, int>> wanted(physicalRows.size());
    for (int i = 0; i < physicalRows.size(); ++i)
        wanted[i] = {rowids_[physicalRows[i]], i};
    // Sorted by rowid, with the place in the request carried along: rows with rowids 9, 4 and 7
    // are met as 4, 7, 9 and written to result rows 1, 2 and 0.
    std::sort(wanted.begin(), wanted.end());
    const QString sql = QStringLiteral("SELECT ") + reading_->rowidSql + QStringLiteral(", ") +
                        expressions.join(QStringLiteral(", ")) + ' ' + reading_->fromClause +
                        QStringLiteral(" ORDER BY ") + reading_->rowidSql;
    Statement stmt(*readFile_, sql);
    LiteralNormaliser::bind(stmt, readParameters()); // a select item may hold one of the literals
    int rc = SQLITE_DONE;
    qsizetype next = 0;
    while (next < wanted.size() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(stmt, 0);
        while (next < wanted.size() && wanted[next].first < rowid)
            ++next; // a row no longer in the table: its values stay Null
        // A loop and not a single test, since the same rowid may be wanted more than once.
        for (; next < wanted.size() && wanted[next].first == rowid; ++next) {
            QVariant* row = result.data() + qsizetype(wanted[next].second) * width;
            for (int k = 0; k < width; ++k)
                row[k] = RowValues::read(stmt, k + 1, std::as_const(columns_)[fields[k]].jet.type);
        }
    }
    // Once the last wanted row is met, the loop stops with SQLITE_ROW still in rc; that is a
    // success and must not be thrown below.
    if (next >= wanted.size())
        rc = SQLITE_DONE;
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(readFile_->handle(), rc, options_.source);
    return result;
}

QVector<QVariant> SqliteRecordset::readColumnsInBatches(const QVector<int>& fields,
                                                        const QVector<int>& physicalRows) const {
    const int width = int(fields.size());
    QVector<QVariant> result(physicalRows.size() * width);
    const int total = int(physicalRows.size());
    for (int start = 0; start < total; start += ColumnLayout::kBatchRows) {
        const int count = qMin(int(ColumnLayout::kBatchRows), total - start);
        // Reading a batch replaces what the window held, so its values are copied out before the
        // next batch is read.
        readIntoWindow(physicalRows.constData() + start, count);
        for (int i = 0; i < count; ++i) {
            const int slot = window_.slotOf(physicalRows[start + i]);
            for (int k = 0; k < width; ++k)
                result[(start + i) * width + k] =
                    window_.value(slot, fields[k], columns_[fields[k]].jet.type);
        }
    }
    return result;
}

// Must follow every change of order_: the map from physical number to position and the span noted
// in the window both refer to places in it and would point at wrong rows.
void SqliteRecordset::orderChanged() {
    positionsValid_ = false;
    positions_.clear();
    window_.setPositions(-1, -1);
}

int SqliteRecordset::positionOfRowid(qint64 rowid) {
    // Built on first use, since a recordset that is not searched by an index has no need of it. It
    // takes one rowid per row, so it does not suit a join's keyset.
    if (physicalOfRowid_.isEmpty()) {
        physicalOfRowid_.reserve(rows_);
        for (int r = 0; r < rows_; ++r)
            physicalOfRowid_.insert(rowids_[r], r);
    }
    const auto found = physicalOfRowid_.constFind(rowid);
    // A rowid that is not in the recordset gives -1, and so does a row that the filter hides or
    // that was deleted.
    return found == physicalOfRowid_.constEnd() ? -1 : positionOfPhysical(*found);
}

// Starts from all living rows in load order each time, then filters, then sorts, so a new filter
// or sort replaces the old one and does not narrow its result. The cursor ends on the first row.
void SqliteRecordset::rebuildOrder() {
    order_.clear();
    order_.reserve(rows_);
    orderChanged();
    for (int r = 0; r < rows_; ++r)
        if (alive_[r])
            order_.append(r);
    if (!filter_.isEmpty()) {
        const RecordCriteria criteria(filter_, [this](const QString& name) { return FieldIndex(name); });
        const QVector<int> fields = criteria.fields();
        const QVector<QVariant> rows = readColumns(fields, order_);
        const int width = int(fields.size());
        QVector<int> kept;
        kept.reserve(order_.size());
        for (int i = 0; i < order_.size(); ++i) {
            const QVariant* row = rows.constData() + qsizetype(i) * width;
            // The criteria ask by column number, while the row here holds just the fields they
            // use, so the number is turned into a place in that short list.
            if (criteria.matches([&](int field) { return row[fields.indexOf(field)]; }))
                kept.append(order_[i]);
        }
        order_ = std::move(kept);
    }
    applySort();
    pos_ = 0;
    currentDeleted_ = false;
}

void SqliteRecordset::applySort() {
    if (sort_.trimmed().isEmpty())
        return;
    QVector<QPair<int, bool>> keys; // field, descending
    QVector<int> fields;
    for (const QString& part : sort_.split(',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
        bool descending = false;
        // The last word counts as a direction only when a name stands before it, so a field called
        // Desc can be sorted by. "[Name 2] DESC" loses the direction, is joined to "[Name 2]"
        // again and then loses its brackets.
        if (words.size() > 1 && (words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0)) {
            descending = words.takeLast().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        }
        QString name = words.join(' ');
        if (name.startsWith('[') && name.endsWith(']'))
            name = name.mid(1, name.size() - 2);
        const int field = FieldIndex(name);
        if (field < 0)
            DbError::raise(DbError::ItemNotFound,
                           QStringLiteral("Sortierfeld '%1' nicht gefunden").arg(name));
        // The key notes the place in fields, not the column number, because the ranks below are
        // stored by that place.
        keys.append({int(fields.size()), descending});
        fields.append(field);
    }
    // Each row's value of a sort field becomes its rank among the field's
    // values, worked out from one sort key per distinct value: sorting the
    // rows then compares whole numbers, not texts.
    const int width = int(fields.size());
    const int count = int(order_.size());
    QVector<int> ranks(count * width);
    {
        const QVector<QVariant> rows = readColumns(fields, order_);
        for (int k = 0; k < width; ++k)
            rankValues(rows, k, width, ranks);
    }
    QVector<int> positions(count);
    for (int i = 0; i < count; ++i)
        positions[i] = i;
    // The first sort field with different ranks decides. Rows equal in all fields keep the order
    // they had, which the stable sort guarantees.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        for (const auto& [key, descending] : keys) {
            const int x = ranks[a * width + key], y = ranks[b * width + key];
            if (x != y)
                return descending ? x > y : x < y;
        }
        return false;
    });
    QVector<int> sorted(order_.size());
    for (int i = 0; i < positions.size(); ++i)
        sorted[i] = order_[positions[i]];
    order_ = std::move(sorted);
    orderChanged();
}

namespace {

// The entry of a value in a table of distinct values, added when it is new.
template <typename Key>
int entryOf(QHash<Key, int>& table, const Key& value, RecordCriteria::SortKey&& key,
            QVector<RecordCriteria::SortKey>& distinct) {
    const auto found = table.constFind(value);
    if (found != table.constEnd())
        return *found;
    // The entry number is the place the key is about to take in distinct, so it has to be read
    // before the append.
    const int entry = int(distinct.size());
    distinct.append(std::move(key));
    table.insert(value, entry);
    return entry;
}

} // namespace

// Writes one field's rank for each row into ranks. The texts b, a, b have the entries 0, 1, 0;
// sorted, entry 1 gets rank 0 and entry 0 rank 1, which gives the rows 1, 0, 1. Values that
// compare equal must get one rank, or applySort would stop at them instead of going on to the next
// sort field.
void SqliteRecordset::rankValues(const QVector<QVariant>& rows, int field, int width, QVector<int>& ranks) {
    const int count = width == 0 ? 0 : int(rows.size() / width);
    // The distinct values (texts by their collation key, numbers and dates
    // by their value), each row pointing at its value's entry.
    QVector<RecordCriteria::SortKey> distinct;
    QVector<int> entryOfRow(count);
    QHash<QString, int> texts;
    QHash<double, int> numbers;
    QHash<qint64, int> moments;
    const qint64 noMoment = std::numeric_limits<qint64>::min();
    QHash<QString, int> plainTexts; // a text seen before needs no new key
    int nullEntry = -1;
    for (int r = 0; r < count; ++r) {
        const QVariant& value = rows[qsizetype(r) * width + field];
        const bool text = value.typeId() == QMetaType::QString;
        if (text) {
            const auto seen = plainTexts.constFind(value.toString());
            if (seen != plainTexts.constEnd()) {
                entryOfRow[r] = *seen;
                continue;
            }
        }
        RecordCriteria::SortKey key = RecordCriteria::sortKey(value);
        switch (key.kind) {
        case RecordCriteria::SortKey::Null:
            if (nullEntry < 0) {
                nullEntry = int(distinct.size());
                distinct.append(std::move(key));
            }
            entryOfRow[r] = nullEntry;
            break;
        case RecordCriteria::SortKey::Number: {
            // Copied out first, because the key itself is moved away in the same call; the date
            // and text cases do the same.
            const double number = key.number;
            entryOfRow[r] = entryOf(numbers, number, std::move(key), distinct);
            break;
        }
        case RecordCriteria::SortKey::Date: {
            // Dates that are not valid share one entry under a number that stands for no moment.
            const qint64 moment = key.moment.isValid() ? key.moment.toMSecsSinceEpoch() : noMoment;
            entryOfRow[r] = entryOf(moments, moment, std::move(key), distinct);
            break;
        }
        case RecordCriteria::SortKey::Other: {
            const QString collation = key.collation;
            entryOfRow[r] = entryOf(texts, collation, std::move(key), distinct);
            break;
        }
        }
        if (text)
            plainTexts.insert(value.toString(), entryOfRow[r]);
    }
    // The distinct values in order; values that compare equal share a rank.
    QVector<int> order(distinct.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&distinct](int a, int b) {
        return RecordCriteria::compareKeys(distinct[a], distinct[b]) < 0;
    });
    QVector<int> rankOfEntry(distinct.size());
    int rank = 0;
    for (int i = 0; i < order.size(); ++i) {
        // The entries are in order here, so comparing neighbours is enough to see where a new rank
        // begins.
        if (i > 0 && RecordCriteria::compareKeys(distinct[order[i - 1]], distinct[order[i]]) != 0)
            ++rank;
        rankOfEntry[order[i]] = rank;
    }
    for (int r = 0; r < count; ++r)
        ranks[qsizetype(r) * width + field] = rankOfEntry[entryOfRow[r]];
}

void SqliteRecordset::requireOpen() const {
    if (!open_)
        DbError::raise(DbError::Closed,
                       QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
}

void SqliteRecordset::requireWritable() const {
    requireOpen();
    if (!writable_)
        DbError::raise(DbError::NotUpdatable, QString::fromUtf8(Globales::Lang(
                                                  "Die Datensatzgruppe kann nicht aktualisiert werden: ",
                                                  "Il recordset non può essere aggiornato: ")) +
                                                  options_.source);
    // Called when an edit begins as well as when it is saved, so a problem the file reports shows
    // up at SetValue or AddNew, before the user's input has been gathered.
    file_->beforeWrite();
}

// Turns the cursor into a physical number. It raises an error before the first row, behind the
// last and right after a Delete, so callers need no test of their own.
int SqliteRecordset::physicalRow() const {
    requireOpen();
    if (currentDeleted_ || pos_ < 0 || pos_ >= order_.size())
        noCurrentRecord();
    return order_[pos_];
}

bool SqliteRecordset::Eof() const {
    return order_.isEmpty() || pos_ >= order_.size();
}

bool SqliteRecordset::Bof() const {
    return order_.isEmpty() || pos_ < 0;
}

void SqliteRecordset::finishPendingEdit() {
    // Moving away saves an open edit; a caller who wants to drop it has to call CancelUpdate
    // before the move.
    if (edit_ != Edit::None)
        Update();
}

void SqliteRecordset::MoveFirst() {
    requireOpen();
    finishPendingEdit();
    pos_ = 0;
    currentDeleted_ = false;
}

void SqliteRecordset::MoveLast() {
    requireOpen();
    finishPendingEdit();
    pos_ = order_.isEmpty() ? 0 : order_.size() - 1;
    currentDeleted_ = false;
}

void SqliteRecordset::MoveNext() {
    requireOpen();
    finishPendingEdit();
    // Delete took the row out of order_, so the next one already stands at pos_. With A, B, C and
    // B deleted at position 1, C is now at 1, and a step further would skip it.
    if (currentDeleted_) {
        currentDeleted_ = false;
        return;
    }
    if (Eof())
        noCurrentRecord();
    ++pos_;
}

void SqliteRecordset::MovePrevious() {
    requireOpen();
    finishPendingEdit();
    currentDeleted_ = false;
    if (Bof())
        noCurrentRecord();
    --pos_;
}

void SqliteRecordset::Move(int rows) {
    requireOpen();
    finishPendingEdit();
    currentDeleted_ = false;
    // Going too far is no error here: the cursor stops just before the first row or just behind
    // the last.
    pos_ = qBound(-1, pos_ + rows, int(order_.size()));
}

int SqliteRecordset::RecordCount() const {
    return order_.size();
}

int SqliteRecordset::AbsolutePosition() const {
    // Counts from 1 for the caller, while pos_ counts from 0.
    return (Bof() || Eof() || currentDeleted_) ? -1 : pos_ + 1;
}

void SqliteRecordset::SetAbsolutePosition(int position) {
    requireOpen();
    finishPendingEdit();
    if (position < 1 || position > order_.size())
        noCurrentRecord();
    pos_ = position - 1;
    currentDeleted_ = false;
}

int SqliteRecordset::FieldCount() const {
    return columns_.size();
}

Field SqliteRecordset::FieldAt(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    const Column& column = std::as_const(columns_)[index];
    Field field{column.name, column.type, column.size, QVariant()};
    // Without a current row the field still comes with its name, type and size, its value left
    // Null; asking for the value would raise an error.
    if (edit_ != Edit::None || (!Bof() && !Eof() && !currentDeleted_))
        field.Value = Value(index);
    return field;
}

int SqliteRecordset::FieldIndex(const QString& name) const {
    return layout_ ? layout_->indexOf(name) : -1;
}

int SqliteRecordset::positionOfPhysical(int physical) {
    if (physical < 0 || physical >= rows_)
        return -1;
    // The map is built when first asked for after a change of the order, which spares a walk
    // through the rows the work.
    if (!positionsValid_) {
        positions_.clear();
        positions_.reserve(order_.size());
        for (int i = 0; i < order_.size(); ++i)
            positions_.insert(order_[i], i);
        positionsValid_ = true;
    }
    return positions_.value(physical, -1);
}

QStringList SqliteRecordset::FieldNames() const {
    QStringList names;
    for (const Column& column : columns_)
        names.append(column.name);
    return names;
}

QVariant SqliteRecordset::Value(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        DbError::raiseFieldNotFound(name);
    return Value(index);
}

QVariant SqliteRecordset::Value(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    // During an edit the caller sees the values as set so far, including those not yet written.
    if (edit_ != Edit::None)
        return pending_[index];
    return cell(physicalRow(), index);
}

void SqliteRecordset::SetValue(const QString& name, const QVariant& value) {
    requireWritable();
    const int index = FieldIndex(name);
    if (index < 0)
        (void)Value(name); // reports the unknown field
    if (std::as_const(columns_)[index].table.isEmpty())
        DbError::raise(
            DbError::NotUpdatable,
            QStringLiteral("Das Feld '%1' ist berechnet und kann nicht geändert werden.").arg(name));
    // The first change starts the edit by itself and copies the whole row, so that fields not set
    // still read as before. changed_ marks those that were set, and only they are written.
    if (edit_ == Edit::None) {
        pending_ = rowValues(physicalRow());
        changed_ = QVector<bool>(columns_.size(), false);
        edit_ = Edit::Changing;
    }
    pending_[index] = value;
    changed_[index] = true;
}

void SqliteRecordset::AddNew() {
    requireWritable();
    // An edit still open is saved before the new row is begun, not lost. The new row starts with
    // Null in every field.
    finishPendingEdit();
    pending_ = QVector<QVariant>(columns_.size());
    changed_ = QVector<bool>(columns_.size(), false);
    edit_ = Edit::Adding;
}

void SqliteRecordset::CancelUpdate() {
    edit_ = Edit::None;
    pending_.clear();
    changed_.clear();
}

bool SqliteRecordset::EditMode() const {
    return edit_ != Edit::None;
}

void SqliteRecordset::Update() {
    if (edit_ == Edit::None)
        return;
    requireWritable();
    const bool adding = edit_ == Edit::Adding;
    int physical = -1;
    if (!adding)
        physical = physicalRow();
    writeRow(physical, adding);
}

// Writes the changed fields, then brings the rows held here in line with the table. A keyset only
// forgets the row, while rows in memory get the written values, or are read back when an insert
// left columns to their defaults.
void SqliteRecordset::writeRow(int physical, bool adding) {
    const int n = columns_.size();
    QVector<int> fields;
    QVector<QVariant> stored(n);
    bool complete = true; // every column of the new row is known without reading it back
    for (int c = 0; c < n; ++c) {
        if (changed_[c]) {
            fields.append(c);
            stored[c] = RowValues::storable(pending_[c], std::as_const(columns_)[c].jet.type);
        } else if (c != rowidColumn_ && !std::as_const(columns_)[c].table.isEmpty()) {
            // An unset column of the table may be filled by a default, which only reading the row
            // back can show; the rowid column is known from the insert.
            complete = false;
        }
    }
    qint64 rowid = adding ? 0 : rowids_[physical];
    // A new row is inserted even if no field was set.
    if (!fields.isEmpty() || adding) {
        file_->requireWriteAccess(options_.owner);
        Statement stmt(*file_, writeSql(fields, adding));
        for (int k = 0; k < fields.size(); ++k)
            RowValues::bindStorable(stmt, k + 1, stored[fields[k]]);
        // The rowid takes the parameter after the last field: with 2 fields it is number 3.
        if (!adding)
            sqlite3_bind_int64(stmt, fields.size() + 1, rowid);
        DatabaseFile::SingleWrite write(*file_);
        step(*file_, write, stmt, options_.source);
        // Taken right after the insert, before another statement on the shared handle can replace
        // it.
        if (adding)
            rowid = sqlite3_last_insert_rowid(file_->handle());
        write.commit();
    }
    if (adding) {
        // Room for the new row's cells keeps values_ at rows times columns, on which its index
        // arithmetic rests.
        if (!keyset_)
            values_.resize(values_.size() + n);
        rowids_.append(rowid);
        // At this point rows_ is still the physical number of the new row, as it is raised only
        // below. A map not yet built needs no entry, since it will take in all rows later.
        if (!physicalOfRowid_.isEmpty())
            physicalOfRowid_.insert(rowid, rows_);
        alive_.append(true);
        physical = rows_++;
        // The new row goes to the end of the visible order and becomes current, whatever the
        // filter and the sort say; they apply to it at the next rebuildOrder.
        order_.append(physical);
        pos_ = order_.size() - 1;
        currentDeleted_ = false;
        orderChanged();
    }
    // Has to stand before the row is read back, because rereadRow takes the pending values of
    // computed columns only once the edit is over.
    edit_ = Edit::None;
    if (keyset_) {
        // The row is read again from the table when it is next visited.
        window_.drop(physical);
        pending_.clear();
        changed_.clear();
        return;
    }
    if (adding && !complete) {
        rereadRow(physical, rowid); // defaults of the columns not set
        return;
    }
    for (int c = 0; c < n; ++c) {
        // The stored form is turned back into what a read would give, so the caller sees the same
        // value now as after a Requery.
        if (changed_[c])
            values_[physical * n + c] = fieldValue(stored[c], std::as_const(columns_)[c].jet.type);
        else if (adding)
            values_[physical * n + c] = c == rowidColumn_ ? QVariant(int(rowid)) : pending_[c];
    }
    pending_.clear();
    changed_.clear();
}

QString SqliteRecordset::writeSql(const QVector<int>& fields, bool adding) {
    // A loop that sets the same fields row after row gets the text built for the first one. Both
    // the fields and the kind of write must agree.
    if (adding == lastWriteAdding_ && fields == lastWriteFields_ && !lastWriteSql_.isEmpty())
        return lastWriteSql_;
    QStringList names;
    // The column's name in its table is used, as the query may show it under another.
    for (int c : fields)
        names.append(ColumnCatalogue::quoted(std::as_const(columns_)[c].origin));
    const QString table = ColumnCatalogue::quoted(options_.table);
    // SQL has no insert with an empty column list, so a row with nothing set needs this form of
    // its own.
    if (adding && fields.isEmpty())
        lastWriteSql_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    else if (adding)
        lastWriteSql_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(',') +
                        QStringLiteral(") VALUES (") +
                        QStringLiteral("?,").repeated(fields.size()).chopped(1) + ')';
    else
        lastWriteSql_ = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                        names.join(QStringLiteral("=?,")) + QStringLiteral("=? WHERE rowid=?");
    lastWriteAdding_ = adding;
    lastWriteFields_ = fields;
    return lastWriteSql_;
}

void SqliteRecordset::rereadRow(int physical, qint64 rowid) {
    const int n = columns_.size();
    QStringList names;
    // A computed column is held by a NULL so that the places in the result match the column
    // numbers. Its value is then left as it was, or taken from pending_ after an insert.
    for (const Column& column : std::as_const(columns_))
        names.append(column.table.isEmpty() ? QStringLiteral("NULL")
                                            : ColumnCatalogue::quoted(column.origin));
    const QString sql = QStringLiteral("SELECT ") + names.join(',') + QStringLiteral(" FROM ") +
                        ColumnCatalogue::quoted(options_.table) + QStringLiteral(" WHERE rowid=?");
    Statement stmt(*file_, sql);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c)
            if (!std::as_const(columns_)[c].table.isEmpty())
                values_[physical * n + c] = RowValues::read(stmt, c, std::as_const(columns_)[c].jet.type);
            else if (edit_ == Edit::None && !pending_.isEmpty())
                values_[physical * n + c] = pending_[c];
    }
    pending_.clear();
    changed_.clear();
}

void SqliteRecordset::Delete() {
    requireWritable();
    // A row not yet saved exists only in pending_, so dropping the edit is all there is to delete.
    // The current row in the table is not touched.
    if (edit_ == Edit::Adding) {
        CancelUpdate();
        return;
    }
    CancelUpdate();
    const int physical = physicalRow();
    file_->requireWriteAccess(options_.owner);
    const QString sql = QStringLiteral("DELETE FROM ") + ColumnCatalogue::quoted(options_.table) +
                        QStringLiteral(" WHERE rowid=?");
    Statement stmt(*file_, sql);
    sqlite3_bind_int64(stmt, 1, rowids_[physical]);
    DatabaseFile::SingleWrite write(*file_);
    step(*file_, write, stmt, sql);
    write.commit();
    // The row keeps its physical number and is only marked, so that the numbers behind it, and
    // with them bookmarks and cell places, do not shift. Its removal from order_ lets the next row
    // move up to pos_.
    alive_[physical] = false;
    order_.removeAt(pos_);
    orderChanged();
    window_.drop(physical);
    currentDeleted_ = true;
}

bool SqliteRecordset::Find(const QString& criteria, int skipRows, bool forward) {
    requireOpen();
    finishPendingEdit();
    const RecordCriteria test(criteria, [this](const QString& name) { return FieldIndex(name); });
    int i = pos_;
    // After a Delete pos_ is already the following row, so a search backward has to start one
    // earlier.
    if (currentDeleted_ && !forward)
        --i;
    // From before the first row a forward search starts at row 0; a backward one has nothing left
    // to look at.
    if (i < 0)
        i = forward ? 0 : -1;
    if (i > order_.size())
        i = order_.size();
    // With skipRows 1 the search leaves out the starting row, with 0 it may find that row again.
    i += forward ? skipRows : -skipRows;
    currentDeleted_ = false;
    bool found = false;
    if (findByIndex(test, i, forward, &found))
        return found;
    // The rows from i on, in the direction of the search.
    QVector<int> rows;
    for (int k = i; k >= 0 && k < order_.size(); k += forward ? 1 : -1)
        rows.append(order_[k]);
    const QVector<int> fields = test.fields();
    const QVector<QVariant> values = readColumns(fields, rows);
    const int width = int(fields.size());
    for (int k = 0; k < rows.size(); ++k) {
        const QVariant* row = values.constData() + qsizetype(k) * width;
        if (test.matches([&](int field) { return row[fields.indexOf(field)]; })) {
            // Row k of the list lies k places from the start i, in the direction of the search.
            pos_ = forward ? i + k : i - k;
            return true;
        }
    }
    // Without a match the cursor is left behind the last row, or before the first for a search
    // backward, so Eof or Bof tells the caller too.
    pos_ = forward ? order_.size() : -1;
    return false;
}

// Returns whether the index could answer at all; the outcome of the search goes to found. On false
// nothing was moved, and Find compares the rows itself.
bool SqliteRecordset::findByIndex(const RecordCriteria& test, int from, bool forward, bool* found) {
    int field = -1;
    QVariant constant;
    // By an index of the query's one table (not of a join's tables, nor of a copy).
    if (!keyset_ || keyWidth_ != 1 || scratch_ || !options_.hiddenRowid ||
        !test.isEquality(&field, &constant))
        return false;
    const Column& column = std::as_const(columns_)[field];
    if (column.table.isEmpty() || !layout_->indexed.contains(column.origin.toLower()))
        return false;
    const JetType jet = column.jet.type;
    // The index is used only where constant and column are both numbers or both text. Other pairs,
    // such as a number against a text column, are left to the comparison of RecordCriteria, which
    // SQLite's own need not match.
    const bool number = constant.typeId() == QMetaType::Int || constant.typeId() == QMetaType::LongLong ||
                        constant.typeId() == QMetaType::Double;
    const bool text = constant.typeId() == QMetaType::QString;
    if (!(number && (RowValues::isIntegerType(jet) || RowValues::isNumberType(jet))) &&
        !(text && (jet == JetType::Text || jet == JetType::Memo)))
        return false;
    // The rows of the table that match, by the index; the first of them
    // from `from` on in the recordset's order.
    Statement stmt(*file_, QStringLiteral("SELECT rowid FROM ") + ColumnCatalogue::quoted(options_.table) +
                               QStringLiteral(" WHERE ") + ColumnCatalogue::quoted(column.origin) +
                               QStringLiteral(" = ?1"));
    if (!number)
        RowValues::bindStorable(stmt, 1, constant.toString());
    else if (constant.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, 1, constant.toDouble());
    else
        sqlite3_bind_int64(stmt, 1, constant.toLongLong());
    int best = -1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int at = positionOfRowid(sqlite3_column_int64(stmt, 0));
        // Rows that the recordset does not show give -1 and are passed over, as are those on the
        // wrong side of the start. With matches at 2, 7 and 9 and a start at 5, forward ends at 7
        // and backward at 2.
        if (at < 0 || (forward ? at < from : at > from))
            continue;
        if (best < 0 || (forward ? at < best : at > best))
            best = at;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
    *found = best >= 0;
    pos_ = best >= 0 ? best : (forward ? order_.size() : -1);
    return true;
}

void SqliteRecordset::reorder(QString& setting, const QString& text) {
    requireOpen();
    finishPendingEdit();
    const QString previous = setting;
    setting = text.trimmed();
    try {
        // An unknown field name raises an error in here. The former setting is then restored and
        // the order built again, so the recordset stays usable, though its cursor is back on the
        // first row.
        rebuildOrder();
    } catch (...) {
        setting = previous;
        rebuildOrder();
        throw;
    }
}

void SqliteRecordset::SetFilter(const QString& criteria) {
    reorder(filter_, criteria);
}

QString SqliteRecordset::Filter() const {
    return filter_;
}

void SqliteRecordset::SetSort(const QString& orderBy) {
    reorder(sort_, orderBy);
}

QString SqliteRecordset::Sort() const {
    return sort_;
}

void SqliteRecordset::Requery() {
    requireOpen();
    finishPendingEdit();
    // An empty recordset has no file to ask again and stays empty.
    if (file_)
        load();
}

bool SqliteRecordset::ResyncCurrent() {
    requireOpen();
    const int physical = physicalRow();
    // Without a rowid and a table there is no row to look up, and the current one counts as still
    // there.
    if (!options_.hiddenRowid || options_.table.isEmpty())
        return true;
    const qint64 rowid = rowids_[physical];
    {
        Statement exists(*file_, QStringLiteral("SELECT 1 FROM ") + ColumnCatalogue::quoted(options_.table) +
                                     QStringLiteral(" WHERE rowid=?"));
        sqlite3_bind_int64(exists, 1, rowid);
        const int rc = sqlite3_step(exists);
        // The row is gone from the table. The caller learns it from the false; the recordset
        // itself still lists the row.
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            DbError::throwSqlite(file_->handle(), rc, options_.source);
    }
    if (keyset_)
        window_.drop(physical); // read again when next visited
    else
        rereadRow(physical, rowid);
    return true;
}

QVariant SqliteRecordset::Bookmark() const {
    // The physical number outlasts a new filter or sort, but not a Requery, which numbers the rows
    // afresh.
    return physicalRow();
}

void SqliteRecordset::SetBookmark(const QVariant& bookmark) {
    requireOpen();
    finishPendingEdit();
    // A row that the filter now hides, or that was deleted, has no position, and its bookmark is
    // refused without moving the cursor.
    const int at = bookmark.isValid() ? positionOfPhysical(bookmark.toInt()) : -1;
    if (!bookmark.isValid() || at < 0)
        noCurrentRecord();
    pos_ = at;
    currentDeleted_ = false;
}

void SqliteRecordset::Close() {
    open_ = false;
    // An open edit is dropped, not saved. The source text stays, so Source still answers after
    // closing.
    edit_ = Edit::None;
    values_.clear();
    rowids_.clear();
    physicalOfRowid_.clear();
    window_.clear();
    // Gives up the copy, which drops its table in the scratch database.
    scratch_.reset();
    alive_.clear();
    order_.clear();
    orderChanged();
    rows_ = 0;
}

bool SqliteRecordset::IsOpen() const {
    return open_;
}

QString SqliteRecordset::Source() const {
    return options_.source;
}
