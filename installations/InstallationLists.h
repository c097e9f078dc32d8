#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class clsLLVariablen;

// The installation and measurement lists: their two statements, the
// condition and order a print takes from the list window's statement or
// builds from the range dialog's choices, and the print itself.
namespace InstallationLists {

// Every installation with its customer and the designations of its lookup
// numbers (an unknown number leaves the designation empty); no condition.
QString InstallationQuery();
// Every measurement with its installation and customer, and its occasion and
// instrument where they exist; no condition.
QString MeasurementQuery();

// The WHERE clause (from "WHERE" up to "ORDER") and the ORDER BY clause of a
// list statement, both without ";". Keywords count only as whole words
// outside quoted text, so a search text never splits the statement.
struct Clauses {
    QString condition;
    QString order;
};
Clauses SplitListSql(const QString& sql);

// The statement of "Kesselliste", "Messliste" or "LetzteMessung" (the
// latest measurement of each listed installation) for the installations a
// list statement holds, in its order. Empty for another key.
QString ListPrintQuery(const QString& formKey, const QString& listSql);

// A customer-number range of the range dialog: nothing for "[Erster]" to
// "[Letzter]"; the bounds become quoted text literals.
struct Range {
    QString text;
    QString condition;
};
std::optional<Range> MakeRange(const QString& from, const QString& to);
// "WHERE ((criteria) AND (ranges))", one part alone, or empty.
QString RangeCondition(const QStringList& criteria, const QStringList& ranges);

// The sort choices of the range dialog: 0 "[Ohne]" to 5 "Straße".
QStringList SortChoices();
struct SortLevel {
    int choice = 0;
    bool ascending = true;
};
// The ORDER BY clause of up to three levels (a level "[Ohne]" ends them),
// completed by the installation number and, for measurements, the newest
// measurement first.
QString RangeOrder(const QList<SortLevel>& levels, bool measurements);

// The two switches of the list window's prints, both off.
void AddSwitchVariables(clsLLVariablen& variables);
// "Selektion01" to "Selektion09" from the first nine criteria texts.
void AddSelectionVariables(clsLLVariablen& variables, const QStringList& criteria);

// Prints a list (or opens the designer on it): a form key without a form
// stops with its message. False when nothing was printed.
bool Print(const QString& formKey, const QString& sql, const QString& dataset, clsLLVariablen& variables,
           bool designer);

} // namespace InstallationLists
