#pragma once

#include "core/ui/ListPrint.h"
#include "testsupport/TestEnvironment.h"

#include <QVariant>
#include <QVariantMap>
#include <memory>

class clsDatabase;

// The program's company database (company 1) with its reference tables and
// the neighbouring tables that their guards and the statistics read.
class ReferenceFixture : public RuvolTest {
protected:
    ReferenceFixture();
    ~ReferenceFixture() override;

    // Runs a statement on the company database; fails the test on an error.
    void exec(const QString& sql);
    // The first column of the first row; Null when there is none.
    QVariant scalar(const QString& sql);
    // Answers the next print: its options go to the preview, which exports
    // the report to the PDF file.
    void answerPrintToPdf(const QString& pdf);
    // Answers the next print: its options choose a PDF file, which the file
    // dialog names.
    void answerPrintToPdfFile(const QString& pdf);
    // Inserts a row through an updatable recordset, so values keep their
    // types; returns the key column's value (Null without a key).
    QVariant addRow(const QString& table, const QString& key, const QVariantMap& values);

    std::unique_ptr<clsDatabase> db;

private:
    ListPrint::Printer previousListPrinter_;
};

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
