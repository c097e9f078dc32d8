#include "core/lookup/CustomerListe.h"

#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QTableView>

namespace {

struct CustomerListeColumn {
    const char* field;
    const char* header;
};

const CustomerListeColumn CustomerListeColumns[] = {
    {"", ""},          {"ID", "ID"},           {"KNR", "Kundennr."}, {"MATCHCODE", "Matchcode"},
    {"NAME1", "Name"}, {"Vorname", "Vorname"}, {"Name2", "Name 2"},  {"PLZ", "PLZ"},
    {"ORT", "Ort"},    {"STR", "Straße"},
};
constexpr int CustomerListeColumnCount = int(std::size(CustomerListeColumns));

} // namespace

CustomerListe::CustomerListe(QString sql) : sql_(std::move(sql)) {}

CustomerListe::~CustomerListe() {
    // The grid may outlive this list: it must not read the closed rows.
    if (model_)
        model_->SetRecordset(nullptr);
}

QString CustomerListe::ColumnName(int gridColumn) {
    return gridColumn >= 1 && gridColumn < CustomerListeColumnCount
               ? QString::fromLatin1(CustomerListeColumns[gridColumn].field)
               : QString();
}

void CustomerListe::SetContainer(QTableView* grid) {
    grid_ = grid;
    model_ = new RecordsetModel(grid);
    QList<RecordsetColumn> columns;
    for (int column = 0; column < CustomerListeColumnCount; ++column)
        columns.append({.field = QString::fromLatin1(CustomerListeColumns[column].field),
                        .header = QString::fromUtf8(CustomerListeColumns[column].header),
                        .hidden = column < 2});
    model_->SetColumns(columns);
    model_->SetKeyField(QStringLiteral("ID"));
    grid->setModel(model_);
    for (int column = 0; column < CustomerListeColumnCount; ++column)
        grid->setColumnHidden(column, columns.at(column).hidden);
}

void CustomerListe::FillContainer() {
    fill(sql_);
}

void CustomerListe::ListeSearch(const QString& text, int column) {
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
    try {
        if (!db_)
            db_ = std::make_unique<clsDatabase>();
        RecordsetPtr rows = db_->GetConnection().OpenRecordset(sql);
        model_->SetRecordset(rows.get());
        rows_ = std::move(rows);
    } catch (const AppError& error) {
        model_->SetRecordset(nullptr);
        rows_.reset();
        clsErrHandler::Report(error);
    }
}
