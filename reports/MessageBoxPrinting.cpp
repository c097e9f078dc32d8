/*
 * Connects three hooks of the user interface to the forms of clsFormulare: the printer of the
 * message box, the rich-text hook and the layout path lookup of the conversion dialog. Install
 * hands the functions over; the forms are looked up only when a hook is called. Each call builds
 * its own clsFormulare, so nothing is kept between two prints.
 */
#include "reports/MessageBoxPrinting.h"

#include "core/tools/frmEuroZSKonvertieren.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/frmMsgBox.h"
#include "core/util/AppError.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

namespace {

const QString kFormKey = QStringLiteral("RTF Dokument");

// Prints a rich text (or opens the designer on the form) through "RTF Dokument".
void printRtfDocument(const QString& documentText, bool design) {
    try {
        clsFormulare forms;
        const auto form = forms.Item(kFormKey);
        if (!form) {
            Globales::ShowMessage(QStringLiteral("In den Formularen (Extras-Formulare) ist kein Formular für "
                                                 "'RTF Dokument' angelegt. Sie können diesen Druck nicht "
                                                 "ausführen!"),
                                  64, QStringLiteral("Ruvol 7100"));
            return;
        }
        clsLLDesign job;
        job.SetPreview(forms.FormularVorschau(kFormKey));
        if (design)
            job.StartDesignRTF(form->FormularName, documentText);
        else
            job.DruckRTF(form->FormularName, documentText);
    } catch (const AppError&) {
        // A failed print of a message must not raise a second message.
    }
}

// Message boxes print straight away; only the rich-text hook can ask for the designer.
void printMessage(const QString& documentText) {
    printRtfDocument(documentText, false);
}

} // namespace

namespace MessageBoxPrinting {

void Install() {
    frmMsgBox::SetPrinter(printMessage);
    RtfPrintHook::Install(printRtfDocument);
    frmEuroZSKonvertieren::InstallLayoutPathHook([](const QString& formKey) {
        clsFormulare forms;
        const auto form = forms.Item(formKey);
        // A key without a form gives an empty path, as there is no object to ask.
        return form ? form->FormularName : QString();
    });
}

} // namespace MessageBoxPrinting
