#pragma once

#include "installations/DeviceUpload.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class clsLLVariablen;

// The register list of the register print window: the register entries of
// a customer-number range with a check performed, or falling due, within a
// date range ("Prüf-Evidenz Liste", dataset "Evidenz"). A slot falls due at
// its check date moved on by its interval in months, the day carried over
// as DateSerial counts.
namespace RegisterListPrint {

struct Choice {
    QDate from;
    QDate to;
    bool due = false;                // the checks falling due, else those performed
    std::optional<QString> onlyKind; // one inspection kind
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QStringList criteria;      // conditions of the criteria dialog, all applied
    QStringList criteriaTexts; // their sentences; the first nine are printed
};

// The customer-number condition (" AND (DS.KNR ...) " or empty).
QString CustomerCondition(const Choice& choice);
// The same choice as the measuring device's upload takes it.
DeviceUpload::RegisterSelection Selection(const Choice& choice);
// The rows of the list: the register entries with the customers' columns
// and the due date of each slot (Faellig1 ... Faellig8).
QString Statement(const Choice& choice);
// The list's variables: the dates, the range, which checks, and
// Selektion01 ... Selektion09.
void AddVariables(clsLLVariablen& variables, const Choice& choice);
// Prints the list, or opens the designer on it; false when nothing was
// printed (no form registered, cancelled, an error reported).
bool Print(const Choice& choice, bool designer);

} // namespace RegisterListPrint
