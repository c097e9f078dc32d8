/*
 * Runs the invoice print of exchange data through real rowset files: the fixture writes invoice
 * lines and a firm row, RowsetFileRecordset reads them back, and DruckRechnungFTP prints them. The
 * answers to the print's dialogs must be queued before it starts, as they are used while it runs.
 * The firm's letter head selects the layout, and the results are a return code, a PDF and an
 * overview text file. The last two tests leave the print out and check the row reader alone.
 */
#include "PrintFixture.h"
#include "core/db/RowsetXml.h"
#include "core/util/AppError.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/RemotePrintInvoices.h"
#include "reports/RowsetFileRecordset.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFile>

namespace {

using Col = MemoryRecordset::Column;

// The invoice lines of an exchange data file and the sending firm's row,
// written as rowset files and read back the way the print service reads them.
class RemotePrintInvoice : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // QFile::copy does not create folders, so this one has to be there first. The Bintu layout
        // is a copy of the general one: the tests need a file under that name, not a different
        // form. The other layouts named in the LayoutFor table need no file, as that test compares
        // names only.
        QDir(env.folder()).mkpath(QStringLiteral("ListenFTP"));
        for (const char* firm : {"Allgemein", "Bintu"})
            ASSERT_TRUE(QFile::copy(shippedForm(QStringLiteral("ListenFTP/RechnungFTP_Allgemein.lst")),
                                    env.file(QStringLiteral("ListenFTP/RechnungFTP_%1.lst").arg(firm))));
    }

    static QString writeRowset(const QString& path, MemoryRecordset rows) {
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The file is closed on return, so a reader opened with the returned path finds it
        // complete.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        RowsetXml::Write(rows, QString(), file);
        return path;
    }

    // One invoice of three lines for Anna Huber, with arrears and a bonus,
    // one of one line for a customer without first name.
    QString invoiceFile(bool withRows = true, int annasLines = 3) {
        // The table prefix is part of the column name; the tests ask for "DS.KNR" in just this
        // form.
        const QList<Col> columns{{"RG.ID", AdoType::Integer},
                                 {"RGRechNr", AdoType::Integer},
                                 {"DS.KNR", AdoType::VarWChar},
                                 {"DS.Vorname", AdoType::VarWChar},
                                 {"DS.Name1", AdoType::VarWChar},
                                 {"RGNettoEUR", AdoType::Double},
                                 {"RGMWSTEUR", AdoType::Double},
                                 {"RGBruttoEUR", AdoType::Double},
                                 {"RGRueckGutEUR", AdoType::Double},
                                 {"RGBonusEUR", AdoType::Double},
                                 {"RueckstandBisDatum", AdoType::Date},
                                 {"RGDET_LNR", AdoType::VarWChar},
                                 {"RGDET_Preislistetext", AdoType::VarWChar},
                                 {"RGDET_Betrag", AdoType::Double}};
        QList<QVariantList> rows;
        if (withRows) {
            // Each line repeats the amounts of the whole invoice and only the RGDET fields change.
            // A sum must therefore take them once per invoice: 120 gross for Anna Huber, not 360.
            // With more lines the amounts stay the same, although the lines of 40 then add up to
            // more.
            for (int line = 1; line <= annasLines; ++line)
                rows.append(QVariantList{7, 4711, "1003", "Anna", "Huber", 100.0, 20.0, 120.0, 2.5, -3.6,
                                         QDate(2026, 12, 1), QString("100" + QString::number(line)),
                                         QStringLiteral("Kehrung %1").arg(line), 40.0});
            // The null first name must leave just "Öllinger" in the overview, without a gap before
            // it. The amounts add up: 1028.75 and 205.75 make 1234.5.
            rows.append(QVariantList{8, 4712, "1004", QVariant(), QString::fromUtf8("Öllinger"), 1028.75,
                                     205.75, 1234.5, 0.0, 0.0, QVariant(), "2000",
                                     QString::fromUtf8("Überprüfung"), 1234.5});
        }
        return writeRowset(env.file("rgdaten_test.xml"), MemoryRecordset(columns, rows));
    }

    QString firmFile(const QVariant& head1) {
        return writeRowset(env.file("firmenst_test.xml"),
                           MemoryRecordset({{"ID", AdoType::Integer},
                                            {"Firmenkopf1", AdoType::VarWChar},
                                            {"Firmenkopf2", AdoType::VarWChar},
                                            {"Firmenkopf3", AdoType::VarWChar},
                                            {"Firmenkopf4", AdoType::VarWChar},
                                            {"Firmenkopf5", AdoType::VarWChar}},
                                           {{1, head1, QString::fromUtf8("Hauptstraße 1"), QVariant(),
                                             QVariant(), QVariant()}}));
    }

    qint32 print(bool withRows, const QVariant& head1, bool design = false, int annasLines = 3) {
        // The recordsets and the items are declared before the job and so outlive it, which
        // matters because the job is given the address of items.
        RowsetFileRecordset invoices(invoiceFile(withRows, annasLines));
        RowsetFileRecordset firm(firmFile(head1));
        clsLLVariablen items;
        items.Add("BankfeldDrucken", "T", ReportEngine::ValueType::Boolean, "BankfeldDrucken", true, true,
                  "BankfeldDrucken");
        clsLLDesign job;
        bool preview = true;
        return job.DruckRechnungFTP(invoices, firm, design, preview, &items);
    }

    // The print options choose the preview, which exports to the PDF file.
    void answerPrintToPdf(const QString& pdf) {
        // The answers are queued in the order the dialogs open: first the options, then the
        // preview they lead to. A dialog of another type is rejected, so an unexpected one makes
        // the print fail.
        interaction().answerDialog([](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (options)
                options->setMedium("PRV");
            return int(options ? QDialog::Accepted : QDialog::Rejected);
        });
        // pdf is captured by value because this runs long after answerPrintToPdf has returned,
        // when a temporary passed by the caller is gone. A failed export rejects the dialog.
        interaction().answerDialog([pdf](QDialog& dialog) {
            auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog);
            return int(preview && preview->exportTo(pdf) ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    // The file name depends on the moment of the print alone, which the test environment fixes.
    QString overviewPath() const {
        return env.file(RemotePrintInvoices::Overview::FileNameFor(TestEnvironment::defaultMoment()));
    }
    QByteArray overview() const {
        QFile file(overviewPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(RemotePrintInvoice, LayoutFollowsTheFirstFirmWordOfTheLetterHead) {
    // Upper and lower case make no difference, and a word without a layout, such as Quendel, is
    // passed over. Place in the head does not decide either: "Tavrin und Bintu OG" gives Bintu,
    // although Tavrin alone has a layout. A null or unknown head falls back to Allgemein.
    const struct {
        QVariant head;
        const char* layout;
    } cases[] = {
        {"Rauchfangkehrer Tesra GmbH", "ListenFTP\\RechnungFTP_Tesra.lst"},
        {"quendel & tesra", "ListenFTP\\RechnungFTP_Tesra.lst"},
        {"Fa. Quendel", "ListenFTP\\RechnungFTP_Allgemein.lst"},
        {"Tavrin und Bintu OG", "ListenFTP\\RechnungFTP_Bintu.lst"},
        {"korvas", "ListenFTP\\RechnungFTP_Korvas.lst"},
        {"Meister Dorwick", "ListenFTP\\RechnungFTP_Dorwick.lst"},
        {"Tavrin", "ListenFTP\\RechnungFTP_Tavrin.lst"},
        {"Rauchfangkehrer Muster", "ListenFTP\\RechnungFTP_Allgemein.lst"},
        {QVariant(), "ListenFTP\\RechnungFTP_Allgemein.lst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemotePrintInvoices::LayoutFor(c.head), QString::fromLatin1(c.layout))
            << c.head.toString().toStdString();
}

// The overview: head, one line per customer group with the amounts of its
// first invoice, totals, the last of them what the customers are asked to
// pay (their bonus included); each line and the totals add up, a credit in
// a column of its own; Windows-1252 with CR LF.
TEST_F(RemotePrintInvoice, PrintsTheInvoicesAndWritesTheOverview) {
    const QString pdf = outputFile("remote_print_invoice.pdf");
    // The output folder outlives the run, and an old PDF would satisfy the text checks below even
    // if nothing was exported.
    QFile::remove(pdf);
    answerPrintToPdf(pdf);
    EXPECT_EQ(print(true, "Rauchfangkehrer Bintu & Tavrin"), 0);

    // What is to be paid is gross plus arrears plus the negative bonus: 120,00 + 2,50 - 3,60 =
    // 118,90. In total that is 1.354,50 + 2,50 - 3,60 = 1.353,40. Positionen counts lines, 3 and
    // 1, while the amounts count once per invoice. An amount of zero is written as a bare 0,
    // without decimals.
    const QString expected = QString::fromUtf8("Druckbeginn: 13.12.2026 10:00:00\r\n"
                                               "Formular: ListenFTP\\RechnungFTP_Bintu.lst\r\n"
                                               "\r\n"
                                               "Rauchfangkehrer Bintu & Tavrin\r\n"
                                               "Hauptstraße 1\r\n"
                                               "\r\n\r\n\r\n"
                                               "\r\n"
                                               "KNR;Name;Positionen;Betrag Brutto;Rückstand;Guthaben;"
                                               "Nachlass;Zu zahlen\r\n"
                                               "1003;Anna Huber;3;120,00;2,50;0;-3,60;118,90\r\n"
                                               "1004;Öllinger;1;1.234,50;0;0;0;1.234,50\r\n"
                                               "\r\n"
                                               "Anzahl Positionen: 4\r\n"
                                               "Gesamtsumme EUR Netto: 1.128,75\r\n"
                                               "Gesamtsumme EUR MWSt.: 225,75\r\n"
                                               "Gesamtsumme EUR Brutto: 1.354,50\r\n"
                                               "Gesamtsumme EUR Rückstände: 2,50\r\n"
                                               "Gesamtsumme EUR Guthaben: 0\r\n"
                                               "Gesamtsumme EUR Nachlass: -3,60\r\n"
                                               "Gesamtsumme EUR inkl. Rückstände: 1.353,40\r\n");
    // Latin-1 serves for the comparison because it agrees with Windows-1252 on the umlauts and all
    // else in this text.
    EXPECT_EQ(overview(), expected.toLatin1());

    // Without a way to read PDF text these checks are skipped, while the overview above is still
    // compared.
    if (PdfText::available()) {
        const QString text = PdfText::text(pdf);
        EXPECT_TRUE(text.contains("Rechnung Nr. 4711")) << text.toStdString();
        EXPECT_TRUE(text.contains("Rechnung Nr. 4712"));
        EXPECT_TRUE(text.contains("Kehrung 3"));
    }
}

// An invoice that runs over a page names itself on the page that continues
// it: whether its lines run over or only its totals.
TEST_F(RemotePrintInvoice, APageThatContinuesAnInvoiceNamesIt) {
    ASSERT_TRUE(PdfText::available());
    for (const int lines : {36, 50}) {
        SCOPED_TRACE(lines);
        const QString pdf = env.file(QStringLiteral("fortsetzung%1.pdf").arg(lines));
        answerPrintToPdf(pdf);
        ASSERT_EQ(print(true, "Rauchfangkehrer Bintu", false, lines), 0);
        // A form feed ends each page in the extracted text; skipping empty parts drops the piece
        // after the last one.
        const QStringList pages = PdfText::text(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // Two pages hold both invoices, so the second starts on the page where the first one ends.
        // That is why the page is searched for both numbers.
        ASSERT_EQ(pages.size(), 2);
        // Line breaks and runs of spaces become single spaces, so a label and its amount match
        // however far apart they are printed.
        const QString second = pages[1].simplified();
        // The amount due is still 118,90 with 36 or 50 lines, since it comes from the invoice's
        // own amounts and not from the lines. Comparing the joined mismatches with an empty text
        // makes a failure show what differs.
        EXPECT_EQ(PdfText::Mismatches(second,
                                      {"Rechnung Nr. 4711", "Zu zahlen EUR 118,90", "Rechnung Nr. 4712"}, {})
                      .join('\n')
                      .toStdString(),
                  "")
            << qPrintable(second);
    }
}

// No rows is not a failure: the dialogs are answered as usual, the result is 0 and the overview is
// written.
TEST_F(RemotePrintInvoice, WithoutRowsTheOverviewHoldsHeadAndZeroTotals) {
    answerPrintToPdf(outputFile("remote_print_empty.pdf"));
    EXPECT_EQ(print(false, QVariant()), 0);
    const QString text = QString::fromLatin1(overview());
    EXPECT_TRUE(text.startsWith(
        "Druckbeginn: 13.12.2026 10:00:00\r\nFormular: ListenFTP\\RechnungFTP_Allgemein.lst\r\n"));
    // The totals follow the column headings after one empty line, which proves that no customer
    // line stands between them.
    EXPECT_TRUE(text.contains(QString::fromLatin1("Zu zahlen\r\n\r\nAnzahl Positionen: 0\r\n")));
    // The literal is split after \xfc because a hex escape takes in every hex digit that follows,
    // and the c of "ckst" is one.
    EXPECT_TRUE(text.endsWith(QString::fromLatin1("Gesamtsumme EUR inkl. R\xfc"
                                                  "ckst\xe4"
                                                  "nde: 0\r\n")));
}

// Design mode opens the designer on the firm's layout; a cancelled print
// dialog is a failure; neither writes an overview.
TEST_F(RemotePrintInvoice, DesignModeAndCancelledDialogPrintNothing) {
    QString designed;
    interaction().answerDialog([&designed](QDialog& dialog) {
        // The class name is taken while the dialog is open, since the dialog is gone when print
        // returns. It may carry a namespace, so only its end is compared.
        designed = dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(print(true, "Bintu", true), 0);
    EXPECT_TRUE(designed.endsWith("ReportDesigner")) << designed.toStdString();
    EXPECT_FALSE(QFile::exists(overviewPath()));

    // One answer is enough here: rejecting the first dialog ends the print before a preview opens.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_NE(print(true, "Bintu"), 0);
    EXPECT_FALSE(QFile::exists(overviewPath()));
    EXPECT_FALSE(interaction().messageTexts().isEmpty()) << "the cancel is reported";
}

// The print service reads the files row by row; a damaged file is an error,
// never a crash.
TEST_F(RemotePrintInvoice, RowsetFileIsReadRowByRowAndRefusedWhenDamaged) {
    QFile file(env.file("rgdaten_kaputt.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xml><s:Schema");
    // Closing writes the bytes to disk before the reader opens the file. They stop in the middle
    // of a tag, and the constructor itself throws, so no object with half a file comes about.
    file.close();
    EXPECT_THROW(RowsetFileRecordset{file.fileName()}, AppError);

    RowsetFileRecordset invoices(invoiceFile());
    // Asking for the count must not move the current row: the value read next still comes from row
    // 1.
    EXPECT_EQ(invoices.RecordCount(), 4);
    EXPECT_EQ(invoices.Value("DS.KNR").toString(), "1003");
    // Three steps lead from row 1 to row 4, the customer without a first name. The missing value
    // has to come back as null, not as an empty text.
    invoices.MoveNext();
    invoices.MoveNext();
    invoices.MoveNext();
    EXPECT_TRUE(invoices.Value("DS.Vorname").isNull());
    invoices.MoveFirst();
    // Positions count from 1.
    EXPECT_EQ(invoices.AbsolutePosition(), 1);
}

// A walk to the end counts the rows as it reads them; a pass over a few
// columns and the print after it read the file twice, not three times.
TEST_F(RemotePrintInvoice, RowsetFileCountsWhileItIsWalked) {
    const QString path = invoiceFile();
    // Only RG.ID is asked for in this pass; the other columns come with ReadAllColumns.
    RowsetFileRecordset invoices(path, {"RG.ID"});
    int walked = 0;
    for (; !invoices.Eof(); invoices.MoveNext())
        ++walked;
    // Goes back to the first row and starts the second read, now with every column.
    invoices.ReadAllColumns();
    // With the file gone, a third opening would fail. The count has to come from the walk, and the
    // values from the read that has already begun.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(invoices.RecordCount(), walked);
    EXPECT_EQ(invoices.AbsolutePosition(), 1);
    EXPECT_EQ(invoices.Value("DS.KNR").toString(), "1003");
    // Move is relative to the current row: from 1 by 3 to row 4.
    invoices.Move(3);
    EXPECT_EQ(invoices.Value("DS.Name1").toString(), QString::fromUtf8("Öllinger"));
    // Pins the number itself, as the comparison with RecordCount alone would also hold if both
    // were wrong in the same way.
    EXPECT_EQ(walked, 4);
}
