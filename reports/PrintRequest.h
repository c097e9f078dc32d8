#pragma once

#include <QString>
#include <QStringList>

class clsLLVariablen;

// What a caller asks of one list, card or label print, or of the designer
// opened on its form.
struct PrintRequest {
    QString project{};                   // the report project file
    QString sql{};                       // the records to print
    QString dataset{};                   // names the report's fields and picks the dataset's own handling
    clsLLVariablen* variables = nullptr; // the caller's items; may be null
    bool msDate = false;                 // dates as the engine's day numbers
    qint16 year = 0;                     // the print year, read by datasets of their own
    bool mail = false;                   // the PDF goes out by mail instead of the chosen medium
    bool mailDialog = true;              // kept for callers; the SMTP mail goes without a dialog
    QString mailSubject{};               // the mail's subject and PDF name; the dataset name when empty
    QString fileName{}; // the PDF file's name in a folder of files (clsLLDesign::BeginPdfFolder); else
                        // mailSubject
    // The columns whose sum a payment slip's box shows and its code line
    // carries (euros, schillings), where the form's box shows another
    // amount than the dataset's own; empty: the dataset's.
    QStringList slipAmountEUR{}, slipAmountATS{};
};
