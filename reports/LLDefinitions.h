#pragma once

#include <QString>

class Recordset;
struct Field;
namespace ReportEngine {
class ReportNames;
}

// How the current record of a query becomes report variables or fields: the
// name is the dataset name, a dot and the column name (the column name alone
// without a dataset name), the value type follows the column's declared type.
namespace LLDefinitions {

enum class Target { Variables, Fields };

// The record's values (date mode msDate: dates as day numbers, else "dd.MM.yyyy" text).
void DefiniereAusRecordset(ReportEngine::ReportNames& names, const Recordset& record, const QString& dataset,
                           bool msDate, Target target);
// Every column with a placeholder of its type, for the designer; the record is not read.
void DefiniereDesign(ReportEngine::ReportNames& names, const Recordset& record, const QString& dataset,
                     bool msDate, Target target);

// CR LF becomes CR, then LF CR becomes LF.
QString ReduceLineBreaks(const QString& text);

} // namespace LLDefinitions
