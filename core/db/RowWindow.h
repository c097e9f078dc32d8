#pragma once

#include "core/db/ColumnLayout.h"

#include <QVariant>
#include <QVector>

class DatabaseFile;

// The values of a few rows of a keyset recordset, read together by rowid
// (see ColumnLayout::rowSql, rangeSql, listSql). Reading a new set of rows
// replaces the old one in the same storage, so walking a recordset costs no
// allocation per row beyond the values themselves.
class RowWindow {
public:
    // The rows to read: physical rows of the recordset and their rowids.
    struct Rows {
        const int* physical;
        const qint64* rowids;
        int count; // 1 to ColumnLayout::kBatchRows
    };

    // The values of a physical row held, column after column; nullptr when
    // it is not held.
    const QVariant* row(int physical) const;
    int rowCount() const { return int(physical_.size()); }

    // Holds the given row alone (read with the query).
    void hold(int physical, QVector<QVariant> values);
    // Reads the rows (Null values for a row no longer in the table), in
    // place of those held; throws AppError.
    void read(DatabaseFile& file, const ColumnLayout& layout, const QVector<QueryColumn>& columns,
              const QVector<QVariant>& parameters, const Rows& rows, const QString& source);
    void clear();
    void drop(int physical);

    // Which positions of the recordset's order the rows held stand at
    // (first, end), when they were read as a run of positions; -1 otherwise.
    int firstPosition() const { return firstPosition_; }
    int endPosition() const { return endPosition_; }
    void setPositions(int first, int end);

private:
    // The slot of a rowid among the rows to read (ascending: by halving).
    static int slotOf(const Rows& rows, qint64 rowid, bool ascending);

    QVector<QVariant> values_; // row after row
    QVector<int> physical_;    // per slot; -1 when dropped
    int columns_ = 0;
    mutable int lastPhysical_ = -1;
    mutable int lastSlot_ = -1;
    int firstPosition_ = -1;
    int endPosition_ = -1;
};
