/*
 * Runs a print job through a registered report form, or opens the designer on it, and keeps the
 * designer mark in a window's caption. Print looks up the project by the job's form key, passes on
 * the variables and turns an AppError into a report and false. The caption helpers and ChordOf
 * work on the window and key alone and share no state with Print.
 */
#include "reference/ListPrint.h"

#include "core/ui/clsErrHandler.h"
#include "reference/ReferenceHost.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"

#include <QKeyEvent>
#include <QWidget>

namespace ListPrint {
namespace {
// The report engine's value types of variables.
constexpr int kNumeric = 0x08000000;
constexpr int kText = 0x10000000;
} // namespace

bool Print(const Job& job) {
    try {
        clsFormulare forms;
        if (!job.noFormMessage.isEmpty() && !forms.Item(job.formKey)) {
            ReferenceHost::Message(job.noFormMessage, job.noFormStyle);
            return false;
        }
        const QString project = forms.FormularName(job.formKey);
        clsLLVariablen variables;
        for (const Variable& variable : job.variables)
            variables.Add(variable.name, variable.value, variable.numeric ? kNumeric : kText, variable.name,
                          true, true);
        // A job without variables passes a null pointer, not an empty collection.
        clsLLVariablen* passed = job.variables.isEmpty() ? nullptr : &variables;
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(job.formKey));
        design.SetOptionenDialog(true);
        if (!job.parameter1.isEmpty())
            design.SetParameter1(job.parameter1);
        if (job.design) {
            // The result of StartDesign is not examined; short of an AppError, opening the
            // designer counts as success.
            design.StartDesign(project, job.sql, job.dataset, passed, false);
            return true;
        }
        QString subject;
        return design.DruckListe(project, job.sql, job.dataset, passed, false, 2003, false, true, subject) ==
               0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

namespace {
const QString kDesignerPrefix = QStringLiteral("FORMULARDESIGNER! ");
const QString kDesignerMark = QStringLiteral("FORMULARDESIGNER");

void setCaption(QWidget& window, const QString& caption) {
    window.setWindowTitle(caption);
    if (window.parentWidget())
        window.parentWidget()->setWindowTitle(caption);
}
} // namespace

void AddDesignerPrefix(QWidget& window) {
    // Testing for the mark keeps a second call from adding the prefix twice.
    if (!window.windowTitle().startsWith(kDesignerMark))
        setCaption(window, kDesignerPrefix + window.windowTitle());
}

Chord ChordOf(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Masking drops other modifiers, such as the keypad's, so a keypad key still counts as Plain.
    const Qt::KeyboardModifiers held = key.modifiers() & all;
    return held == Qt::NoModifier ? Chord::Plain : held == all ? Chord::Designer : Chord::Other;
}

void RemoveDesignerPrefix(QWidget& window) {
    if (window.windowTitle().startsWith(kDesignerMark))
        setCaption(window, window.windowTitle().mid(kDesignerPrefix.size()));
}

} // namespace ListPrint
