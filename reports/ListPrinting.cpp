/*
 * Carries out a print job: looks up the form, turns the job's variables into report items and
 * hands the request to the designer or the printer, for labels or for a list. The result is true
 * when a print returns 0 or a design call returns, and false when the form is missing or an
 * AppError was reported.
 */
#include "reports/ListPrinting.h"

#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"

namespace ListPrinting {
namespace {
// The report engine's value types of variables.
constexpr int kNumeric = 0x08000000;
constexpr int kText = 0x10000000;
} // namespace

bool PrintJob(const ListPrint::Job& job) {
    try {
        clsFormulare forms;
        // The form is checked only if the job brings a message for that case; otherwise the job
        // goes on without this test.
        if (!job.noFormMessage.isEmpty() && !forms.Item(job.formKey)) {
            const Globales::TextLanguageScope spoken(job.noFormLanguage);
            Globales::ShowMessage(job.noFormMessage, job.noFormStyle, QStringLiteral("Ruvol 7100"));
            return false;
        }
        const QString project = forms.FormularName(job.formKey);
        clsLLVariablen variables;
        // An explicit value type wins; only when it is 0 does the numeric flag choose between
        // number and text.
        for (const ListPrint::Variable& variable : job.variables)
            variables.Add(variable.name, variable.value,
                          variable.valueType != 0 ? variable.valueType
                          : variable.numeric      ? kNumeric
                                                  : kText,
                          variable.name, true, true);
        // The request holds a bare pointer, so the variables must live until the print call
        // returns.
        clsLLVariablen* passed = job.variables.isEmpty() ? nullptr : &variables;
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(job.formKey));
        design.SetOptionenDialog(true);
        if (!job.parameter1.isEmpty())
            design.SetParameter1(job.parameter1);
        PrintRequest request{
            .project = project, .sql = job.sql, .dataset = job.dataset, .variables = passed, .year = 2003};
        if (job.labels) {
            if (job.design) {
                design.StartDesignEtikett(request);
                return true;
            }
            return design.DruckEtikett(request) == 0;
        }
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

} // namespace ListPrinting
