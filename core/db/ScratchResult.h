#pragma once

#include <QString>
#include <memory>

class ColumnLayout;
class DatabaseFile;
struct sqlite3_stmt;

// The rows of a query kept in a table of the process's scratch database
// (DatabaseFile::scratch) instead of memory: for results that no keyset of
// rowids can read again (GROUP BY, UNION, DISTINCT, crosstabs). Row n of the
// result has rowid n + 1 there, so a recordset reads its rows by rowid as it
// reads a table's. Being outside the company database, the copy survives a
// rollback of the caller's transaction and holds no lock on the firm's file.
// The table is dropped with the object.
class ScratchResult {
public:
    // Copies every row of `query` (run from its first row; its columns from
    // `first` on, as `layout` describes them); throws AppError.
    ScratchResult(DatabaseFile& source, sqlite3_stmt* query, int first, const ColumnLayout& layout,
                  const QString& sqlForErrors);
    ~ScratchResult();
    ScratchResult(const ScratchResult&) = delete;
    ScratchResult& operator=(const ScratchResult&) = delete;

    int rowCount() const { return rows_; }
    const std::shared_ptr<DatabaseFile>& file() const { return file_; }
    // The query's columns with the statements that read them from the copy.
    const std::shared_ptr<const ColumnLayout>& layout() const { return layout_; }

private:
    void dropTable();

    std::shared_ptr<DatabaseFile> file_;
    std::shared_ptr<const ColumnLayout> layout_;
    QString table_;
    int rows_ = 0;
};
