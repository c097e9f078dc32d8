#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Connection;

// Column values of one row, by column name.
using ColumnValues = QList<std::pair<QString, QVariant>>;

// The one writer of the rows of a customer's findings table: every insert,
// update and delete of those rows goes through it, with the values bound to
// the statement. A column not named in the values is not written: a stored
// row keeps what it holds (the catalogue IDs an import set, say), a new row
// gets the column's default (Null). Failures throw AppError; the caller
// reports them at its own boundary.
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
