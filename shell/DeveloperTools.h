#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Connection;

// Tools for the program's own development: a CREATE TABLE statement from the
// catalogue of a table, resource-number lists from window definition files,
// and a timing of the sort helper.
namespace DeveloperTools {

// A column as the catalogue lists it: name and declared SQLite type.
using CatalogueColumn = std::pair<QString, QString>;

// The columns of a table in catalogue order (pragma_table_info); empty when
// there is no such table.
QList<CatalogueColumn> CatalogueColumns(Connection& connection, const QString& table);

// "CREATE TABLE Evidenz ([ID] AUTOINCREMENT , [KundenID] LONG );" + CR LF,
// with the schema statements' type words. A column whose type has no word
// here (currency, binary) repeats the word of the column before it.
QString CreateTableStatement(const QString& table, const QList<CatalogueColumn>& columns);

// Shows the statement of table "Evidenz" of the company database.
void ShowEvidenzStatement();

// The resource-number list of a window definition file: for each control
// block ("BEGIN type name" ... "END") with its text property, a line
// "number TAB kind name TAB text" ending in CR LF. Numbers run per kind from
// 30701 (labels), 50701 (text boxes), 60701 (frames), 20701 (toolbar
// buttons) and 10701 (any other control).
QString ResourceNumberList(const QString& windowDefinition);

} // namespace DeveloperTools

namespace Globales {

// Fills a list with random texts of eight capital letters and times the
// sort helper on it (with flag only an empty loop over the list); returns the
// milliseconds and, when asked, the list afterwards.
qint64 SortTimingTest(bool flag, QList<QVariant>* sorted = nullptr);

} // namespace Globales
