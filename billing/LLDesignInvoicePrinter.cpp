#include "billing/LLDesignInvoicePrinter.h"

void LLDesignInvoicePrinter::SetPdf(bool pdf, bool upload, bool only) {
    design_.SetPDFDruck(pdf);
    design_.SetPDFServer(upload);
    design_.SetPDFOnly(only);
}
