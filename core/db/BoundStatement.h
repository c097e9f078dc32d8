#pragma once

#include "core/db/JetTypes.h"
#include "core/util/Cents.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class Connection;
class DatabaseFile;
struct sqlite3_stmt;

// A statement that a loop runs many times (a run over thousands of rows, a
// value read for every customer shown): the one way to do that. Its Jet text,
// with a ? for each value, is translated and prepared once (and then kept
// with the file, so the next object of the same text finds both); each run
// binds typed values to the ?s in the order they stand in the text, so no
// text is built, tokenised or looked up per row. Rows are read forward only
// and by column index straight from SQLite, without QVariant rows.
// Everything that runs once goes through Connection::Execute.
//
//     BoundStatement mark(connection, "UPDATE DLIstDetail SET Fakturiert = True WHERE ID_DLIst = ?");
//     for (qint64 id : services)
//         mark.execute(id);
//
//     BoundStatement sums(connection, "SELECT Sum(Betrag), Sum(BetragATS) FROM KT WHERE KundenNr = ?");
//     sums.query(customer);
//     if (sums.next())
//         saldo = sums.amount(0);
//
// Values are stored as the recordsets store them: whole numbers, doubles,
// Cents as their double (what every amount column holds), bool as -1/0,
// QString as text (a null QString as ""), QDate and QDateTime as ISO text,
// std::nullopt, an empty std::optional, an invalid QDate/QDateTime or QVariant
// as Null; a QVariant by its type. The statement runs on the connection it
// was made for, which must outlive it, and follows its rules: its writes are
// refused while another connection of the process holds the write
// transaction. Only plain SELECT, INSERT, UPDATE and DELETE statements can be
// bound (one SQLite statement each). Failures throw AppError.
class BoundStatement {
public:
    BoundStatement(Connection& connection, const QString& jetSql);
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // Binds the values to the ?s and runs a write; returns the rows it
    // changed. Without values it runs with those bound one by one.
    template <class... Values> long execute(const Values&... values) {
        bindAll(values...);
        return run();
    }
    // Binds the values and starts a read: next() steps to each row.
    template <class... Values> void query(const Values&... values) {
        bindAll(values...);
        start();
    }
    // The next row of the read; false after the last (and the read ends).
    bool next();
    // Ends a read before its last row (the next query() does it as well).
    void finish();

    // Binds one value to the ?, counted from 0 in the text's order.
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, long value) { bind(index, qint64(value)); }
    void bind(int index, double value);
    void bind(int index, Cents value) { bind(index, value.toDouble()); }
    void bind(int index, bool value) { bind(index, qint64(value ? -1 : 0)); }
    void bind(int index, const QString& value);
    void bind(int index, const char* value) { bind(index, QString::fromUtf8(value)); }
    void bind(int index, const QDate& value);
    void bind(int index, const QDateTime& value);
    void bind(int index, std::nullopt_t);
    void bind(int index, const QVariant& value);
    // Binds a field value as a column of that Jet type stores it (the rules
    // of RowValues::storable, which updatable recordsets follow too): a row
    // written either way holds the same bytes.
    void bindAs(int index, const QVariant& value, JetType column);
    template <class T> void bind(int index, const std::optional<T>& value) {
        if (value)
            bind(index, *value);
        else
            bind(index, std::nullopt);
    }

    // The columns of the current row, counted from 0.
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const; // Null: 0
    double number(int column) const;  // Null: 0
    // An amount rounded to cents as Cents::fromValueOrZero reads a field.
    Cents amount(int column) const;
    bool flag(int column) const;      // any value but 0 (and Null)
    QString text(int column) const;   // Null: a null QString
    QDate date(int column) const;     // Null or no date: invalid
    QVariant value(int column) const; // the field value a recordset hands out

    // The key the last insert gave its row.
    qint64 lastInsertId() const;

private:
    // Without values, those bound one by one stand.
    template <class... Values> void bindAll(const Values&... values) {
        if constexpr (sizeof...(values) > 0) {
            checkValueCount(int(sizeof...(values)));
            int index = 0;
            (bind(index++, values), ...);
        }
    }
    void checkValueCount(int count) const;
    int parameter(int index) const;
    int sqliteColumn(int column) const;
    long run();
    void start();
    // Resets the statement after its last step, first throwing the error of
    // a step that failed.
    void endStep(int rc);

    std::shared_ptr<DatabaseFile> file_;
    const void* owner_ = nullptr;
    QString jetSql_; // for messages
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool writes_ = false;
    bool reading_ = false;
    int firstColumn_ = 0;                  // 1 when the translation put the rowid first
    QVector<int> parameters_;              // the SQLite index of each ?
    mutable QVector<JetType> columnTypes_; // of the result columns, for value()
};
