#pragma once

#include <QString>
#include <QStringList>

class clsEKKDatabase;

// The schema statements that bring a journeyman database to the current
// layout, and the run over the journeymen's files that applies them.
namespace JourneymanUpgrade {

struct Step {
    enum Kind { AddColumns, CreateTable, CreateIndex, Always };
    QString sql;
    Kind kind = Always;
    QString table;
    QStringList names; // the columns added, or the index created
};

// The statements in the order they run; the version written is the
// program's ("7.1.0").
QList<Step> Steps();

struct Outcome {
    QStringList failures;      // one description each
    QStringList changedTables; // the tables a statement that ran changed
};

// A journeyman without a database file is offered one: the question, then
// a new file in the current layout. True when his file is in place; false
// when the office declined or the file could not be made (*why then says
// why).
bool DateiAnbieten(int number, QString* why = nullptr);

// Applies the statements to the open file in one transaction, each in a
// savepoint of its own. A statement whose change is in place already is not
// run; the statements that succeeded are kept.
Outcome Apply(clsEKKDatabase& database);

} // namespace JourneymanUpgrade

namespace Globales {

// Brings one journeyman's database (number) or all of them (0) to the
// current layout, after the question whether the handhelds are
// synchronised. The network variant also creates, after asking, the file of
// a journeyman who has none.
void GesellendatenbankenAktualisieren(bool network, int journeyman);

} // namespace Globales
