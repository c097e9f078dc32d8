#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class clsBefundung;
class clsLLVariablen;

// The due findings reports of the batch window: the installations whose
// next inspection, measurement or chimney tightness test falls into a date
// range, printed one report each (the due dates moving on by the interval
// once a report was made), or listed in "Befundübersicht".
namespace DueFindingsPrint {

enum Kind { Ueberpruefung = 0, Messung = 1, Dichtheit = 2, OhneDatum = 3 };

struct Choice {
    Kind kind = OhneDatum;
    QDate von[3]; // per kind but OhneDatum
    QDate bis[3];
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    bool nurBenutzt = true;
    QStringList criteria;      // conditions of the criteria dialog
    QStringList criteriaTexts; // their sentences
    int intervalYears = 0;     // 0: any interval
    int intervalKind = -1;     // the interval filter's column: a Kind below OhneDatum, -1 none
    bool nurRelevant = true;   // the list shows only the selected kind's lines
    bool vorsetzen = true;     // move the due dates on after each report
    int standardIntervall = 24; // months, for a row whose interval is 0 or empty
    bool langform = true;
    int kopien = 1;
    bool sortieren = false;
};

// One installation the due query selected.
struct DueRow {
    qint64 anlageId = 0;
    long kundeId = 0;
    qint64 fangId = 0; // the chimney row of a tightness test
    QDate naechste;    // the due date of the selected kind
    int intervall = 0; // its interval in months; 0 when none is stored
};

// The condition after the date bounds: range, installations in use,
// criteria, interval filter (" AND ..." pieces).
QString Filter(const Choice& choice);
// The due query of the kind; the date bounds are its two ?s (none without
// date check).
QString DueStatement(const Choice& choice);
QList<DueRow> DueRows(Connection& connection, const Choice& choice);

// The due date one interval after the last one, the day carried over as a
// calendar date built from year, month and day counts it.
QDate NextDate(const QDate& last, int months);
// Moves the row's dates of the selected kind on, in one transaction: the
// due date becomes the last date (today when there was none), the next one
// follows by the row's interval or the standard interval. Nothing moves
// without date check.
void Advance(Connection& connection, const Choice& choice, const DueRow& row, const QDate& today);

// Makes the report of each row in order through the findings controller
// and moves its dates on. Stops at the first report that could not be made
// (reported by the controller), so only dates of reports made have moved.
// Returns the number of reports made.
int PrintReports(Connection& connection, const Choice& choice, const QList<DueRow>& rows, clsBefundung& reports,
                 bool print);

// The rows the office agreed to print, one workstation at a time: the run
// holds the batch's own lock beside the database (a second workstation is
// told and prints nothing), reads the due rows again under it and prints
// only the agreed rows still due, since another workstation may have
// printed them and moved their dates on after the question. Says what it
// left out. Returns the number of reports made, -1 when refused.
int PrintAgreedReports(Connection& connection, const Choice& choice, const QList<DueRow>& agreed,
                       clsBefundung& reports, bool print);

// The rows of the list "Befundübersicht" (installation, customer, chimney).
QString ListStatement(const Choice& choice);
void AddVariables(clsLLVariablen& variables, const Choice& choice);
// False when nothing was printed (no form, cancelled, an error reported).
bool PrintList(const Choice& choice, bool designer);

} // namespace DueFindingsPrint
