#include "reports/engine/ReportNames.h"

namespace ReportEngine {
namespace {

void defineIn(QHash<QString, ReportValue>& table, QStringList& order, const QString& name, const QString& key,
              const ReportValue& value) {
    auto it = table.find(key);
    if (it == table.end()) {
        order.append(name);
        table.insert(key, value);
    } else {
        *it = value;
    }
}

const QString kVariablePrefix = QStringLiteral("Variable.");

} // namespace

QString ReportNames::nameRead(const QString& name, bool* prefixed) {
    const bool variable =
        name.size() > kVariablePrefix.size() && name.startsWith(kVariablePrefix, Qt::CaseInsensitive);
    if (prefixed)
        *prefixed = variable;
    return variable ? name.mid(kVariablePrefix.size()) : name;
}

QString ReportNames::variableReference(const QString& name) {
    return kVariablePrefix + name;
}

void ReportNames::defineVariable(const QString& name, const ReportValue& value) {
    defineIn(variables_, variableOrder_, name, keyOf(name), value);
}

void ReportNames::defineField(const QString& name, const ReportValue& value) {
    defineIn(fields_, fieldOrder_, name, keyOf(name), value);
}

void ReportNames::defineVariable(const QString& name, const QString& key, const ReportValue& value) {
    defineIn(variables_, variableOrder_, name, key, value);
}

void ReportNames::defineField(const QString& name, const QString& key, const ReportValue& value) {
    defineIn(fields_, fieldOrder_, name, key, value);
}

ReportNames::Lookup ReportNames::lookupOf(const QString& name) {
    Lookup lookup;
    lookup.key = keyOf(nameRead(name, &lookup.onlyVariable));
    return lookup;
}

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
    auto it = variables_.constFind(name.toLower());
    return it == variables_.constEnd() ? nullptr : &it.value();
}

const ReportValue* ReportNames::field(const QString& name) const {
    auto it = fields_.constFind(name.toLower());
    return it == fields_.constEnd() ? nullptr : &it.value();
}

} // namespace ReportEngine
