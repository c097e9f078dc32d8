/*
 * Carries out one output order for the selected invoices and reports in an Outcome what was
 * printed, marked and left out. Start checks the kind and the selection, then takes one of four
 * paths: the bank collection, the remote-print sender, a loop with one print per invoice, or a
 * single print over the whole selection. Both print paths read their invoices first, build a
 * PrintRequest from form key, SQL, dataset and variables, and mark in the database only after the
 * printer has returned 0. They share the printer's settings, so these must be made before the
 * print they concern.
 */
#include "billing/InvoiceOutputRun.h"

#include "billing/FeeInvoiceDirectDebit.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputStatements.h"
#include "billing/InvoicePrinter.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "reports/InvoiceDatasets.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "reports/clsTruncation.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kRunTitle = QStringLiteral("Ruvol 7100");
constexpr qint16 kRunPrintYear = 2003;
// Marks of a print over the whole selection go out in slices of this many ids.
constexpr int kMarkedIdsPerStatement = 500;

// These values are compared with KindSpec::druckart and with the last format stored at the
// invoice, so they must stay in step with both. They are not the values of
// InvoiceOutputKinds::Kind, although some names are alike: SlipForA4 is 3 here and 4 there.
enum PrintKind { DirectDebit = 0, Slip = 1, A4 = 2, SlipForA4 = 3, AsCustomer = 4, CashList = 6,
                 PaymentRequest = 7, Grouped = 8 };

// The second option counts only when the first one is 1. With "3TeiligerZahlschein" at 0 the
// two-part form is chosen whatever "Druckform2teiligerZS" says.
QString runSlipFormKey() {
    const clsOption options;
    if (options.CheckBoxRegistryValue(QStringLiteral("3TeiligerZahlschein"), 0) != 1)
        return QStringLiteral("Zahlschein 2-teilig");
    return options.CheckBoxRegistryValue(QStringLiteral("Druckform2teiligerZS"), 0) == 1
               ? QStringLiteral("Zahlschein 3-teilig wie 2-teilig")
               : QStringLiteral("Zahlschein 3-teilig");
}

void tellKindNotAvailable(int kind) {
    const QString caption =
        QString::fromUtf8(InvoiceOutputKinds::Spec(kind).caption).remove(QLatin1Char('&'));
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.",
                                         "La funzione \"%1\" non è ancora disponibile in questa versione."))
            .arg(caption),
        MsgStyle::Information, kRunTitle);
}

// An invoice's PDF file is named by what it is and its number.
QString invoiceFileName(int printKind, qint64 number) {
    // The last branch takes every kind other than slip and A4; the loop calls this for slip, A4
    // and grouped prints only, so there it means the grouped one.
    const LangText what = printKind == Slip ? LangText{"Zahlschein", "Bollettino"}
                          : printKind == A4 ? LangText{"Rechnung", "Fattura"}
                                            : LangText{"Sammelrechnung", "Fattura collettiva"};
    return what.text() + QLatin1Char('_') + QString::number(number);
}

// Each invoice's print writes a file of its own; the run names them and
// their folder.
void notePdfFile(InvoiceOutputRun::Outcome& outcome, const QString& file) {
    // The same file can be reported twice, by LastPdfFile after its print and by EndPdfFolder at
    // the end of the loop; the check keeps it in the list once. The folder is that of the file
    // added last.
    if (file.isEmpty() || outcome.pdfFiles.contains(file))
        return;
    outcome.pdfFiles.append(file);
    outcome.pdfFolder = QFileInfo(file).absolutePath();
}

// The position counts from 0 and is shown from 1: position 0 of 12 with number 345 reads "Ausgabe
// von Rechnung 1 von 12: Rechnungnr.345", followed by the name in brackets.
QString invoiceProgressText(int position, int count, qint64 number, const QString& name) {
    const LangText start{"Ausgabe von Rechnung ", "emettere fattura "};
    const LangText of{" von ", " da "};
    const LangText nr{": Rechnungnr.", ": num.fat."};
    return start.text() + QString::number(position + 1) + of.text() + QString::number(count) + nr.text() +
           QString::number(number) + QStringLiteral(" (") + name + QLatin1Char(')');
}

} // namespace

// What the loop needs of one invoice, copied out of the recordset so that printing and marking no
// longer depend on it.
struct InvoiceOutputRun::Header {
    qint64 id = 0;
    qint64 customerId = 0;
    qint64 number = 0;
    QDate date{};
    int lastFormat = 0;
    QString name{};
    bool collectionWithInvoice = false; // form mark 0 and an invoice wanted beside the bank collection
    bool asksForPayment = true;         // the amount to pay is above 0: a slip print gives it its slip
};

// The run keeps references only, so the printer, the connection and the forms must outlive it.
InvoiceOutputRun::InvoiceOutputRun(InvoicePrinter& printer, Connection& connection, clsFormulare& forms)
    : printer_(printer), connection_(connection), forms_(forms) {}

InvoiceOutputRun::Outcome InvoiceOutputRun::Start(const Settings& settings) {
    Outcome outcome;
    const int kind = settings.selection.kind;
    // Upload and PDF-only are passed on only together with PDF itself; left set in the settings
    // without it, they have no effect.
    printer_.SetPdf(settings.pdf, settings.pdf && settings.pdfUpload, settings.pdf && settings.pdfOnly);
    const int druckart = InvoiceOutputKinds::Spec(kind).druckart;
    // The remote-print exchange only where a sender is given.
    if (druckart < 0 && !remotePrint) {
        tellKindNotAvailable(kind);
        outcome.stopped = true;
        return outcome;
    }
    // The clause is built before the bank collection branches off, although that path is handed
    // the selection and not the clause. Invoice number bounds that are no whole numbers are thus
    // refused with the same message there too.
    const std::optional<QString> where = settings.selection.Where();
    if (!where) {
        Globales::ShowMessage(InvoiceOutputSelection::NumberRefusedText(), MsgStyle::Information, kRunTitle);
        outcome.stopped = true;
        return outcome;
    }
    if (druckart == DirectDebit)
        return bankCollection(settings);
    // The sender is known to be set here, since a negative druckart without one has returned
    // above. Its outcome stays empty: no prints or marks are counted for it.
    if (druckart < 0) {
        remotePrint(*where);
        return outcome;
    }
    try {
        printer_.SetOptionenDialog(true);
        if (druckart == Slip || druckart == A4 || druckart == AsCustomer || druckart == Grouped) {
            // Invoices printed to PDF files go into one folder, each file
            // named by its invoice, instead of one file question each.
            printer_.BeginPdfFolder();
            // The guard closes the folder on every way out of the loop, be it the normal end, an
            // early return or an exception. The files written before a failure are therefore still
            // named in the outcome, which is filled before the catch block runs. A folder given by
            // the printer replaces the one taken from the last file.
            const auto written = qScopeGuard([this, &outcome] {
                const auto [folder, files] = printer_.EndPdfFolder();
                for (const QString& file : files)
                    notePdfFile(outcome, file);
                if (!folder.isEmpty())
                    outcome.pdfFolder = folder;
            });
            invoiceLoop(settings, *where, outcome);
        } else
            selectionPrint(settings, druckart, *where, outcome);
    } catch (const AppError& error) {
        // Invoices marked before the failure stay marked.
        clsErrHandler::Report(error);
        // Counts and marks gathered before the error stay in the outcome, so the caller sees how
        // far the run came.
        outcome.stopped = true;
    }
    return outcome;
}

InvoiceOutputRun::Outcome InvoiceOutputRun::bankCollection(const Settings& settings) {
    Outcome outcome;
    // The direct debit works on a clsDatabase of its own instead of the run's connection.
    clsDatabase database;
    FeeInvoiceDirectDebit debit(database);
    debit.progress = progress;
    // Run gets a local copy of the designer flag, which is read back afterwards: the designer
    // counts as opened if it was asked for and Run has cleared the flag.
    bool designer = settings.designer;
    const FeeInvoiceDirectDebit::Outcome done = debit.Run(settings.selection, designer);
    outcome.printed = done.debits;
    outcome.marked = done.marked;
    outcome.stopped = done.stopped;
    outcome.designerOpened = settings.designer && !designer;
    outcome.selected = done.selected;
    outcome.emptyReason = done.emptyReason;
    return outcome;
}

// Reads the whole selection into memory before the first print, so the marks set during the loop
// cannot change which invoices it visits. The amount to pay is worked out from the same row, so
// the statement has to deliver the columns AmountToPay reads.
QList<InvoiceOutputRun::Header> InvoiceOutputRun::readHeaders(int kind, const QString& where) {
    QList<Header> headers;
    const RecordsetPtr records =
        connection_.OpenForwardOnly(InvoiceOutputStatements::HeadersStatement(kind, where));
    for (; !records->Eof(); records->MoveNext()) {
        const bool collection = records->Value(QStringLiteral("RechnungsFormular")).toInt() == 0 &&
                                records->Value(QStringLiteral("RechnungBeiAbbucher")).toInt() != 0;
        headers.append(
            {.id = records->Value(QStringLiteral("ID")).toLongLong(),
             .customerId = records->Value(QStringLiteral("RGKundenNr")).toLongLong(),
             .number = records->Value(QStringLiteral("RGRechNr")).toLongLong(),
             .date = records->Value(QStringLiteral("RGRechDatum")).toDate(),
             .lastFormat = records->Value(QStringLiteral("RGLetztesDruckformat")).toInt(),
             .name = records->Value(QStringLiteral("Name1")).toString(),
             .collectionWithInvoice = collection,
             .asksForPayment = clsTruncation::AsksForPayment(InvoiceDatasets::AmountToPay(*records))});
    }
    return headers;
}

// The user has been told already when this returns an empty text; the caller only has to set
// stopped and leave before printing.
QString InvoiceOutputRun::projectOf(const QString& key) {
    const QString project = forms_.FormularName(key);
    if (project.isEmpty())
        Globales::ShowMessage(clsFormulare::NoFormText(key), MsgStyle::Information, kRunTitle);
    return project;
}

// The commit comes after the last statement, so an exception from one of them leaves the block
// with nothing committed. Several statements passed together belong to one transaction.
void InvoiceOutputRun::markInTransaction(const QStringList& statements) {
    TransactionScope transaction(connection_);
    for (const QString& sql : statements)
        connection_.Execute(sql);
    transaction.commit();
}

void InvoiceOutputRun::invoiceLoop(const Settings& settings, const QString& where, Outcome& outcome) {
    using namespace InvoiceOutputStatements;
    const int kind = settings.selection.kind;
    const int druckart = InvoiceOutputKinds::Spec(kind).druckart;
    const QList<Header> headers = readHeaders(kind, where);
    outcome.selected = int(headers.size());
    if (headers.isEmpty()) {
        outcome.emptyReason = settings.selection.WhyEmpty(connection_);
        return;
    }
    const clsOption options;
    // The window values are copied because finalInvoice depends on the kind. The final invoice has
    // the druckart of an A4 invoice, so it takes the same branch below and this flag tells the
    // variables about the difference.
    InvoiceOutputVariables::WindowValues window = settings.window;
    window.finalInvoice = kind == InvoiceOutputKinds::FinalInvoice;

    for (int i = 0; i < headers.size(); ++i) {
        const Header& header = headers[i];
        if (progress)
            progress(invoiceProgressText(i, int(headers.size()), header.number, header.name), i, int(headers.size()));
        // With AsCustomer each invoice goes out in the format stored at it. A stored format other
        // than slip, A4 or grouped, for example 0 for direct debit, passes the invoice over: it is
        // neither printed nor marked, though it still counts in outcome.selected.
        const int printKind = druckart == AsCustomer ? header.lastFormat : druckart;
        if (printKind == Slip || printKind == A4 || printKind == Grouped) {
            printer_.SetPreview(window.preview);
            // The request points to these variables, so they must live until the print or the
            // designer call is done. Both are made anew for each invoice, so nothing carries over
            // from the one before.
            clsLLVariablen items;
            PrintRequest request{.variables = &items, .year = kRunPrintYear};
            QString key;
            request.fileName = invoiceFileName(printKind, header.number);
            if (printKind == Slip) {
                key = runSlipFormKey();
                request.sql = SlipStatement(header.id, header.date, header.number, header.customerId);
                request.dataset = QStringLiteral("Zahlschein");
                InvoiceOutputVariables::AddPaymentSlipFamily(items, options, window,
                                                             InvoiceOutputVariables::SlipUse::PaymentSlip);
            } else if (printKind == A4) {
                key = QStringLiteral("Rechnung A4");
                request.sql = A4Statement(header.id, header.date, header.number, header.customerId);
                request.dataset = QStringLiteral("Rechnung");
                // Only the A4 branch fills the mail members, so the e-mail setting has no effect
                // on slips and grouped invoices.
                request.mail = settings.mail;
                request.mailDialog = false;
                request.mailSubject = QStringLiteral("Rauchfangkehrer-Rechnung");
                InvoiceOutputVariables::AddA4Family(items, options, window);
            } else {
                key = QStringLiteral("Gruppierte Grossrechnung");
                request.sql = GroupedStatement(header.id, header.number, header.customerId);
                request.dataset = QStringLiteral("GruppGross");
                request.msDate = true;
            }
            request.project = projectOf(key);
            if (request.project.isEmpty()) {
                outcome.stopped = true;
                return;
            }
            // The designer opens with the data of the first invoice that has a printable format,
            // and the run ends there without a print or a mark.
            if (settings.designer) {
                printer_.StartDesign(request);
                outcome.designerOpened = true;
                return;
            }
            // Any result but 0 ends the whole run before this invoice is counted or marked; those
            // printed before it keep their marks.
            if (printer_.DruckListe(request) != 0) {
                outcome.stopped = true;
                return;
            }
            notePdfFile(outcome, printer_.LastPdfFile());
            ++outcome.printed;
            ++outcome.invoices;
            // 0 stands for "no number yet". This works because the selection shuts out invoices
            // with number 0.
            outcome.firstNumber = outcome.firstNumber == 0 ? header.number : outcome.firstNumber;
            outcome.lastNumber = header.number;
            // The slip form printed the invoice and left its slip out.
            if (printKind == Slip && !header.asksForPayment)
                outcome.withoutSlip.append(header.number);
            // A preview shows one invoice and ends here, ahead of the marking. It has been counted
            // as printed all the same.
            if (window.preview)
                return;
            // Start switched the option dialog on; it goes off after the first real print, so that
            // setting holds for the first invoice only.
            printer_.SetOptionenDialog(false);
            // The grouped print is tested first, so it gets its own mark even where an invoice
            // goes beside a bank collection. Otherwise such an invoice has only its print date
            // set. For the rest, the second argument is the format just printed: 1 for a slip, 2
            // for A4.
            if (printKind == Grouped)
                markInTransaction({MarkGrouped(header.id)});
            else if (header.collectionWithInvoice)
                markInTransaction({MarkPrintDateOnly(header.id)});
            else
                markInTransaction({MarkPrinted(header.id, printKind == Slip ? 1 : 2)});
            // This repeats the choice above: an invoice that got only its print date is not
            // reported as marked.
            if (!header.collectionWithInvoice || printKind == Grouped)
                outcome.marked.append(header.id);
        }
        // Asked for passed-over invoices as well, so a long stretch without prints can still be
        // cancelled.
        if (cancelRequested && cancelRequested()) {
            outcome.stopped = true;
            return;
        }
    }
}

void InvoiceOutputRun::selectionPrint(const Settings& settings, int druckart, const QString& where,
                                      Outcome& outcome) {
    using namespace InvoiceOutputStatements;
    const int kind = settings.selection.kind;
    const bool preview = settings.window.preview;
    // The marks reach exactly the invoices of this print: their ids are
    // read with the print's own selection before it starts. The slips leave
    // out an invoice that asks for nothing; the cash list lists every one.
    const bool slips = druckart != CashList;
    // Each row lands in ids and numbers or, when it asks for nothing on a slip print, in leftOut
    // and withoutSlip, while selected counts them all. Five rows with two such invoices give
    // selected 5 and three ids.
    QList<qint64> ids, numbers, leftOut;
    int selected = 0;
    for (const RecordsetPtr records =
             connection_.OpenForwardOnly(InvoiceOutputStatements::SelectionIdsStatement(kind, where));
         !records->Eof(); records->MoveNext(), ++selected) {
        const qint64 id = records->Value(0).toLongLong();
        const qint64 number = records->Value(1).toLongLong();
        if (slips && !clsTruncation::AsksForPayment(InvoiceDatasets::AmountToPay(*records))) {
            leftOut.append(id);
            outcome.withoutSlip.append(number);
            continue;
        }
        ids.append(id);
        numbers.append(number);
    }
    outcome.selected = selected;
    // The designer is let through with an empty selection, since a form can be edited without any
    // invoice to print.
    if (selected == 0 && !settings.designer) {
        outcome.emptyReason = settings.selection.WhyEmpty(connection_);
        return;
    }
    if (ids.isEmpty() && !settings.designer)
        return; // every invoice asks for nothing: there is no slip to print
    // The slip statements get the clause with the left-out ids taken away, so that print and marks
    // cover the same invoices. The cash list uses the plain clause, as it leaves nobody out.
    const QString printed = where + LeavingOut(leftOut);
    printer_.SetPreview(preview);
    const clsOption options;
    clsLLVariablen items;
    PrintRequest request{.variables = &items, .year = kRunPrintYear};
    QString key;
    // Chooses between the printer's two pairs of calls: StartDesignCard and DruckCard for the
    // slips and payment requests, StartDesign and DruckListe for the cash list. Designer and print
    // must use the same pair.
    bool card = true;
    if (druckart == SlipForA4) {
        key = QStringLiteral("Zahlschein Rechnung A4");
        request.sql = A4SlipsStatement(printed);
        request.dataset = QStringLiteral("ZSRechnungA4");
        InvoiceOutputVariables::AddPaymentSlipFamily(items, options, settings.window,
                                                     InvoiceOutputVariables::SlipUse::OtherSlip);
    } else if (druckart == CashList) {
        key = QStringLiteral("Barliste");
        request.sql = CashListStatement(where);
        request.dataset = QStringLiteral("Barliste");
        card = false;
        InvoiceOutputVariables::AddPaymentSlipFamily(items, options, settings.window,
                                                     InvoiceOutputVariables::SlipUse::OtherSlip);
    } else {
        key = QStringLiteral("Zahlungsaufforderung");
        request.sql = PaymentRequestsStatement(printed);
        request.dataset = QStringLiteral("ZSRechnungA4");
        request.msDate = true;
        InvoiceOutputVariables::AddPaymentSlipFamily(items, options, settings.window,
                                                     InvoiceOutputVariables::SlipUse::PaymentRequest);
    }
    request.project = projectOf(key);
    if (request.project.isEmpty()) {
        outcome.stopped = true;
        return;
    }
    if (settings.designer) {
        card ? printer_.StartDesignCard(request) : printer_.StartDesign(request);
        outcome.designerOpened = true;
        return;
    }
    const qint32 result = card ? printer_.DruckCard(request) : printer_.DruckListe(request);
    // A failed or cancelled print leaves before the counts and the marks, so the whole selection
    // stays as it was.
    if (result != 0) {
        outcome.stopped = true;
        return;
    }
    // One print holds every invoice of the selection; the run tells them
    // and the file they went into as the per-invoice kinds do.
    ++outcome.printed;
    // The single print counts as 1 in printed, while invoices takes the number of ids in it.
    outcome.invoices = int(ids.size());
    if (!numbers.isEmpty()) {
        outcome.firstNumber = numbers.first();
        outcome.lastNumber = numbers.last();
    }
    if (const QString file = printer_.LastPdfFile(); !file.isEmpty()) {
        outcome.pdfFolder = QFileInfo(file).absolutePath();
        outcome.pdfFiles = {file};
    }
    if (preview || ids.isEmpty())
        return;
    QStringList statements;
    // 1200 ids become three statements of 500, 500 and 200. All of them go into the one
    // transaction below, so the slices do not split the marking of a print.
    for (qsizetype at = 0; at < ids.size(); at += kMarkedIdsPerStatement) {
        const QList<qint64> slice = ids.mid(at, kMarkedIdsPerStatement);
        statements << (druckart == CashList ? MarkCashList(slice) : MarkBankDocuments(slice));
    }
    markInTransaction(statements);
    // Set only after the commit, so ids whose marking failed are never reported as marked.
    outcome.marked = ids;
}
