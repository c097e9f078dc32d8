/*
 * Looks up the project of a form key, packs it with the statement and variables into a request,
 * and sends that to the list print or to the designer. A printer installed through SetPrinter
 * takes the engine's place for all later calls. PrintChecked is a thin front to Print that fills
 * in the message for a missing form and the preview choice.
 */
#include "accounts/SelectionPrint.h"

#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

#include <utility>

namespace SelectionPrint {
namespace {

// Empty until a printer is installed, which Print takes as the sign to use the real engine.
Printer& installedSelectionPrinter() {
    static Printer printer;
    return printer;
}

} // namespace

QString MissingFormMessage(const QString& formKey) {
    return QStringLiteral("Für den Druck '") + formKey +
           QStringLiteral("' wurde noch kein Formular hinterlegt!");
}

// Handing the returned printer back in restores the earlier state; an empty one brings the engine
// back.
Printer SetPrinter(Printer printer) {
    return std::exchange(installedSelectionPrinter(), std::move(printer));
}

int Print(const Job& job, DesignerChord* designer) {
    // Read once before anything runs, so the same decision governs the print and the disarming at
    // the end. A null designer means a plain print.
    const bool design = designer && designer->Armed();
    int result = -1;
    try {
        clsFormulare forms;
        if (!job.missingFormMessage.isEmpty() && !forms.Item(job.formKey)) {
            // German whatever the firm's language, its button too.
            Globales::ShowGermanMessage(job.missingFormMessage, MsgStyle::Information, QString());
            return -1;
        }
        PrintRequest request{.project = forms.FormularName(job.formKey),
                             .sql = job.sql,
                             .dataset = job.dataset,
                             .variables = job.variables,
                             .msDate = false,
                             .year = 2003,
                             .mail = false,
                             .mailDialog = true,
                             .mailSubject = QString()};
        // An installed printer also gets requests with an empty project, and the preview flag does
        // not reach it; its return value becomes the result.
        if (const Printer& printer = installedSelectionPrinter()) {
            result = printer(request, design);
        } else {
            clsLLDesign engine;
            if (job.previewFromRegistry)
                engine.SetPreview(forms.FormularVorschau(job.formKey));
            engine.SetOptionenDialog(true);
            // Design is tested before the empty project, so the designer starts even for a key
            // without one.
            if (design) {
                engine.StartDesign(request);
                result = 0;
            } else if (request.project.isEmpty()) {
                // A key without a project prints nothing.
                result = -1;
            } else {
                result = engine.DruckListe(request);
            }
        }
    } catch (const AppError& error) {
        // The error ends here: the result stays -1, and control goes on to the disarming below.
        clsErrHandler::Report(error);
    }
    if (design)
        designer->Disarm();
    return result;
}

int PrintChecked(const QString& formKey, const QString& sql, const QString& dataset,
                 clsLLVariablen& variables, DesignerChord* designer) {
    // The job only points to the caller's variables, which is enough because Print finishes with
    // them before it returns.
    return Print({.formKey = formKey,
                  .sql = sql,
                  .dataset = dataset,
                  .variables = &variables,
                  .missingFormMessage = MissingFormMessage(formKey),
                  .previewFromRegistry = true},
                 designer);
}

} // namespace SelectionPrint
