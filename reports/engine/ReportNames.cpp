/*
 * Keeps two tables of values, one for variables and one for fields, under lower-cased keys, each
 * with a list of the names in the order of their first definition. Definitions run through
 * defineIn(); a new name, like a clear(), draws a fresh generation, so a change in the set of
 * names can be told from a mere change of values. Lookups try the fields first and then the
 * variables, unless the prefix restricts them to the variables.
 */
#include "reports/engine/ReportNames.h"

#include <atomic>

namespace ReportEngine {
namespace {

// True when the name is new.
bool defineIn(QHash<QString, ReportValue>& table, QStringList& order, const QString& name, const QString& key,
              const ReportValue& value) {
    auto it = table.find(key);
    if (it == table.end()) {
        // "Betrag" and later "BETRAG" share the key "betrag": the second only replaces the value,
        // and the list goes on showing "Betrag".
        order.append(name);
        table.insert(key, value);
        return true;
    }
    *it = value;
    return false;
}

// Generations are drawn from one counter, so that no two different sets of
// names ever share one.
quint64 nextGeneration() {
    static std::atomic<quint64> last{0};
    // Counting starts at 1, which leaves 0 to sets that never had a name.
    return ++last;
}

const QString kVariablePrefix = QStringLiteral("Variable.");

} // namespace

QString ReportNames::nameRead(const QString& name, bool* prefixed) {
    // The size test leaves a bare "Variable." (9 characters) as an ordinary name; "variable.Summe"
    // gives "Summe" with prefixed set to true.
    const bool variable =
        name.size() > kVariablePrefix.size() && name.startsWith(kVariablePrefix, Qt::CaseInsensitive);
    if (prefixed)
        *prefixed = variable;
    return variable ? name.mid(kVariablePrefix.size()) : name;
}

QString ReportNames::variableReference(const QString& name) {
    return kVariablePrefix + name;
}

void ReportNames::added() {
    generation_ = nextGeneration();
}

void ReportNames::defineVariable(const QString& name, const ReportValue& value) {
    if (defineIn(variables_, variableOrder_, name, keyOf(name), value))
        added();
}

void ReportNames::defineField(const QString& name, const ReportValue& value) {
    if (defineIn(fields_, fieldOrder_, name, keyOf(name), value))
        added();
}

// The key has to equal keyOf(name), or lookups by name miss the value.
void ReportNames::defineVariable(const QString& name, const QString& key, const ReportValue& value) {
    if (defineIn(variables_, variableOrder_, name, key, value))
        added();
}

void ReportNames::defineField(const QString& name, const QString& key, const ReportValue& value) {
    if (defineIn(fields_, fieldOrder_, name, key, value))
        added();
}

ReportNames::Lookup ReportNames::lookupOf(const QString& name) {
    Lookup lookup;
    lookup.key = keyOf(nameRead(name, &lookup.onlyVariable));
    return lookup;
}

// The pointer leads into the table, so it must not be kept across a later definition or clear().
// Null means that no table searched has the name.
const ReportValue* ReportNames::find(const Lookup& lookup) const {
    if (!lookup.onlyVariable)
        if (auto it = fields_.constFind(lookup.key); it != fields_.constEnd())
            return &it.value();
    auto it = variables_.constFind(lookup.key);
    return it == variables_.constEnd() ? nullptr : &it.value();
}

void ReportNames::clear() {
    variables_.clear();
    fields_.clear();
    variableOrder_.clear();
    fieldOrder_.clear();
    added();
}

const ReportValue* ReportNames::find(const QString& name) const {
    bool onlyVariable = false;
    const QString read = nameRead(name, &onlyVariable);
    if (onlyVariable)
        return variable(read);
    if (const ReportValue* f = field(name))
        return f;
    return variable(name);
}

const ReportValue* ReportNames::variable(const QString& name) const {
    return variableByKey(keyOf(name));
}

const ReportValue* ReportNames::field(const QString& name) const {
    return fieldByKey(keyOf(name));
}

const ReportValue* ReportNames::variableByKey(const QString& key) const {
    auto it = variables_.constFind(key);
    return it == variables_.constEnd() ? nullptr : &it.value();
}

const ReportValue* ReportNames::fieldByKey(const QString& key) const {
    auto it = fields_.constFind(key);
    return it == fields_.constEnd() ? nullptr : &it.value();
}

} // namespace ReportEngine
