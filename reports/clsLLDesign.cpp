#include "reports/clsLLDesign.h"

#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/clsErrHandler.h"
#include "core/base/AppPath.h"
#include "core/base/RegionalLocale.h"
#include "reports/LLDefinitions.h"
#include "reports/ListDataset.h"
#include "reports/PdfProtection.h"
#include "reports/PrintGlobales.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/SmtpMail.h"
#include "reports/clsLLVariablen.h"
#include "reports/clsTruncation.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <cmath>

using namespace ReportEngine;

namespace {

const QString kSourceList = QStringLiteral("List&Label DruckListe");
const QString kSourceListEmptyName = QStringLiteral("List&Label Druck Liste");
const QString kSourceLabel = QStringLiteral("List&Label Druck Etikett");
const QString kSourceEngine = QStringLiteral("List&Label");
const QString kNoRecords = QStringLiteral("Für den Druck sind keine Datensätze vorhanden!");
const QString kEmptyName = QStringLiteral("Leerer Dateiname angegeben!");
constexpr qint32 kOwnError = -77;

void report(qint32 code, const QString& source, const QString& description = QString()) {
    clsErrHandler::Report(AppError(code, description, source));
}

QString textOf(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QVariant valueOrNull(const Recordset& record, const QString& column) {
    return record.FieldIndex(column) < 0 ? QVariant() : record.Value(column);
}

// The mail address of a record: "DS.EMail", else "EMail".
QString mailAddressOf(const Recordset& record) {
    const QString ds = textOf(valueOrNull(record, QStringLiteral("DS.EMail")));
    return ds.isEmpty() ? textOf(valueOrNull(record, QStringLiteral("EMail"))) : ds;
}

// Progress of a print with a cancel button; it appears only on longer prints.
class PrintProgress {
public:
    explicit PrintProgress(bool shown) {
        if (!shown)
            return;
        dialog_ = std::make_unique<QProgressDialog>();
        dialog_->setWindowTitle(QStringLiteral("Liste"));
        dialog_->setCancelButtonText(QStringLiteral("Abbrechen"));
        dialog_->setRange(0, 100);
        dialog_->setMinimumDuration(800);
        printer_ = QPrinterInfo::defaultPrinterName();
    }
    // False when the user cancelled.
    bool update(int page, int percent) {
        if (!dialog_)
            return true;
        dialog_->setLabelText(QStringLiteral("Druck auf %1\nSeite %2").arg(printer_).arg(page));
        dialog_->setValue(percent);
        QCoreApplication::processEvents();
        return !dialog_->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QString printer_;
};

// 100 / count * number, halves to the even number.
int percentOf(int number, int count) {
    return int(std::nearbyint(100.0 / qMax(1, count) * number));
}

struct TruncationColumns {
    QStringList euro, schilling;
    QString customer;
};

TruncationColumns truncationColumns(const QString& dataset, bool listPrint) {
    if (dataset == QLatin1String("ARZahlschein"))
        return {{"EndBetragEUR"}, {"EndBetragATS"}, "KNR"};
    if (dataset == QLatin1String("Mahnung"))
        return {{"BetragEUR", "MahnspesenEUR", "VerzugszinsenEUR"},
                {"BetragATS", "MahnspesenATS", "VerzugszinsenATS"},
                "DS.KNR"};
    if (listPrint)
        return {{"RGBruttoEUR", "RGRueckGutEUR", "RGBonusEUR"},
                {"RGBruttoATS", "RGRueckGutATS", "RGBonusATS"},
                "DS.KNR"};
    return {{"RGBruttoEUR"}, {"RGBruttoATS"}, "DS.KNR"};
}

double sumOf(const Recordset& record, const QStringList& columns) {
    double sum = 0;
    for (const QString& column : columns) {
        const QVariant v = record.Value(column);
        if (!v.isValid() || v.isNull())
            throw AppError(94, QStringLiteral("Unzulässige Verwendung von Null (%1)").arg(column),
                           QStringLiteral("clsLLDesign"));
        sum += v.toDouble();
    }
    return sum;
}

void define(ReportNames& names, bool asField, const QString& name, const QString& content, int type) {
    const ReportValue value = ReportValue::fromContent(content, type);
    asField ? names.defineField(name, value) : names.defineVariable(name, value);
}

void defineEmptyTruncation(ReportNames& names) {
    for (const char* name : {"TruncBruttoEUR", "TruncBruttoATS"})
        define(names, false, name, QStringLiteral("0"), ValueType::Number);
    for (const char* name : {"TruncBLZATS", "TruncBLZEUR", "TruncKTONr", "TruncKundenDetail"})
        define(names, false, name, QString(), ValueType::Text);
}

void defineSampleTruncation(ReportNames& names) {
    define(names, false, "TruncBruttoEUR", "100", ValueType::Number);
    define(names, false, "TruncBruttoATS", "1376.03", ValueType::Number);
    define(names, false, "TruncBLZEUR", "12345", ValueType::Text);
    define(names, false, "TruncBLZATS", "12345", ValueType::Text);
    define(names, false, "TruncKTONr", "12345678", ValueType::Text);
    define(names, false, "TruncKundenDetail", "000001234", ValueType::Text);
}

} // namespace

struct clsLLDesign::Start {
    ReportProject project;
    std::unique_ptr<ReportJob> job;
    int copies = 1;
};

clsLLDesign::clsLLDesign() = default;

clsLLDesign::~clsLLDesign() {
    EndJob(jobHandle_);
}

void clsLLDesign::EndJob(qint32) {
    firm_.reset();
    firmRead_ = false;
}

RecordsetPtr clsLLDesign::openRecords(const QString& sql) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RecordsetPtr records;
    try {
        if (openQuery_) {
            records = openQuery_(sql);
        } else {
            if (!database_)
                database_ = std::make_unique<clsDatabase>();
            records = database_->ADORecordset(sql); // reports its own errors
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return records;
}

bool clsLLDesign::DefiniereFirmenstamm(ReportNames& names, bool fieldsOnly) {
    const QString firm = QStringLiteral("Firmenstamm");
    if (!firmRead_) {
        firmRead_ = true;
        firm_ = openRecords(QStringLiteral("SELECT * FROM FS;"));
    }
    if (!firm_)
        return false;
    if (firm_->RecordCount() == 0) {
        if (!fieldsOnly)
            LLDefinitions::DefiniereDesign(names, *firm_, firm, false, LLDefinitions::Target::Variables);
        return false;
    }
    firm_->MoveFirst();
    if (!fieldsOnly)
        LLDefinitions::DefiniereAusRecordset(names, *firm_, firm, false, LLDefinitions::Target::Variables);

    const QVariant shown = valueOrNull(*firm_, QStringLiteral("AngezeigteWaehrung"));
    const bool national = shown.isValid() && !shown.isNull() && shown.toDouble() == 0;
    const QString currency = !national ? QStringLiteral("EUR")
                             : valueOrNull(*firm_, QStringLiteral("Code_Land")).toInt() == 1
                                 ? QStringLiteral("LIT")
                                 : QStringLiteral("ATS");
    define(names, true, firm + ".AngezeigteWaehrung", currency, ValueType::Text);

    QStringList numbers{"UserCode"};
    for (int i = 1; i <= 10; ++i)
        numbers.append(QStringLiteral("UserCode%1").arg(i, 2, 10, QChar('0')));
    numbers << "Mehrwertsteuer"
            << "Verzugszinsen"
            << "Ueberziehungstage"
            << "Code_Land"
            << "Code_Formulartyp"
            << "Code_Sprache"
            << "Code_Detailpositionen"
            << "Code_Mahnspesen"
            << "Code_BruttoNetto"
            << "Code_Bundesland"
            << "Code_Runden";
    auto defineNumber = [&](const QString& field, const QString& column) {
        const QVariant v = valueOrNull(*firm_, column);
        // A Null number leaves the field undefined; projects show it empty.
        if (v.isValid() && !v.isNull())
            define(names, true, firm + '.' + field, RegionalLocale::current().toString(v.toDouble(), 'g', 15),
                   ValueType::Number);
    };
    for (const QString& column : numbers)
        defineNumber(column, column);
    define(names, true, firm + ".Euro_Ausweisen",
           valueOrNull(*firm_, QStringLiteral("Euro_Ausweisen")).toBool() ? QStringLiteral("T")
                                                                          : QStringLiteral("F"),
           ValueType::Boolean);
    defineNumber(QStringLiteral("Euro_Kurs"), QStringLiteral("Euro_Kurs"));
    for (const char* column :
         {"Mahntext1Kurz", "Mahntext2Kurz", "Mahntext3Kurz", "Mahntext1Lang", "Mahntext2Lang",
          "Mahntext3Lang", "ZahlungserinnerungKurz", "ZahlungserinnerungLang"})
        define(names, true, firm + '.' + column, textOf(valueOrNull(*firm_, column)), ValueType::Text);
    defineNumber(QStringLiteral("HauptGebuehr"), QStringLiteral("Hauptgebuehr"));
    return true;
}

void clsLLDesign::defineCallerItems(ReportNames& names, clsLLVariablen* items, bool asFields,
                                    bool onlyMarked) {
    if (!items)
        return;
    for (const auto& item : items->items()) {
        if (asFields && !item->DefiniereFeld)
            continue;
        if (!asFields && onlyMarked && !item->DefiniereVariable)
            continue;
        if (!onlyMarked && (!item->Feldinhalt.isValid() || item->Feldinhalt.isNull()))
            item->Feldinhalt = 0; // a print hands Null over as 0
        define(names, asFields, item->Feldname, item->contentText(), item->FeldArt);
    }
}

void clsLLDesign::defineTruncation(ReportNames& names, const Recordset& record, const QString& dataset) {
    // Callers set the list print's own columns through the dataset name.
    const bool listPrint = dataset == QLatin1String("Zahlschein");
    const TruncationColumns columns = truncationColumns(dataset, listPrint);
    const QString bank = textOf(valueOrNull(record, QStringLiteral("BankBLZ")));
    const QString account = textOf(valueOrNull(record, QStringLiteral("BankKontonummer")));
    clsTruncation line;
    auto compute = [&](double amount) {
        line.SetMitBetrag(true);
        line.SetFeldBetrag(amount);
        line.SetFeldBankLeitZahl(bank.isEmpty() ? QStringLiteral("0") : bank);
        line.SetFeldKontoNummer(account.isEmpty() ? QStringLiteral("0") : account);
        line.SetFeldKundenDetail(textOf(record.Value(columns.customer)));
        line.BerechnePruefZiffer();
    };
    compute(sumOf(record, columns.euro));
    define(names, false, "TruncBruttoEUR", QString::number(line.FeldBetrag(), 'f', 0), ValueType::Number);
    define(names, false, "TruncBLZEUR", line.FeldBankLeitZahl(), ValueType::Text);
    define(names, false, "TruncKTONr", line.FeldKontoNummer(), ValueType::Text);
    define(names, false, "TruncKundenDetail", line.FeldKundenDetail(), ValueType::Text);
    compute(sumOf(record, columns.schilling));
    define(names, false, "TruncBruttoATS", QString::number(line.FeldBetrag(), 'f', 0), ValueType::Number);
    define(names, false, "TruncBLZATS", line.FeldBankLeitZahl(), ValueType::Text);
}

qint32 clsLLDesign::startPrint(Start& start, const QString& myFile, ProjectKind kind, const QString& title,
                               const QString& DBSETName, bool boolEMail) {
    QString error;
    switch (ReportProjectFile::load(myFile, start.project, &error)) {
    case ReportProjectFile::Status::NotFound:
        report(-22, kSourceList);
        return -22;
    case ReportProjectFile::Status::BadFormat:
        report(-24, kSourceList);
        return -24;
    case ReportProjectFile::Status::Ok:
        break;
    }
    if (start.project.kind != kind) {
        report(-3, kSourceList);
        return -3;
    }
    QString medium = preview_ ? QStringLiteral("PRV") : QStringLiteral("PRN");
    int copies = 1;
    if (boolEMail) {
        preview_ = false;
        medium = QStringLiteral("PDF");
    } else if (optionenDialog_) {
        PrintOptionsDialog dialog(QStringLiteral("Druckeinstellungen"), medium, qMax(1, keptCopies_));
        dialog.setObjectName(title);
        if (Interaction::current().runModal(dialog) != QDialog::Accepted)
            return JobResult::Cancelled;
        medium = dialog.medium();
        copies = dialog.copies();
        keptPrinter_ = dialog.printerName();
    } else if (!keptMedium_.isEmpty()) {
        medium = keptMedium_;
    }
    Q_UNUSED(DBSETName);
    keptMedium_ = medium;
    preview_ = medium.contains(QLatin1String("PRV"));
    // Copies kept from an earlier job of this object win over a new choice.
    if (keptCopies_ > 0)
        copies = keptCopies_;
    keptCopies_ = copies;
    start.copies = copies;
    start.job = std::make_unique<ReportJob>(start.project);
    return JobResult::Ok;
}

bool clsLLDesign::showPreview() {
    ReportPreview preview(lastReport_);
    Interaction::current().runModal(preview);
    return true;
}

bool clsLLDesign::printOnPrinter(int copies) {
    QPrinter printer(QPrinter::HighResolution);
    if (!keptPrinter_.isEmpty())
        printer.setPrinterName(keptPrinter_);
    if (printer.printerName().isEmpty()) {
        report(-11, kSourceEngine);
        return false;
    }
    QString error;
    if (!ReportOutput::print(*lastReport_, printer, copies, &error)) {
        report(-12, kSourceEngine, error);
        return false;
    }
    return true;
}

bool clsLLDesign::writePdf(const QString& path, bool protect) {
    QString error;
    if (!ReportOutput::writePdf(*lastReport_, path, &error) ||
        (protect && !PdfProtection::Protect(path, PdfProtection::OwnerPassword(), &error))) {
        report(kOwnError, kSourceEngine, error);
        return false;
    }
    lastPdfFile_ = path;
    return true;
}

bool clsLLDesign::deliver(const QString& dataset, bool pdfAndPreview, const QString& documentKey,
                          bool boolEMail, const QString& strMailSubject, const QString& mailTo,
                          int printerCopies) {
    if (!preview_) {
        if (!keptMedium_.startsWith(QLatin1String("PDF")))
            return printOnPrinter(printerCopies);
        if (!boolEMail) {
            const QString path = Interaction::current().saveFileName(
                QStringLiteral("PDF-Datei speichern"),
                Globales::AppFile(strMailSubject + QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
            return path.isEmpty() || writePdf(path, false);
        }
        const QString path = Globales::AppFile(strMailSubject + QStringLiteral(".pdf"));
        if (!writePdf(path, false))
            return false;
        QString error;
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("optionSMTP"), 0) == 1) {
            if (!SmtpMail::Send(SmtpMail::FromSettings(), mailTo, strMailSubject, QString(), path, &error)) {
                report(kOwnError, kSourceEngine, error);
                return false;
            }
            return true;
        }
        // Without SMTP the desktop's mail program takes the file.
        return Interaction::current().startProgram(
            QStringLiteral("xdg-email"),
            {QStringLiteral("--subject"), strMailSubject, QStringLiteral("--attach"), path, mailTo}, false);
    }
    if (pdfAndPreview || !pdfDruck_)
        return showPreview();
    const QString folder = Globales::AppFile(QStringLiteral("PDFDateien"));
    Globales::CreateFolderPath(folder);
    const QString path =
        QDir(folder).filePath(dataset.toLower() + '_' + documentKey + QStringLiteral(".pdf"));
    if (!writePdf(path, true))
        return false;
    return pdfOnly_ || printOnPrinter(printerCopies);
}

qint32 clsLLDesign::DruckListe(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                               clsLLVariablen* Variablen, bool bMsDate, qint16 DruckJahr, bool boolEMail,
                               bool boolDialog, QString& strMailSubject) {
    Q_UNUSED(DruckJahr);  // read by datasets of their own
    Q_UNUSED(boolDialog); // the SMTP mail goes without a dialog
    lastReport_.reset();
    lastPdfFile_.clear();
    if (myFile.isEmpty()) {
        report(kOwnError, kSourceListEmptyName, kEmptyName);
        return 0;
    }
    if (pdfServer_) { // no upload server is connected to this object
        report(kOwnError, kSourceListEmptyName, QStringLiteral("Verbindung zum FTP-Server nicht möglich!"));
        return 0;
    }
    const bool pdfAndPreview = pdfDruck_ && preview_;
    if (pdfDruck_)
        preview_ = true;
    ++jobHandle_;
    try {
        RecordsetPtr records = openRecords(strSQL);
        if (!records || records->RecordCount() == 0) {
            report(kOwnError, kSourceList, kNoRecords);
            EndJob(jobHandle_);
            return 0;
        }
        records->MoveFirst();
        std::unique_ptr<ListDataset> dataset = ListDataset::Create(DBSETName);
        ReportNames names;
        ListPrintContext first{*records,    names,       Variablen, DBSETName, bMsDate,
                               parameter1_, parameter2_, {},        {},        {}};
        LLDefinitions::DefiniereAusRecordset(names, *records, DBSETName, bMsDate,
                                             LLDefinitions::Target::Fields);
        define(names, false, QStringLiteral("LL.MAIL.To"), '\'' + mailAddressOf(*records) + '\'',
               ValueType::Text);
        if (dataset)
            dataset->defineStart(first);
        DefiniereFirmenstamm(names, false);
        defineCallerItems(names, Variablen, false, false);
        if (strMailSubject.isEmpty())
            strMailSubject = DBSETName;

        Start start;
        const qint32 started =
            startPrint(start, myFile, ProjectKind::List, QStringLiteral("Liste"), DBSETName, boolEMail);
        if (started != JobResult::Ok) {
            if (started == JobResult::Cancelled)
                report(started, kSourceEngine);
            EndJob(jobHandle_);
            return started;
        }
        ReportJob& job = *start.job;
        job.names() = names;
        ListPrintContext context{*records,    job.names(), Variablen, DBSETName, bMsDate,
                                 parameter1_, parameter2_, {},        {},        {}};
        context.printRow = [&job] {
            return ReportRun::withPageBreaks(job, [&job] { return job.printFields(); });
        };
        const bool withProgress =
            DBSETName != QLatin1String("Zahlschein") && DBSETName != QLatin1String("Rechnung");
        const bool truncation =
            Variablen && Variablen->IsSet(QStringLiteral("GutschriftTruncation")) &&
            (DBSETName == QLatin1String("Zahlschein") || DBSETName == QLatin1String("Mahnung"));
        PrintProgress progress(withProgress);
        const int count = records->RecordCount();
        QString mailTo;
        job.print();
        int number = 0;
        for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
            ++number;
            LLDefinitions::DefiniereAusRecordset(job.names(), *records, DBSETName, bMsDate,
                                                 LLDefinitions::Target::Fields);
            DefiniereFirmenstamm(job.names(), true);
            if (truncation)
                defineTruncation(job.names(), *records, DBSETName);
            if (dataset)
                dataset->defineRecord(context);
            defineCallerItems(job.names(), Variablen, true, false);
            if (!progress.update(job.currentPage(), percentOf(number, count))) {
                report(JobResult::Cancelled, kSourceList);
                EndJob(jobHandle_);
                return JobResult::Cancelled;
            }
            mailTo = mailAddressOf(*records);
            int result = JobResult::Ok;
            if (!dataset || !dataset->printDetail(context, result))
                result = context.printRow();
            if (result != JobResult::Ok) {
                report(result, kSourceList, job.lastExpressionError());
                EndJob(jobHandle_);
                return result;
            }
        }
        ReportRun::withPageBreaks(job, [&job] { return job.printFieldsEnd(); });
        job.end();
        lastReport_ = std::make_shared<RenderedReport>(job.result());
        if (!job.lastExpressionError().isEmpty())
            report(kOwnError, kSourceList,
                   QStringLiteral("Einer der verwendeten Ausdrücke hat einen Fehler: ") +
                       job.lastExpressionError());
        deliver(DBSETName, pdfAndPreview, context.documentKey, boolEMail, strMailSubject, mailTo,
                keptCopies_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    EndJob(jobHandle_);
    return 0;
}

bool clsLLDesign::cardPrint(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                            clsLLVariablen* Variablen, bool bMsDate, bool label, qint32& result) {
    result = 0;
    lastReport_.reset();
    lastPdfFile_.clear();
    if (myFile.isEmpty()) {
        report(kOwnError, kSourceLabel, kEmptyName);
        return false;
    }
    ++jobHandle_;
    RecordsetPtr records = openRecords(strSQL);
    if (!records || records->RecordCount() == 0) {
        report(kOwnError, kSourceList, kNoRecords);
        return false;
    }
    const bool msDate = label ? false : bMsDate;
    records->MoveFirst();
    ReportNames names;
    LLDefinitions::DefiniereAusRecordset(names, *records, QString(), msDate,
                                         LLDefinitions::Target::Variables);
    if (!label && Variablen)
        defineEmptyTruncation(names);
    DefiniereFirmenstamm(names, false);
    defineCallerItems(names, Variablen, false, false);

    Start start;
    result = startPrint(start, myFile, label ? ProjectKind::Label : ProjectKind::Card,
                        QStringLiteral("Liste zum Bearbeiten auswählen"), DBSETName, false);
    if (result != JobResult::Ok)
        return false;
    ReportJob& job = *start.job;
    job.names() = names;
    const bool truncation = !label && Variablen && Variablen->IsSet(QStringLiteral("GutschriftTruncation"));
    PrintProgress progress(true);
    const int count = records->RecordCount();
    int number = 0;
    for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
        LLDefinitions::DefiniereAusRecordset(job.names(), *records, QString(), msDate,
                                             LLDefinitions::Target::Variables);
        if (truncation)
            defineTruncation(job.names(), *records, DBSETName);
        if (!progress.update(job.currentPage() + 1, percentOf(++number, count))) {
            result = JobResult::Cancelled;
            return false;
        }
        for (int copy = 0; copy < start.copies; ++copy) {
            const int printed = job.printCard();
            if (printed != JobResult::Ok) {
                report(printed, kSourceList, job.lastExpressionError());
                result = printed;
                return false;
            }
        }
    }
    job.end();
    lastReport_ = std::make_shared<RenderedReport>(job.result());
    // Every card is on the pages as often as copies were chosen: the printer prints them once.
    deliver(DBSETName, false, QString(), false, DBSETName, QString(), 1);
    return true;
}

qint32 clsLLDesign::cardPrintJob(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                 clsLLVariablen* Variablen, bool bMsDate, bool label) {
    qint32 result = 0;
    try {
        cardPrint(myFile, strSQL, DBSETName, Variablen, bMsDate, label, result);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    EndJob(jobHandle_);
    return result;
}

qint32 clsLLDesign::DruckCard(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                              clsLLVariablen* Variablen, bool bMsDate) {
    return cardPrintJob(myFile, strSQL, DBSETName, Variablen, bMsDate, false);
}

qint32 clsLLDesign::DruckEtikett(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                 clsLLVariablen* Variablen) {
    return cardPrintJob(myFile, strSQL, DBSETName, Variablen, false, true);
}

void clsLLDesign::DruckRTF(const QString& myFile, const QString& strRTF) {
    lastReport_.reset();
    ++jobHandle_;
    ReportProject project;
    QString error;
    const ReportProjectFile::Status status = ReportProjectFile::load(myFile, project, &error);
    if (status != ReportProjectFile::Status::Ok) {
        report(status == ReportProjectFile::Status::NotFound ? -22 : -24, kSourceList);
        return;
    }
    ReportJob job(project);
    job.defineField(QStringLiteral("RTFText"), QString(), ValueType::Rtf);
    keptMedium_ = preview_ ? QStringLiteral("PRV") : QStringLiteral("PRN");
    job.print();
    job.defineField(QStringLiteral("RTFText"), strRTF, ValueType::Rtf);
    const int result = ReportRun::withPageBreaks(job, [&job] { return job.printFields(); });
    ReportRun::withPageBreaks(job, [&job] { return job.printFieldsEnd(); });
    job.end();
    lastReport_ = std::make_shared<RenderedReport>(job.result());
    if (result != JobResult::Ok) {
        report(result, kSourceList, job.lastExpressionError());
        return;
    }
    if (preview_)
        showPreview();
    else
        printOnPrinter(1);
}

std::unique_ptr<ReportJob> clsLLDesign::OpenPrintJob(const QString& myFile, ProjectKind kind,
                                                     const QString& title, qint32& result) {
    lastReport_.reset();
    lastPdfFile_.clear();
    ++jobHandle_;
    Start start;
    result = startPrint(start, myFile, kind, title, QString(), false);
    return result == JobResult::Ok ? std::move(start.job) : nullptr;
}

void clsLLDesign::ClosePrintJob(ReportJob& job, const QString& DBSETName) {
    job.end();
    lastReport_ = std::make_shared<RenderedReport>(job.result());
    deliver(DBSETName, false, QString(), false, DBSETName, QString(), keptCopies_);
    EndJob(jobHandle_);
}

void clsLLDesign::openDesigner(const QString& myFile, ProjectKind kind, const QString& title,
                               const ReportNames& names) {
    ReportDesigner designer(myFile, kind, title, names);
    Interaction::current().runModal(designer);
}

void clsLLDesign::designOnRecords(const QString& myFile, const QString& strSQL, ProjectKind kind,
                                  const QString& title,
                                  const std::function<void(Recordset&, ReportNames&)>& defineNames) {
    ++jobHandle_;
    try {
        RecordsetPtr records = openRecords(strSQL);
        if (records && records->RecordCount() > 0) {
            records->MoveFirst();
            ReportNames names;
            defineNames(*records, names);
            openDesigner(myFile, kind, title, names);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    EndJob(jobHandle_);
}

void clsLLDesign::StartDesign(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                              clsLLVariablen* Variablen, bool bMsDate) {
    designOnRecords(myFile, strSQL, ProjectKind::List, QStringLiteral("Liste"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, DBSETName, bMsDate,
                                                             LLDefinitions::Target::Fields);
                        DefiniereFirmenstamm(names, false);
                        if (std::unique_ptr<ListDataset> dataset = ListDataset::Create(DBSETName)) {
                            ListPrintContext context{records,     names,       Variablen, DBSETName, bMsDate,
                                                     parameter1_, parameter2_, {},        {},        {}};
                            dataset->defineStart(context);
                            dataset->defineRecord(context);
                        }
                        defineCallerItems(names, Variablen, false, true);
                        defineCallerItems(names, Variablen, true, true);
                    });
}

void clsLLDesign::StartDesignCard(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                  clsLLVariablen* Variablen, bool bMsDate) {
    Q_UNUSED(DBSETName);
    designOnRecords(myFile, strSQL, ProjectKind::Card, QStringLiteral("Karte"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, QString(), bMsDate,
                                                             LLDefinitions::Target::Variables);
                        DefiniereFirmenstamm(names, false);
                        if (Variablen)
                            defineSampleTruncation(names);
                        defineCallerItems(names, Variablen, false, true);
                    });
}

void clsLLDesign::StartDesignEtikett(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                     clsLLVariablen* Variablen) {
    Q_UNUSED(DBSETName);
    designOnRecords(myFile, strSQL, ProjectKind::Label, QStringLiteral("Etiketten"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, QString(), false,
                                                             LLDefinitions::Target::Variables);
                        DefiniereFirmenstamm(names, false);
                        defineCallerItems(names, Variablen, false, true);
                    });
}

void clsLLDesign::StartDesignRTF(const QString& myFile, const QString& strRTF) {
    ++jobHandle_;
    ReportNames names;
    define(names, true, QStringLiteral("RTFText"), strRTF, ValueType::Rtf);
    openDesigner(myFile, ProjectKind::List, QStringLiteral("Liste"), names);
    EndJob(jobHandle_);
}
