#pragma once

#include "core/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QIODevice;

// The price list's export file: the rowset layout of a persisted recordset
// (the column definitions in s:Schema, then one z:row per entry in rs:data
// with one attribute per non-null column). PRICELIST_XML.md describes the
// part of the layout written and read here.
namespace PriceListXml {

struct Column {
    QString name;
    AdoType type = AdoType::VarWChar;
    int size = 0; // the defined size of a text column
};

struct Table {
    QList<Column> columns;
    QList<QVariantList> rows; // one value per column, Null where the row has none
};

// Writes every row of the recordset from its first on (the current row moves)
// as rows of the table. Throws AppError when a row cannot be read.
void Write(Recordset& rows, const QString& table, QIODevice& out);

// Reads a file written by Write (or by the old program): nullopt, with the
// reason, for a file that is no such rowset or holds a value its column's
// type cannot take.
std::optional<Table> Read(QIODevice& in, QString* error = nullptr);

} // namespace PriceListXml
