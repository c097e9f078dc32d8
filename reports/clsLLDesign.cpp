#include "reports/clsLLDesign.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "core/db/clsDatabase.h"
#include "core/settings/FtpClient.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FileNames.h"
#include "core/util/FilePlacement.h"
#include "reports/BankDetails.h"
#include "reports/DatasetRows.h"
#include "reports/InvoiceDatasets.h"
#include "reports/LLDefinitions.h"
#include "reports/ListDataset.h"
#include "reports/PdfProtection.h"
#include "reports/PrintGlobales.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/PrintProgress.h"
#include "reports/RemotePrintInvoices.h"
#include "reports/SmtpMail.h"
#include "reports/clsLLVariablen.h"
#include "reports/clsTruncation.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>

using namespace ReportEngine;

namespace {

const QString kSourceList = clsErrHandler::PrintSource("Liste");
const QString kSourceListEmptyName = clsErrHandler::PrintSource("Listendatei");
const QString kSourceLabel = clsErrHandler::PrintSource("Etikett");
const QString kSourceEngine = clsErrHandler::PrintSource();
const QString kNoRecords = QStringLiteral("Für den Druck sind keine Datensätze vorhanden!");
const QString kEmptyName = QStringLiteral("Leerer Dateiname angegeben!");
constexpr qint32 kOwnError = -77;
constexpr qint32 kNoPrinter = -11;
constexpr qint32 kPrinterFailed = -12;
// Names tried beside a PDF file's own before giving up.
constexpr int kMostNamesBeside = 999;

// The code a print returns for an error it reported: its own number, or the
// front end's when the error carries none.
qint32 codeOf(const AppError& error) {
    return error.err.Number != 0 ? error.err.Number : kOwnError;
}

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

// A project file as read, with the names its expressions read. The invoice
// output prints thousands of jobs of one project: the file is read again
// only when its time or size changed.
struct ReadProject {
    QDateTime modified;
    qint64 size = -1;
    ReportProjectFile::Status status = ReportProjectFile::Status::NotFound;
    ReportProject project;
    QSet<QString> used;
};

const ReadProject& readProject(const QString& path) {
    static QHash<QString, ReadProject> kept;
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    auto it = kept.find(path);
    if (it != kept.end() && it->status == ReportProjectFile::Status::Ok && it->modified == modified &&
        it->size == size)
        return *it;
    if (kept.size() >= 32)
        kept.clear();
    ReadProject read;
    read.modified = modified;
    read.size = size;
    read.status = ReportProjectFile::load(path, read.project);
    if (read.status == ReportProjectFile::Status::Ok)
        read.used = ReportExpression::namesUsedBy(read.project);
    return *kept.insert(path, std::move(read));
}

// The names a list project's expressions read; false (every name is then
// defined) when the project cannot be read here: the print start reports that.
bool namesUsedByProject(const QString& path, QSet<QString>& used) {
    const ReadProject& read = readProject(path);
    if (read.status != ReportProjectFile::Status::Ok)
        return false;
    used = read.used;
    return true;
}

// 100 / count * number, halves to the even number (at most 100).
int percentOf(int number, int count) {
    return qMin(100, int(std::nearbyint(100.0 / qMax(1, count) * number)));
}

// A field defined again on every row with the same value.
struct KeptField {
    QString name, key;
    ReportValue value;
};

QVector<KeptField> keptFields(const ReportNames& names) {
    QVector<KeptField> fields;
    for (const QString& name : names.fieldNames())
        fields.append({name, ReportNames::keyOf(name), *names.field(name)});
    return fields;
}

void defineKept(ReportNames& names, const QVector<KeptField>& fields) {
    for (const KeptField& field : fields)
        names.defineField(field.name, field.key, field.value);
}

// The kept fields a later row may have replaced before they are defined
// again: those named like a column of the record or like one of `also`;
// all of them where the dataset's handling defines names of its own.
QVector<KeptField> replaceable(const QVector<KeptField>& kept, const LLDefinitions::RecordDefinitions& record,
                               const QVector<KeptField>& also, bool ownHandling) {
    QVector<KeptField> fields;
    for (const KeptField& field : kept)
        if (ownHandling || record.defines(field.key) ||
            std::any_of(also.begin(), also.end(), [&field](const KeptField& a) { return a.key == field.key; }))
            fields.append(field);
    return fields;
}

// The share of a list's rows printed so far, for its progress dialog. The
// rows stream, so their number takes a second run of the statement: that is
// asked for only once the print has run for a while, well before the dialog
// may come up; a short print (a statistics of a few pages) runs its
// statement once.
class PrintedShare {
public:
    static constexpr int kCountAfterMs = 300;

    PrintedShare(bool wanted, std::function<int()> count) : wanted_(wanted), count_(std::move(count)) {
        started_.start();
    }
    int percent(int number) {
        if (!wanted_)
            return 0;
        if (!rows_ && started_.elapsed() >= kCountAfterMs)
            rows_ = count_();
        return rows_ ? percentOf(number, *rows_) : 0;
    }

private:
    bool wanted_;
    std::function<int()> count_;
    std::optional<int> rows_;
    QElapsedTimer started_;
};

// The amount a slip asks for: the sum of its columns, each rounded to cents.
// A Null in a column of the document's own amount ends the print; an
// arrears, credit or bonus column an older row left Null counts as none.
Cents sumOf(const Recordset& record, const QStringList& columns, const QStringList& zeroWhenNull) {
    Cents sum;
    for (const QString& column : columns) {
        const QVariant v = record.Value(column);
        if (!v.isValid() || v.isNull()) {
            if (zeroWhenNull.contains(column))
                continue;
            throw AppError(94, QStringLiteral("Unzulässige Verwendung von Null (%1)").arg(column),
                           QStringLiteral("clsLLDesign"));
        }
        sum += Cents::fromAmount(v.toDouble());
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

// What each invoice of a print service's file asks, for a file whose sender
// did not yet send it: the row's own gross, arrears or credit and bonus.
void defineOwnAmountToPay(ReportNames& names, const Recordset& row, const QString& dataset) {
    const bool onRow = !row.Bof() && !row.Eof();
    const Cents toPay = onRow ? InvoiceDatasets::AmountToPay(row) : Cents();
    const Cents bonus =
        onRow ? Cents::fromValueOrZero(valueOrNull(row, QStringLiteral("RGBonusEUR"))) : Cents();
    for (const bool asField : {true, false}) {
        define(names, asField, dataset + QStringLiteral(".ZuZahlenEUR"), toPay.toPlainText(),
               ValueType::Number);
        define(names, asField, dataset + QStringLiteral(".RechnungBonusEUR"), bonus.toPlainText(),
               ValueType::Number);
    }
}

// What a slip's box shows and its code line carries: the dataset's amount,
// or the one the caller names for a form whose box shows another.
TruncationColumns slipColumns(const PrintRequest& request, bool listPrint) {
    TruncationColumns columns = ListDataset::Create(request.dataset)->truncationColumns(listPrint);
    if (!request.slipAmountEUR.isEmpty()) {
        columns.euro = request.slipAmountEUR;
        columns.schilling = request.slipAmountATS;
    }
    return columns;
}

// The payee's bank as the slips and letters name it, for a record that
// carries the bank's columns: the whole line, and the old bank code and
// account for a slip that shows IBAN and BIC in boxes of their own.
std::optional<BankDetails> defineBankDetails(ReportNames& names, const Recordset& record) {
    if (!BankDetails::InRecord(record))
        return std::nullopt;
    const BankDetails bank = BankDetails::Of(record);
    define(names, false, QStringLiteral("Bankverbindung"), bank.Line(), ValueType::Text);
    define(names, false, QStringLiteral("BankBLZKonto"), bank.CodeAndAccount(), ValueType::Text);
    define(names, false, QStringLiteral("BankABICABConto"), bank.AbiCabAndAccount(), ValueType::Text);
    return bank;
}

// The document a slip belongs to as the office finds it: its invoice or
// document number where the record has one, else its customer.
QString documentOf(const Recordset& record, const QString& customerColumn) {
    for (const char* column : {"RGRechNr", "RG.RGRechNr", "BelegNr"}) {
        const QString name = QLatin1String(column);
        if (record.FieldIndex(name) >= 0 && !textOf(record.Value(name)).isEmpty())
            return LangText{"Rechnung %1", "Fattura %1"}.text().arg(textOf(record.Value(name)));
    }
    return LangText{"Kunde %1", "Cliente %1"}.text().arg(textOf(record.Value(customerColumn)));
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
    openJob_.reset();
    EndJob(jobHandle_);
}

void clsLLDesign::EndJob(qint32) {
    firm_.reset();
    firmRead_ = false;
}

RecordsetPtr clsLLDesign::openRecords(const QString& sql, bool forwardOnly) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RecordsetPtr records;
    try {
        if (openQuery_) {
            records = openQuery_(sql);
        } else {
            if (!database_)
                database_ = std::make_unique<clsDatabase>();
            // both report their own errors
            records = forwardOnly ? database_->ADORecordsetForwardOnly(sql) : database_->ADORecordset(sql);
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return records;
}

RecordsetPtr clsLLDesign::openDatasetQuery(const QString& sql) {
    if (openQuery_)
        return openQuery_(sql);
    if (!database_)
        database_ = std::make_unique<clsDatabase>();
    return database_->GetConnection().OpenRecordset(sql); // throws when the statement fails
}

int clsLLDesign::countRecords(const QString& sql, const Recordset& records) {
    const int known = records.RecordCount();
    if (known >= 0 || !database_)
        return qMax(0, known);
    try {
        return int(database_->GetConnection().CountRows(sql));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

bool clsLLDesign::DefiniereFirmenstamm(ReportNames& names, bool fieldsOnly, const QSet<QString>* used) {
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
        LLDefinitions::RecordDefinitions(*firm_, firm, false, LLDefinitions::Target::Variables, used)
            .define(names, *firm_);
    const auto defineUsed = [&names, used](bool asField, const QString& name, const QString& content,
                                           int type) {
        if (!used || used->contains(name.toLower()))
            define(names, asField, name, content, type);
    };

    const QVariant shown = valueOrNull(*firm_, QStringLiteral("AngezeigteWaehrung"));
    const bool national = shown.isValid() && !shown.isNull() && shown.toDouble() == 0;
    const QString currency = !national ? QStringLiteral("EUR")
                             : valueOrNull(*firm_, QStringLiteral("Code_Land")).toInt() == 1
                                 ? QStringLiteral("LIT")
                                 : QStringLiteral("ATS");
    defineUsed(true, firm + ".AngezeigteWaehrung", currency, ValueType::Text);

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
            defineUsed(true, firm + '.' + field, RegionalLocale::current().toString(v.toDouble(), 'g', 15),
                       ValueType::Number);
    };
    for (const QString& column : numbers)
        defineNumber(column, column);
    defineUsed(true, firm + ".Euro_Ausweisen",
               valueOrNull(*firm_, QStringLiteral("Euro_Ausweisen")).toBool() ? QStringLiteral("T")
                                                                              : QStringLiteral("F"),
               ValueType::Boolean);
    defineNumber(QStringLiteral("Euro_Kurs"), QStringLiteral("Euro_Kurs"));
    for (const char* column :
         {"Mahntext1Kurz", "Mahntext2Kurz", "Mahntext3Kurz", "Mahntext1Lang", "Mahntext2Lang",
          "Mahntext3Lang", "ZahlungserinnerungKurz", "ZahlungserinnerungLang"})
        defineUsed(true, firm + '.' + column, textOf(valueOrNull(*firm_, column)), ValueType::Text);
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

void clsLLDesign::defineTruncation(ReportNames& names, const Recordset& record, const TruncationColumns& columns,
                                   const std::optional<BankDetails>& known) {
    const BankDetails bank = known ? *known : BankDetails::Of(record);
    // No account to pay into, or nothing to pay: the line is left out (a
    // slip then shows IBAN and BIC only), never printed with zeros, another
    // account or a minus.
    const std::optional<clsTruncation::CodeLineAccount> payee =
        clsTruncation::AccountForCodeLine(bank.iban, bank.bankCode, bank.account);
    if (!payee) {
        tellBankToCorrect(bank);
        defineEmptyTruncation(names);
        return;
    }
    const Cents euro = sumOf(record, columns.euro, columns.zeroWhenNull);
    if (!clsTruncation::AsksForPayment(euro)) {
        defineEmptyTruncation(names);
        return;
    }
    // A longer amount would make a line the bank reads as another amount.
    if (!clsTruncation::FitsCodeLine(euro)) {
        Globales::ShowMessage(
            LangText{
                "%1 verlangt %2 EUR; so viel hat in der Codezeile keinen Platz (höchstens 99.999.999,99). "
                "Ihr Zahlschein wird ohne Codezeile gedruckt.",
                "%1 richiede %2 EUR; un importo così alto non entra nella riga di codice (al massimo "
                "99.999.999,99). Il suo bollettino viene stampato senza riga di codice."}
                .text()
                .arg(documentOf(record, columns.customer), RunReport::Money(euro)),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        defineEmptyTruncation(names);
        return;
    }
    clsTruncation line;
    auto compute = [&](Cents amount) {
        line.SetMitBetrag(true);
        line.SetFeldBetrag(amount.toDouble());
        line.SetFeldBankLeitZahl(payee->bankCode);
        line.SetFeldKontoNummer(payee->account);
        line.SetFeldKundenDetail(textOf(record.Value(columns.customer)));
        line.BerechnePruefZiffer();
    };
    compute(euro);
    define(names, false, "TruncBruttoEUR", QString::number(line.FeldBetrag(), 'f', 0), ValueType::Number);
    define(names, false, "TruncBLZEUR", line.FeldBankLeitZahl(), ValueType::Text);
    define(names, false, "TruncKTONr", line.FeldKontoNummer(), ValueType::Text);
    define(names, false, "TruncKundenDetail", line.FeldKundenDetail(), ValueType::Text);
    // The schilling line of an invoice from before the euro; none asks for
    // less than nothing.
    const Cents schilling = std::max(sumOf(record, columns.schilling, columns.zeroWhenNull), Cents());
    if (!clsTruncation::FitsCodeLine(schilling)) {
        define(names, false, "TruncBruttoATS", QStringLiteral("0"), ValueType::Number);
        define(names, false, "TruncBLZATS", QString(), ValueType::Text);
        return;
    }
    compute(schilling);
    define(names, false, "TruncBruttoATS", QString::number(line.FeldBetrag(), 'f', 0), ValueType::Number);
    define(names, false, "TruncBLZATS", line.FeldBankLeitZahl(), ValueType::Text);
}

// Told once per bank: the office corrects the bank, and until then its
// slips go out without a code line. Another country's IBAN names no account
// a slip's code line can carry, and a bank code and account typed beside it
// are not printed either.
void clsLLDesign::tellBankToCorrect(const BankDetails& bank) {
    if (bank.ForeignIban()) {
        // An Italian firm's slips and requests go out without the Austrian
        // code line: its own Italian IBAN is no fault of the bank.
        if (toldIbanFaults_.contains(bank.iban) ||
            (Globales::AktuelleSprache == Globales::Italian && bank.SoundItalianIban()))
            return;
        toldIbanFaults_.insert(bank.iban);
        const QString notPrinted =
            bank.notPrinted.isEmpty()
                ? QString()
                : LangText{" und ohne das daneben eingetragene „%1“", " e senza «%1» inserito accanto"}
                      .text()
                      .arg(bank.notPrinted);
        Globales::ShowMessage(
            LangText{"Die IBAN „%1“ der Bank „%2“ ist keine österreichische: Ihre Zahlscheine werden ohne "
                     "Codezeile%3 gedruckt. Bitte prüfen Sie die Bank unter Extras - Stammdaten - Banken.",
                     "L'IBAN «%1» della banca «%2» non è austriaco: i suoi bollettini vengono stampati senza "
                     "riga di codice%3. Controlli la banca in Extras - Stammdaten - Banken."}
                .text()
                .arg(bank.iban, bank.name, notPrinted),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return;
    }
    const QString fault = clsTruncation::IbanFault(bank.iban);
    if (fault.isEmpty() || toldIbanFaults_.contains(bank.iban))
        return;
    toldIbanFaults_.insert(bank.iban);
    Globales::ShowMessage(
        LangText{"Die IBAN „%1“ der Bank „%2“ kann nicht stimmen: %3. Ihre Zahlscheine werden ohne Codezeile "
                 "gedruckt. Bitte korrigieren Sie die IBAN unter Extras - Stammdaten - Banken.",
                 "L'IBAN «%1» della banca «%2» non può essere giusto: %3. I suoi bollettini vengono stampati "
                 "senza riga di codice. Corregga l'IBAN in Extras - Stammdaten - Banken."}
            .text()
            .arg(bank.iban, bank.name, fault),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

qint32 clsLLDesign::startPrint(Start& start, const QString& myFile, ProjectKind kind, const QString& title,
                               bool boolEMail, bool archive) {
    const ReadProject& read = readProject(myFile);
    if (read.status == ReportProjectFile::Status::Ok)
        start.project = read.project;
    switch (read.status) {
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
    } else if (archive && pdfOnly_) {
        // Only the PDF file in "PDFDateien" is wanted: there is nothing to
        // choose, and no other medium kept from an earlier job names it anew.
        medium = QStringLiteral("PRV");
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

// One job of the object from its start to its end. Before the first page is
// laid out it settles where the pages go, so that a PDF file or a printer
// takes each page as soon as it is finished; deliver() hands over what is
// left at the end. Whatever way the print ends, the destructor closes the
// medium, removes an unfinished PDF file and ends the job.
class clsLLDesign::JobScope {
public:
    struct Options {
        // The list print's PDF file in "PDFDateien" in place of the preview
        // (PDFDruck without a preview of its own). Without it a preview is
        // shown: it needs no printer and writes no file.
        bool archive = false;
        bool mail = false;
        QString mailSubject;
        int copies = 1;   // printer copies of the whole document
        QString fileName; // in a folder of PDF files; the mail subject when empty
    };

    explicit JobScope(clsLLDesign& owner) : owner_(owner) {
        ++owner_.jobHandle_;
        owner_.lastReport_.reset();
        owner_.lastPdfFile_.clear();
    }
    ~JobScope() {
        tee_.reset();
        printerSink_.reset(); // ends an unfinished printer job
        pdfSink_.reset();
        folderFile_.reset();
        protectedPdf_.reset(); // an unfinished protected file is removed
        if (!unfinishedPdf_.isEmpty())
            QFile::remove(unfinishedPdf_);
        owner_.EndJob(owner_.jobHandle_);
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

    // Chooses the medium of `job` from the object's settings and the chosen
    // medium; 0, or why nothing is to be printed: a failure it reported, or
    // Cancelled when no file was chosen.
    qint32 open(ReportJob& job, const Options& options) {
        options_ = options;
        if (!owner_.preview_) {
            if (!owner_.keptMedium_.startsWith(QLatin1String("PDF")))
                return openPrinter(job);
            if (!options.mail) {
                if (owner_.collectedPdf_)
                    return addToCollection(job);
                if (owner_.inPdfFolder_)
                    return openInFolder(job,
                                        options.fileName.isEmpty() ? options.mailSubject : options.fileName);
                // A file the user saves goes where his documents are, not
                // into the program folder.
                const QString path = Interaction::current().saveFileName(
                    QStringLiteral("PDF-Datei speichern"),
                    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                        .filePath(options.mailSubject + QStringLiteral(".pdf")),
                    QStringLiteral("PDF (*.pdf)"));
                if (path.isEmpty())
                    return JobResult::Cancelled;
                if (owner_.collectingPdf_) {
                    owner_.collectedPdf_ = std::make_unique<PdfPageSink>(path);
                    return addToCollection(job);
                }
                return openPdf(job, Medium::PdfFile, path);
            }
            return openPdf(job, Medium::Mail,
                           Globales::AppFile(options.mailSubject + QStringLiteral(".pdf")));
        }
        if (!options.archive) {
            medium_ = Medium::Preview;
            return JobResult::Ok;
        }
        archiveFolder_ = Globales::AppFile(QStringLiteral("PDFDateien"));
        Globales::CreateFolderPath(archiveFolder_);
        // The file's name comes from the last record: the document is
        // written protected under a hidden name and named at the end.
        medium_ = Medium::Archive;
        protectedPdf_ =
            std::make_unique<PdfProtection::ProtectedPdfFile>(archiveFolder_, PdfProtection::OwnerPassword());
        if (!protectedPdf_->device()) {
            report(kOwnError, kSourceEngine, protectedPdf_->error());
            return kOwnError;
        }
        pdfSink_ = std::make_unique<PdfPageSink>(*protectedPdf_->device());
        job.setPageSink(pdfSink_.get());
        if (owner_.pdfOnly_)
            return JobResult::Ok;
        printer_ = owner_.choosePrinter();
        if (!printer_) {
            printerMissing_ = true; // the PDF file is still written
            return JobResult::Ok;
        }
        printerSink_ = std::make_unique<PrinterPageSink>(*printer_, options.copies);
        tee_ = std::make_unique<TeePageSink>(*pdfSink_, *printerSink_);
        job.setPageSink(tee_.get());
        return JobResult::Ok;
    }

    // Hands the ended job to its medium; 0 when the document reached it,
    // else the code of the failure it reported. `dataset` and `documentKey`
    // name an archived PDF file, `customerNumber` its upload folder, `mailTo` a mail.
    qint32 deliver(const ReportJob& job, const QString& dataset, const QString& documentKey,
                   const QString& customerNumber, const QString& mailTo) {
        if (!job.outputError().isEmpty()) {
            const qint32 code = medium_ == Medium::Printer ? kPrinterFailed : kOwnError;
            report(code, kSourceEngine, job.outputError());
            return code;
        }
        switch (medium_) {
        case Medium::Preview:
            owner_.lastReport_ = std::make_shared<RenderedReport>(job.result());
            owner_.showPreview();
            return JobResult::Ok;
        case Medium::Printer:
            if (!printerSink_) { // the printer cannot make the copies itself
                owner_.lastReport_ = std::make_shared<RenderedReport>(job.result());
                return owner_.printPages(*printer_, options_.copies) ? JobResult::Ok : kPrinterFailed;
            }
            return finish(*printerSink_, kPrinterFailed);
        case Medium::PdfFile:
            return finishPdf();
        case Medium::CollectedPdf:
            return JobResult::Ok; // the file is closed at the end of the collection
        case Medium::Mail: {
            const qint32 written = finishPdf();
            return written != JobResult::Ok ? written : sendMail(mailTo);
        }
        case Medium::Archive:
            return archive(dataset, documentKey, customerNumber);
        }
        return kOwnError;
    }

private:
    enum class Medium { Preview, Printer, PdfFile, CollectedPdf, Mail, Archive };

    qint32 addToCollection(ReportJob& job) {
        medium_ = Medium::CollectedPdf;
        job.setPageSink(owner_.collectedPdf_.get());
        return JobResult::Ok;
    }

    qint32 openPrinter(ReportJob& job) {
        medium_ = Medium::Printer;
        printer_ = owner_.choosePrinter();
        if (!printer_) {
            report(kNoPrinter, kSourceEngine);
            return kNoPrinter;
        }
        // Several copies of a printer that cannot make them: the pages are
        // kept and sent once per copy.
        if (options_.copies > 1 && !printer_->supportsMultipleCopies())
            return JobResult::Ok;
        printerSink_ = std::make_unique<PrinterPageSink>(*printer_, options_.copies);
        job.setPageSink(printerSink_.get());
        return JobResult::Ok;
    }

    qint32 openPdf(ReportJob& job, Medium medium, const QString& path) {
        medium_ = medium;
        pdfSink_ = std::make_unique<PdfPageSink>(path);
        unfinishedPdf_ = pdfPath_ = path;
        job.setPageSink(pdfSink_.get());
        return JobResult::Ok;
    }

    // The job's own new file in the folder of PDF files, which is asked for
    // with the first of them.
    qint32 openInFolder(ReportJob& job, const QString& name) {
        if (owner_.pdfFolder_.folder.isEmpty()) {
            const QString folder = Interaction::current().folderName(
                LangText{"Ordner für die PDF-Dateien wählen", "Scegliere la cartella per i file PDF"}.text(),
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            if (folder.isEmpty())
                return JobResult::Cancelled;
            owner_.pdfFolder_.folder = folder;
        }
        QString error;
        folderFile_ = newFileIn(owner_.pdfFolder_.folder, name, error);
        if (!folderFile_) {
            report(kOwnError, kSourceEngine, error);
            return kOwnError;
        }
        medium_ = Medium::PdfFile;
        pdfSink_ = std::make_unique<PdfPageSink>(*folderFile_);
        unfinishedPdf_ = pdfPath_ = folderFile_->path();
        job.setPageSink(pdfSink_.get());
        return JobResult::Ok;
    }

    // A file created for the job alone: under the name when it is free, else
    // under a name beside it. A new file never takes one that exists, not
    // even one another workstation creates at the same moment, nor a link.
    static std::unique_ptr<FilePlacement::NewFile> newFileIn(const QString& folder, const QString& name,
                                                             QString& error) {
        const QString wanted = QDir(folder).filePath(Globales::CleanFileName(name) + QStringLiteral(".pdf"));
        const QString tag = Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        QString path = wanted;
        QString cause;
        for (int n = 1; n <= kMostNamesBeside; ++n) {
            auto file = std::make_unique<FilePlacement::NewFile>(path);
            if (file->created())
                return file;
            cause = file->cause();
            if (file->failure() != EEXIST)
                break;
            path = Globales::NameBeside(wanted, tag, n);
        }
        error = LangText{"Die PDF-Datei \"%1\" kann nicht angelegt werden: %2",
                         "Il file PDF \"%1\" non può essere creato: %2"}
                    .text()
                    .arg(QDir::toNativeSeparators(path), cause);
        return nullptr;
    }

    static qint32 finish(PageSink& sink, qint32 code) {
        if (sink.finish())
            return JobResult::Ok;
        report(code, kSourceEngine, sink.error());
        return code;
    }

    qint32 finishPdf() {
        if (const qint32 finished = finish(tee_ ? static_cast<PageSink&>(*tee_) : *pdfSink_, kOwnError))
            return finished;
        if (folderFile_ && !folderFile_->finish()) {
            report(kOwnError, kSourceEngine, PdfPageSink::FailureText(pdfPath_, folderFile_->cause()));
            return kOwnError;
        }
        unfinishedPdf_.clear();
        owner_.lastPdfFile_ = pdfPath_;
        if (folderFile_)
            owner_.pdfFolder_.files << pdfPath_;
        return JobResult::Ok;
    }

    qint32 archive(const QString& dataset, const QString& documentKey, const QString& customerNumber) {
        if (const qint32 finished = finish(tee_ ? static_cast<PageSink&>(*tee_) : *pdfSink_, kOwnError))
            return finished;
        // A reprint of a numbered document replaces its own file. A print
        // over a selection names no document: its file is named by the
        // moment of its run and never replaces a file another run wrote,
        // whatever object or workstation wrote it.
        const QString key =
            documentKey.isEmpty() ? Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")) : documentKey;
        const QString named =
            QDir(archiveFolder_).filePath(dataset.toLower() + '_' + key + QStringLiteral(".pdf"));
        QString path = named;
        QString error;
        const bool placed =
            documentKey.isEmpty()
                ? protectedPdf_->commitUnderFreeName(
                      [&named](int n) {
                          return n == 1 ? named : Globales::NameBeside(named, QString::number(n));
                      },
                      kMostNamesBeside, &path, &error)
                : protectedPdf_->commit(path, &error);
        if (!placed) {
            report(kOwnError, kSourceEngine, error);
            return kOwnError;
        }
        owner_.lastPdfFile_ = path;
        if (owner_.pdfServer_)
            if (const qint32 uploaded = owner_.uploadPdf(path, customerNumber))
                return uploaded;
        if (printerMissing_) {
            report(kNoPrinter, kSourceEngine);
            return kNoPrinter;
        }
        return JobResult::Ok;
    }

    qint32 sendMail(const QString& mailTo) {
        const QString path = pdfSink_->path();
        const QString& subject = options_.mailSubject;
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("optionSMTP"), 0) == 1) {
            QString error;
            if (!SmtpMail::Send(SmtpMail::FromSettings(), mailTo, subject, QString(), path, &error)) {
                report(kOwnError, kSourceEngine, error);
                return kOwnError;
            }
            return JobResult::Ok;
        }
        // Without SMTP the desktop's mail program takes the file.
        if (Interaction::current().startProgram(
                QStringLiteral("xdg-email"),
                {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), path, mailTo}, false))
            return JobResult::Ok;
        report(kOwnError, kSourceEngine,
               QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden."));
        return kOwnError;
    }

    clsLLDesign& owner_;
    Options options_;
    Medium medium_ = Medium::Preview;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PdfProtection::ProtectedPdfFile> protectedPdf_;
    std::unique_ptr<FilePlacement::NewFile> folderFile_; // the job's file in a folder of PDF files
    std::unique_ptr<PdfPageSink> pdfSink_;
    std::unique_ptr<PrinterPageSink> printerSink_;
    std::unique_ptr<TeePageSink> tee_;
    QString unfinishedPdf_;
    QString pdfPath_; // the PDF file of the job
    QString archiveFolder_;
    bool printerMissing_ = false;
};

void clsLLDesign::BeginPdfFolder() {
    inPdfFolder_ = true;
    pdfFolder_ = {};
}

clsLLDesign::PdfFolderFiles clsLLDesign::EndPdfFolder() {
    inPdfFolder_ = false;
    return std::exchange(pdfFolder_, {});
}

void clsLLDesign::BeginPdfCollection() {
    collectingPdf_ = true;
}

qint32 clsLLDesign::EndPdfCollection() {
    collectingPdf_ = false;
    const std::unique_ptr<PdfPageSink> sink = std::move(collectedPdf_);
    if (!sink)
        return JobResult::Ok;
    if (!sink->finish()) {
        report(kOwnError, kSourceEngine, sink->error());
        QFile::remove(sink->path());
        return kOwnError;
    }
    if (QFileInfo::exists(sink->path()))
        lastPdfFile_ = sink->path();
    return JobResult::Ok;
}

std::unique_ptr<QPrinter> clsLLDesign::choosePrinter() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!keptPrinter_.isEmpty())
        printer->setPrinterName(keptPrinter_);
    return printer->printerName().isEmpty() ? nullptr : std::move(printer);
}

bool clsLLDesign::printPages(QPrinter& printer, int copies) {
    QString error;
    if (!ReportOutput::print(*lastReport_, printer, copies, &error)) {
        report(-12, kSourceEngine, error);
        return false;
    }
    return true;
}

bool clsLLDesign::FTPServer() {
    ftpFolder_ = clsOption().TextBoxRegistryValue(QStringLiteral("PfadKundenRechnungen"), QStringLiteral("/somewhere/"));
    ftp_ = std::make_unique<FtpClient>(FtpClient::FromSettings());
    return ftp_->connect();
}

qint32 clsLLDesign::uploadPdf(const QString& path, const QString& customerNumber) {
    const QString name = QFileInfo(path).fileName();
    if (ftp_->storeInFolder(ftpFolder_, QLatin1Char('k') + customerNumber, path, name))
        return JobResult::Ok;
    report(kOwnError, kSourceEngine,
           QStringLiteral("Die PDF-Datei \"%1\" konnte nicht auf den FTP-Server übertragen werden: %2")
               .arg(name, ftp_->lastError()));
    return kOwnError;
}

qint32 clsLLDesign::DruckListe(PrintRequest& request) {
    if (request.project.isEmpty()) {
        lastReport_.reset();
        lastPdfFile_.clear();
        report(kOwnError, kSourceListEmptyName, kEmptyName);
        return kOwnError;
    }
    // One attempt per object: a server that cannot be reached would
    // otherwise hold up every print of a long run with its timeout.
    if (pdfServer_ && !ftp_)
        FTPServer();
    if (pdfServer_ && !ftp_->isConnected()) {
        report(kOwnError, kSourceListEmptyName, QStringLiteral("Verbindung zum FTP-Server nicht möglich!"));
        return kOwnError;
    }
    JobScope scope(*this);
    try {
        return listPrint(request, scope);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return codeOf(error);
    }
}

qint32 clsLLDesign::listPrint(PrintRequest& request, JobScope& scope) {
    const QString& dataset = request.dataset;
    const bool pdfAndPreview = pdfDruck_ && preview_;
    if (pdfDruck_)
        preview_ = true;
    // The rows stream through the print: read as it walks, none kept.
    RecordsetPtr records = openRecords(request.sql, true);
    if (!records || records->Eof()) {
        report(kOwnError, kSourceList, kNoRecords);
        return kOwnError;
    }
    records->MoveFirst();
    // Only what the layout reads is defined (the designer offers everything).
    QSet<QString> usedNames;
    const QSet<QString>* used = namesUsedByProject(request.project, usedNames) ? &usedNames : nullptr;
    const LLDefinitions::RecordDefinitions recordNames(*records, dataset, request.msDate,
                                                       LLDefinitions::Target::Fields, used);
    std::unique_ptr<ListDataset> handling = ListDataset::Create(dataset);
    ReportNames names;
    const auto query = [this](const QString& sql) { return openDatasetQuery(sql); };
    ListPrintContext first{
        *records, names, request.variables, dataset, request.msDate, parameter1_, parameter2_, {}, {},
        {},       query, request.year,      used};
    recordNames.define(names, *records);
    defineBankDetails(names, *records);
    define(names, false, QStringLiteral("LL.MAIL.To"), '\'' + mailAddressOf(*records) + '\'',
           ValueType::Text);
    handling->defineStart(first);
    DefiniereFirmenstamm(names, false, used);
    defineCallerItems(names, request.variables, false, false);
    if (request.mailSubject.isEmpty())
        request.mailSubject = dataset;

    Start start;
    const qint32 started = startPrint(start, request.project, ProjectKind::List, QStringLiteral("Liste"),
                                      request.mail, pdfDruck_ && !pdfAndPreview);
    if (started != JobResult::Ok) {
        if (started == JobResult::Cancelled)
            report(started, kSourceEngine);
        return started;
    }
    ReportJob& job = *start.job;
    if (const qint32 opened = scope.open(job, {pdfDruck_ && !pdfAndPreview, request.mail, request.mailSubject,
                                               keptCopies_, request.fileName}))
        return opened;
    job.names() = names;
    ListPrintContext context{
        *records, job.names(), request.variables, dataset, request.msDate, parameter1_, parameter2_, {}, {},
        {},       query,       request.year,      used};
    context.connection = openQuery_ ? nullptr : &database_->GetConnection();
    context.printRow = [&job] {
        return ReportRun::withPageBreaks(job, [&job] { return job.printFields(); });
    };
    const bool truncation = handling->listPrintsTruncation() && request.variables &&
                            request.variables->IsSet(QStringLiteral("GutschriftTruncation"));
    const TruncationColumns slipAmount = slipColumns(request, true);
    PrintProgress progress(handling->showsProgress());
    PrintedShare share(handling->showsProgress(),
                       [&] { return countRecords(request.sql, *records); });
    // The firm's fields and the caller's are the same on every row: worked out once.
    ReportNames firmNames;
    DefiniereFirmenstamm(firmNames, true, used);
    const QVector<KeptField> firmFields = keptFields(firmNames);
    ReportNames callerNames;
    defineCallerItems(callerNames, request.variables, true, false);
    const QVector<KeptField> callerFields = keptFields(callerNames);
    // The first row defines them all; later rows only what a row may have replaced.
    const bool ownHandling = ListDataset::HasOwnHandling(dataset);
    const QVector<KeptField> firmAgain = replaceable(firmFields, recordNames, {}, ownHandling);
    const QVector<KeptField> callerAgain = replaceable(callerFields, recordNames, firmAgain, ownHandling);
    QString mailTo;
    job.print();
    int number = 0;
    for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
        const bool firstRow = ++number == 1;
        recordNames.define(job.names(), *records);
        const std::optional<BankDetails> bank = defineBankDetails(job.names(), *records);
        if (bank && !bank->notPrinted.isEmpty())
            tellBankToCorrect(*bank);
        defineKept(job.names(), firstRow ? firmFields : firmAgain);
        if (truncation)
            defineTruncation(job.names(), *records, slipAmount, bank);
        handling->defineRecord(context);
        defineKept(job.names(), firstRow ? callerFields : callerAgain);
        if (!progress.update(job.currentPage(), share.percent(number))) {
            report(JobResult::Cancelled, kSourceList);
            return JobResult::Cancelled;
        }
        mailTo = mailAddressOf(*records);
        int result = JobResult::Ok;
        if (!handling->printDetail(context, result))
            result = context.printRow();
        if (result != JobResult::Ok) {
            report(result, kSourceList,
                   result == JobResult::OutputFailed ? job.outputError() : job.lastExpressionError());
            return result;
        }
    }
    ReportRun::withPageBreaks(job, [&job] { return job.printFieldsEnd(); });
    job.end();
    // A layout error is told; the document still goes out and counts as printed.
    if (!job.lastExpressionError().isEmpty())
        report(kOwnError, kSourceList,
               QStringLiteral("Einer der verwendeten Ausdrücke hat einen Fehler: ") +
                   job.lastExpressionError());
    progress.close();
    return scope.deliver(job, dataset, context.documentKey, context.customerNumber, mailTo);
}

qint32 clsLLDesign::cardPrint(const PrintRequest& request, bool label) {
    if (request.project.isEmpty()) {
        lastReport_.reset();
        lastPdfFile_.clear();
        report(kOwnError, kSourceLabel, kEmptyName);
        return kOwnError;
    }
    JobScope scope(*this);
    try {
        // The cards stream as a list's rows do: read as the print walks, none kept.
        RecordsetPtr records = openRecords(request.sql, true);
        if (!records || records->Eof()) {
            report(kOwnError, kSourceList, kNoRecords);
            return kOwnError;
        }
        const bool msDate = label ? false : request.msDate;
        // PDF files asked for: the cards go into "PDFDateien" as a list
        // print's pages do, and onto paper only where that is asked too.
        const bool archive = pdfDruck_ && !label && !preview_;
        if (archive)
            preview_ = true;
        records->MoveFirst();
        ReportNames names;
        LLDefinitions::DefiniereAusRecordset(names, *records, QString(), msDate,
                                             LLDefinitions::Target::Variables);
        defineBankDetails(names, *records);
        if (!label && request.variables)
            defineEmptyTruncation(names);
        DefiniereFirmenstamm(names, false);
        defineCallerItems(names, request.variables, false, false);

        Start start;
        const qint32 started =
            startPrint(start, request.project, label ? ProjectKind::Label : ProjectKind::Card,
                       QStringLiteral("Liste zum Bearbeiten auswählen"), false, archive);
        if (started != JobResult::Ok)
            return started;
        ReportJob& job = *start.job;
        // Every card is on the pages as often as copies were chosen: the printer prints them once.
        if (const qint32 opened = scope.open(job, {archive, false, request.dataset, 1, request.fileName}))
            return opened;
        job.names() = names;
        const bool truncation =
            !label && request.variables && request.variables->IsSet(QStringLiteral("GutschriftTruncation"));
        const TruncationColumns slipAmount = slipColumns(request, false);
        PrintProgress progress(true);
        PrintedShare share(true, [&] { return countRecords(request.sql, *records); });
        // Each card redefines only what the layout reads; the rest keeps the
        // first record's values, which nothing on the card shows.
        QSet<QString> usedNames;
        const LLDefinitions::RecordDefinitions cardNames(
            *records, QString(), msDate, LLDefinitions::Target::Variables,
            namesUsedByProject(request.project, usedNames) ? &usedNames : nullptr);
        int number = 0;
        for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
            cardNames.define(job.names(), *records);
            const std::optional<BankDetails> bank = defineBankDetails(job.names(), *records);
            if (bank && !bank->notPrinted.isEmpty())
                tellBankToCorrect(*bank);
            if (truncation)
                defineTruncation(job.names(), *records, slipAmount, bank);
            if (!progress.update(job.currentPage() + 1, share.percent(++number)))
                return JobResult::Cancelled;
            for (int copy = 0; copy < start.copies; ++copy) {
                const int printed = job.printCard();
                if (printed != JobResult::Ok) {
                    report(printed, kSourceList,
                           printed == JobResult::OutputFailed ? job.outputError()
                                                              : job.lastExpressionError());
                    return printed;
                }
            }
        }
        job.end();
        progress.close();
        return scope.deliver(job, request.dataset, QString(), QString(), QString());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return codeOf(error);
    }
}

qint32 clsLLDesign::DruckCard(const PrintRequest& request) {
    return cardPrint(request, false);
}

qint32 clsLLDesign::DruckEtikett(const PrintRequest& request) {
    return cardPrint(request, true);
}

qint32 clsLLDesign::DruckRechnungFTP(Recordset& rsRechnung, Recordset& rsFirmenstamm, bool& mDesign,
                                     bool& nPreview, clsLLVariablen* Variablen) {
    const QString invoices = QStringLiteral("Rechnung");
    const QString firm = QStringLiteral("Firmenstamm");
    ++jobHandle_;
    try {
        const bool firmRow = !rsFirmenstamm.Eof();
        const QString layout = RemotePrintInvoices::LayoutFor(
            firmRow ? valueOrNull(rsFirmenstamm, QStringLiteral("Firmenkopf1")) : QVariant());
        const QString project = RemotePrintInvoices::LayoutFile(layout);
        // The same per-row names before the print starts and on every row.
        const auto defineRowExtras = [&](ReportNames& names) {
            define(names, true, firm + QStringLiteral(".AngezeigteWaehrung"), QStringLiteral("EUR"),
                   ValueType::Text);
            defineEmptyTruncation(names);
            defineCallerItems(names, Variablen, false, true);
            defineCallerItems(names, Variablen, true, true);
        };
        ReportNames names;
        for (const LLDefinitions::Target target :
             {LLDefinitions::Target::Fields, LLDefinitions::Target::Variables}) {
            if (!rsRechnung.Eof())
                LLDefinitions::DefiniereAusRecordset(names, rsRechnung, invoices, false, target);
            else
                LLDefinitions::DefiniereDesign(names, rsRechnung, invoices, false, target);
            if (firmRow)
                LLDefinitions::DefiniereAusRecordset(names, rsFirmenstamm, firm, false, target);
            else
                LLDefinitions::DefiniereDesign(names, rsFirmenstamm, firm, false, target);
        }
        defineRowExtras(names);
        const bool withoutAmountToPay = rsRechnung.FieldIndex(QStringLiteral("ZuZahlenEUR")) < 0;
        if (withoutAmountToPay)
            defineOwnAmountToPay(names, rsRechnung, invoices);
        if (mDesign) {
            openDesigner(project, ProjectKind::List, QStringLiteral("Liste"), names);
            EndJob(jobHandle_);
            return JobResult::Ok;
        }

        preview_ = nPreview;
        qint32 result = JobResult::Ok;
        std::unique_ptr<ReportJob> job =
            OpenPrintJob(project, ProjectKind::List, QStringLiteral("Liste"), result);
        nPreview = preview_;
        if (!job) {
            if (result == JobResult::Cancelled)
                report(result, kSourceEngine);
            return result;
        }
        // Whatever way the print ends from here, its job ends with it.
        auto endJob = [this](qint32 code) {
            openJob_.reset();
            return code;
        };
        job->names() = names;
        job->print();
        RemotePrintInvoices::Overview overview;
        QString error;
        if (!overview.open(Clock::now(), layout, rsFirmenstamm, &error)) {
            report(kOwnError, kSourceEngine, error);
            return endJob(kOwnError);
        }
        // Only what the layout reads is defined on each row.
        QSet<QString> usedNames;
        const QSet<QString>* used = namesUsedByProject(project, usedNames) ? &usedNames : nullptr;
        const int count = rsRechnung.RecordCount();
        std::optional<LLDefinitions::RecordDefinitions> rowFields, rowVariables;
        // The extras stand from the start; a row defines them again only
        // where its own columns carry one of their names.
        bool rowReplacesExtras = false;
        PrintProgress progress(true);
        int number = 0;
        for (rsRechnung.MoveFirst(); !rsRechnung.Eof(); rsRechnung.MoveNext()) {
            if (!rowFields) {
                rowFields.emplace(rsRechnung, invoices, false, LLDefinitions::Target::Fields, used);
                rowVariables.emplace(rsRechnung, invoices, false, LLDefinitions::Target::Variables, used);
                ReportNames extras;
                defineRowExtras(extras);
                for (const QString& name : extras.fieldNames() + extras.variableNames()) {
                    const QString key = ReportNames::keyOf(name);
                    rowReplacesExtras =
                        rowReplacesExtras || rowFields->defines(key) || rowVariables->defines(key);
                }
            }
            overview.addRow(rsRechnung);
            rowFields->define(job->names(), rsRechnung);
            rowVariables->define(job->names(), rsRechnung);
            if (rowReplacesExtras)
                defineRowExtras(job->names());
            if (withoutAmountToPay)
                defineOwnAmountToPay(job->names(), rsRechnung, invoices);
            if (!progress.update(job->currentPage(), percentOf(++number, count))) {
                report(JobResult::Cancelled, kSourceList);
                return endJob(JobResult::Cancelled);
            }
            const int printed = ReportRun::withPageBreaks(*job, [&job] { return job->printFields(); });
            if (printed != JobResult::Ok) {
                report(printed, kSourceList,
                       printed == JobResult::OutputFailed ? job->outputError() : job->lastExpressionError());
                return endJob(printed);
            }
        }
        ReportRun::withPageBreaks(*job, [&job] { return job->printFieldsEnd(); });
        progress.close();
        if (const qint32 delivered = ClosePrintJob(*job, QStringLiteral("RechnungFTP")))
            return delivered;
        if (!overview.finish()) {
            report(kOwnError, kSourceEngine,
                   QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(overview.path()));
            return kOwnError;
        }
        return JobResult::Ok;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        openJob_.reset();
        EndJob(jobHandle_);
        return codeOf(error);
    }
}

void clsLLDesign::DruckRTF(const QString& myFile, const QString& strRTF) {
    JobScope scope(*this);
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
    // A printer takes each page as it is laid out; a text of many pages
    // never waits in full for its medium.
    if (scope.open(job, {}) != JobResult::Ok)
        return;
    PrintProgress progress(true);
    const auto goOn = [&progress, &job] {
        return progress.update(QStringLiteral("Drucke RTF-Text\nSeite %1").arg(job.currentPage()),
                               job.runningTextPercent());
    };
    job.print();
    if (!goOn())
        return;
    job.defineField(QStringLiteral("RTFText"), strRTF, ValueType::Rtf);
    int result = ReportRun::withPageBreaks(job, [&job] { return job.printFields(); }, goOn);
    if (result == JobResult::Ok)
        result = ReportRun::withPageBreaks(job, [&job] { return job.printFieldsEnd(); }, goOn);
    progress.close();
    if (result == JobResult::Cancelled)
        return;
    if (result != JobResult::Ok) {
        job.end();
        report(result, kSourceList, job.lastExpressionError());
        return;
    }
    job.end();
    scope.deliver(job, QString(), QString(), QString(), QString());
}

std::unique_ptr<ReportJob> clsLLDesign::OpenPrintJob(const QString& myFile, ProjectKind kind,
                                                     const QString& title, qint32& result, bool boolEMail,
                                                     const QString& strMailSubject) {
    openJob_ = std::make_unique<JobScope>(*this);
    Start start;
    result = startPrint(start, myFile, kind, title, boolEMail);
    if (result == JobResult::Ok)
        result = openJob_->open(
            *start.job, {false, boolEMail, boolEMail ? strMailSubject : title, keptCopies_, QString()});
    if (result != JobResult::Ok) {
        openJob_.reset();
        return nullptr;
    }
    return std::move(start.job);
}

qint32 clsLLDesign::ClosePrintJob(ReportJob& job, const QString& DBSETName, const QString& mailTo) {
    job.end();
    const qint32 result =
        openJob_ ? openJob_->deliver(job, DBSETName, QString(), QString(), mailTo) : kOwnError;
    openJob_.reset();
    return result;
}

void clsLLDesign::AbortPrintJob() {
    openJob_.reset();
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

void clsLLDesign::StartDesign(const PrintRequest& request) {
    designOnRecords(request.project, request.sql, ProjectKind::List, QStringLiteral("Liste"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, request.dataset, request.msDate,
                                                             LLDefinitions::Target::Fields);
                        defineBankDetails(names, records);
                        DefiniereFirmenstamm(names, false);
                        std::unique_ptr<ListDataset> handling = ListDataset::Create(request.dataset);
                        ListPrintContext context{records,
                                                 names,
                                                 request.variables,
                                                 request.dataset,
                                                 request.msDate,
                                                 parameter1_,
                                                 parameter2_,
                                                 {},
                                                 {},
                                                 {},
                                                 [this](const QString& sql) { return openDatasetQuery(sql); },
                                                 request.year};
                        DatasetRows::DesignStep([&] { handling->defineDesign(context); });
                        defineCallerItems(names, request.variables, false, true);
                        defineCallerItems(names, request.variables, true, true);
                    });
}

void clsLLDesign::StartDesignCard(const PrintRequest& request) {
    designOnRecords(request.project, request.sql, ProjectKind::Card, QStringLiteral("Karte"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, QString(), request.msDate,
                                                             LLDefinitions::Target::Variables);
                        defineBankDetails(names, records);
                        DefiniereFirmenstamm(names, false);
                        if (request.variables)
                            defineSampleTruncation(names);
                        defineCallerItems(names, request.variables, false, true);
                    });
}

void clsLLDesign::StartDesignEtikett(const PrintRequest& request) {
    designOnRecords(request.project, request.sql, ProjectKind::Label, QStringLiteral("Etiketten"),
                    [&](Recordset& records, ReportNames& names) {
                        LLDefinitions::DefiniereAusRecordset(names, records, QString(), false,
                                                             LLDefinitions::Target::Variables);
                        DefiniereFirmenstamm(names, false);
                        defineCallerItems(names, request.variables, false, true);
                    });
}

void clsLLDesign::StartDesignRTF(const QString& myFile, const QString& strRTF) {
    ++jobHandle_;
    ReportNames names;
    define(names, true, QStringLiteral("RTFText"), strRTF, ValueType::Rtf);
    openDesigner(myFile, ProjectKind::List, QStringLiteral("Liste"), names);
    EndJob(jobHandle_);
}

// --- Prints that drive their job themselves ---------------------------------------

void clsLLDesign::DefiniereVariablenAusRecordset(ReportNames& names, const Recordset& record,
                                                 const QString& dataset, bool msDate) {
    LLDefinitions::DefiniereAusRecordset(names, record, dataset, msDate, LLDefinitions::Target::Variables);
}

void clsLLDesign::DefiniereVariablenDesign(ReportNames& names, const Recordset& record, const QString& dataset,
                                           bool msDate) {
    LLDefinitions::DefiniereDesign(names, record, dataset, msDate, LLDefinitions::Target::Variables);
}

void clsLLDesign::DefiniereFelderAusRecordset(ReportNames& names, const Recordset& record,
                                              const QString& dataset, bool msDate) {
    LLDefinitions::DefiniereAusRecordset(names, record, dataset, msDate, LLDefinitions::Target::Fields);
}

void clsLLDesign::DefiniereVariablen(ReportNames& names, clsLLVariablen* items, bool asFields, bool onlyMarked) {
    defineCallerItems(names, items, asFields, onlyMarked);
}

void clsLLDesign::OpenDesigner(const QString& myFile, ProjectKind kind, const QString& title,
                               const ReportNames& names) {
    openDesigner(myFile, kind, title, names);
}

namespace {

const QString kSlipTitle = QStringLiteral("Zahlschein");
constexpr int kSampleSlipLines = 13;
constexpr int kSampleLinesPerSlip = 12;

void defineSlipLine(ReportNames& names, const QString& text, int line, int slip, const QString& amount,
                    bool firstPage) {
    define(names, true, QStringLiteral("Zahlschein.ZeileText"), text, ValueType::Text);
    define(names, true, QStringLiteral("Zahlschein.ZeileNummer"), QString::number(line), ValueType::Number);
    define(names, true, QStringLiteral("Zahlschein.Nummer"), QString::number(slip), ValueType::Number);
    define(names, false, QStringLiteral("Zahlschein.Betrag"), amount, ValueType::Text);
    define(names, false, QStringLiteral("Zahlschein.PrimPage"), firstPage ? QStringLiteral("T") : QStringLiteral("F"),
           ValueType::Boolean);
}

} // namespace

void clsLLDesign::DruckZahlschein(const QString& myFile, clsLLVariablen* Variablen) {
    ++jobHandle_;
    const bool shownBefore = preview_;
    preview_ = true;
    qint32 result = JobResult::Ok;
    std::unique_ptr<ReportJob> job = OpenPrintJob(myFile, ProjectKind::List, kSlipTitle, result);
    preview_ = shownBefore;
    if (!job) {
        EndJob(jobHandle_);
        return;
    }
    ReportNames& names = job->names();
    DefiniereFirmenstamm(names, false);
    defineCallerItems(names, Variablen, false, true);
    defineCallerItems(names, Variablen, true, false);
    defineSlipLine(names, QString(), 1, 1, QStringLiteral("0,00"), false);

    const QString sampleText(38, QLatin1Char('X'));
    int lastPrintedSlip = -100;
    for (int line = 1; line <= kSampleSlipLines; ++line) {
        const int slip = line / kSampleLinesPerSlip;
        defineSlipLine(names, sampleText, line, slip, QStringLiteral("1.200,00"), true);
        // The first page opens on the first line's values: its head shows
        // the slip, not the placeholders.
        if (line == 1)
            job->print();
        result = job->printFields();
        while (result == JobResult::PageFull) {
            // The slip goes on over the page: its amount waits for the end.
            if (slip == lastPrintedSlip) {
                define(names, false, QStringLiteral("Zahlschein.PrimPage"), QStringLiteral("F"), ValueType::Boolean);
                define(names, false, QStringLiteral("Zahlschein.Betrag"), QString::fromUtf8("Übertrag"),
                       ValueType::Text);
            }
            job->print();
            result = job->printFields();
        }
        if (result != JobResult::Ok) {
            report(result, kSourceEngine, job->lastExpressionError());
            break;
        }
        lastPrintedSlip = slip;
    }
    ReportRun::withPageBreaks(*job, [&job] { return job->printFieldsEnd(); });
    ClosePrintJob(*job, kSlipTitle);
    EndJob(jobHandle_);
}

void clsLLDesign::StartDesignZahlschein(const QString& myFile, clsLLVariablen* Variablen) {
    ++jobHandle_;
    ReportNames names;
    DefiniereFirmenstamm(names, false);
    defineCallerItems(names, Variablen, false, true);
    defineCallerItems(names, Variablen, true, false);
    defineSlipLine(names, QString(38, QLatin1Char('X')), 1, 1, QStringLiteral("1.234,90"), false);
    openDesigner(myFile, ProjectKind::List, kSlipTitle, names);
    EndJob(jobHandle_);
}
