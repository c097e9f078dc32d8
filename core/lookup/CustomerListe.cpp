/*
 * Fills a grid with customers from DS, either by the query given at construction or by a search on
 * one column. SetContainer must come first, since it creates the model that fill writes to.
 * FillContainer and ListeSearch both end in fill, which replaces all rows.
 */
#include "core/lookup/CustomerListe.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QStandardItemModel>
#include <QTableView>

namespace {

// The position is the grid column number, and the headers in SetContainer follow the same order.
// Column 0 has no field.
const char* const GridColumns[] = {"",        "ID",    "KNR", "MATCHCODE", "NAME1",
                                   "Vorname", "Name2", "PLZ", "ORT",       "STR"};
constexpr int ColumnCount = int(std::size(GridColumns));

} // namespace

CustomerListe::CustomerListe(QString sql) : sql_(std::move(sql)) {}

CustomerListe::~CustomerListe() = default;

QString CustomerListe::ColumnName(int gridColumn) {
    return gridColumn >= 1 && gridColumn < ColumnCount ? QString::fromLatin1(GridColumns[gridColumn])
                                                       : QString();
}

void CustomerListe::SetContainer(QTableView* grid) {
    grid_ = grid;
    model_ = new QStandardItemModel(0, ColumnCount, grid);
    const char* headers[] = {"",        "ID",     "Kundennr.", "Matchcode", "Name",
                             "Vorname", "Name 2", "PLZ",       "Ort",       "Straße"};
    for (int column = 0; column < ColumnCount; ++column)
        model_->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(headers[column]));
    grid->setModel(model_);
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(1, true);
}

void CustomerListe::FillContainer() {
    fill(sql_);
}

void CustomerListe::ListeSearch(const QString& text, int column) {
    // The name goes into the SQL unquoted, so it comes only from the fixed table; a column outside
    // it leaves the list unchanged.
    const QString name = ColumnName(column);
    if (name.isEmpty())
        return;
    // The text is a LIKE pattern by contract: "%" matches everything.
    fill("SELECT * FROM DS WHERE " + name + " LIKE " + Globales::SQLString(QString(text + u'%')) +
         " ORDER BY " + name + ", KNR");
}

void CustomerListe::fill(const QString& sql) {
    if (!model_)
        return;
    // The old rows go before the query runs, so a failed search shows an empty list instead of
    // earlier results.
    model_->setRowCount(0);
    try {
        clsDatabase db;
        RecordsetPtr rs = db.ADORecordsetForwardOnly(sql);
        if (!rs)
            return; // reported
        // Field positions are looked up once, before the loop. A negative position, as for column
        // 0, gives an empty cell.
        QList<int> fields;
        for (int column = 0; column < ColumnCount; ++column)
            fields.append(column == 0 ? -1 : rs->FieldIndex(ColumnName(column)));
        for (; !rs->Eof(); rs->MoveNext()) {
            QList<QStandardItem*> row;
            for (int column = 0; column < ColumnCount; ++column)
                row.append(
                    new QStandardItem(fields[column] < 0 ? QString() : rs->Value(fields[column]).toString()));
            model_->appendRow(row);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}
