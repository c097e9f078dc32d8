#pragma once

#include "core/db/Recordset.h"
#include "core/db/RowsetXml.h"

#include <QFile>
#include <QHash>
#include <memory>
#include <optional>

// A read-only recordset over a rowset file (RowsetXml): the rows are read
// from the file as the caller walks them, so a file of any length costs the
// memory of one row. MoveFirst reads the file again from its start;
// RecordCount is known once a walk has reached the end, else told by one
// pass of its own the first time it is asked.
// Moving back, bookmarks, filters, sorting and writes are refused. A file
// that is no rowset, or a row its column types cannot take, throws AppError
// naming the file.
class RowsetFileRecordset final : public Recordset {
public:
    // Opens the file up to its first row; throws AppError.
    explicit RowsetFileRecordset(const QString& path);
    // The same over only the named columns' values: every other column is
    // there with its name and type but always Null. For a pass that needs a
    // few columns of a wide file. Throws AppError also for a name that is
    // no column of the file.
    RowsetFileRecordset(const QString& path, const QStringList& convertedColumns);
    ~RowsetFileRecordset() override;

    // From the first row again with every column's value, after a pass over
    // a few of them; the row count that pass found stays known.
    void ReadAllColumns();

    bool Eof() const override { return !onRow_; }
    bool Bof() const override { return !onRow_ && position_ == 0; }
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    void Move(int rows) override;
    int RecordCount() const override;
    int AbsolutePosition() const override { return onRow_ ? position_ : -1; }
    void SetAbsolutePosition(int position) override;
    int FieldCount() const override { return int(columns_.size()); }
    Field FieldAt(int index) const override;
    int FieldIndex(const QString& name) const override;
    QStringList FieldNames() const override;
    QVariant Value(const QString& name) const override;
    QVariant Value(int index) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    void AddNew() override;
    void Update() override;
    void CancelUpdate() override {}
    void Delete() override;
    bool EditMode() const override { return false; }
    bool Find(const QString& criteria, int skipRows = 0, bool forward = true) override;
    void SetFilter(const QString& criteria) override;
    QString Filter() const override { return {}; }
    void SetSort(const QString& orderBy) override;
    QString Sort() const override { return {}; }
    void Requery() override { MoveFirst(); }
    QVariant Bookmark() const override;
    void SetBookmark(const QVariant& bookmark) override;
    void Close() override;
    bool IsOpen() const override { return file_.isOpen(); }
    QString Source() const override { return path_; }

private:
    void start();
    void open();
    void readRow();
    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void notSupported(const char* what) const;

    QString path_;
    std::optional<QStringList> convertedColumns_; // none: all of them
    QFile file_;
    std::unique_ptr<RowsetXml::Reader> reader_;
    QList<RowsetXml::Column> columns_;
    QHash<QString, int> indexOf_; // lower-case column name -> index
    QVariantList values_;
    bool onRow_ = false;
    int position_ = 0; // 1-based number of the current row
    mutable int count_ = -1;
};
