#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/frmFakturaAusgabe.h"
#include "billing/tests/ShippedInvoiceOutput.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/util/FileNames.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "testsupport/PdfText.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

namespace {

using namespace InvoiceOutputKinds;

// The default projects shipped for the invoice output print an invoice of
// the billing run with what the office needs to see on it.
class ShippedInvoiceForms : public LedgerFixture {
protected:
    ShippedInvoiceForms() {
        // The registry is seeded from the shipped list, pointing at the shipped projects.
        ShippedInvoiceOutput::CopyForms(env);
        exec("UPDATE FS SET Mehrwertsteuer = 20, Steuernummer = 'ATU12345678', Firmenkopf1 = 'Rauchfang Huber'");
        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 8, 2)");
        exec("INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) "
             "VALUES (1, 'SP', 'Sparkasse', 20111, '12345678')");
        const long customer = addCustomer("4711", "Gruber", {{"Vorname", "Anna"}, {"Str", "Hauptplatz 1"},
                                                            {"PLZ", "8010"}, {"Ort", "Graz"},
                                                            {"Rechnungsformular", 2}, {"ZahlBedRFK", 1},
                                                            {"Grossrechnung", true}});
        invoice = addRow("RG", "ID",
                         {{"RGRechNr", 815},
                          {"RGRechDatum", QDate(2026, 3, 2)},
                          {"RGKundenNr", qint64(customer)},
                          {"RGUnterKundenNr", 0},
                          {"RGReihenfolge", 0},
                          {"RGAusgegeben", true},
                          {"RGBankbeleg", false},
                          {"RGBank", 1},
                          {"RGTageNetto", 14},
                          {"RGTageSkonto", 8},
                          {"RGNettoEUR", 100.0},
                          {"RGMwStEUR", 20.0},
                          {"RGBruttoEUR", 120.0},
                          {"RGRueckGutEUR", 0.0},
                          {"RGBonusEUR", 0.0},
                          {"RGLetztesDruckformat", 2}})
                      .toLongLong();
        addRow("RGDetail", "ID_RGDetail",
               {{"IDRG", invoice},
                {"RGDET_Zeile", 1},
                {"RGDET_LNR", "0100"},
                {"RGDET_Bauarttext", "Fang"},
                {"RGDET_Preislistetext", "Kehrung Fang"},
                {"RGDET_Betrag", 100.0},
                {"RGDET_EinzelPreis", 50.0},
                {"RGDET_Menge", 2.0},
                {"RGDET_Anzahl", 2},
                {"RGDET_Datum", QDate(2026, 2, 10)}});
    }

    // A further invoice of the customer, unprinted, of 60,00 with one line.
    void anotherInvoice(qint64 number) {
        exec(QStringLiteral(
                 "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
                 "RGAusgegeben, RGBankbeleg, RGBank, RGTageNetto, RGTageSkonto, RGNettoEUR, RGMwStEUR, "
                 "RGBruttoEUR, RGRueckGutEUR, RGBonusEUR, RGLetztesDruckformat) SELECT %1, RGRechDatum, "
                 "RGKundenNr, 0, 0, False, False, 1, 14, 8, 50, 10, 60, 0, 0, 2 FROM RG WHERE ID = %2")
                 .arg(number)
                 .arg(invoice));
        addRow("RGDetail", "ID_RGDetail",
               {{"IDRG",
                 scalar(QStringLiteral("SELECT ID FROM RG WHERE RGRechNr = %1").arg(number)).toLongLong()},
                {"RGDET_Zeile", 1},
                {"RGDET_LNR", "0100"},
                {"RGDET_Preislistetext", "Kehrung Fang"},
                {"RGDET_Betrag", 50.0},
                {"RGDET_EinzelPreis", 50.0},
                {"RGDET_Menge", 1.0},
                {"RGDET_Anzahl", 1}});
    }

    // The output run over every invoice of the bank, of the kind; with pdf,
    // "zusätzlich PDF-Dateien erzeugen" ticked.
    InvoiceOutputRun::Outcome output(int kind, bool preview, bool pdf = false) {
        InvoiceOutputRun::Settings settings = ShippedInvoiceOutput::Settings(kind, preview);
        settings.pdf = pdf;
        return ShippedInvoiceOutput::Run(db->GetConnection(), settings);
    }

    // Prints the run's invoice of the kind to a PDF; gives its text and
    // what the run told.
    QString print(int kind, QStringList& messages) {
        const QString pdf = env.file(QStringLiteral("ausgabe%1.pdf").arg(++printed));
        answerPrintToPdf(pdf);
        const qsizetype messagesBefore = interaction().messageTexts().size();
        const InvoiceOutputRun::Outcome outcome = output(kind, true);
        messages = interaction().messageTexts().mid(messagesBefore);
        EXPECT_EQ(outcome.printed, 1) << kind << " " << qPrintable(messages.join("\n"));
        return PdfText::text(pdf).simplified();
    }

    int printed = 0;
    qint64 invoice = 0;
};

TEST_F(ShippedInvoiceForms, EachPrintsTheInvoice) {
    ASSERT_TRUE(PdfText::available());
    struct Case {
        int kind;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2teiligerZS"
        QStringList texts;
        int termine = 0; // RGDruckIstTermine: 1 prints each line's date
        QStringList absent{};
    };
    const QString lineDate = "10.02.2026";
    const QList<Case> cases = {
        {A4Invoice,
         "00",
         {"Rechnung", "815", "Anna Gruber", "Kehrung Fang", "MwSt. 20%", "UID-Nr.: ATU12345678", "120,00"},
         0,
         {lineDate}},
        {A4Invoice, "00", {"Kehrung Fang " + lineDate}, 1},
        {PaymentSlip, "00", {"815", "Kehrung Fang", "*******120,00", "UID-Nr.: ATU12345678"}, 0, {lineDate}},
        {PaymentSlip, "00", {"Kehrung Fang " + lineDate}, 1},
        {PaymentSlip, "10", {"Empfangsschein", "*******120,00", "Kehrung Fang " + lineDate}, 1},
        {PaymentSlip, "11", {"Empfangsschein", "UID-Nr.: ATU12345678", "Kehrung Fang " + lineDate}, 1},
        {GroupedCollective, "00", {"Sammelrechnung", "815", "Anna Gruber", "8010 Graz"}},
        {CashList, "00", {"Barliste", "4711", "Gruber Anna", "120,00"}},
        {SlipForA4, "00", {"Rechnung 815", "*******120,00", "UID-Nr.: ATU12345678"}},
        {ItalianPaymentRequest, "00", {"Fattura 815", "*******120,00", "14 giorni"}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE RG SET RGDruckIstTermine = %1").arg(c.termine));
        Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein", QString(QChar(c.slipForm[0])));
        Registry::setValue("Options\\CheckBox_Values", "Druckform2teiligerZS", QString(QChar(c.slipForm[1])));
        QStringList messages;
        const QString text = print(c.kind, messages);
        // A name the project uses that the dataset lacks is told on every
        // invoice of a run, so the shipped projects must use none.
        EXPECT_FALSE(messages.join("\n").contains("Fehler"))
            << c.kind << ": " << qPrintable(messages.join("\n"));
        EXPECT_EQ(PdfText::Mismatches(text, c.texts, c.absent).join('\n').toStdString(), "")
            << c.kind << c.slipForm << " in " << qPrintable(text);
    }
}

// Each layout names the firm's bank by what was entered for it. A bank known
// only by IBAN and BIC shows no bank code or account, and a slip leaves out
// its code line, which would carry zeros; a bank known by its code and
// account shows them, and the code line carries them.
TEST_F(ShippedInvoiceForms, EachLayoutShowsTheBankAsEntered) {
    ASSERT_TRUE(PdfText::available());
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    // The code line is worked out in both currencies, as the billing run stores them.
    exec("UPDATE RG SET RGBruttoATS = 1651.24, RGRueckGutATS = 0, RGBonusATS = 0");
    const QString iban = "AT611904300234573201", bic = "GIBAATWWXXX";
    const struct {
        const char* bank;
        QString line; // as the A4 invoice names the bank
        QStringList texts, absent;
    } banks[] = {
        {"BankBLZ = 0, BankKontonummer = '', BankIBAN = 'AT611904300234573201', BankBIC = 'GIBAATWWXXX'",
         "Sparkasse, IBAN " + iban + ", BIC " + bic,
         {iban, bic},
         {"BLZ", "Konto", "ABI/CAB", "Conto", "00000000000"}},
        {"BankIBAN = Null, BankBIC = Null, BankBLZ = 20111, BankKontonummer = '12345678'",
         "Sparkasse, BLZ 20111, Konto 12345678",
         {"20111", "12345678"},
         {iban, bic}},
    };
    const struct {
        int kind;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2teiligerZS"
        bool slip;            // a slip with its code line; else the A4 invoice's bank line
    } layouts[] = {
        {A4Invoice, "00", false},  {PaymentSlip, "00", true}, {PaymentSlip, "10", true},
        {PaymentSlip, "11", true}, {SlipForA4, "00", true},   {ItalianPaymentRequest, "00", true},
    };
    for (const auto& layout : layouts)
        for (const auto& bank : banks) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2: %3").arg(layout.kind).arg(layout.slipForm, bank.bank).toStdString());
            Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein",
                               QString(QChar(layout.slipForm[0])));
            Registry::setValue("Options\\CheckBox_Values", "Druckform2teiligerZS",
                               QString(QChar(layout.slipForm[1])));
            exec(QStringLiteral("UPDATE Banken SET ") + bank.bank);
            QStringList messages;
            const QString text = print(layout.kind, messages);
            EXPECT_FALSE(messages.join("\n").contains("Fehler")) << qPrintable(messages.join("\n"));
            QStringList expected = bank.texts;
            if (!layout.slip)
                expected << "Bankverbindung: " + bank.line;
            else if (!bank.texts.contains(iban))
                expected << "00012345678>"; // the account in the code line
            EXPECT_EQ(PdfText::Mismatches(text, expected, bank.absent).join('\n').toStdString(), "")
                << qPrintable(text);
        }
}

// A customer with a credit and a bonus is asked on every slip for what he
// owes: the gross 120,00 less the credit 25,00 and the bonus 3,60. The box
// and the code line a bank reads ask the same amount.
TEST_F(ShippedInvoiceForms, EachSlipAsksInItsCodeLineWhatItsBoxShows) {
    ASSERT_TRUE(PdfText::available());
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    exec("UPDATE RG SET RGRueckGutEUR = -25, RGBonusEUR = -3.6, RGBruttoATS = 1651.24, "
         "RGRueckGutATS = -344.01, RGBonusATS = -49.54");
    const struct {
        int kind;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2teiligerZS"
    } slips[] = {
        {PaymentSlip, "00"}, {PaymentSlip, "10"},           {PaymentSlip, "11"},
        {SlipForA4, "00"},   {ItalianPaymentRequest, "00"},
    };
    for (const auto& slip : slips) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(slip.kind).arg(slip.slipForm).toStdString());
        Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein",
                           QString(QChar(slip.slipForm[0])));
        Registry::setValue("Options\\CheckBox_Values", "Druckform2teiligerZS",
                           QString(QChar(slip.slipForm[1])));
        QStringList messages;
        const QString text = print(slip.kind, messages);
        EXPECT_EQ(
            PdfText::Mismatches(text, {"*********91,40", "0020111+9140"}, {"+12000", "+9500"}).join('\n'), "")
            << qPrintable(text);
    }
}

// A credit as large as the invoice or larger leaves nothing to pay: no slip
// asks for it and no code line carries it. The slip form prints the invoice
// without its slip; the slips for A4 invoices and the payment requests leave
// it out and give it no bank document. The run names it.
TEST_F(ShippedInvoiceForms, AnInvoiceThatAsksForNothingGetsNoSlip) {
    ASSERT_TRUE(PdfText::available());
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    exec("UPDATE RG SET RGBruttoATS = 1651.24, RGBonusATS = 0");
    const QStringList slipTexts{"Empfänger", "Einzahler", "*****", "0020111+"};
    for (const double credit : {-120.0, -150.0}) {
        for (const int kind : {PaymentSlip, SlipForA4, ItalianPaymentRequest}) {
            SCOPED_TRACE(QStringLiteral("credit %1, kind %2").arg(credit).arg(kind).toStdString());
            exec(QStringLiteral("UPDATE RG SET RGRueckGutEUR = %1, RGRueckGutATS = %2, RGBankbeleg = False")
                     .arg(credit)
                     .arg(credit * 13.7603));
            interaction().clear();
            // Every kind is answered with a PDF, so a slip printed after all
            // would leave its file behind.
            const QString pdf = env.file(QStringLiteral("nichts%1.pdf").arg(++printed));
            answerPrintToPdf(pdf);
            const InvoiceOutputRun::Outcome outcome = output(kind, false);
            EXPECT_EQ(outcome.withoutSlip, QList<qint64>{815});
            EXPECT_FALSE(outcome.stopped);
            if (kind == PaymentSlip) {
                // The invoice goes out and is marked printed, without its slip.
                EXPECT_EQ(outcome.marked, QList<qint64>{invoice});
                EXPECT_EQ(PdfText::Mismatches(PdfText::text(pdf).simplified(),
                                              {"Rechnung", "815", "Kehrung Fang"}, slipTexts)
                              .join('\n'),
                          "");
            } else {
                EXPECT_EQ(outcome.printed, 0);
                EXPECT_TRUE(outcome.marked.isEmpty());
                EXPECT_FALSE(QFile::exists(pdf));
                EXPECT_FALSE(
                    scalar(QStringLiteral("SELECT RGBankbeleg FROM RG WHERE ID = %1").arg(invoice)).toBool());
            }
        }
    }
    // Beside an invoice that asks for something, the slips print that one
    // and the window's result names the one left out.
    anotherInvoice(816);
    exec("UPDATE RG SET RGAusgegeben = True, RGBruttoATS = 825.62, RGRueckGutATS = 0 WHERE RGRechNr = 816");
    frmFakturaAusgabe window;
    window.optAusgabe[SlipForA4]->setChecked(true);
    window.chkOption[1]->setChecked(false); // no preview
    interaction().clear();
    const QString pdf = env.file("Zahlscheine.pdf");
    answerPrintToPdfFile(pdf);
    window.press("F4");
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Rechnungen in der Auswahl: 2\r\nAusgegebene Rechnungen: 1\r\nRechnungsnummern: 816\r\n"
                    "Als gedruckt markiert: 1\r\nOhne Zahlschein, da nichts zu zahlen ist "
                    "(Rechnungsnummern): 815\r\nPDF-Datei: " +
                    QDir::toNativeSeparators(pdf)});
    EXPECT_EQ(PdfText::Mismatches(PdfText::text(pdf), {"Rechnung 816", "*********60,00"}, {"Rechnung 815"}),
              QStringList());
}

// A4 invoices printed to PDF files: one question for a folder, a file per
// invoice named by its number, and a file that is there already (it may
// hold booked work) keeps its contents while the new one takes a name
// beside it. The run says where the files are.
TEST_F(ShippedInvoiceForms, PdfFilesOfARunGoIntoOneFolderNamedByNumber) {
    ASSERT_TRUE(PdfText::available());
    anotherInvoice(816);
    exec(QStringLiteral("UPDATE RG SET RGAusgegeben = False"));
    const QString folder = env.file(QStringLiteral("Rechnungen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString taken = QDir(folder).filePath(QStringLiteral("Rechnung_815.pdf"));
    {
        QFile booked(taken);
        ASSERT_TRUE(booked.open(QIODevice::WriteOnly));
        booked.write("gebucht");
    }
    answerPrintToPdfFile(folder);
    const InvoiceOutputRun::Outcome outcome = output(A4Invoice, false);

    EXPECT_EQ(outcome.printed, 2) << qPrintable(interaction().messageTexts().join("\n"));
    EXPECT_EQ(outcome.marked.size(), 2);
    QStringList pickers;
    for (const auto& request : interaction().requests())
        if (request.kind == "folder" || request.kind == "save")
            pickers << request.kind;
    EXPECT_EQ(pickers, QStringList{"folder"});
    EXPECT_EQ(outcome.pdfFolder, folder);
    ASSERT_EQ(outcome.pdfFiles.size(), 2);
    const QString beside =
        Globales::NameBeside(taken, TestEnvironment::defaultMoment().toString("yyyyMMdd_HHmmss"));
    EXPECT_EQ(outcome.pdfFiles[0], beside);
    EXPECT_EQ(outcome.pdfFiles[1], QDir(folder).filePath(QStringLiteral("Rechnung_816.pdf")));
    QFile booked(taken);
    ASSERT_TRUE(booked.open(QIODevice::ReadOnly));
    EXPECT_EQ(booked.readAll(), QByteArray("gebucht"));
    EXPECT_TRUE(PdfText::text(beside).contains("815"));
    EXPECT_TRUE(PdfText::text(outcome.pdfFiles[1]).contains("816"));
}

// "Nur PDF-Dateien, kein Ausdruck": every kind writes its files into
// "PDFDateien", opens no printer and asks nothing about the output. Each
// invoice's print gets a file of its own, named by its number, and the run
// names them and their folder; the slips for A4 invoices are one print, one
// file of all three.
TEST_F(ShippedInvoiceForms, PdfFilesOnlyGiveEachInvoiceItsFileAndNoPaper) {
    ASSERT_TRUE(PdfText::available());
    anotherInvoice(816);
    anotherInvoice(817);
    const QString folder = env.file(QStringLiteral("PDFDateien"));
    const struct {
        int kind;
        const char* file; // %1: the invoice number as eight digits; none: one file of all
    } kinds[] = {{PaymentSlip, "zahlschein_%1.pdf"},
                 {GroupedCollective, "gruppgross_%1.pdf"},
                 {A4Invoice, "rechnung_%1.pdf"},
                 {SlipForA4, nullptr}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        QDir(folder).removeRecursively();
        exec("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = False");
        interaction().clear();
        InvoiceOutputRun::Settings settings = ShippedInvoiceOutput::Settings(c.kind, false);
        settings.pdf = true;
        settings.pdfOnly = true;
        const InvoiceOutputRun::Outcome outcome = ShippedInvoiceOutput::Run(db->GetConnection(), settings);
        EXPECT_EQ(interaction().messageTexts(), QStringList());
        QStringList asked;
        for (const auto& request : interaction().requests())
            asked << request.kind + ": " + request.text;
        EXPECT_EQ(asked, QStringList());
        EXPECT_FALSE(outcome.stopped);
        EXPECT_EQ(outcome.invoices, 3);
        EXPECT_EQ(outcome.marked.size(), 3);
        EXPECT_EQ(outcome.pdfFolder, folder);
        QStringList files = QDir(folder).entryList(QDir::Files);
        std::sort(files.begin(), files.end());
        QStringList named;
        for (const QString& file : outcome.pdfFiles)
            named << QFileInfo(file).fileName();
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, files);
        if (!c.file) {
            EXPECT_EQ(files.size(), 1);
            if (files.size() != 1)
                continue;
            EXPECT_EQ(PdfText::Mismatches(PdfText::text(QDir(folder).filePath(files.first())),
                                          {"Rechnung 815", "Rechnung 816", "Rechnung 817"}, {}),
                      QStringList());
            continue;
        }
        QStringList expected;
        for (const int number : {815, 816, 817})
            expected << QString::fromLatin1(c.file).arg(number, 8, 10, QLatin1Char('0'));
        EXPECT_EQ(files, expected);
        if (files != expected)
            continue;
        for (const int number : {815, 816, 817}) {
            QStringList others;
            for (const int other : {815, 816, 817})
                if (other != number)
                    others << QString::number(other);
            const QString text = PdfText::text(QDir(folder).filePath(expected[number - 815])).simplified();
            EXPECT_EQ(PdfText::Mismatches(text, {QString::number(number)}, others), QStringList())
                << qPrintable(text);
        }
        EXPECT_TRUE(frmFakturaAusgabe::Report(outcome, false)
                        .Text()
                        .contains("PDF-Dateien: 3 im Ordner " + QDir::toNativeSeparators(folder)));
    }
}

// A "PDF only" print over a selection writes one file per run, named by
// the run's moment: the next day's run over other invoices leaves the
// first run's file as it was, and each run's result names its own file.
TEST_F(ShippedInvoiceForms, EachPdfOnlyRunOfASelectionKeepsItsOwnFile) {
    ASSERT_TRUE(PdfText::available());
    anotherInvoice(816);
    anotherInvoice(817);
    const QString folder = env.file(QStringLiteral("PDFDateien"));
    const struct {
        int kind;
        const char* invoice; // how the print names an invoice; %1 its number
    } kinds[] = {{SlipForA4, "Rechnung %1 vom"},
                 {ItalianPaymentRequest, "Fattura %1 del"},
                 {CashList, "%1 02.03.2026"}};
    const struct {
        QDateTime moment;
        QList<int> numbers;
    } runs[] = {{TestEnvironment::defaultMoment(), {815}},
                {TestEnvironment::defaultMoment().addDays(1), {816, 817}}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        QDir(folder).removeRecursively();
        exec("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = False");
        const auto holdsItsRun = [&](const QString& file, const QList<int>& numbers) {
            QStringList wanted, unwanted;
            for (const int number : {815, 816, 817})
                (numbers.contains(number) ? wanted : unwanted) << QString::fromLatin1(c.invoice).arg(number);
            const QString text = PdfText::text(file).simplified();
            EXPECT_EQ(PdfText::Mismatches(text, wanted, unwanted), QStringList()) << qPrintable(text);
        };
        QStringList written;
        for (const auto& run : runs) {
            Clock::fix(run.moment);
            interaction().clear();
            InvoiceOutputRun::Settings settings = ShippedInvoiceOutput::Settings(c.kind, false);
            settings.pdf = true;
            settings.pdfOnly = true;
            settings.selection.byNumber = true;
            settings.selection.numberFrom = QString::number(run.numbers.first());
            settings.selection.numberTo = QString::number(run.numbers.last());
            const InvoiceOutputRun::Outcome outcome =
                ShippedInvoiceOutput::Run(db->GetConnection(), settings);
            EXPECT_EQ(interaction().messageTexts(), QStringList());
            ASSERT_EQ(outcome.pdfFiles.size(), 1);
            holdsItsRun(outcome.pdfFiles.first(), run.numbers);
            EXPECT_TRUE(frmFakturaAusgabe::Report(outcome, false)
                            .Text()
                            .contains("PDF-Datei: " + QDir::toNativeSeparators(outcome.pdfFiles.first())));
            written << outcome.pdfFiles.first();
        }
        EXPECT_NE(written[0], written[1]);
        QStringList files = QDir(folder).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 2) << qPrintable(files.join(", "));
        holdsItsRun(written[0], runs[0].numbers);
    }
}

// A line printed as typed is found as typed: the PDF holds "ff", "fi" and
// "fl" as letters, not as the font's ligatures, so a search for a name or a
// word of the invoice finds it.
TEST_F(ShippedInvoiceForms, APrintedInvoiceIsFoundAsTyped) {
    ASSERT_TRUE(PdfText::available());
    exec("UPDATE RGDetail SET RGDET_Preislistetext = 'Kaffee Pfeiffer, Höflinger'");
    exec("UPDATE DS SET Name1 = 'Pfeiffer'");
    for (const int kind : {A4Invoice, PaymentSlip}) {
        QStringList messages;
        const QString text = print(kind, messages);
        EXPECT_EQ(PdfText::Mismatches(text, {"Kaffee Pfeiffer, Höflinger", "Anna Pfeiffer"}, {}).join('\n'),
                  "")
            << kind << " in " << qPrintable(text);
    }
}

// A preview needs no printer. With "zusätzlich PDF-Dateien erzeugen" ticked
// beside the preview, every kind shows its preview, writes no PDF file and
// tells no print error, also in an office that prints to PDF files only.
TEST_F(ShippedInvoiceForms, PreviewBesideThePdfOptionNeedsNoPrinter) {
    ASSERT_TRUE(PdfText::available());
    for (const int kind : {A4Invoice, PaymentSlip, SlipForA4, ItalianPaymentRequest}) {
        SCOPED_TRACE(kind);
        interaction().clear();
        const QString shown = env.file(QStringLiteral("vorschau%1.pdf").arg(kind));
        answerPrintToPdf(shown);
        const InvoiceOutputRun::Outcome outcome = output(kind, true, true);
        EXPECT_EQ(outcome.printed, 1);
        EXPECT_TRUE(outcome.marked.isEmpty());
        EXPECT_EQ(interaction().messageTexts(), QStringList());
        EXPECT_TRUE(PdfText::text(shown).contains("815")) << "the preview was shown";
        EXPECT_EQ(QDir(env.file("PDFDateien")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// The slips for A4 invoices are one print over the selection. The run says
// how many invoices it held, their numbers and the file they went into; a
// selection without printed A4 invoices says why instead of a print error.
TEST_F(ShippedInvoiceForms, SlipsForA4InvoicesTellTheirInvoicesAndTheirFile) {
    ASSERT_TRUE(PdfText::available());
    anotherInvoice(816);
    anotherInvoice(817);
    frmFakturaAusgabe window;
    window.optAusgabe[SlipForA4]->setChecked(true);
    window.chkOption[1]->setChecked(false); // no preview

    exec("UPDATE RG SET RGAusgegeben = False");
    window.press("F4");
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Ausgabe Fakturen: nichts zu tun.\r\nDie ausgewählten Ausgabekriterien ergeben KEINE "
                    "Fakturen.\r\nKeine Rechnung erfüllt \"gedruckte Rechnungen ohne Bankbeleg\"."});

    interaction().clear();
    exec("UPDATE RG SET RGAusgegeben = True");
    const QString pdf = env.file("Zahlscheine.pdf");
    answerPrintToPdfFile(pdf);
    window.press("F4");
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Rechnungen in der Auswahl: 3\r\nAusgegebene Rechnungen: 3\r\nRechnungsnummern: 815 - "
                    "817\r\nAls gedruckt markiert: 3\r\nPDF-Datei: " +
                    QDir::toNativeSeparators(pdf)});
    EXPECT_EQ(PdfText::Mismatches(PdfText::text(pdf), {"Rechnung 815", "Rechnung 816", "Rechnung 817"}, {}),
              QStringList());
}

} // namespace
