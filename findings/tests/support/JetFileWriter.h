#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// Writes small Jet 4 database files (the format of the outside findings
// program and of the manufacturer catalogue) for tests and benchmarks: the
// header page, the system catalogue, one table definition per table and its
// data pages; no indexes, texts as uncompressed UCS-2, memos inline. Rows
// are packed into pages as they are added, so a large fixture costs its
// file size in memory, not a value list per row.
class JetFileWriter {
public:
    enum class Type { Boolean, Byte, Integer, Long, Double, DateTime, Text, Memo };
    struct Column {
        QString name;
        Type type = Type::Text;
        int size = 50; // characters of a text column
    };

    // Declares a table; returns its number for addRow.
    int addTable(const QString& name, const QList<Column>& columns);
    // Adds a row: one value per column in declared order, an invalid
    // QVariant for Null. Texts are cut to their column's size.
    void addRow(int table, const QVariantList& values);
    // Writes the file; false when it cannot be written.
    bool write(const QString& path) const;

    // A date as the file stores it: days since 30.12.1899 with the time as
    // the fraction of a day.
    static double jetDate(const QDateTime& moment);

private:
    struct Layout {
        Column column;
        int number = 0;
        bool fixed = false;
        int fixedOffset = 0;
        int fixedSize = 0;
        int varNumber = 0;
    };
    struct Table {
        QString name;
        std::vector<Layout> columns;
        int fixedBytes = 0;
        int varCount = 0;
        long rows = 0;
        std::vector<QByteArray> pages;
        bool system = false;
    };

    QByteArray packRow(const Table& table, const QVariantList& values) const;
    static void appendToPages(Table& table, const QByteArray& row);
    static QByteArray definitionPage(const Table& table, quint32 mapPage);
    static QByteArray mapPage(quint32 firstDataPage, int dataPages);
    static QByteArray headerPage();

    std::vector<Table> tables_;
};
