#pragma once

#include "core/base/ProcessValues.h"

#include <QString>
#include <functional>

class clsLLVariablen;

// The list prints of the services tools: a registered form key printed, or
// the report designer opened on it when the window's designer chord is armed.
namespace ServicePrint {

struct Job {
    QString formKey{};
    QString sql{};
    QString dataset{};
    clsLLVariablen* variables = nullptr;
    bool msDate = false; // dates as the engine's day numbers
    bool design = false;
    // Shown when the key has no registered form; empty: nothing shown.
    QString missingMessage{};
    int missingStyle = 64;
    // The language of that message, its buttons too: by default the one
    // spoken where the job was made.
    int missingLanguage = Globales::ChosenTextLanguage();
};

// False when nothing was printed or designed (no form, cancelled, an error
// that was reported).
bool Print(const Job& job);

// The report engine's print of a job; what Print runs unless another printer
// is installed (tests record the jobs instead).
bool PrintThroughEngine(const Job& job);
using Printer = std::function<bool(const Job& job)>;
// Returns the printer installed before; an empty one restores the engine.
Printer Install(Printer printer);

} // namespace ServicePrint
