#pragma once

#include "core/db/Recordset.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <memory>

class Recordset;
namespace ReportEngine {
class ReportNames;
}

// How the current record of a query becomes report variables or fields: the
// name is the dataset name, a dot and the column name (the column name alone
// without a dataset name), the value type follows the column's declared type.
namespace LLDefinitions {

enum class Target { Variables, Fields };
struct ColumnName;

// The record's values (date mode msDate: dates as day numbers, else "dd.MM.yyyy" text).
void DefiniereAusRecordset(ReportEngine::ReportNames& names, const Recordset& record, const QString& dataset,
                           bool msDate, Target target);
// Every column with a placeholder of its type, for the designer; the record is not read.
void DefiniereDesign(ReportEngine::ReportNames& names, const Recordset& record, const QString& dataset,
                     bool msDate, Target target);

// CR LF becomes CR, then LF CR becomes LF.
QString ReduceLineBreaks(const QString& text);

// DefiniereAusRecordset for every record of one print, worked out once from
// the first: which columns to define (those whose names the layout reads,
// or all of them without a list of used names) and under which names; each
// record then costs only the work on those columns.
class RecordDefinitions {
public:
    // usedNames: lower-case names the layout reads (ReportExpression::namesUsedBy); null for all.
    RecordDefinitions(const Recordset& record, const QString& dataset, bool msDate, Target target,
                      const QSet<QString>* usedNames);
    // The planned columns of the record's current row.
    void define(ReportEngine::ReportNames& names, const Recordset& record) const;
    int columnCount() const { return int(columns_.size()); }
    // Whether a record defines the name of that key (ReportNames::keyOf).
    bool defines(const QString& key) const { return keys_.contains(key); }

private:
    struct Column {
        int index;
        Field field; // name, type and size; the value is read per record
        std::shared_ptr<const ColumnName> name;
    };
    QVector<Column> columns_;
    QSet<QString> keys_;
    QString dataset_;
    bool msDate_;
    Target target_;
};

} // namespace LLDefinitions
