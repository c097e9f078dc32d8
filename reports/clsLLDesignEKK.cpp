// The list print and the designer start over a journeyman's handheld
// database: the plain list print without datasets, archive or upload.
#include "core/db/Connection.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/clsMousepointer.h"
#include "reports/HandheldDatabase.h"
#include "reports/LLDefinitions.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScopeGuard>
#include <cmath>

using namespace ReportEngine;

namespace {

const QString kHandheldListSource = clsErrHandler::PrintSource("Liste");
// Returned when this code finds the failure itself: an empty file name, no connection, a query
// without rows, or a caught error whose own number is 0.
constexpr qint32 kHandheldOwnError = -77;

void reportHandheldList(qint32 code, const QString& source, const QString& description = QString()) {
    clsErrHandler::Report(AppError(code, description, source));
}

// The recipient of a row: "DS.EMail", else "EMail".
QString handheldRowMailAddress(const Recordset& row) {
    // The order sets the preference. A column the query lacks is skipped before its value is read,
    // and a null or empty "DS.EMail" falls through to "EMail" just as a missing one does.
    for (const char* column : {"DS.EMail", "EMail"}) {
        if (row.FieldIndex(QLatin1String(column)) < 0)
            continue;
        const QVariant value = row.Value(QLatin1String(column));
        if (value.isValid() && !value.isNull() && !value.toString().isEmpty())
            return value.toString();
    }
    return QString();
}

// The box of a handheld list: the printer, the page and the share of rows
// printed, with a cancel button; it appears only when the print takes longer.
class HandheldListBox {
public:
    // When the box is not wanted, box_ stays null and the timer is never started; show() then
    // returns true before touching either, so such a print cannot be cancelled here.
    HandheldListBox(bool shown, const QString& printer) : printer_(printer) {
        if (!shown)
            return;
        box_ = std::make_unique<QProgressDialog>();
        box_->setObjectName(QStringLiteral("HandheldListBox"));
        box_->setWindowTitle(QStringLiteral("Liste"));
        box_->setCancelButtonText(QStringLiteral("Abbrechen"));
        box_->setRange(0, 100);
        box_->setMinimumDuration(800);
        sinceEvents_.start();
    }
    // False when the user cancelled.
    bool show(int page, int percent) {
        if (!box_)
            return true;
        // Label and bar change only when the page or percentage does. Both members start at -1,
        // which makes the first call fill them.
        if (page != page_ || percent != percent_) {
            page_ = page;
            percent_ = percent;
            box_->setLabelText(QStringLiteral("Druck auf %1\nSeite %2").arg(printer_.trimmed()).arg(page));
            box_->setValue(percent);
        }
        // The print loop holds the thread, so a click on "Abbrechen" arrives only when events are
        // processed here. Doing that at most every 50 ms keeps short rows from paying for it each
        // time.
        if (sinceEvents_.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents_.restart();
        }
        return !box_->wasCanceled();
    }
    // Before the list goes to its medium, so the box never stands over the preview.
    void close() { box_.reset(); }

private:
    std::unique_ptr<QProgressDialog> box_;
    QString printer_;
    int page_ = -1;
    int percent_ = -1;
    QElapsedTimer sinceEvents_;
};

std::shared_ptr<Connection> openHandheld(int number) {
    clsMousepointer pointer;
    pointer.Hourglass();
    return HandheldDatabase::Open(number);
}

} // namespace

// Checks the input and opens the rows before the job, so an empty query ends without print
// options. Then the job is opened, its names are defined, one line is printed per row, and
// ClosePrintJob sends the result to its medium.
qint32 clsLLDesign::DruckListeEKK(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                  int DatenBankNummer, clsLLVariablen* Variablen, bool bMsDate, int DruckJahr,
                                  bool boolEMail, bool boolDialog, QString& strMailSubject) {
    Q_UNUSED(DruckJahr)
    Q_UNUSED(boolDialog) // the SMTP mail goes without a dialog
    if (myFile.isEmpty()) {
        reportHandheldList(kHandheldOwnError, clsErrHandler::PrintSource("Listendatei"),
                           QStringLiteral("Leerer Dateiname angegeben!"));
        return kHandheldOwnError;
    }
    // Lists of the handheld database are never archived as PDF files.
    const bool pdfDruck = pdfDruck_;
    pdfDruck_ = false;
    // The flag is a property the caller has set on this object, so it is put back on every way
    // out, early returns and exceptions included.
    const auto restorePdf = qScopeGuard([this, pdfDruck] { pdfDruck_ = pdfDruck; });
    try {
        const std::shared_ptr<Connection> handheld = openHandheld(DatenBankNummer);
        if (!handheld)
            return kHandheldOwnError;
        RecordsetPtr records;
        {
            clsMousepointer pointer;
            pointer.Hourglass();
            QCoreApplication::processEvents();
            // The rows stream through the print: read as it walks, none kept.
            records = handheld->OpenForwardOnly(strSQL);
        }
        if (!records || records->Eof()) {
            reportHandheldList(kHandheldOwnError, kHandheldListSource,
                               QStringLiteral("Für den Druck sind keine Datensätze vorhanden!"));
            return kHandheldOwnError;
        }
        // This is the caller's own string, so the default is visible there after the call.
        if (strMailSubject.isEmpty())
            strMailSubject = DBSETName;

        qint32 result = JobResult::Ok;
        std::unique_ptr<ReportJob> job = OpenPrintJob(myFile, ProjectKind::List, QStringLiteral("Liste"),
                                                      result, boolEMail, strMailSubject);
        if (!job) {
            // Only the cancellation still needs reporting; OpenPrintJob has reported the engine's
            // other codes.
            if (result == JobResult::Cancelled)
                reportHandheldList(result, clsErrHandler::PrintSource());
            return result;
        }
        // From here the object holds an open job, and any early return or exception must end it.
        // Declared after job, this guard runs while the job still exists.
        auto abortUnlessClosed = qScopeGuard([this] { AbortPrintJob(); });
        // Only what the layout reads is defined (the designer offers everything).
        const QSet<QString> used = ReportExpression::namesUsedBy(job->project());
        const LLDefinitions::RecordDefinitions rowNames(*records, DBSETName, bMsDate,
                                                        LLDefinitions::Target::Fields, &used);
        ReportNames& names = job->names();
        // Defines the first row before print() starts. The loop defines it again without having
        // moved, so no row is lost.
        rowNames.define(names, *records);
        DefiniereFirmenstamm(names, false, &used);
        defineCallerItems(names, Variablen, false, false);

        const bool boxShown =
            DBSETName != QLatin1String("Zahlschein") && DBSETName != QLatin1String("Rechnung");
        // The rows are read forward only, so their number takes a query of its own, which is saved
        // when no box would show it.
        const int count = boxShown ? int(handheld->CountRows(strSQL)) : 0;
        HandheldListBox box(boxShown,
                            keptPrinter_.isEmpty() ? QPrinterInfo::defaultPrinterName() : keptPrinter_);
        QString mailTo;
        job->print();
        int printed = 0;
        for (; !records->Eof(); records->MoveNext()) {
            rowNames.define(names, *records);
            defineCallerItems(names, Variablen, true, false);
            // For the third of 8 rows, printed is 2: 100 / 8 * 3 = 37.5, rounded to 38. A count of
            // 0 is divided as 1, and the cap at 100 below holds the excess.
            const int percent = int(std::lround(100.0 / qMax(1, count) * (printed + 1)));
            if (!box.show(job->currentPage(), qMin(100, percent))) {
                reportHandheldList(JobResult::Cancelled, kHandheldListSource);
                return JobResult::Cancelled;
            }
            // Read during the walk because the rows cannot be revisited. Each row overwrites the
            // address, so the last one decides, even if it has none.
            if (boolEMail)
                mailTo = handheldRowMailAddress(*records);
            // A full page is dealt with inside withPageBreaks; any result but Ok ends the print
            // here.
            const int row = ReportRun::withPageBreaks(*job, [&job] { return job->printFields(); });
            if (row != JobResult::Ok) {
                reportHandheldList(row, kHandheldListSource,
                                   row == JobResult::OutputFailed ? job->outputError()
                                                                  : job->lastExpressionError());
                return row;
            }
            ++printed;
        }
        ReportRun::withPageBreaks(*job, [&job] { return job->printFieldsEnd(); });
        box.close();
        // ClosePrintJob ends the job itself, so the guard must be released first or it would abort
        // a job already closed.
        abortUnlessClosed.dismiss();
        return ClosePrintJob(*job, DBSETName, mailTo);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // A number of 0 would read as success to the caller, hence the substitute.
        return error.err.Number != 0 ? error.err.Number : kHandheldOwnError;
    }
}

void clsLLDesign::StartDesignEKK(const QString& myFile, const QString& strSQL, const QString& DBSETName,
                                 int DatenBankNummer, clsLLVariablen* Variablen, bool bMsDate) {
    ++jobHandle_;
    const auto endJob = qScopeGuard([this] { EndJob(jobHandle_); });
    try {
        const std::shared_ptr<Connection> handheld = openHandheld(DatenBankNummer);
        if (!handheld)
            return;
        RecordsetPtr records;
        {
            clsMousepointer pointer;
            pointer.Hourglass();
            records = handheld->OpenForwardOnly(strSQL);
        }
        // Without a row there is nothing to show the names by: no designer.
        if (!records || records->Eof())
            return;
        ReportNames names;
        // No set of used names is passed, here or for the firm settings, so the designer offers
        // every name and not just those the layout already reads.
        LLDefinitions::DefiniereAusRecordset(names, *records, DBSETName, bMsDate,
                                             LLDefinitions::Target::Fields);
        DefiniereFirmenstamm(names, false);
        // Unlike the print, which defines all items as variables, the designer gets only those
        // flagged DefiniereVariable; the next call adds the ones flagged as fields.
        defineCallerItems(names, Variablen, false, true);
        defineCallerItems(names, Variablen, true, true);
        openDesigner(myFile, ProjectKind::List, QStringLiteral("Liste"), names);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}
