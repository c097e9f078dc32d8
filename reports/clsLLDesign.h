#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"
#include "reports/PrintRequest.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class clsDatabase;
struct BankDetails;
struct TruncationColumns;
class FtpClient;
class QPrinter;
class clsLLVariablen;
namespace ReportEngine {
class PdfPageSink;
class RenderedReport;
class ReportJob;
class ReportNames;
struct ReportProject;
enum class ProjectKind;
} // namespace ReportEngine

// The one class through which every window prints: a caller sets the
// properties, calls one print or design operation and lets the object go.
// Each operation runs one job of the report engine; the output medium and the
// copies chosen in the print options are kept for the next job of the same
// object, which shows no options when OptionenDialog is off.
class clsLLDesign {
public:
    // Opens the query of a print; by default on the object's own connection
    // to the company database.
    using QueryOpener = std::function<RecordsetPtr(const QString& sql)>;

    clsLLDesign();
    ~clsLLDesign();
    clsLLDesign(const clsLLDesign&) = delete;
    clsLLDesign& operator=(const clsLLDesign&) = delete;

    bool Preview() const { return preview_; }
    void SetPreview(bool view) { preview_ = view; }
    void SetOptionenDialog(bool show) { optionenDialog_ = show; }
    bool PDFDruck() const { return pdfDruck_; }
    void SetPDFDruck(bool value) { pdfDruck_ = value; }
    bool PDFServer() const { return pdfServer_; }
    void SetPDFServer(bool value) { pdfServer_ = value; }
    bool PDFOnly() const { return pdfOnly_; }
    void SetPDFOnly(bool value) { pdfOnly_ = value; }
    // The upload server of PDFServer: reads the settings "FTPServer",
    // "FTPUser", "FTPPort", "PfadKundenRechnungen" and the stored password and
    // connects. The connection serves every print of this object; the first
    // print with PDFServer on connects by itself when this was not called.
    // False when the server cannot be reached (the reason is logged).
    bool FTPServer();
    QVariant Parameter1() const { return parameter1_; }
    void SetParameter1(const QVariant& value) { parameter1_ = value; }
    QVariant Parameter2() const { return parameter2_; }
    void SetParameter2(const QVariant& value) { parameter2_ = value; }

    // The list print (request.mailSubject becomes the dataset name when
    // empty). The three prints return 0 only when the document reached its
    // medium (preview shown, printer accepted, PDF file written and protected,
    // mail accepted); every failure they report gives a non-zero code: -77
    // for the front end's own (no rows among them), -99 when the user
    // cancelled, the engine's code otherwise.
    qint32 DruckListe(PrintRequest& request);
    qint32 DruckCard(const PrintRequest& request);
    qint32 DruckEtikett(const PrintRequest& request); // msDate is not used: labels show dates as text
    // The print service's print of one remote-print archive: the invoice
    // lines of rsRechnung (dataset "Rechnung") with the sending firm's row
    // rsFirmenstamm ("Firmenstamm") on the layout of that firm below
    // "ListenFTP", and the overview file of what was printed. In design
    // mode the designer opens on that layout instead. nPreview goes in as
    // the medium proposed and comes back as the one chosen. 0 when the
    // document reached its medium, else the code of the failure it reported.
    qint32 DruckRechnungFTP(Recordset& rsRechnung, Recordset& rsFirmenstamm, bool& mDesign, bool& nPreview,
                            clsLLVariablen* Variablen);
    void DruckRTF(const QString& myFile, const QString& strRTF);

    void StartDesign(const PrintRequest& request);
    void StartDesignCard(const PrintRequest& request);
    void StartDesignEtikett(const PrintRequest& request);
    void StartDesignRTF(const QString& myFile, const QString& strRTF);

    // For prints that drive the engine themselves (one card per print() call,
    // list rows with the page-full answer): loads the project, shows the print
    // options when OptionenDialog is on and returns the job; null with the
    // result (-99 cancelled, the engine's code, reported) otherwise.
    // With boolEMail the pages go as the PDF file strMailSubject by mail
    // instead of to a chosen medium.
    std::unique_ptr<ReportEngine::ReportJob>
    OpenPrintJob(const QString& myFile, ReportEngine::ProjectKind kind, const QString& title, qint32& result,
                 bool boolEMail = false, const QString& strMailSubject = QString());
    // Ends such a job and sends its pages to the medium chosen at its start
    // (a mail to mailTo); 0 when they reached it, else the code of the
    // failure it reported.
    qint32 ClosePrintJob(ReportEngine::ReportJob& job, const QString& DBSETName,
                         const QString& mailTo = QString());
    // Ends such a job without sending anything: a print that failed on the way.
    void AbortPrintJob();

    // Ends the running job (every operation ends its own).
    void EndJob(qint32 hJob);

    // One PDF file for several jobs (one print per letter): from
    // BeginPdfCollection on, the jobs of this object that go to a PDF file
    // write into one file, whose name the first of them asks for; the later
    // ones add their pages. EndPdfCollection closes the file and makes it
    // LastPdfFile; 0, or the code of the failure it reported.
    void BeginPdfCollection();
    qint32 EndPdfCollection();

    // A PDF file per job in one folder (one print per invoice): from
    // BeginPdfFolder on, the first job of this object that goes to a PDF
    // file asks once for the folder, and every such job writes its own file
    // there under its request's fileName; where a file of that name exists,
    // the new one takes a name beside it, so none is ever replaced.
    // EndPdfFolder ends it and gives the folder and the files written.
    struct PdfFolderFiles {
        QString folder; // empty when no job went to a PDF file
        QStringList files;
    };
    void BeginPdfFolder();
    PdfFolderFiles EndPdfFolder();

    void SetQueryOpener(QueryOpener opener) { openQuery_ = std::move(opener); }

    // --- Prints that drive their job themselves ---------------------------------
    // The firm settings under "Firmenstamm": as variables unless fieldsOnly,
    // and the firm's own fields. used: the lower-case names the layout reads;
    // null defines every name. False when the firm row cannot be read.
    bool DefiniereFirmenstamm(ReportEngine::ReportNames& names, bool fieldsOnly,
                              const QSet<QString>* used = nullptr);
    // The current row of a query as variables (or fields) named dataset +
    // "." + column, typed by column (msDate: dates as day numbers, else
    // "dd.MM.yyyy" text); the design form gives every column an empty value
    // of its type, for the designer and where no row exists.
    void DefiniereVariablenAusRecordset(ReportEngine::ReportNames& names, const Recordset& record,
                                        const QString& dataset, bool msDate);
    void DefiniereVariablenDesign(ReportEngine::ReportNames& names, const Recordset& record,
                                  const QString& dataset, bool msDate);
    void DefiniereFelderAusRecordset(ReportEngine::ReportNames& names, const Recordset& record,
                                     const QString& dataset, bool msDate);
    // The caller's items: as fields those flagged DefiniereFeld; as
    // variables all of them, or with onlyMarked those flagged
    // DefiniereVariable.
    void DefiniereVariablen(ReportEngine::ReportNames& names, clsLLVariablen* items, bool asFields,
                            bool onlyMarked);
    // Opens the designer on a project with the names a caller defined.
    void OpenDesigner(const QString& myFile, ReportEngine::ProjectKind kind, const QString& title,
                      const ReportEngine::ReportNames& names);
    // A sample print of a payment-slip project, always to the preview:
    // thirteen lines, two slips; a slip that runs over a page carries
    // "Übertrag" and the continuation flag there. A cancelled print dialog
    // ends it.
    void DruckZahlschein(const QString& myFile, clsLLVariablen* Variablen);
    // The designer on a payment-slip project with sample values.
    void StartDesignZahlschein(const QString& myFile, clsLLVariablen* Variablen);

    // --- Lists from a journeyman's handheld database ------------------------------
    // The list print over one query of the handheld database of journeyman
    // DatenBankNummer: the query's columns as fields under DBSETName, the
    // firm settings once, the caller's items (Null contents become 0). No PDF
    // archive, no upload, no dataset handling: PDFDruck, PDFServer and
    // PDFOnly have no effect. An empty strMailSubject becomes DBSETName; with
    // boolEMail the list goes by mail to the address of the last row.
    // DruckJahr and boolDialog are not used. Returns as DruckListe.
    qint32 DruckListeEKK(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                         int DatenBankNummer, clsLLVariablen* Variablen, bool bMsDate, int DruckJahr,
                         bool boolEMail, bool boolDialog, QString& strMailSubject);
    // The designer on myFile with the names of DruckListeEKK from the first
    // row of the query; nothing opens when the query gives no row.
    void StartDesignEKK(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                        int DatenBankNummer, clsLLVariablen* Variablen, bool bMsDate);

    // What the last print produced: its pages when they were kept (preview,
    // several copies on a printer that cannot make them), and the PDF file
    // written (empty when none). Prints to a PDF file or a printer go out
    // page by page and keep no pages.
    std::shared_ptr<const ReportEngine::RenderedReport> LastReport() const { return lastReport_; }
    QString LastPdfFile() const { return lastPdfFile_; }
    QString KeptMedium() const { return keptMedium_; }
    int KeptCopies() const { return keptCopies_; }

private:
    struct Start;
    class JobScope;
    // forwardOnly: the rows of a print's loop, read as it walks (none kept).
    RecordsetPtr openRecords(const QString& sql, bool forwardOnly = false);
    // A further query of a dataset on the same connection; a failing one ends the print.
    RecordsetPtr openDatasetQuery(const QString& sql);
    // The rows a print's query gives (its progress); 0 when it cannot be told.
    int countRecords(const QString& sql, const Recordset& records);
    void defineCallerItems(ReportEngine::ReportNames& names, clsLLVariablen* items, bool asFields,
                           bool onlyMarked);
    // The code line's names of the record; `bank` its bank details where
    // the row's were read already.
    void defineTruncation(ReportEngine::ReportNames& names, const Recordset& record,
                          const TruncationColumns& columns, const std::optional<BankDetails>& bank);
    // Names a bank whose Austrian IBAN fails its check or names account 0,
    // or whose IBAN is another country's, once per bank for the prints of
    // this object (an invoice output run uses one).
    void tellBankToCorrect(const BankDetails& bank);
    // `archive`: the job is filed as a PDF file in "PDFDateien"; with
    // PDFOnly nothing about the medium is asked then.
    qint32 startPrint(Start& start, const QString& myFile, ReportEngine::ProjectKind kind,
                      const QString& title, bool boolEMail, bool archive = false);
    bool showPreview();
    // The printer chosen in the print options, else the default; null when there is none.
    std::unique_ptr<QPrinter> choosePrinter() const;
    // Prints the kept pages; false after a failure it reported.
    bool printPages(QPrinter& printer, int copies);
    void openDesigner(const QString& myFile, ReportEngine::ProjectKind kind, const QString& title,
                      const ReportEngine::ReportNames& names);
    // A design job over the first record of `strSQL`: `defineNames` names what
    // the record offers, then the designer opens on `myFile`. Without records
    // nothing opens.
    void designOnRecords(const QString& myFile, const QString& strSQL, ReportEngine::ProjectKind kind,
                         const QString& title,
                         const std::function<void(Recordset&, ReportEngine::ReportNames&)>& defineNames);
    qint32 listPrint(PrintRequest& request, JobScope& scope);
    // The card or label print of a request; failures reported, gives its result.
    qint32 cardPrint(const PrintRequest& request, bool label);
    // Stores a written PDF file as "k" + the customer number below the
    // invoice folder of the upload server; 0, or the code of the failure it reported.
    qint32 uploadPdf(const QString& path, const QString& customerNumber);

    bool preview_ = true;
    bool optionenDialog_ = true;
    bool pdfDruck_ = false;
    bool pdfServer_ = false;
    bool pdfOnly_ = false;
    QVariant parameter1_, parameter2_;
    QString keptMedium_;
    QString keptPrinter_; // chosen in the print options; empty for the default printer
    int keptCopies_ = 0;
    qint32 jobHandle_ = 0;
    QueryOpener openQuery_;
    std::unique_ptr<clsDatabase> database_;
    std::unique_ptr<Recordset> firm_; // the firm settings row, read once per job
    bool firmRead_ = false;
    std::shared_ptr<ReportEngine::RenderedReport> lastReport_;
    std::unique_ptr<JobScope> openJob_; // the job of OpenPrintJob until ClosePrintJob
    QString lastPdfFile_;
    bool collectingPdf_ = false;
    std::unique_ptr<ReportEngine::PdfPageSink> collectedPdf_; // the file of the collection, once asked for
    bool inPdfFolder_ = false;
    PdfFolderFiles pdfFolder_;       // the folder once asked for, and the files written there
    std::unique_ptr<FtpClient> ftp_; // the upload server, connected once per object
    QString ftpFolder_;              // the folder of the customers' folders there
    QSet<QString> toldIbanFaults_;   // the banks' IBANs named for correction
    InstanceRegistration registration_{QStringLiteral("clsLLDesign")};
};
