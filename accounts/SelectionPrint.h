#pragma once

#include <QString>
#include <functional>

class DesignerChord;
class clsLLVariablen;
struct PrintRequest;

// The print call of the account print and the statistics windows: the
// project of a form key, the statement, the dataset and the variables go
// to the report engine's list print (print options shown, print year 2003),
// or, while the window's designer chord is armed, to the report designer
// instead; the chord is disarmed afterwards.
namespace SelectionPrint {

struct Job {
    QString formKey{};
    QString sql{};
    QString dataset{};
    clsLLVariablen* variables = nullptr;
    // Shown (information icon) when the key has no form registered, and
    // nothing is printed; empty: the key goes on unchecked, and a key
    // without a project prints nothing.
    QString missingFormMessage{};
    // The preview flag of the form registry; otherwise the engine's own
    // default (the preview).
    bool previewFromRegistry = false;
};

// "Für den Druck '<key>' wurde noch kein Formular hinterlegt!"
QString MissingFormMessage(const QString& formKey);

// 0 when printed or the designer opened; the engine's result otherwise
// (-99 cancelled), -1 for a key without a form. Errors are reported.
int Print(const Job& job, DesignerChord* designer);

// The statistics windows' print: a key without a form is named in
// MissingFormMessage's words, and the form registry's preview flag applies.
int PrintChecked(const QString& formKey, const QString& sql, const QString& dataset,
                 clsLLVariablen& variables, DesignerChord* designer);

// How the request reaches the engine; tests install their own to see the
// request. design: the designer was asked for. Returns the previous one.
using Printer = std::function<int(PrintRequest& request, bool design)>;
Printer SetPrinter(Printer printer);

} // namespace SelectionPrint
