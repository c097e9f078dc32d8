#pragma once

#include "core/base/ProcessValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Prints a list of rows through a registered report form, or opens the
// report designer on it: the master-table editors and tool windows (F4),
// the statistics. The report layer installs the printing; until it does,
// Print prints nothing and returns false.
namespace ListPrint {

struct Variable {
    QString name{};
    QVariant value{};
    bool numeric = false;
    int valueType = 0; // the report engine's value type; 0: number or text by numeric
};

struct Job {
    QString formKey{};
    QString sql{};
    QString dataset{};
    // Shown (information icon) when the key has no form; empty: no check.
    QString noFormMessage{};
    int noFormStyle = 64;
    // The language of that message, its buttons too: by default the one
    // spoken where the job was made.
    int noFormLanguage = Globales::ChosenTextLanguage();
    bool design = false;
    QList<Variable> variables{};
    QStringList parameter1{}; // report-specific extra argument
    bool labels = false;      // a label project: one label per row
};

using Printer = std::function<bool(const Job& job)>;
// Returns the printer installed before.
Printer Install(Printer printer);

// False when nothing was printed or designed.
bool Print(const Job& job);

} // namespace ListPrint
