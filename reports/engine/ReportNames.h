#pragma once

#include "reports/engine/ReportValue.h"

#include <QHash>
#include <QStringList>

namespace ReportEngine {

// The names a job has defined: variables (one value per document, card or
// label) and fields (one value per list row). Names are looked up without
// regard to case; defining a name again replaces its value. Where a field and
// a variable share a name, the field wins inside a list; a layout reaches
// the variable as "Variable." followed by its name ("Variable.Positionen.
// RGDET_Betrag"), anywhere in the layout.
class ReportNames {
public:
    // The name a layout reads ("Variable." taken off); prefixed tells whether
    // the layout asked for the variable alone.
    static QString nameRead(const QString& name, bool* prefixed = nullptr);
    // The layout's name of a variable that a field of the same name hides.
    static QString variableReference(const QString& name);

    void defineVariable(const QString& name, const ReportValue& value);
    void defineField(const QString& name, const ReportValue& value);
    void clear();

    const ReportValue* find(const QString& name) const;
    const ReportValue* variable(const QString& name) const;
    const ReportValue* field(const QString& name) const;

    // The key a name is kept and looked up under. A caller that defines or
    // reads the same names row after row works the keys out once and hands
    // them in with the names.
    static QString keyOf(const QString& name) { return name.toLower(); }
    void defineVariable(const QString& name, const QString& key, const ReportValue& value);
    void defineField(const QString& name, const QString& key, const ReportValue& value);
    // What a name in an expression reads, worked out once: its key and
    // whether the "Variable." prefix passes over a field of the same name.
    struct Lookup {
        QString key;
        bool onlyVariable = false;
    };
    static Lookup lookupOf(const QString& name);
    const ReportValue* find(const Lookup& lookup) const;
    const ReportValue* variableByKey(const QString& key) const;
    const ReportValue* fieldByKey(const QString& key) const;

    // Names in the order they were first defined (the designer lists them).
    QStringList variableNames() const { return variableOrder_; }
    QStringList fieldNames() const { return fieldOrder_; }

    // Tells which names are defined: it changes whenever a name is added or
    // all are cleared (not when a value is replaced), and two sets with the
    // same generation, a copy and its source among them, hold the same names.
    quint64 generation() const { return generation_; }

private:
    void added();

    QHash<QString, ReportValue> variables_;
    QHash<QString, ReportValue> fields_;
    QStringList variableOrder_;
    QStringList fieldOrder_;
    quint64 generation_ = 0;
};

} // namespace ReportEngine
