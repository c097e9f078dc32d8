#pragma once

#include "billing/InvoiceOutputSelection.h"
#include "billing/InvoiceOutputVariables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class InvoicePrinter;
class clsFormulare;

// The output of the selected fee invoices: one by one as payment slips, A4
// invoices or grouped collective invoices, or all at once as slips for A4
// invoices, cash list or Italian payment requests, or as the direct-debit
// file of a bank collection. An invoice is marked output only after its
// print reached its medium, each mark in a short transaction of its own
// right after the print; a preview, a cancelled or a failed print marks
// nothing. An invoice that asks for nothing gets no slip.
class InvoiceOutputRun {
public:
    struct Settings {
        InvoiceOutputSelection selection{};
        InvoiceOutputVariables::WindowValues window{};
        bool mail = false; // A4 invoices by e-mail
        bool pdf = false, pdfUpload = false, pdfOnly = false;
        bool designer = false; // open the report designer on the first invoice instead of printing
    };

    struct Outcome {
        int printed = 0;          // prints that reached their medium
        int invoices = 0;         // the invoices in them (one print over the selection holds them all)
        QList<qint64> marked{};   // RG.ID of the invoices marked output
        bool designerOpened = false;
        bool stopped = false;     // ended early: failure, cancel of a print, missing form, user cancel
        int selected = 0;         // invoices the selection held
        qint64 firstNumber = 0, lastNumber = 0; // invoice numbers output
        QString emptyReason{};    // why the selection held none
        // Numbers of the invoices that ask for nothing (a credit as large as
        // the invoice or larger): a slip print printed them without their
        // slip or left them out; no slip, no code line asks for 0 or less.
        QList<qint64> withoutSlip{};
        QString pdfFolder{};      // where the prints wrote PDF files; empty when they wrote none
        QStringList pdfFiles{};
    };

    // Everything printed goes through `printer`, one job object for the run.
    InvoiceOutputRun(InvoicePrinter& printer, Connection& connection, clsFormulare& forms);

    // Told before each invoice of the loop: text, position (0-based), count.
    std::function<void(const QString& text, int position, int count)> progress;
    // Asked after each invoice of the loop; true ends the run (the invoice in
    // hand is marked already). Lets the window's messages run.
    std::function<bool()> cancelRequested;
    // The remote-print exchange's sender, handed the selection's WHERE clause
    // of the remote-print kind; the run does nothing else for that kind.
    std::function<void(const QString& where)> remotePrint;

    Outcome Start(const Settings& settings);

private:
    struct Header;
    // The bank collection: the direct-debit file with its bookings.
    Outcome bankCollection(const Settings& settings);
    QList<Header> readHeaders(int kind, const QString& where);
    void invoiceLoop(const Settings& settings, const QString& where, Outcome& outcome);
    void selectionPrint(const Settings& settings, int druckart, const QString& where, Outcome& outcome);
    // The project file of a form key; empty, after telling the user, when none is registered.
    QString projectOf(const QString& key);
    void markInTransaction(const QStringList& statements);

    InvoicePrinter& printer_;
    Connection& connection_;
    clsFormulare& forms_;
};
