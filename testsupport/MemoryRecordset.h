/*
 * Walks rows held in memory with one zero-based index, row_, which the moves, positions and
 * bookmarks set without a range check. Eof and Bof are worked out from that index, and reading a
 * value outside the rows gives an invalid QVariant. Calls that would change data throw through
 * readOnly(), while filter, sort and Find have no effect.
 */
#pragma once

#include "core/db/Recordset.h"

#include <QList>

// A read-only recordset over rows held in memory: stands in for a query's
// result where a test needs records without a company database.
class MemoryRecordset : public Recordset {
public:
    struct Column {
        QString name;
        AdoType type;
    };
    // Values belong to columns by their place in the row; a row shorter than the columns reads as
    // invalid QVariants at its end.
    MemoryRecordset(QList<Column> columns, QList<QVariantList> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    // Without rows both Eof and Bof hold, wherever row_ stands.
    bool Eof() const override { return rows_.isEmpty() || row_ >= rows_.size(); }
    bool Bof() const override { return rows_.isEmpty() || row_ < 0; }
    void MoveFirst() override { row_ = 0; }
    void MoveLast() override { row_ = int(rows_.size()) - 1; }
    void MoveNext() override { ++row_; }
    void MovePrevious() override { --row_; }
    void Move(int rows) override { row_ += rows; }
    int RecordCount() const override { return int(rows_.size()); }
    // Positions count from 1: row_ 0 is position 1, and SetAbsolutePosition(3) sets row_ to 2. Off
    // the rows the answer is -1.
    int AbsolutePosition() const override { return Eof() || Bof() ? -1 : row_ + 1; }
    void SetAbsolutePosition(int position) override { row_ = position - 1; }
    int FieldCount() const override { return int(columns_.size()); }
    Field FieldAt(int index) const override {
        // The index must lie between 0 and FieldCount() - 1: unlike Value(index), the column
        // access has no fallback.
        return {columns_[index].name, columns_[index].type, 0, Value(index)};
    }
    int FieldIndex(const QString& name) const override {
        // Case does not matter, and the first of two equal names wins.
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QStringList FieldNames() const override {
        QStringList names;
        for (const Column& c : columns_)
            names.append(c.name);
        return names;
    }
    QVariant Value(const QString& name) const override;
    // value() falls back to a default: a row_ outside the list gives an empty row, and that an
    // invalid QVariant.
    QVariant Value(int index) const override { return rows_.value(row_).value(index); }
    void SetValue(const QString&, const QVariant&) override { readOnly(); }
    void AddNew() override { readOnly(); }
    void Update() override { readOnly(); }
    void CancelUpdate() override {}
    void Delete() override { readOnly(); }
    bool EditMode() const override { return false; }
    bool Find(const QString&, int, bool) override { return false; }
    void SetFilter(const QString&) override {}
    QString Filter() const override { return {}; }
    void SetSort(const QString&) override {}
    QString Sort() const override { return {}; }
    void Requery() override { row_ = 0; }
    QVariant Bookmark() const override { return row_; }
    void SetBookmark(const QVariant& bookmark) override { row_ = bookmark.toInt(); }
    void Close() override {}
    bool IsOpen() const override { return true; }
    QString Source() const override { return {}; }

private:
    [[noreturn]] static void readOnly();
    QList<Column> columns_;
    QList<QVariantList> rows_;
    int row_ = 0;
};
