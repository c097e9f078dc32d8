/*
 * Keeps the conditions and texts chosen in the criteria dialog and turns them into the tail of a
 * WHERE clause and into report variables. Select changes both collections, while the other methods
 * only read them.
 */
#include "accounts/SelectionCriteria.h"

#include "core/lookup/SelectCriteria.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace {
constexpr int kCriteriaVariables = 9;
}

void SelectionCriteria::Select() {
    Globales::SelectCriteria(colWhere_, colText_, list_);
}

// Since each fragment brings its own leading AND, the result fits only after an existing
// condition; without criteria it is empty.
QString SelectionCriteria::WhereText() const {
    QString where;
    for (const auto& entry : colWhere_.Entries())
        where += QStringLiteral(" AND ") + entry.value + QLatin1Char(' ');
    return where;
}

QStringList SelectionCriteria::Texts() const {
    QStringList texts;
    for (const auto& entry : colText_.Entries())
        texts.append(entry.value.strText);
    return texts;
}

void SelectionCriteria::AddVariables(clsLLVariablen& variables) const {
    AddVariables(variables, Texts());
}

QList<std::pair<QString, QString>> SelectionCriteria::Variables(const QStringList& texts) {
    QList<std::pair<QString, QString>> named;
    // Names count from 1 and the list from 0. QList's value() gives an empty string past the end,
    // and a tenth text is left out.
    for (int i = 1; i <= kCriteriaVariables; ++i)
        named.append({QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), texts.value(i - 1)});
    return named;
}

void SelectionCriteria::AddVariables(clsLLVariablen& variables, const QStringList& texts) {
    for (const auto& [name, text] : Variables(texts))
        variables.Add(name, text, ReportEngine::ValueType::Text, QString(), true, false);
}
