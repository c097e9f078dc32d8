/*
 * Hands flat-rate contracts to the general service print. Print fills a variable collection
 * through AddVariables and passes it with the statement, the form key and the dataset name to
 * ServicePrint::Print, whose result it returns. The collection is a local passed by address, so it
 * has to be filled before that call.
 */
#include "tariff/FlatRateContractPrint.h"

#include "core/base/LangText.h"
#include "core/ui/ShowMessage.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServicePrint.h"

namespace FlatRateContractPrint {

void AddVariables(clsLLVariablen& variables, const Kennung& kennung) {
    namespace Type = ReportEngine::ValueType;
    // Puts "Kennung." before the name, so "Jahr" is registered as "Kennung.Jahr", while the bare
    // name goes along in two further arguments.
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(QStringLiteral("Kennung.") + name, value, type, name, true, true, name);
    };
    add(QStringLiteral("Pauschalvertrag"), QStringLiteral("T"), Type::Boolean);
    // Boolean switches travel as the texts "T" and "F", not as a bool.
    add(QStringLiteral("Preislistentext"), kennung.Preislistentext ? QStringLiteral("T") : QStringLiteral("F"),
        Type::Boolean);
    add(QStringLiteral("Rechnungsnummer"), QStringLiteral("0"), Type::Text);
    add(QStringLiteral("Rechnungsdatum"), 0, Type::Date);
    add(QStringLiteral("MonatVon"), kennung.MonatVon, Type::Number);
    add(QStringLiteral("MonatBis"), kennung.MonatBis, Type::Number);
    add(QStringLiteral("Jahr"), kennung.Jahr, Type::Number);
}

bool Print(const QString& sql, const Kennung& kennung, bool design) {
    clsLLVariablen variables;
    AddVariables(variables, kennung);
    return ServicePrint::Print(
        {.formKey = kFormKey,
         .sql = sql,
         .dataset = kDataset,
         .variables = &variables,
         .design = design,
         .missingMessage = LangText{"Für den Druck '%1' wurde noch kein Formular hinterlegt!",
                                    "Nessun modulo é stato ancora inserito per la stampa '%1'!"}
                               .text()
                               .arg(kFormKey)});
}

} // namespace FlatRateContractPrint
