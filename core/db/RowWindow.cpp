/*
 * Keeps a batch of result rows in memory so that their fields can be read after the statement has
 * moved on. A row takes a slot; its cells lie together in one flat array, and text and blob bytes
 * go into a shared buffer that cells refer to by offset. The window is filled by read for a set of
 * rowids, by hold for one row, or by startRows followed by keepNext calls. slotOf turns a physical
 * row number into a slot, from which value builds a field's QVariant.
 */
#include "core/db/RowWindow.h"

#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/LiteralNormaliser.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

// Remembers the last hit, so reading several fields of one row searches once. start, clear and
// drop must reset that memory, as they change which row a slot stands for; keepNext need not,
// since appending moves no slot. Gives -1 for a row not held.
int RowWindow::slotOf(int physical) const {
    if (physical == lastPhysical_ && lastSlot_ >= 0)
        return lastSlot_;
    for (int slot = 0; slot < physical_.size(); ++slot) {
        if (physical_[slot] != physical)
            continue;
        lastPhysical_ = physical;
        lastSlot_ = slot;
        return slot;
    }
    return -1;
}

QVariant RowWindow::value(int slot, int column, JetType jet) const {
    const Cell& cell = cells_[qsizetype(slot) * columns_ + column];
    RowValues::Stored stored;
    stored.kind = cell.kind;
    switch (cell.kind) {
    case RowValues::Stored::Integer:
        stored.integer = cell.integer;
        break;
    case RowValues::Stored::Real:
        stored.real = cell.real;
        break;
    case RowValues::Stored::Text:
    case RowValues::Stored::Blob:
        // an empty blob reads as no bytes at all, an empty text as empty text
        stored.bytes = cell.size > 0 || cell.kind == RowValues::Stored::Text
                           ? bytes_.constData() + cell.offset
                           : nullptr;
        stored.size = cell.size;
        break;
    case RowValues::Stored::Null:
        break;
    }
    return RowValues::make(stored, jet);
}

// Resizing does not blank cells that were there before, so the caller has to fill or clear each
// slot. Positions are reset too, so setPositions belongs after this call.
void RowWindow::start(int rows, int columns) {
    columns_ = columns;
    lastPhysical_ = -1;
    lastSlot_ = -1;
    setPositions(-1, -1);
    physical_.resize(rows);
    cells_.resize(qsizetype(rows) * columns);
    used_ = 0; // bytes_ keeps its room for the next rows
}

// first is the statement column where the fields begin: 1 when column 0 carries a slot or rowid,
// otherwise 0.
void RowWindow::keep(int slot, sqlite3_stmt* stmt, int first, const QVector<QueryColumn>& columns) {
    Cell* cells = cells_.data() + qsizetype(slot) * columns_;
    for (int c = 0; c < columns_; ++c) {
        const RowValues::Stored stored = RowValues::capture(stmt, c + first, columns[c].jet.type);
        Cell& cell = cells[c];
        cell.kind = stored.kind;
        cell.size = stored.size;
        switch (stored.kind) {
        case RowValues::Stored::Integer:
            cell.integer = stored.integer;
            break;
        case RowValues::Stored::Real:
            cell.real = stored.real;
            break;
        case RowValues::Stored::Text:
        case RowValues::Stored::Blob:
            // Growth at least doubles the buffer: with 900 of 1000 bytes used and 300 more to
            // store, it becomes 2000. Resizing may move the bytes, which is why cells keep an
            // offset and no pointer.
            if (used_ + stored.size > bytes_.size())
                bytes_.resize(qMax(2 * bytes_.size(), used_ + stored.size));
            cell.offset = used_;
            if (stored.size > 0) // an empty blob has no bytes to copy
                memcpy(bytes_.data() + used_, stored.bytes, size_t(stored.size));
            used_ += stored.size;
            break;
        case RowValues::Stored::Null:
            break;
        }
    }
}

void RowWindow::hold(int physical, sqlite3_stmt* statement, int first, const QVector<QueryColumn>& columns) {
    start(1, int(columns.size()));
    physical_[0] = physical;
    keep(0, statement, first, columns);
}

void RowWindow::startRows(int columns) {
    start(0, columns);
}

// Needs startRows first, which sets columns_. The new slot is the row count before the append, so
// cells_ grows by one row to match.
void RowWindow::keepNext(int physical, sqlite3_stmt* statement, int first,
                         const QVector<QueryColumn>& columns) {
    const int slot = int(physical_.size());
    physical_.append(physical);
    cells_.resize(qsizetype(slot + 1) * columns_);
    keep(slot, statement, first, columns);
}

void RowWindow::clear() {
    physical_.clear();
    lastPhysical_ = -1;
    lastSlot_ = -1;
    setPositions(-1, -1);
}

void RowWindow::drop(int physical) {
    // The slot is marked and not removed, because removing it would shift the slots behind it away
    // from their cells.
    for (int& held : physical_)
        if (held == physical)
            held = -1;
    lastPhysical_ = -1;
    lastSlot_ = -1;
}

void RowWindow::setPositions(int first, int end) {
    firstPosition_ = first;
    endPosition_ = end;
}

// ascending must mean strictly rising rowids, as the binary search relies on it.
int RowWindow::slotOfRowid(const Rows& rows, qint64 rowid, bool ascending) {
    if (ascending) {
        const qint64* end = rows.rowids + rows.count;
        const qint64* at = std::lower_bound(rows.rowids, end, rowid);
        return at != end && *at == rowid ? int(at - rows.rowids) : -1;
    }
    for (int k = 0; k < rows.count; ++k)
        if (rows.rowids[k] == rowid)
            return k;
    return -1;
}

void RowWindow::read(DatabaseFile& file, const ColumnLayout& layout, const QVector<QueryColumn>& columns,
                     const QVector<QVariant>& parameters, const Rows& rows, const QString& source) {
    start(rows.count, int(columns.size()));
    std::copy(rows.physical, rows.physical + rows.count, physical_.begin());
    // Slots that no result row reaches may still hold cells of the previous batch; found tells
    // which ones to blank.
    QVector<bool> found(rows.count, false);

    if (rows.keyWidth > 1) {
        readJoined(file, layout, columns, parameters, rows, source, found);
    } else {
        readByRowid(file, layout, columns, parameters, rows, source, found);
    }
    // A row deleted by someone else reads as Null.
    for (int slot = 0; slot < rows.count; ++slot)
        if (!found[slot])
            std::fill_n(cells_.data() + qsizetype(slot) * columns_, columns_, Cell());
}

void RowWindow::readJoined(DatabaseFile& file, const ColumnLayout& layout,
                           const QVector<QueryColumn>& columns, const QVector<QVariant>& parameters,
                           const Rows& rows, const QString& source, QVector<bool>& found) {
    Statement stmt(file, layout.joinRowsSql);
    LiteralNormaliser::bind(stmt, parameters);
    sqlite3_bind_int(stmt, ColumnLayout::kCountParameter, rows.count);
    const int keys = rows.count * rows.keyWidth;
    // All row parameters of the batch are bound: with 3 rows of key width 2, the first 6 take
    // rowids and the rest Null. kNoRow is bound as Null as well.
    for (int k = 0; k < ColumnLayout::kBatchRows * rows.keyWidth; ++k) {
        const int p = ColumnLayout::kRowParameter + k;
        if (k < keys && rows.rowids[k] != ColumnLayout::kNoRow)
            sqlite3_bind_int64(stmt, p, rows.rowids[k]);
        else
            sqlite3_bind_null(stmt, p);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int slot = sqlite3_column_int(stmt, 0);
        // keep does not check its slot, so a number outside the batch must stop here or it would
        // write past the cells.
        if (slot < 0 || slot >= rows.count)
            continue;
        keep(slot, stmt, 1, columns);
        found[slot] = true;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file.handle(), rc, source);
}

void RowWindow::readByRowid(DatabaseFile& file, const ColumnLayout& layout,
                            const QVector<QueryColumn>& columns, const QVector<QVariant>& parameters,
                            const Rows& rows, const QString& source, QVector<bool>& found) {
    bool ascending = true;
    // Equal neighbours also end the run, so ascending stands for rising without duplicates.
    for (int k = 1; k < rows.count && ascending; ++k)
        ascending = rows.rowids[k - 1] < rows.rowids[k];
    const int p = ColumnLayout::kRowParameter;
    if (rows.count == 1) {
        Statement stmt(file, layout.rowSql);
        LiteralNormaliser::bind(stmt, parameters);
        sqlite3_bind_int64(stmt, p, rows.rowids[0]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            keep(0, stmt, 0, columns);
            found[0] = true;
        } else if (rc != SQLITE_DONE) {
            DbError::throwSqlite(file.handle(), rc, source);
        }
    } else {
        // A run of rowids close together is one range of the table; others
        // are looked up one by one.
        const bool range = ascending && rows.rowids[rows.count - 1] - rows.rowids[0] < qint64(2) * rows.count;
        // Rowids 10, 12, 13 span 3, under 2 * 3, and are read as a range; 10, 12, 20 span 10 and
        // use the list. The limit keeps a range to at most twice as many table rows as are wanted.
        Statement stmt(file, range ? layout.rangeSql : layout.listSql);
        LiteralNormaliser::bind(stmt, parameters);
        if (range) {
            sqlite3_bind_int64(stmt, p, rows.rowids[0]);
            sqlite3_bind_int64(stmt, p + 1, rows.rowids[rows.count - 1]);
        } else {
            for (int k = 0; k < ColumnLayout::kBatchRows; ++k) {
                if (k < rows.count)
                    sqlite3_bind_int64(stmt, p + k, rows.rowids[k]);
                else
                    sqlite3_bind_null(stmt, p + k);
            }
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Rows are placed by the rowid in column 0, so the order in which they arrive does not
            // matter.
            const int slot = slotOfRowid(rows, sqlite3_column_int64(stmt, 0), ascending);
            if (slot < 0)
                continue; // a row of the range the recordset does not show
            keep(slot, stmt, 1, columns);
            found[slot] = true;
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file.handle(), rc, source);
    }
}
