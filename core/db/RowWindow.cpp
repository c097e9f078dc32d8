#include "core/db/RowWindow.h"

#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/RowValues.h"

#include <algorithm>
#include <sqlite3.h>

const QVariant* RowWindow::row(int physical) const {
    if (physical == lastPhysical_ && lastSlot_ >= 0)
        return values_.constData() + qsizetype(lastSlot_) * columns_;
    for (int slot = 0; slot < physical_.size(); ++slot) {
        if (physical_[slot] != physical)
            continue;
        lastPhysical_ = physical;
        lastSlot_ = slot;
        return values_.constData() + qsizetype(slot) * columns_;
    }
    return nullptr;
}

void RowWindow::hold(int physical, QVector<QVariant> values) {
    columns_ = int(values.size());
    values_ = std::move(values);
    physical_ = {physical};
    lastPhysical_ = -1;
    lastSlot_ = -1;
    setPositions(-1, -1);
}

void RowWindow::clear() {
    physical_.clear();
    lastPhysical_ = -1;
    lastSlot_ = -1;
    setPositions(-1, -1);
}

void RowWindow::drop(int physical) {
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

int RowWindow::slotOf(const Rows& rows, qint64 rowid, bool ascending) {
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
    const int n = int(columns.size());
    columns_ = n;
    lastPhysical_ = -1;
    lastSlot_ = -1;
    setPositions(-1, -1);
    physical_.resize(rows.count);
    std::copy(rows.physical, rows.physical + rows.count, physical_.begin());
    values_.resize(qsizetype(rows.count) * n);
    QVector<bool> found(rows.count, false);

    bool ascending = true;
    for (int k = 1; k < rows.count && ascending; ++k)
        ascending = rows.rowids[k - 1] < rows.rowids[k];
    const int p = ColumnLayout::kRowParameter;
    if (rows.count == 1) {
        Statement stmt(file, layout.rowSql);
        LiteralNormaliser::bind(stmt, parameters);
        sqlite3_bind_int64(stmt, p, rows.rowids[0]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            for (int c = 0; c < n; ++c)
                values_[c] = RowValues::read(stmt, c, columns[c].jet.type);
            found[0] = true;
        } else if (rc != SQLITE_DONE) {
            DbError::throwSqlite(file.handle(), rc, source);
        }
    } else {
        // A run of rowids close together is one range of the table; others
        // are looked up one by one.
        const bool range = ascending && rows.rowids[rows.count - 1] - rows.rowids[0] < qint64(2) * rows.count;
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
            const int slot = slotOf(rows, sqlite3_column_int64(stmt, 0), ascending);
            if (slot < 0)
                continue; // a row of the range the recordset does not show
            QVariant* values = values_.data() + qsizetype(slot) * n;
            for (int c = 0; c < n; ++c)
                values[c] = RowValues::read(stmt, c + 1, columns[c].jet.type);
            found[slot] = true;
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file.handle(), rc, source);
    }
    // A row deleted by someone else reads as Null.
    for (int slot = 0; slot < rows.count; ++slot)
        if (!found[slot])
            std::fill_n(values_.data() + qsizetype(slot) * n, n, QVariant());
}
