#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// Reads Jet 4 database files (.mdb) of other programs, read only: their
// tables, the columns of a table and its rows by column name. Values come
// typed: whole numbers as int, floating point as double, dates as QDateTime
// (office wall-clock time, UTC spec), Yes/No as bool, texts and memos as
// QString, Null as an invalid QVariant. A file that is no Jet 4 database,
// is cut short or damaged is refused with a message that names it.
class JetDatabaseReader {
public:
    enum class Type { Boolean, Whole, Number, Date, Text, Memo, Other };
    struct Column {
        QString name;
        Type type = Type::Other;
    };
    // Visits one row: the values of the requested columns in that order;
    // false stops the walk.
    using RowVisitor = std::function<bool(const QVariantList& values)>;

    JetDatabaseReader();
    ~JetDatabaseReader();
    JetDatabaseReader(const JetDatabaseReader&) = delete;
    JetDatabaseReader& operator=(const JetDatabaseReader&) = delete;

    bool Open(const QString& path);
    bool IsOpen() const;
    const QString& FileName() const { return path_; }
    // Why the last operation failed, in the office's words.
    const QString& Error() const { return error_; }

    QStringList Tables() const;
    // The table's columns; nothing when the file has no such table.
    std::optional<QList<Column>> Columns(const QString& table) const;
    // Walks the table's rows; false (see Error) when the table or a column
    // is missing or the file turns out damaged. Names compare without case.
    bool ReadRows(const QString& table, const QStringList& columns, const RowVisitor& visit);

private:
    struct Handle;
    bool fail(const QString& why);

    std::unique_ptr<Handle> handle_;
    QString path_;
    QString error_;
};
