#include "reports/MessageBoxPrinting.h"

#include "core/ui/ShowMessage.h"
#include "core/ui/frmMsgBox.h"
#include "core/util/AppError.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

namespace {

const QString kFormKey = QStringLiteral("RTF Dokument");

void printMessage(const QString& documentText) {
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
        job.DruckRTF(form->FormularName, documentText);
    } catch (const AppError&) {
        // A failed print of a message must not raise a second message.
    }
}

} // namespace

namespace MessageBoxPrinting {

void Install() {
    frmMsgBox::SetPrinter(printMessage);
}

} // namespace MessageBoxPrinting
