/*
 * Checks the yearly comparison of planned (SOLL) and performed (IST) services from the query
 * result up to the printed page. The tests write plans and performed months into the fixture's
 * database, let clsDLSollIstVergleich pick a customer and year, and then read its rows or the
 * print it requests. Prints land in a recorder instead of the report engine, except in the last
 * test, which switches to real printing. The later tests enter through the window catalog and the
 * customer editor's key action, so the registration by services::install is covered as well.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailActions.h"
#include "services/Install.h"
#include "services/clsDLSollIstVergleich.h"
#include "services/tests/support/RecordedPrints.h"
#include "services/tests/support/ServicesFixture.h"
#include "core/ui/DesignerChord.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "reports/clsFormulare.h"
#include "reports/designer/ReportDesigner.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>

namespace {

class ComparisonTest : public ServicesFixture {
protected:
    // Each row as "type LNR/lfdNr: m0|m1|...|m12".
    QStringList rows(clsDLSollIstVergleich& comparison) {
        // Reading uses up the recordset, so a second call needs a new InitializeForDS. A null
        // recordset gives an empty list.
        QStringList result;
        Recordset* rs = comparison.Result();
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList months;
            // The month columns are addressed by name, \"0\" to \"12\", whereas Value(0) below
            // takes the first column by position. Thirteen columns joined give twelve bars, so an
            // empty month still keeps its place in the expected text.
            for (int month = 0; month <= 12; ++month)
                months << rs->Value(QString::number(month)).toString();
            result << rs->Value(0).toString() + " " + rs->Value("Leistungsnummer").toString() + "/" +
                          rs->Value("lfdNr").toString() + ": " + months.join("|");
        }
        return result;
    }
    RecordedPrints recorded;
};

TEST_F(ComparisonTest, ListsDuePlannedAndPerformedLinesWithTheirValueTexts) {
    const qint64 customer = addCustomer("100");
    const qint64 other = addCustomer("200");
    addPlan(customer, "1010", {{3, "W"}, {9, "K"}}, 2, 2004);            // due 2006, not 2005
    // The count Z1 of 2 appears in front of the code as \"2 o\". Month 0 fills the first column,
    // ahead of January.
    addPlan(customer, "1020", {{0, "o"}}, 1, 2004, {{"Z1", 2}, {"lfdNr", 1}});
    addPlan(customer, "1030", {{5, "K"}}, 1, 2007);                      // starts after the year
    addPlan(other, "1010", {{3, "W"}}, 1, 2004);
    const qint64 line = addPerformed(customer, "1010", {{"lfdNr", 0}, {"Gruppe", 0}});
    // The flags become letters behind the code: calculated alone gives \"W t\", calculated and
    // invoiced with a count of 2 gives \"2 K tf\". The 2005 month on the same line must stay out
    // of the 2006 result.
    addPerformedMonth(line, 2006, 3, "W", {{"Tarifberechnet", true}});
    addPerformedMonth(line, 2006, 9, "K", {{"Tarifberechnet", true}, {"Fakturiert", true}, {"Z1", 2}});
    addPerformedMonth(line, 2005, 3, "W", {{"Tarifberechnet", true}});
    addPerformedMonth(line, 2006, 0, "o");

    clsDLSollIstVergleich comparison;
    ASSERT_TRUE(comparison.InitializeForDS(customer, 2006));
    EXPECT_EQ(rows(comparison), (QStringList{
                                    "SOLL 1010/0: |||W||||||K|||",
                                    "IST 1010/0: o|||W t||||||2 K tf|||",
                                    "SOLL 1020/1: 2 o||||||||||||",
                                }));
    // The same object is loaded again, so rows of 2006 must not linger. The two-year plan from
    // 2004 is not due in 2005, yet its performed line still shows, while the yearly 1020 appears
    // in both years.
    ASSERT_TRUE(comparison.InitializeForDS(customer, 2005));
    EXPECT_EQ(rows(comparison), (QStringList{"IST 1010/0: |||W t|||||||||", "SOLL 1020/1: 2 o||||||||||||"}));
    // False reports an empty comparison: one customer has no services, and 1990 lies before the
    // first plan starts.
    EXPECT_FALSE(comparison.InitializeForDS(addCustomer("300"), 2006));
    EXPECT_FALSE(comparison.InitializeForDS(customer, 1990));
}

TEST_F(ComparisonTest, PrintsOrOpensTheDesignerOnceWithTheYear) {
    const qint64 customer = addCustomer("100");
    addPlan(customer, "1010", {{3, "W"}});
    clsDLSollIstVergleich comparison;
    ASSERT_TRUE(comparison.InitializeForDS(customer, 2026));
    comparison.DruckeVergleich();
    comparison.bDesign = true;
    comparison.DruckeVergleich();
    // A design run takes the same print path with a flag set, so the recorder sees two entries
    // with equal content.
    ASSERT_EQ(recorded.prints.size(), 2);
    for (const RecordedPrints::Print& print : recorded.prints) {
        EXPECT_EQ(print.formKey, "Soll-Ist-Leistungsvergleich");
        EXPECT_EQ(print.dataset, "SollIstVergleich");
        EXPECT_EQ(print.sql, clsDLSollIstVergleich::Abfrage(customer, 2026));
        EXPECT_EQ(print.variables.value("Jahr").toInt(), 2026);
        EXPECT_TRUE(print.fieldNames.contains("Jahr"));
    }
    EXPECT_FALSE(recorded.prints[0].design);
    EXPECT_TRUE(recorded.prints[1].design);
    // The flag holds for one run and is cleared by it; otherwise the next ordinary print would
    // open the designer again.
    EXPECT_FALSE(comparison.bDesign);
}

TEST_F(ComparisonTest, TheCustomerEditorsRoutineComparesTheBillingYearAndTakesTheDesigner) {
    // The catalog entry has to be registered before it can be looked up.
    services::install();
    const qint64 customer = addCustomer("100");
    addPlan(customer, "1010", {{3, "W"}});
    const WindowCatalog::Target* target = WindowCatalog::find("frmDLSollIstVergleich");
    ASSERT_TRUE(target && target->routine);
    target->routine(int(customer));
    ASSERT_EQ(recorded.prints.size(), 1);
    EXPECT_EQ(recorded.prints[0].variables.value("Jahr").toInt(), 2026); // the firm's billing year
    EXPECT_FALSE(recorded.prints[0].design);
}

TEST_F(ComparisonTest, AltF7InTheCustomerEditorPrintsThenOpensTheDesignerAfterTheChord) {
    services::install();
    ServicePrint::Install({}); // through the report engine and the shipped project
    // The path starts from this source file's own folder, two levels up, so the test finds the
    // form whatever the working directory is.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Soll-Ist-Leistungsvergleich", forms.filePath("SollIstVergleich.lst"));
    const qint64 customer = addCustomer("100", {{"Name1", "Maier"}});
    addPlan(customer, "1010", {{3, "W"}}, 1, 2020);
    addPerformedMonth(addPerformed(customer, "1010", {{"Gruppe", 0}, {"lfdNr", 0}}), 2026, 3, "W", {{"Tarifberechnet", true}});
    clsDS customers;
    frmDSDetail editor;
    editor.BaseObject(&customers);
    editor.Neu(false);
    customers.KundeID(static_cast<long>(customer));
    editor.Load();

    // The check of the printed text needs a PDF text reader and is skipped without one. The
    // designer part below runs in either case.
    if (PdfText::available()) {
        const QString pdf = env.file("vergleich.pdf");
        answerPrintToPdf(pdf);
        EXPECT_TRUE(CustomerDetailActions::Run(editor, "ALTF7"));
        const QString text = PdfText::text(pdf).simplified();
        EXPECT_TRUE(text.contains("Soll-Ist-Leistungsvergleich 2026")) << qPrintable(text);
        // The planned line above the performed one, whose code is marked calculated.
        EXPECT_TRUE(text.contains(QRegularExpression("SOLL 0 1010 0 W IST 0 1010 0 W ?t"))) << qPrintable(text);
    }

    // Answers and messages of the print run are dropped, so the next dialog meets the answer
    // queued here.
    interaction().clear();
    editor.designer().Arm();
    bool designer = false;
    // The answer runs while Run is on the stack, so capturing the local flag by reference holds.
    // The cast gives null for another kind of dialog, and Rejected closes the designer at once.
    interaction().answerDialog([&designer](QDialog& dialog) {
        designer = qobject_cast<ReportEngine::ReportDesigner*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(CustomerDetailActions::Run(editor, "ALTF7"));
    EXPECT_TRUE(designer);
    EXPECT_FALSE(editor.designer().Armed());
    EXPECT_FALSE(CustomerDetailActions::DesignerRequested());
}

} // namespace
