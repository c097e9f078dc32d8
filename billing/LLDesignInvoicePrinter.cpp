/*
 * Passes the invoice output's PDF switches on to design_ and turns its finished PDF folder into a
 * pair.
 */
#include "billing/LLDesignInvoicePrinter.h"

void LLDesignInvoicePrinter::SetPdf(bool pdf, bool upload, bool only) {
    design_.SetPDFDruck(pdf);
    design_.SetPDFServer(upload);
    design_.SetPDFOnly(only);
}

std::pair<QString, QStringList> LLDesignInvoicePrinter::EndPdfFolder() {
    clsLLDesign::PdfFolderFiles written = design_.EndPdfFolder();
    return {written.folder, written.files};
}
