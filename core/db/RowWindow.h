#pragma once

#include "core/db/ColumnLayout.h"
#include "core/db/RowValues.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

class DatabaseFile;
struct sqlite3_stmt;

// The values of a few rows of a keyset recordset, read together by rowid
// (see ColumnLayout::rowSql, rangeSql, listSql), or by the rowids of the
// tables of a join (ColumnLayout::joinRowsSql). The values are kept as
// SQLite gave them (numbers, bytes of text) and made into field values when
// asked for; reading a new set of rows replaces the old one in the same
// storage, so walking a recordset costs no allocation per row or value
// beyond the field values handed out.
class RowWindow {
public:
    // The rows to read: physical rows of the recordset and their rowids
    // (keyWidth per row).
    struct Rows {
        const int* physical;
        const qint64* rowids;
        int count; // 1 to ColumnLayout::kBatchRows
        int keyWidth = 1;
    };

    // The slot of a physical row held; -1 when it is not held.
    int slotOf(int physical) const;
    // The value of a column of the row in a slot.
    QVariant value(int slot, int column, JetType jet) const;
    int rowCount() const { return int(physical_.size()); }

    // Holds the current row of a statement alone (the columns from `first` on).
    void hold(int physical, sqlite3_stmt* statement, int first, const QVector<QueryColumn>& columns);
    // Starts an empty window whose rows are added one by one (keepNext).
    void startRows(int columns);
    // Adds the statement's current row (the columns from `first` on) in the next slot.
    void keepNext(int physical, sqlite3_stmt* statement, int first, const QVector<QueryColumn>& columns);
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
    // A stored value in little room: the bytes of text or blob in bytes_.
    struct Cell {
        union {
            qint64 integer = 0;
            double real;
            qsizetype offset; // Text, Blob: into bytes_
        };
        int size = 0;
        RowValues::Stored::Kind kind = RowValues::Stored::Null;
    };
    // Makes room for `rows` rows of `columns` columns.
    void start(int rows, int columns);
    // Keeps the columns of the statement's current row (from `first` on) in a slot.
    void keep(int slot, sqlite3_stmt* statement, int first, const QVector<QueryColumn>& columns);
    // The slot of a rowid among the rows to read (ascending: by halving).
    static int slotOfRowid(const Rows& rows, qint64 rowid, bool ascending);
    // Reads rows of one table by their rowids; marks those found.
    void readByRowid(DatabaseFile& file, const ColumnLayout& layout, const QVector<QueryColumn>& columns,
                     const QVector<QVariant>& parameters, const Rows& rows, const QString& source,
                     QVector<bool>& found);
    // Reads rows of a join by the rowids of its tables; marks those found.
    void readJoined(DatabaseFile& file, const ColumnLayout& layout, const QVector<QueryColumn>& columns,
                    const QVector<QVariant>& parameters, const Rows& rows, const QString& source,
                    QVector<bool>& found);

    QVector<Cell> cells_;   // row after row
    QByteArray bytes_;      // text and blob values of the cells; its size is its room
    qsizetype used_ = 0;    // bytes of bytes_ in use
    QVector<int> physical_; // per slot; -1 when dropped
    int columns_ = 0;
    mutable int lastPhysical_ = -1;
    mutable int lastSlot_ = -1;
    int firstPosition_ = -1;
    int endPosition_ = -1;
};
