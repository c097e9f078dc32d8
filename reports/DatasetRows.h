#pragma once

#include "core/db/Recordset.h"
#include "reports/ListDataset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

// What the datasets of the list print share: the rows of further queries as
// fields or variables under a prefix, the switches they require, and the
// values they put into their statements, read as numbers so that no text of
// a record or switch can change a statement.
class DatasetRows {
public:
    // The text field "ZeilenArt" that tells the layout the kind of the next row.
    static void SetLineKind(ListPrintContext& c, const QString& kind);
    // Whether the layout reads the name (every name when it is not known).
    static bool Reads(const ListPrintContext& c, const QString& name);
    static void Field(ListPrintContext& c, const QString& name, const QVariant& value, int type);
    static void Variable(ListPrintContext& c, const QString& name, const QVariant& value, int type);

    // The current row of `rows` as fields (or variables) named prefix.column.
    static void RowAsFields(ListPrintContext& c, const Recordset& rows, const QString& prefix);
    static void RowAsVariables(ListPrintContext& c, const Recordset& rows, const QString& prefix);
    // The first row of a query as fields and/or variables; false when it has none.
    static bool FirstRow(ListPrintContext& c, const QString& sql, const QString& prefix, bool asFields,
                         bool asVariables);

    // A column of the record ("DS.KNR" is also found as "KNR", the name a join
    // gives a column only one table has); a column the query does not deliver
    // ends the print.
    static QVariant Column(const Recordset& record, const QString& column);
    // A whole number of the record for a statement; Null and anything else
    // that is no number end the print.
    static qint64 Id(const Recordset& record, const QString& column);
    // The caller's switch of that key (its collection key, else its name); a
    // missing one ends the print.
    static QVariant Required(const ListPrintContext& c, const QString& key);
    // Whether the switch exists (not whether it is set).
    static bool Exists(const ListPrintContext& c, const QString& key);
    static bool IsSet(const ListPrintContext& c, const QString& key);
    // A switch holding a number for a statement; anything else ends the print.
    static qint64 RequiredNumber(const ListPrintContext& c, const QString& key);

    // An info line of a customer (table DI) as the fields "InfoZeile.NR",
    // "InfoZeile.Text", "InfoZeile.Erinnern" and "InfoZeile.Datum".
    static void InfoLine(ListPrintContext& c, const Recordset& line);
    // The info lines of the statement as rows "I"; the first result other
    // than 0 of a row ends them.
    static int PrintInfoLines(ListPrintContext& c, const QString& sql);

    // Runs one step of the designer's definitions: a failure is reported and
    // the definitions go on.
    static void DesignStep(const std::function<void()>& step);
    // The payment-slip values the designer shows in place of a code line.
    static void SamplePaymentSlip(ListPrintContext& c);
    // The payment-slip variables of a print before its first code line.
    static void EmptyPaymentSlip(ListPrintContext& c);

    static QString Text(const QVariant& value);
    static bool IsNull(const QVariant& value);
    static double Number(const QVariant& value); // 0 for Null
};
