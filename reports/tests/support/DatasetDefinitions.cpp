/*
 * Runs a dataset's definition step twice over the first row of the same query, once as for the
 * print and once as for the designer, and puts each deviating name into one list. Each run works
 * with its own recordset and name table, so nothing one run defines can show up in the other. The
 * two results are maps under lower-case keys, which are then compared in both directions.
 */
#include "reports/tests/support/DatasetDefinitions.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct DefinedName {
    QString shown; // "F " or "V " and the name as first spelt
    int type = 0;
    QString content;
};
// Names are told apart without regard to case, as the engine looks them up.
using DefinedNames = QMap<QString, DefinedName>;

DefinedNames definedNames(const QString& dataset, const QString& sql, clsLLVariablen* items, bool design,
                          const QVariant& parameter1) {
    clsDatabase db;
    RecordsetPtr record = db.GetConnection().OpenRecordset(sql);
    // EXPECT_TRUE notes a failure but lets the test run on, so the check below still has to leave.
    // The caller then gets an empty map.
    EXPECT_TRUE(record && !record->Eof()) << sql.toStdString();
    if (!record || record->Eof())
        return {};
    ReportEngine::ReportNames names;
    ListPrintContext context{*record,
                             names,
                             items,
                             dataset,
                             false,
                             parameter1,
                             {},
                             {},
                             {},
                             {},
                             [&db](const QString& query) { return db.GetConnection().OpenRecordset(query); },
                             2003};
    std::unique_ptr<ListDataset> handling = ListDataset::Create(dataset);
    design ? handling->defineDesign(context) : handling->defineStart(context);
    DefinedNames result;
    // The prefix in the key keeps a field and a variable of the same name apart. Two spellings
    // that differ in case alone share a key, and the later one replaces the earlier.
    for (const QString& name : names.fieldNames())
        result.insert("f " + name.toLower(),
                      {"F " + name, names.field(name)->type, names.field(name)->content});
    for (const QString& name : names.variableNames())
        result.insert("v " + name.toLower(),
                      {"V " + name, names.variable(name)->type, names.variable(name)->content});
    return result;
}

} // namespace

DefinitionDifferences CompareDesignWithPrint(const QString& dataset, const QString& sql,
                                             clsLLVariablen* items, const QVariant& parameter1) {
    const DefinedNames printed = definedNames(dataset, sql, items, false, parameter1);
    const DefinedNames designed = definedNames(dataset, sql, items, true, parameter1);
    DefinitionDifferences differences;
    // A name defined by both runs counts twice: 5 printed and 4 designed names give 9.
    differences.defined = int(printed.size() + designed.size());
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) {
        // The first difference found decides the list, so a name with another type is not listed
        // for its value as well.
        if (!printed.contains(it.key()))
            differences.designOnly << it->shown;
        else if (printed[it.key()].type != it->type)
            differences.otherTypes << it->shown;
        else if (printed[it.key()].content != it->content)
            differences.otherValues << it->shown;
    }
    for (auto it = printed.cbegin(); it != printed.cend(); ++it)
        if (!designed.contains(it.key()))
            differences.printOnly << it->shown;
    // The maps run in the order of their lower-case keys, but the lists hold the shown spelling,
    // which sorts by case: "F Z" comes before "F b".
    for (QStringList* list :
         {&differences.designOnly, &differences.printOnly, &differences.otherTypes, &differences.otherValues})
        std::sort(list->begin(), list->end());
    return differences;
}
