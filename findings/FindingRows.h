#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class BoundStatement;
class Connection;
enum class JetType;

// Column values of one row, by column name.
using ColumnValues = QList<std::pair<QString, QVariant>>;

// The one writer of the rows of a customer's findings table: every insert,
// update and delete of those rows goes through it, with the values bound to
// the statement. A column not named in the values is not written: a stored
// row keeps what it holds (the catalogue IDs an import set, say), a new row
// gets the column's default (Null). Failures throw AppError; the caller
// reports them at its own boundary. A run over many rows writes through a
// FindingRowWriter of its own; the calls here serve one row each.
class FindingRows {
public:
    explicit FindingRows(QString table) : table_(std::move(table)) {}
    virtual ~FindingRows() = default;

    const QString& Table() const { return table_; }

    // Adds a row; returns its ID.
    qint64 Insert(Connection& connection, const ColumnValues& values) const;
    // Writes the values onto the row with that ID; false when there is none.
    bool Update(Connection& connection, qint64 id, const ColumnValues& values) const;
    // Deletes the row with that ID; false when there is none.
    bool Delete(Connection& connection, qint64 id) const;

    // The widths of the table's text columns, by column name in lower case.
    QHash<QString, int> TextWidths(Connection& connection) const;
    // A text cut to the width of its text column (whole for other columns).
    static QString Fit(const QHash<QString, int>& widths, const QString& column, const QString& text);

private:
    QString table_;
};

// The rows of one table of the findings data (a findings table, a table of
// the manufacturer catalogue's copy) written over one connection, for a run
// over many rows: the statement for a set of columns is prepared on first
// use and then only bound, row after row. Values are stored as the column's
// type stores them (the rules an updatable recordset follows), so a row
// holds the same bytes whichever way it was written. The writer must not
// outlive its connection.
class FindingRowWriter {
public:
    FindingRowWriter(Connection& connection, const QString& table);
    ~FindingRowWriter();
    FindingRowWriter(const FindingRowWriter&) = delete;
    FindingRowWriter& operator=(const FindingRowWriter&) = delete;

    // As FindingRows' calls of the same names.
    qint64 Insert(const ColumnValues& values);
    bool Update(qint64 id, const ColumnValues& values);
    bool Delete(qint64 id);

private:
    struct Chosen {
        int column;
        const QVariant* value;
    };
    // The named columns in the table's order; a column named twice takes
    // its last value.
    QList<Chosen> choose(const ColumnValues& values);
    int columnIndex(const QString& name);
    BoundStatement& statement(QHash<QList<int>, std::shared_ptr<BoundStatement>>& cache,
                              const QList<Chosen>& chosen, bool insert);
    BoundStatement& byKey(std::unique_ptr<BoundStatement>& slot, const QString& sql);
    void bindValues(BoundStatement& statement, const QList<Chosen>& chosen);

    Connection& connection_;
    QString table_;
    QStringList names_;          // the table's columns as created
    QList<JetType> types_;       // and their types
    QHash<QString, int> byName_; // as named by callers, and in lower case
    QHash<QList<int>, std::shared_ptr<BoundStatement>> inserts_, updates_;
    std::unique_ptr<BoundStatement> exists_, delete_;
};

// Chimneys of a customer's building.
class BefundFangRows : public FindingRows {
public:
    BefundFangRows() : FindingRows(QStringLiteral("BefundFang")) {}
};

// Firing installations of a customer's building.
class BefundAnlageRows : public FindingRows {
public:
    BefundAnlageRows() : FindingRows(QStringLiteral("BefundAnlage")) {}
};

// Defects found at a customer's building.
class MangelKundeRows : public FindingRows {
public:
    MangelKundeRows() : FindingRows(QStringLiteral("MangelKunde")) {}
};
