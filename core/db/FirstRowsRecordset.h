#pragma once

#include "core/db/Recordset.h"

#include <QStringList>
#include <QVector>
#include <functional>

// A read-only recordset for a grid over a query of many rows that must show
// its first screen at once: it opens by reading only the first rows of the
// query (streamed, the statement finished right after, so no read lock is
// held while the grid stays open) and opens the whole recordset only when
// something needs more than those rows: a row beyond them, RecordCount,
// MoveLast, Find, Filter, Sort, Requery or a bookmark. From then on every
// call goes to the whole recordset, which stands on the same row.
//
// A grid that shows a few of many fields can have only those read with the
// first rows: any other field of a row opens the whole recordset there.
//
// RowsKnown and AllRowsKnown tell a grid how many rows it can show before
// the rest is read (see RecordsetModel's fetchMore).
class FirstRowsRecordset final : public Recordset {
public:
    using Opener = std::function<RecordsetPtr()>;

    // first: a forward-only recordset over the query, on its first row;
    // up to `rows` rows are read from it. openAll opens the whole query.
    // readAhead: the fields read with the first rows (names the query does
    // not have are passed over); empty: every field.
    FirstRowsRecordset(RecordsetPtr first, int rows, Opener openAll, const QStringList& readAhead = {});
    ~FirstRowsRecordset() override;

    int RowsKnown() const override;
    bool AllRowsKnown() const override;

    bool Eof() const override;
    bool Bof() const override;
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    void Move(int rows) override;
    int RecordCount() const override;
    int AbsolutePosition() const override;
    void SetAbsolutePosition(int position) override;
    int FieldCount() const override;
    Field FieldAt(int index) const override;
    int FieldIndex(const QString& name) const override;
    QStringList FieldNames() const override;
    QVariant Value(const QString& name) const override;
    QVariant Value(int index) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    void AddNew() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    bool EditMode() const override;
    bool Find(const QString& criteria, int skipRows = 0, bool forward = true) override;
    void SetFilter(const QString& criteria) override;
    QString Filter() const override;
    void SetSort(const QString& orderBy) override;
    QString Sort() const override;
    void Requery() override;
    bool ResyncCurrent() override;
    QVariant Bookmark() const override;
    void SetBookmark(const QVariant& bookmark) override;
    void Close() override;
    bool IsOpen() const override;
    QString Source() const override;

private:
    // The whole recordset, opened on the row this one stands on.
    Recordset& all() const;
    // The first rows answer for themselves: the whole recordset is not open.
    bool servesItself() const;
    // Stands on the row after the first rows, which only the whole
    // recordset can tell.
    bool pastFirstRows() const;
    void requireOpen() const;
    void requireRow() const;
    [[noreturn]] void noCurrentRow() const;
    // Where a field's values stand in a row read; -1: not read ahead.
    int slotOf(int index) const { return slots_.isEmpty() ? index : slots_.at(index); }

    RecordsetPtr first_; // closed after reading; keeps the fields' names and types
    Opener openAll_;
    mutable RecordsetPtr all_;
    QVector<QVariant> values_; // row after row, the fields read ahead
    QVector<int> slots_;       // of each field: its place in a row read, -1 none; empty: all read
    int fields_ = 0;
    int readFields_ = 0; // fields read ahead
    int rows_ = 0;
    bool complete_ = false; // the query has no rows beyond those read
    int pos_ = 0;           // 0-based; -1 BOF; rows_ EOF, or the row after the first rows
    bool open_ = true;
};
