#pragma once

#include "findings/JetDatabaseReader.h"

#include <QList>
#include <QString>

// The database of the outside findings program TVLOOE, read only. Its path
// is a setting ("Options\TextBox_Values\TVLOOEDatenbank", default the
// program's own installation path). Opening checks the part of its schema
// the import reads: every table and column below, with its kind; a file
// that lacks one is refused with a message naming what is missing, before
// anything is read.
class clsTVLOOEDatabase {
public:
    enum class Kind {
        Key,  // a whole number that links rows
        Date, // a date
        Value // a text or a number
    };
    struct Column {
        const char* name;
        Kind kind;
    };
    struct Table {
        const char* name;
        QList<Column> columns;
    };

    static const QList<Table>& Contract();
    static const Table& ContractTable(const char* name);
    static QStringList ColumnNames(const char* table);

    static QString DefaultPath();
    // The configured path, or the stored default.
    static QString ConfiguredPath();
    static void KeepPath(const QString& path);

    bool Open(const QString& path);
    JetDatabaseReader& Reader() { return reader_; }
    const QString& Error() const { return error_; }

private:
    JetDatabaseReader reader_;
    QString error_;
};
