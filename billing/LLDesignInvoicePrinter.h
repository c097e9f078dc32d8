/*
 * Adapts the InvoicePrinter interface to clsLLDesign by passing each call to the one design_
 * member, so the switches set before a print sit in the same object that prints.
 */
#pragma once

#include "billing/InvoicePrinter.h"
#include "reports/clsLLDesign.h"

// The invoice output's prints through the report front end.
class LLDesignInvoicePrinter : public InvoicePrinter {
public:
    void SetPreview(bool preview) override { design_.SetPreview(preview); }
    void SetOptionenDialog(bool show) override { design_.SetOptionenDialog(show); }
    void SetPdf(bool pdf, bool upload, bool only) override;
    void BeginPdfFolder() override { design_.BeginPdfFolder(); }
    std::pair<QString, QStringList> EndPdfFolder() override;
    QString LastPdfFile() const override { return design_.LastPdfFile(); }

    qint32 DruckListe(PrintRequest& request) override { return design_.DruckListe(request); }
    qint32 DruckCard(const PrintRequest& request) override { return design_.DruckCard(request); }
    void StartDesign(const PrintRequest& request) override { design_.StartDesign(request); }
    void StartDesignCard(const PrintRequest& request) override { design_.StartDesignCard(request); }

    // Gives out the member itself, not a copy: changes made through it affect later prints here,
    // and the reference ends with this printer.
    clsLLDesign& design() { return design_; }

private:
    clsLLDesign design_;
};
