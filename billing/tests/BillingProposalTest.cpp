/*
 * Checks the billing proposal at two levels: the SELECT that picks customers and the variables
 * handed to the report are tested directly, the two printed documents through the window. The
 * printing tests first copy the form files into the test environment, then name a PDF as the
 * answer to the next print, print, and search the text of that PDF.
 */
#include "billing/ProposalDatasets.h"
#include "billing/frmFakturenVorschlag.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

class BillingProposal : public LedgerFixture {
protected:
    // GoogleTest builds a new fixture object per test, so the registration is done before each
    // test body and repeats within one process.
    BillingProposal() { ProposalDatasets::Register(); }

    // The two months decide whether the customer lags: 6 billed against 12 calculated lags by half
    // a year, while 12 against 12 does not, whatever the method's name says.
    long lagging(const QString& knr, int faktMonat, int tarifberMonat, int abrechart = 0) {
        return addCustomer(knr, "Kunde " + knr,
                           {{"FaktJahr", 2025}, {"FaktMonat", faktMonat}, {"TarifberJahr", 2025},
                            {"TarifberMonat", tarifberMonat}, {"Abrechart", abrechart}, {"Rechnungsformular", 1}});
    }
    QStringList numbers(const QString& sql) {
        QStringList knr;
        // The numbers keep the order of the statement, so the expected lists check its sorting as
        // well.
        for (RecordsetPtr rows = db->GetConnection().Execute(sql); !rows->Eof(); rows->MoveNext())
            knr << rows->Value("KNR").toString();
        return knr;
    }
};

TEST_F(BillingProposal, ListsTheCustomersWhoseBillingLags) {
    lagging("1001", 6, 12);
    lagging("1002", 12, 12);
    lagging("1003", 12, 12, 2); // advance payments, billed up to December
    // Both months are 12 here, so only a comparison that includes the year, 2024 against 2025,
    // finds this customer. NichtAbrechnen does not keep it off the proposal.
    addCustomer("1004", "Nie", {{"FaktJahr", 2024}, {"FaktMonat", 12}, {"TarifberJahr", 2025},
                                {"TarifberMonat", 12}, {"NichtAbrechnen", true}});
    EXPECT_EQ(numbers(frmFakturenVorschlag::ProposalStatement(" ", {}, false)), (QStringList{"1001", "1004"}));
    // The last argument adds the advance payer 1003, who is billed as far as he is calculated;
    // 1002 is in the same position without Abrechart 2 and stays out.
    EXPECT_EQ(numbers(frmFakturenVorschlag::ProposalStatement(" ", {}, true)),
              (QStringList{"1001", "1003", "1004"}));
    // The range is appended to the condition as it stands, so it brings its own leading AND, and a
    // single blank means no range. It leaves 1003 and 1004, of which the criterion keeps 1003.
    EXPECT_EQ(numbers(frmFakturenVorschlag::ProposalStatement(" AND KNR >= '1002'", {"Abrechart = 2"}, true)),
              QStringList{"1003"});
}

TEST_F(BillingProposal, TenCriteriaRestrictAndNineReachTheReport) {
    QStringList fragments, texts;
    for (int i = 1; i <= 10; ++i) {
        fragments << QStringLiteral("KNR <> 'x%1'").arg(i);
        texts << QStringLiteral("Kriterium %1").arg(i);
    }
    // The first nine conditions hold for both customers. Only the tenth excludes 1001, so the
    // result shows that the last criterion reaches the statement too.
    fragments.last() = "KNR <> '1001'";
    lagging("1001", 6, 12);
    lagging("1005", 6, 12);
    EXPECT_EQ(numbers(frmFakturenVorschlag::ProposalStatement(" ", fragments, false)), QStringList{"1005"});
    clsLLVariablen items;
    frmFakturenVorschlag::AddVariables(items, "[Erster]", "[Letzter]", QDate(2026, 3, 1), texts);
    // Nine criteria and three further variables, RueckstandBis among them, make 12; the tenth text
    // gets no variable, and looking it up gives a null pointer.
    EXPECT_EQ(items.Count(), 12);
    ASSERT_NE(items.Item("Selektion09"), nullptr);
    EXPECT_EQ(items.Item("Selektion09")->Feldinhalt.toString(), "Kriterium 9");
    EXPECT_EQ(items.Item("Selektion10"), nullptr);
    ASSERT_NE(items.Item("RueckstandBis"), nullptr);
    EXPECT_EQ(items.Item("RueckstandBis")->Feldinhalt.toDate(), QDate(2026, 3, 1));
}

// Both prints of the window reach the shipped projects with the lagging
// customer, his arrears and the services a run would bill.
TEST_F(BillingProposal, PrintsTheProposalAndTheDeliveryNote) {
    ASSERT_TRUE(PdfText::available());
    const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
    // QFile::copy does not overwrite, so a form that already exists in the environment stays as it
    // is.
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), env.file(name));
    const long anna = lagging("1001", 6, 12);
    lagging("1002", 12, 12);
    // Amounts are given in cents, euro first: 4250 is printed as 42,50.
    addItem(anna, "RR", both(4250, 58482), QDate(2026, 1, 10));
    exec("INSERT INTO BA (BANummer, BAKurzText, BAText) VALUES ('7', 'Fang', 'Fang gemauert')");
    // Bauart 7 corresponds to the BANummer '7' inserted above, which is how "Fang gemauert" gets
    // into the proposal.
    const qint64 service = addRow("DLIst", "ID", {{"KundenNr", qint64(anna)}, {"LNRNr", "0100"}, {"lfdNr", 1},
                                                  {"Gruppe", 0}, {"Bauart", 7}, {"Z1", 1}})
                               .toLongLong();
    // July and August follow the last billed month, June. The proposal shows their sum, 2 x 21,50
    // = 43,00, while the delivery note shows both dates with 21,50.
    for (int month : {7, 8})
        addRow("DLIstDetail", "ID_DLDetail",
               {{"ID_DLIst", service}, {"Jahr", 2025}, {"Monat", month}, {"Datum", QDate(2025, month, 3)},
                {"Durchgefuehrt", true}, {"Tarifberechnet", true}, {"Fakturiert", false}, {"Z1", 1},
                {"Betrag", 21.5}});
    frmFakturenVorschlag window;
    const QString proposal = env.file("vorschlag.pdf"), delivery = env.file("lieferschein.pdf");
    // The answer has to be set before the print that consumes it, and again with its own file
    // before the second print.
    answerPrintToPdf(proposal);
    window.VorschlagDrucken();
    answerPrintToPdf(delivery);
    window.LieferscheinDrucken();

    // simplified() folds line breaks and runs of blanks into one blank, so the layout of the page
    // does not affect the search.
    const QString proposalText = PdfText::text(proposal).simplified();
    for (const char* expected : {"Fakturenvorschlag", "1001", "Kunde 1001", "Rückstand 42,50", "0100",
                                 "Fang gemauert", "43,00"})
        EXPECT_TRUE(proposalText.contains(QString::fromUtf8(expected))) << expected << " in " << qPrintable(proposalText);
    EXPECT_FALSE(proposalText.contains("1002"));
    const QString deliveryText = PdfText::text(delivery).simplified();
    for (const char* expected : {"Lieferschein", "Kunde 1001", "03.07.2025", "03.08.2025", "21,50"})
        EXPECT_TRUE(deliveryText.contains(QString::fromUtf8(expected))) << expected << " in " << qPrintable(deliveryText);
}

TEST_F(BillingProposal, TheRangeReachesTheListAndTheArrears) {
    const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), env.file(name));
    const long anna = lagging("1001", 6, 12);
    const long berta = lagging("1002", 6, 12);
    addItem(anna, "RR", both(1000, 13760), QDate(2026, 1, 10));
    addItem(berta, "RR", both(2000, 27520), QDate(2026, 1, 10));
    frmFakturenVorschlag window;
    // Only the lower bound changes. Both customers lag and have arrears, so a range ignored by
    // either the list or the arrears would show up in the text.
    window.txtKNRVon->setText("1002");
    const QString pdf = env.file("bereich.pdf");
    answerPrintToPdf(pdf);
    window.VorschlagDrucken();
    const QString text = PdfText::text(pdf).simplified();
    // Name and amount are searched as one string, which ties the 20,00 to customer 1002 rather
    // than to just any place on the page.
    EXPECT_TRUE(text.contains("Kunde 1002 Rückstand 20,00")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Kunde 1001"));
}

TEST_F(BillingProposal, DeliveryNoteWithoutFormIsRefused) {
    // An empty Formulare.txt stands for a company without a delivery note form. It is written
    // before the window exists, and no print answer is prepared because the message must come
    // instead of a print.
    QFile seed(env.file("Formulare.txt"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    frmFakturenVorschlag window;
    window.LieferscheinDrucken();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Für den Ausdruck 'Lieferschein' wurde noch kein Formular hinterlegt!"});
}

} // namespace
