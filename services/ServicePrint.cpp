/*
 * Passes a print job to the installed printer function or, when there is none, to the report
 * engine, which prints the job's form or opens the designer on it.
 */
#include "services/ServicePrint.h"

#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

#include <utility>

namespace ServicePrint {
namespace {

// Created empty on first use, so jobs go to the engine until Install sets a function.
Printer& installedPrinter() {
    static Printer printer;
    return printer;
}

} // namespace

Printer Install(Printer printer) {
    return std::exchange(installedPrinter(), std::move(printer));
}

bool Print(const Job& job) {
    return installedPrinter() ? installedPrinter()(job) : PrintThroughEngine(job);
}

bool PrintThroughEngine(const Job& job) {
    try {
        clsFormulare forms;
        if (!forms.Item(job.formKey)) {
            if (!job.missingMessage.isEmpty()) {
                // The language applies only while this object lives, so it ends with the block
                // after the message is closed.
                const Globales::TextLanguageScope spoken(job.missingLanguage);
                Globales::ShowMessage(job.missingMessage, job.missingStyle, QString());
            }
            return false;
        }
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(job.formKey));
        design.SetOptionenDialog(true);
        PrintRequest request{.project = forms.FormularName(job.formKey),
                             .sql = job.sql,
                             .dataset = job.dataset,
                             .variables = job.variables,
                             .msDate = job.msDate,
                             .year = 2003};
        // Opening the designer counts as success whatever the user does there; a print succeeds
        // only if DruckListe returns 0.
        if (job.design) {
            design.StartDesign(request);
            return true;
        }
        return design.DruckListe(request) == 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

} // namespace ServicePrint
