#pragma once

#include "reports/PrintRequest.h"

#include <QString>
#include <QStringList>
#include <utility>

// What the invoice output run asks of its print job: one object serves the
// whole run, so the medium and copies chosen in its first print options serve
// every later invoice. Results as the report front end gives them: 0 only
// when the document reached its medium.
class InvoicePrinter {
public:
    virtual ~InvoicePrinter() = default;

    virtual void SetPreview(bool preview) = 0;
    virtual void SetOptionenDialog(bool show) = 0;
    // PDF files beside the print, their upload, and PDF files without print.
    virtual void SetPdf(bool pdf, bool upload, bool only) = 0;

    // The prints between the two that go to PDF files write them into one
    // folder asked for once, each under its request's fileName; the end
    // gives the folder (empty when none was asked for) and the files.
    virtual void BeginPdfFolder() {}
    virtual std::pair<QString, QStringList> EndPdfFolder() { return {}; }
    // The PDF file the last print wrote; empty when it wrote none.
    virtual QString LastPdfFile() const { return {}; }

    virtual qint32 DruckListe(PrintRequest& request) = 0;
    virtual qint32 DruckCard(const PrintRequest& request) = 0;
    virtual void StartDesign(const PrintRequest& request) = 0;
    virtual void StartDesignCard(const PrintRequest& request) = 0;
};
