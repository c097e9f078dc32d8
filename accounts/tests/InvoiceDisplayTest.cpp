// Displaying an invoice again from the account sheet.
#include "accounts/InvoiceDisplay.h"

#include "accounts/clsKT.h"
#include "accounts/frmKTKunde.h"
#include "accounts/tests/AccountsFixture.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/LLDesignInvoicePrinter.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/DesignerChord.h"
#include "reports/clsFormulare.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableView>

namespace {

using InvoiceDisplay::Layout;

class InvoiceDisplayTest : public AccountsFixture {
protected:
    InvoiceDisplayTest() {
        // The program folder's seed of the form registry, with nothing in it.
        QFile seed(env.file("Formulare.txt"));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }
    // Null means that the form is not given the variable at all, which differs from an empty
    // value. The pointer leads into the list passed in, so that list must outlive it.
    const InvoiceDisplay::Variable* variable(const QList<InvoiceDisplay::Variable>& variables,
                                             const QString& name) {
        for (const InvoiceDisplay::Variable& v : variables)
            if (v.name == name)
                return &v;
        return nullptr;
    }
    // Runs a statement the display would hand to a report and gives one column in the order of the
    // records, so both the choice of rows and their order can be compared.
    QStringList invoiceRows(const QString& sql, const QString& column) {
        QStringList values;
        RecordsetPtr rows = db->GetConnection().Execute(sql);
        for (; !rows->Eof(); rows->MoveNext())
            values.append(rows->Value(column).toString());
        return values;
    }
    // A list project that prints one field of each record.
    QString project(const QString& expression) {
        const QString path = env.file("anzeige.lst");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral(R"({"format": "ruvol-report", "version": 1, "kind": "list", "title": "Anzeige",
  "page": {"width": 210, "height": 297, "margins": [20, 15, 15, 15]},
  "bands": [{"kind": "detail", "height": 5, "columns": [], "objects": [
    {"type": "text", "x": 0, "y": 0, "w": 175, "h": 5, "expr": "%1"}]}]})")
                .arg(expression)
                .toUtf8());
        return path;
    }
};

// Codes 0, 2 and 4 lead to A4 and 1 to the payment slip, while 3, 6 and 8 have no form here.
// E-mail goes before the code: 1 turns from slip to A4, and 7 gets a form as well.
TEST(DisplayLayout, LastLayoutOrEMailChoosesTheForm) {
    struct Case {
        int last;
        bool eMail;
        Layout layout;
    };
    const Case cases[] = {{0, false, Layout::A4},   {1, false, Layout::PaymentSlip}, {2, false, Layout::A4},
                          {4, false, Layout::A4},   {3, false, Layout::None},        {6, false, Layout::None},
                          {8, false, Layout::None}, {1, true, Layout::A4},           {7, true, Layout::A4}};
    for (const Case& c : cases)
        EXPECT_EQ(InvoiceDisplay::LayoutFor(c.last, c.eMail), c.layout) << c.last << c.eMail;
}

TEST_F(InvoiceDisplayTest, PaymentSlipFormAndVariablesFromTheOptions) {
    clsOption options;
    struct Case {
        int threePart, likeTwoPart;
        const char* key;
    };
    // The second option counts only together with the first: with 0 and 1 the form is still the
    // two-part slip.
    const Case cases[] = {{0, 1, "Zahlschein 2-teilig"},
                          {1, 0, "Zahlschein 3-teilig"},
                          {1, 1, "Zahlschein 3-teilig wie 2-teilig"}};
    for (const Case& c : cases) {
        options.LetCheckBoxRegistryValue(c.threePart, "3TeiligerZahlschein");
        options.LetCheckBoxRegistryValue(c.likeTwoPart, "Druckform2teiligerZS");
        EXPECT_EQ(InvoiceDisplay::PaymentSlipFormKey(options), c.key);
    }

    options.LetCheckBoxRegistryValue(1, "BankfeldDrucken");
    options.LetCheckBoxRegistryValue(1, "ZSEUROuntenATSoben");
    options.LetTextBoxRegistryValue("3", "InfoVon");
    // The slip is asked with sweep dates for 2025 and A4 without, and only the slip carries the
    // variables for them.
    const auto slip = InvoiceDisplay::FeeInvoiceVariables(Layout::PaymentSlip, options, true, 2025);
    const auto a4 = InvoiceDisplay::FeeInvoiceVariables(Layout::A4, options, false, 2025);
    struct Expect {
        const char* name;
        const char* slip; // null: not on the form
        const char* a4;
    };
    // A null on one side states that the variable must be absent from that form, not merely empty.
    // InfozeilenVon takes the 3 set above, while InfozeilenBis, whose option is not set here,
    // falls back to 0.
    const Expect expected[] = {
        {"BankfeldDrucken", "T", nullptr},
        {"ZSBankverbindungRechts", "T", nullptr},
        {"ZSEmpfängerLinks", "F", nullptr},
        {"KehrtermineDrucken", "T", nullptr},
        {"KehrtermineJahr", "2025", nullptr},
        {"InfozeilenVon", nullptr, "3"},
        {"InfozeilenBis", nullptr, "0"},
        {"KopfDrucken", nullptr, "F"},
        {"NachlassText", "Nachlaß", "Nachlaß"},
        {"UebergangsZS", "T", "T"},
        {"NeuesRechDatum", "13.12.2026", "13.12.2026"},
        {"Kopie", "T", "T"},
        {"Probedruck", nullptr, "F"},
        {"LeistungenDetailliertA4", nullptr, "T"},
    };
    for (const Expect& e : expected) {
        const QString name = QString::fromUtf8(e.name);
        const InvoiceDisplay::Variable* onSlip = variable(slip, name);
        const InvoiceDisplay::Variable* onA4 = variable(a4, name);
        // Both must be there or both missing. After this, one pointer tells for both, so the value
        // is compared only where a value is expected.
        ASSERT_EQ(onSlip != nullptr, e.slip != nullptr) << e.name;
        ASSERT_EQ(onA4 != nullptr, e.a4 != nullptr) << e.name;
        if (onSlip) {
            EXPECT_EQ(onSlip->value, QString::fromUtf8(e.slip)) << e.name;
        }
        if (onA4) {
            EXPECT_EQ(onA4->value, QString::fromUtf8(e.a4)) << e.name;
        }
    }
    // Kopie goes to the form as a plain variable only, KopfDrucken does not. The lookups can't
    // give null here, since the loop has already asserted both names.
    EXPECT_TRUE(variable(a4, "Kopie")->variableOnly);
    EXPECT_FALSE(variable(a4, "KopfDrucken")->variableOnly);
}

TEST_F(InvoiceDisplayTest, CollectiveInvoiceGivesItsHeaderAndMemberRowsInOrder) {
    const QDate date(2026, 3, 31);
    const long carl = addCustomer("1002", "Carl");
    const qint64 header = addFeeInvoiceRow(anna, 4711, date, 0, {{"RGReihenfolge", 0}});
    // The members are added in the wrong order, 2 before 1, so the statement has to sort by
    // RGReihenfolge. The last two rows must stay out: one has another number, the other has the
    // same number and date but belongs to another customer.
    addFeeInvoiceRow(anna, 4711, date, carl, {{"RGReihenfolge", 2}});
    addFeeInvoiceRow(anna, 4711, date, bert, {{"RGReihenfolge", 1}});
    addFeeInvoiceRow(anna, 4712, date, bert, {{"RGReihenfolge", 3}});
    addFeeInvoiceRow(bert, 4711, date, carl, {{"RGReihenfolge", 4}});

    const InvoiceDisplay::Document found = InvoiceDisplay::Find(db->GetConnection(), anna, 4711, date);
    EXPECT_EQ(found.kind, InvoiceDisplay::Document::Kind::FeeInvoice);
    EXPECT_EQ(found.id, header);
    EXPECT_EQ(found.lastLayout, 2);
    // Number and customer fit, but the day does not, so nothing is found: the date is part of what
    // identifies a fee invoice.
    EXPECT_EQ(InvoiceDisplay::Find(db->GetConnection(), anna, 4711, date.addDays(1)).kind,
              InvoiceDisplay::Document::Kind::None);
    // The two layouts have their own statements, and both must give the header first and then its
    // members.
    for (Layout layout : {Layout::A4, Layout::PaymentSlip})
        // Without a bank the rows still come.
        EXPECT_EQ(invoiceRows(InvoiceDisplay::FeeInvoiceStatement(layout, header, date, 4711, anna),
                              "RGReihenfolge"),
                  (QStringList{"0", "1", "2"}));
}

// The slip of a collective invoice asks, on each of its rows alike (the
// code line is worked out on the last), what the whole invoice asks: the
// header's gross and credit with every member's bonus. A member's own gross
// and the credit the first member carries as well do not count, nor a row of
// the number billed on another day.
TEST_F(InvoiceDisplayTest, ASlipOfACollectiveInvoiceAsksTheWholeInvoiceOnEachRow) {
    const QDate date(2026, 3, 31);
    const long carl = addCustomer("1002", "Carl");
    // The whole invoice asks 150.00 - 10.00 - 3.00 - 1.50 = 135.50, with a bonus of 4.50. Counting
    // the row billed thirty days earlier would bring the bonus to 6.00, and counting the first
    // member's credit again would take off another 10.00.
    const qint64 header =
        addFeeInvoiceRow(anna, 4711, date, 0, {{"RGBruttoEUR", 150.0}, {"RGRueckGutEUR", -10.0}});
    addFeeInvoiceRow(anna, 4711, date, bert,
                     {{"RGBruttoEUR", 100.0}, {"RGRueckGutEUR", -10.0}, {"RGBonusEUR", -3.0}});
    addFeeInvoiceRow(anna, 4711, date, carl, {{"RGBruttoEUR", 50.0}, {"RGBonusEUR", -1.5}});
    addFeeInvoiceRow(anna, 4711, date.addDays(-30), carl, {{"RGBruttoEUR", 50.0}, {"RGBonusEUR", -1.5}});

    const QString slip = InvoiceDisplay::FeeInvoiceStatement(Layout::PaymentSlip, header, date, 4711, anna);
    EXPECT_EQ(invoiceRows(slip, "ZuZahlenEUR"), (QStringList{"135.5", "135.5", "135.5"}));
    EXPECT_EQ(invoiceRows(slip, "RechnungBonusEUR"), (QStringList{"-4.5", "-4.5", "-4.5"}));
}

TEST_F(InvoiceDisplayTest, ImmediateDocumentWithoutPaymentTermsOrBankStillShows) {
    // Another customer has a document with the same number, so a search by number alone could come
    // upon the wrong one.
    addRow("AR", "ID", {{"BelegNr", 300}, {"KundenID", qint64(bert)}, {"Rechnungsart", 0}});
    // Bank 77 is not entered anywhere in this test and the row names no payment terms. A statement
    // that demanded a match for either would lose the document.
    const qint64 credit =
        addRow("AR", "ID",
               {{"BelegNr", 300}, {"KundenID", qint64(anna)}, {"Rechnungsart", 1}, {"BankID", 77}})
            .toLongLong();
    const InvoiceDisplay::Document found = InvoiceDisplay::Find(db->GetConnection(), anna, 300, kDay);
    ASSERT_EQ(found.kind, InvoiceDisplay::Document::Kind::Immediate);
    EXPECT_EQ(found.id, credit);
    const InvoiceDisplay::Job job = InvoiceDisplay::ImmediateJob(found, clsOption());
    // Rechnungsart 1 makes it a credit note, which chooses both the form and the variable
    // Formularart. A document that leaves the field at its default, as in the last check, gets the
    // invoice form.
    EXPECT_EQ(job.formKey, "Sofortfaktura Gutschrift");
    EXPECT_EQ(job.dataset, "Sofortfaktura");
    EXPECT_EQ(job.parameter1.toLongLong(), credit);
    EXPECT_EQ(variable(job.variables, "Formularart")->value, "Gutschrift");
    EXPECT_EQ(invoiceRows(job.sql, "BelegNr"), (QStringList{"300"}));
    EXPECT_EQ(InvoiceDisplay::ImmediateJob({.kind = InvoiceDisplay::Document::Kind::Immediate, .id = 1},
                                           clsOption())
                  .formKey,
              "Sofortfaktura Rechnung");
}

TEST_F(InvoiceDisplayTest, WindowTellsWhyNothingShows) {
    // The dates run backwards from 31 to 28 March because the sheet lists the newest line first;
    // that is how the four documents come to stand in rows 0 to 3, by which the cases pick them.
    addInvoice(anna, "RR", 4711, eur(1000), QDate(2026, 3, 31));
    addFeeInvoiceRow(anna, 4711, QDate(2026, 3, 31), 0, {{"RGLetztesDruckformat", 0}});
    addInvoice(anna, "RR", 4712, eur(1000), QDate(2026, 3, 30));
    addFeeInvoiceRow(anna, 4712, QDate(2026, 3, 30), 0, {{"RGLetztesDruckformat", 3}});
    addInvoice(anna, "RA", 300, eur(1000), QDate(2026, 3, 29));
    addRow("AR", "ID", {{"BelegNr", 300}, {"KundenID", qint64(anna)}, {"Rechnungsart", 1}});
    addInvoice(anna, "RR", 4713, eur(1000), QDate(2026, 3, 28));
    const QString failed = "Die Rechnung konnte nicht angezeigt werden. Wurde die Rechnung bereits gelöscht?";
    struct Case {
        int row;
        QStringList messages;
    };
    // The registry of forms is empty in this fixture. Where a form is wanted, the message about
    // the missing form therefore comes first and the general one after it; where no form can be
    // chosen or no document exists, only the general one comes.
    const Case cases[] = {
        {0, {clsFormulare::NoFormText("Rechnung A4"), failed}},
        {1, {failed}}, // last printed in a layout the display has no form for
        {2, {clsFormulare::NoFormText("Sofortfaktura Gutschrift"), failed}},
        {3, {failed}}, // no document behind the line
    };
    frmKTKunde window;
    window.setProperty("KundenID", qint64(anna));
    for (const Case& c : cases) {
        // Messages gather over the life of the test, so those of the previous row have to go
        // before the comparison.
        interaction().clear();
        window.VSFlexGridKTKunde->setCurrentIndex(window.VSFlexGridKTKunde->model()->index(c.row, 2));
        // F8 shows the line that is current in the grid, so the row must be set before the
        // trigger.
        window.button("F8")->trigger();
        EXPECT_EQ(interaction().messageTexts(), c.messages) << c.row;
    }
}

// A booked immediate invoice shows from its line on the account sheet on the
// shipped form, with the variables its print hands the form: no report
// error, and the title carries its number.
TEST_F(InvoiceDisplayTest, ABookedImmediateInvoiceShowsWithItsNumberInTheTitle) {
    addInvoice(anna, "RA", 300, eur(12000), QDate(2026, 3, 29));
    addRow("AR", "ID",
           {{"BelegNr", 300}, {"KundenID", qint64(anna)}, {"Rechnungsart", 0}, {"Gedruckt", true},
            {"Datum", QDate(2026, 3, 29)}, {"EndBetragEUR", 120.0}});
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Sofortfaktura Rechnung", forms.filePath("SofortfakturaRechnung.lst"), true);
    const QString pdf = env.file("anzeige.pdf");
    bool previewed = false;
    // The answer has to be queued before F8, because the display opens the preview within the
    // trigger. The PDF is written while the preview is still open, and another kind of dialog
    // leaves previewed false.
    interaction().answerDialog([&](QDialog& dialog) {
        if (auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog))
            previewed = preview->exportTo(pdf);
        return int(QDialog::Accepted);
    });
    frmKTKunde window;
    window.setProperty("KundenID", qint64(anna));
    window.VSFlexGridKTKunde->setCurrentIndex(window.VSFlexGridKTKunde->model()->index(0, 2));
    window.button("F8")->trigger();
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join("\n").toStdString();
    // Without an exported preview there is no PDF, so the test ends here rather than with checks
    // on text that isn't there.
    ASSERT_TRUE(previewed);
    const QString shown = PdfText::text(pdf);
    EXPECT_TRUE(shown.contains("Rechnung Nr. 300")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("KOPIE")) << shown.toStdString();
}

// The slip shown again from the account sheet is the slip the output run
// printed: the same code line and sweep dates, and the invoice's own totals
// with its credit and bonus, also for a collective invoice whose last row is
// one of its objects (a credit of 10,05 on the header, each object its bonus).
TEST_F(InvoiceDisplayTest, AReprintedSlipIsTheSlipTheOutputRunPrinted) {
    // The comparisons below rest on text read back from PDFs, so without a reader for them the
    // test fails here at once.
    ASSERT_TRUE(PdfText::available());
    exec("UPDATE FS SET Firmenkopf1 = 'Rauchfang Huber', Steuernummer = 'ATU12345678', Mehrwertsteuer = 20");
    exec("INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) "
         "VALUES (1, 'SP', 'Sparkasse', 20111, '12345678')");
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    const QDate date(2026, 3, 2);
    // Net is gross divided by 1.2, rounded to the cent, and the tax is the remainder, so the two
    // add up to gross again: 243.17 gives 202.64 and 40.53. The date up to which a credit runs is
    // set only where there is a credit.
    const auto invoiceRow = [&](qint64 number, long member, int order, double gross, double credit,
                                double bonus, int lines) {
        const qint64 id = addFeeInvoiceRow(
            anna, number, date, member,
            {{"RGReihenfolge", order},
             {"RGBank", 1},
             {"RGLetztesDruckformat", 1},
             {"RGBruttoEUR", gross},
             {"RGNettoEUR", qRound(gross / 1.2 * 100) / 100.0},
             {"RGMwStEUR", gross - qRound(gross / 1.2 * 100) / 100.0},
             {"RGRueckGutEUR", credit},
             {"RGBonusEUR", bonus},
             {"RueckstandBisDatum", credit != 0 ? QVariant(QDate(2026, 3, 1)) : QVariant()}});
        // The lines share the gross amount equally. With no lines the loop does not run, so the
        // header of a collective invoice, which passes 0, causes no division by zero.
        for (int line = 1; line <= lines; ++line)
            addRow("RGDetail", "ID_RGDetail",
                   {{"IDRG", id},
                    {"RGDET_Zeile", line},
                    {"RGDET_LNR", "1010"},
                    {"RGDET_Preislistetext", QStringLiteral("Kehrung %1/%2").arg(member).arg(line)},
                    {"RGDET_Betrag", gross / lines}});
    };
    // The simple case: 243.17 less the credit of 17.43 leaves 225.74 to pay.
    invoiceRow(4711, 0, 0, 243.17, -17.43, 0, 2);
    // The header's gross is the sum of its three members: 88.40 + 61.15 + 19.99 = 169.54. The
    // bonuses come to 4.42 + 3.06 + 1.00 = 8.48, so 169.54 - 10.05 - 8.48 = 151.01 is to be paid.
    invoiceRow(4712, 0, 0, 169.54, -10.05, 0, 0);
    invoiceRow(4712, bert, 1, 88.40, 0, -4.42, 1);
    invoiceRow(4712, addCustomer("1002", "Carl"), 2, 61.15, 0, -3.06, 1);
    invoiceRow(4712, addCustomer("1003", "Dora"), 3, 19.99, 0, -1.00, 1);
    invoiceRow(4713, 0, 0, 300.00, 0, 0, 48); // lines over several pages, one slip on the last
    // The net of a collective invoice is the sum of its members' rounded nets, 73.67 + 50.96 +
    // 16.66 = 141.29. Dividing the header's gross by 1.2 gives 141.28, a cent less, so the amounts
    // filled in by invoiceRow have to be overwritten.
    exec(
        "UPDATE RG SET RGNettoEUR = 141.29, RGMwStEUR = 28.25 WHERE RGRechNr = 4712 AND RGUnterKundenNr = 0");
    // A sweep date of the year asked, whose weekday the slip names.
    const qint64 sweep = addRow("DLSoll", "ID", {{"KundenNr", qint64(anna)}}).toLongLong();
    // 12 March 2026 is a Thursday, which is why the slips of 4711 and 4712 are searched for
    // "Donnerstag".
    addRow("DLSollDetail", "ID_DLSollDetail", {{"ID_DLSOLL", sweep}, {"Datum", QDate(2026, 3, 12)}});
    const QDir forms(QStringLiteral(RUVOL_FORMS_DIR));
    clsFormulare().Add("Zahlschein 2-teilig", forms.filePath("Zahlschein2teilig.lst"), true);
    clsFormulare().Add("Zahlschein 3-teilig", forms.filePath("Zahlschein3teilig.lst"), true);
    clsFormulare().Add("Zahlschein 3-teilig wie 2-teilig", forms.filePath("Zahlschein3teiligWie2teilig.lst"),
                       true);

    // Numbers the PDFs across both ways of printing, so no comparison can read a file left by an
    // earlier round.
    int prints = 0;
    const auto outputRun = [&](qint64 number) {
        const QString pdf = env.file(QStringLiteral("ausgabe%1.pdf").arg(++prints));
        answerPrintToPdf(pdf);
        InvoiceOutputRun::Settings settings;
        settings.selection.kind = InvoiceOutputKinds::PaymentSlip;
        // The rows already carry a last layout and the same invoice is printed once for each slip
        // form, so the run must not be limited to unprinted ones. The number alone selects, with
        // the same value as both ends of the range.
        settings.selection.onlyUnprinted = false;
        settings.selection.byFormMark = false;
        settings.selection.byNumber = true;
        settings.selection.numberFrom = settings.selection.numberTo = QString::number(number);
        settings.window.preview = true;
        settings.window.sweepDates = true;
        settings.window.sweepYear = 2026;
        LLDesignInvoicePrinter printer;
        clsFormulare registry;
        // A collective invoice counts as one print, not as one for each of its rows.
        EXPECT_EQ(InvoiceOutputRun(printer, db->GetConnection(), registry).Start(settings).printed, 1);
        return PdfText::text(pdf).simplified();
    };
    const auto reprint = [&](qint64 number) {
        const QString pdf = env.file(QStringLiteral("anzeige%1.pdf").arg(++prints));
        // The answer is queued before Run opens the preview. A dialog that is no preview, or a
        // failed export, is rejected.
        interaction().answerDialog([pdf](QDialog& dialog) {
            auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog);
            return int(preview && preview->exportTo(pdf) ? QDialog::Accepted : QDialog::Rejected);
        });
        const InvoiceDisplay::Document found = InvoiceDisplay::Find(db->GetConnection(), anna, number, date);
        EXPECT_EQ(found.kind, InvoiceDisplay::Document::Kind::FeeInvoice);
        bool design = false;
        // The arguments after the options ask for the sweep dates of 2026, the same as the output
        // run's window settings; otherwise the two slips would differ for that reason alone.
        EXPECT_TRUE(InvoiceDisplay::Run(InvoiceDisplay::FeeInvoiceJob(found, Layout::PaymentSlip, anna,
                                                                      number, date, clsOption(), true, 2026),
                                        design, false));
        return PdfText::text(pdf).simplified();
    };
    // The code line is recognised by its shape, digits joined by "+" on both sides of a ">". The
    // texts are simplified first, so line breaks and runs of blanks in the PDF do not matter.
    const QRegularExpression codeLinePattern(R"(\d+\+\d+>\d+\+\d+)");
    const auto codeLine = [&codeLinePattern](const QString& text) {
        return codeLinePattern.match(text).captured();
    };
    const auto codeLines = [&codeLinePattern](const QString& text) {
        int lines = 0;
        for (auto found = codeLinePattern.globalMatch(text); found.hasNext(); found.next())
            ++lines;
        return lines;
    };

    // The absent texts of 4712 are the gross and net of its last member, 19,99 and 16,66. They
    // would appear if the slip took its totals from the last row and not from the invoice. For
    // 4713 the 48 lines have to run on to a page headed as a continuation.
    const struct {
        qint64 number;
        QStringList texts, absent;
    } invoices[] = {
        {4711,
         {"Gesamtbetrag EUR 243,17", "Netto 202,64", "Guthaben bis 01.03.2026 17,43", "Zu zahlen EUR 225,74",
          "*******225,74", "Donnerstag"},
         {}},
        {4712,
         {"Gesamtbetrag EUR 169,54", "MwSt. 20% 28,25", "Netto 141,29", "Guthaben bis 01.03.2026 10,05",
          "Nachlaß 8,48", "Zu zahlen EUR 151,01", "*******151,01", "Donnerstag"},
         {"Gesamtbetrag EUR 19,99", "Netto 16,66"}},
        {4713, {"Gesamtbetrag EUR 300,00", "Rechnung 4713, Seite 2: Fortsetzung", "*******300,00"}, {}},
    };
    // With the first option at 0 the two-part slip is used; the other two pairs choose the
    // three-part slip and the one laid out like the two-part slip.
    const struct {
        const char* threePart;
        const char* likeTwoPart;
    } slipForms[] = {{"0", "0"}, {"1", "0"}, {"1", "1"}};
    for (const auto& form : slipForms) {
        Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein", form.threePart);
        Registry::setValue("Options\\CheckBox_Values", "Druckform2teiligerZS", form.likeTwoPart);
        for (const auto& invoice : invoices) {
            SCOPED_TRACE(QStringLiteral("%1%2 %3")
                             .arg(form.threePart, form.likeTwoPart)
                             .arg(invoice.number)
                             .toStdString());
            const QString output = outputRun(invoice.number);
            const QString shown = reprint(invoice.number);
            // Checked before the comparison because two slips without any code line would also
            // count as equal.
            EXPECT_FALSE(codeLine(output).isEmpty()) << qPrintable(output);
            EXPECT_EQ(codeLine(shown), codeLine(output)) << qPrintable(shown);
            for (const QString& text : {output, shown}) {
                EXPECT_EQ(PdfText::Mismatches(text, invoice.texts, invoice.absent).join('\n').toStdString(),
                          "")
                    << qPrintable(text);
                // The slip belongs on one page only, even when the invoice runs over several. A
                // second code line would be a second payment slip for the same invoice.
                EXPECT_EQ(codeLines(text), 1) << qPrintable(text);
            }
        }
    }
    // A report can print and still have raised a message on the way, so a run without messages is
    // checked on its own at the end.
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join('\n'));
}

TEST_F(InvoiceDisplayTest, DesignerOnceThenThePreview) {
    addInvoice(anna, "RR", 4711, eur(1000), QDate(2026, 3, 31));
    // Layout 4 leads to the A4 form, so the small project registered next under that key is what
    // opens.
    addFeeInvoiceRow(anna, 4711, QDate(2026, 3, 31), 0, {{"RGLetztesDruckformat", 4}});
    clsFormulare().Add("Rechnung A4", project("Rechnung.RGRechNr"));
    frmKTKunde window;
    window.setProperty("KundenID", qint64(anna));
    window.designer().Arm();
    QStringList opened;
    // Notes what kind of window opened, in order, and closes it. A dialog of neither kind is noted
    // as "other" and so fails the comparison at the end.
    const auto record = [&](QDialog& dialog) {
        opened.append(qobject_cast<ReportEngine::ReportDesigner*>(&dialog)  ? "designer"
                      : qobject_cast<ReportEngine::ReportPreview*>(&dialog) ? "preview"
                                                                            : "other");
        return int(QDialog::Accepted);
    };
    // Two answers are queued, one for each of the two displays below.
    interaction().answerDialog(record);
    interaction().answerDialog(record);
    window.Rechnungsdisplay();
    // The armed designer serves for one display only. The first call uses it up and takes the mark
    // off the window title, so the second call, made without arming again, opens the preview.
    EXPECT_FALSE(window.designer().Armed());
    EXPECT_FALSE(window.windowTitle().startsWith("FORMULARDESIGNER"));
    window.Rechnungsdisplay();
    EXPECT_EQ(opened, (QStringList{"designer", "preview"}))
        << qPrintable(interaction().messageTexts().join("\n"));
}

} // namespace
