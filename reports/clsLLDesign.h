#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class clsDatabase;
class clsLLVariablen;
namespace ReportEngine {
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
    QVariant Parameter1() const { return parameter1_; }
    void SetParameter1(const QVariant& value) { parameter1_ = value; }
    QVariant Parameter2() const { return parameter2_; }
    void SetParameter2(const QVariant& value) { parameter2_ = value; }

    // The list print (strMailSubject becomes DBSETName when empty). 0 when
    // done or after an error it reported; the engine's negative code when the
    // start failed or the user cancelled (-99).
    qint32 DruckListe(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                      clsLLVariablen* Variablen, bool bMsDate, qint16 DruckJahr, bool boolEMail,
                      bool boolDialog, QString& strMailSubject);
    qint32 DruckCard(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                     clsLLVariablen* Variablen, bool bMsDate);
    qint32 DruckEtikett(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                        clsLLVariablen* Variablen);
    void DruckRTF(const QString& myFile, const QString& strRTF);

    void StartDesign(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                     clsLLVariablen* Variablen, bool bMsDate);
    void StartDesignCard(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                         clsLLVariablen* Variablen, bool bMsDate);
    void StartDesignEtikett(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                            clsLLVariablen* Variablen);
    void StartDesignRTF(const QString& myFile, const QString& strRTF);

    // For prints that drive the engine themselves (one card per print() call,
    // list rows with the page-full answer): loads the project, shows the print
    // options when OptionenDialog is on and returns the job; null with the
    // result (-99 cancelled, the engine's code, reported) otherwise.
    std::unique_ptr<ReportEngine::ReportJob>
    OpenPrintJob(const QString& myFile, ReportEngine::ProjectKind kind, const QString& title, qint32& result);
    // Ends such a job and sends its pages to the medium chosen at its start.
    void ClosePrintJob(ReportEngine::ReportJob& job, const QString& DBSETName);

    // Ends the running job (every operation ends its own).
    void EndJob(qint32 hJob);

    void SetQueryOpener(QueryOpener opener) { openQuery_ = std::move(opener); }

    // What the last print produced: its pages, and the PDF file written (empty when none).
    std::shared_ptr<const ReportEngine::RenderedReport> LastReport() const { return lastReport_; }
    QString LastPdfFile() const { return lastPdfFile_; }
    QString KeptMedium() const { return keptMedium_; }
    int KeptCopies() const { return keptCopies_; }

private:
    struct Start;
    RecordsetPtr openRecords(const QString& sql);
    bool DefiniereFirmenstamm(ReportEngine::ReportNames& names, bool fieldsOnly);
    void defineCallerItems(ReportEngine::ReportNames& names, clsLLVariablen* items, bool asFields,
                           bool onlyMarked);
    void defineTruncation(ReportEngine::ReportNames& names, const Recordset& record, const QString& dataset);
    qint32 startPrint(Start& start, const QString& myFile, ReportEngine::ProjectKind kind,
                      const QString& title, const QString& DBSETName, bool boolEMail);
    bool deliver(const QString& dataset, bool pdfAndPreview, const QString& documentKey, bool boolEMail,
                 const QString& strMailSubject, const QString& mailTo, int printerCopies);
    bool showPreview();
    bool printOnPrinter(int copies);
    bool writePdf(const QString& path, bool protect);
    void openDesigner(const QString& myFile, ReportEngine::ProjectKind kind, const QString& title,
                      const ReportEngine::ReportNames& names);
    // A design job over the first record of `strSQL`: `defineNames` names what
    // the record offers, then the designer opens on `myFile`. Without records
    // nothing opens.
    void designOnRecords(const QString& myFile, const QString& strSQL, ReportEngine::ProjectKind kind,
                         const QString& title,
                         const std::function<void(Recordset&, ReportEngine::ReportNames&)>& defineNames);
    bool cardPrint(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                   clsLLVariablen* Variablen, bool bMsDate, bool label, qint32& result);
    // cardPrint as one job: failures reported, the job ended; gives its result.
    qint32 cardPrintJob(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                        clsLLVariablen* Variablen, bool bMsDate, bool label);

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
    QString lastPdfFile_;
    InstanceRegistration registration_{QStringLiteral("clsLLDesign")};
};
