/*
 * Opens the installed company database for a test and routes list prints through the report engine
 * while the fixture lives. Statements and inserts go through db, and an AppError becomes a test
 * failure. The two answer methods only queue replies, so a test calls one of them before it starts
 * the print.
 */
#include "reference/tests/support/ReferenceFixture.h"

#include "core/db/clsDatabase.h"
#include "core/ui/ListPrint.h"
#include "core/util/AppError.h"
#include "reports/ListPrinting.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/engine/ReportPreview.h"

ReferenceFixture::ReferenceFixture() {
    env.installCompanyDatabase();
    db = std::make_unique<clsDatabase>();
    // List prints go through the report engine as in the program.
    previousListPrinter_ = ListPrint::Install(ListPrinting::PrintJob);
}

// Puts back the printer that Install returned in the constructor, so later tests do not keep the
// one set here.
ReferenceFixture::~ReferenceFixture() {
    ListPrint::Install(previousListPrinter_);
}

void ReferenceFixture::exec(const QString& sql) {
    try {
        db->GetConnection().Execute(sql);
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
    }
}

QVariant ReferenceFixture::scalar(const QString& sql) {
    try {
        RecordsetPtr rs = db->GetConnection().Execute(sql);
        return rs && !rs->Eof() ? rs->Value(0) : QVariant();
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
        return {};
    }
}

void ReferenceFixture::answerPrintToPdf(const QString& pdf) {
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium("PRV");
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    // The path is captured by value because this answer runs during the later print, when the
    // caller's string may be gone.
    interaction().answerDialog([pdf](QDialog& dialog) {
        auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog);
        return int(preview && preview->exportTo(pdf) ? QDialog::Accepted : QDialog::Rejected);
    });
}

// The medium "PDF" asks for a file name instead of opening a preview, so the second answer goes to
// the file dialog.
void ReferenceFixture::answerPrintToPdfFile(const QString& pdf) {
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium("PDF");
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    interaction().answerFile(pdf);
}

QVariant ReferenceFixture::addRow(const QString& table, const QString& key, const QVariantMap& values) {
    try {
        // The condition is never true, so the recordset is empty but has the table's columns, and
        // AddNew can fill a row without loading the existing ones.
        RecordsetPtr rs = db->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                            QStringLiteral(" WHERE 1 = 0;"));
        rs->AddNew();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            rs->SetValue(it.key(), it.value());
        rs->Update();
        // Read after Update, once the row is stored, so that a key given by the database can be
        // returned.
        return key.isEmpty() ? QVariant() : rs->Value(key);
    } catch (const AppError& error) {
        ADD_FAILURE() << "adding to " << qPrintable(table) << ": " << error.what();
        return {};
    }
}
