/*
 * Follows the simple customer list from the choice of fields to the printed page. Field numbers
 * are stored as the default, the dialog offers them first and returns the ticked ones, and the
 * statement maps them to ten fixed columns that the print form reads. The tests check the SQL, the
 * dialog with its stored settings and the text of a PDF in turn.
 */
#include "customers/SimpleCustomerList.h"

#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerListPrints.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/frmDSEinfacheListe.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/clsFormulare.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

using SimpleCustomerList::FieldByNumber;

class SimpleList : public CustomerFixture {
protected:
    SimpleList() {
        addCustomer("100", "Maier", {{"Vorname", "Anna"}, {"ORT", "Graz"}});
        addCustomer("101", "Huber", {{"ORT", "Linz"}});
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }
    // Collects the captions from top to bottom, so the result also shows the order of the list.
    // With tickedOnly set, unticked entries are passed over.
    static QStringList captions(const QListWidget* list, bool tickedOnly) {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
                result << list->item(i)->text();
        return result;
    }
};

TEST_F(SimpleList, StatementHasTenColumnsSortedByTheChosenFields) {
    // Field 10 is the town and field 2 the name. The order chosen here sets both the column
    // position and the sort order.
    const QList<SimpleCustomerList::Field> chosen{*FieldByNumber(10), *FieldByNumber(2)};
    EXPECT_EQ(
        SimpleCustomerList::Feldliste(chosen),
        "[Ort] AS Feld00, [Name1] AS Feld01, ' ' AS Feld02, ' ' AS Feld03, ' ' AS Feld04, ' ' AS Feld05, "
        "' ' AS Feld06, ' ' AS Feld07, ' ' AS Feld08, ' ' AS Feld09");
    EXPECT_EQ(SimpleCustomerList::Feldnamen(chosen), "Ort, Nachname");
    // Sorted by town, Maier in Graz comes first; sorted by name it would be Huber in Linz. The
    // first row therefore proves that the first chosen field leads. Unused columns hold a blank,
    // so there are ten columns whatever was chosen.
    RecordsetPtr rs =
        db->GetConnection().OpenRecordset(SimpleCustomerList::Statement(chosen, " WHERE (DS.KNR <> '1')"));
    ASSERT_EQ(rs->FieldCount(), 10);
    EXPECT_EQ(rs->Value("Feld00").toString(), "Graz");
    EXPECT_EQ(rs->Value("Feld09").toString(), " ");
    EXPECT_EQ(FieldByNumber(15), nullptr); // reserved
}

TEST_F(SimpleList, DialogShowsTheStoredDefaultFirstAndTicksAtMostTen) {
    SimpleCustomerList::StoreDefault({*FieldByNumber(10), *FieldByNumber(1), *FieldByNumber(3)});
    {
        frmDSEinfacheListe dialog;
        EXPECT_EQ(captions(dialog.lstFeldnamen, true), (QStringList{"Ort", "Kundennummer", "Vorname"}));
        // Below the three stored fields the rest follow by number. Fields 1 and 3 already stand
        // above, so field 2, Nachname, comes next.
        EXPECT_EQ(captions(dialog.lstFeldnamen, false).mid(3, 2),
                  (QStringList{"Nachname", "Zusatz/Name Zeile 2"}));
        // Three entries are ticked already and the loop tries nine more. Entries 3 to 9 bring the
        // count to ten, so the tick on entry 10 is taken back.
        for (int i = 3; i < 12; ++i)
            dialog.lstFeldnamen->item(i)->setCheckState(Qt::Checked);
        EXPECT_EQ(dialog.Ticked().size(), 10);
        EXPECT_EQ(dialog.lstFeldnamen->item(10)->checkState(), Qt::Unchecked);

        dialog.lstFeldnamen->setCurrentRow(0);
        // Moves Ort from the first to the second place, so Kundennummer leads. After the loop only
        // these two remain ticked, which gives the stored order 1, 10.
        dialog.NachUnten();
        EXPECT_EQ(dialog.Ticked().first().caption, "Kundennummer");
        for (int i = 2; i < dialog.lstFeldnamen->count(); ++i)
            dialog.lstFeldnamen->item(i)->setCheckState(Qt::Unchecked);
        dialog.EinstellungenSpeichern();
    }
    EXPECT_EQ(SimpleCustomerList::StoredDefault(), (QList<int>{1, 10}));
    // The slots count from 00, so Feld02 is the third one. It held Vorname from the first default
    // and must be overwritten when only two fields are saved, or the old entry would remain.
    EXPECT_EQ(Registry::value("Controls\\KundenlisteEinfach", "Feld02"), "#0");

    frmDSEinfacheListe none;
    for (int i = 0; i < none.lstFeldnamen->count(); ++i)
        none.lstFeldnamen->item(i)->setCheckState(Qt::Unchecked);
    none.Bestaetigen();
    EXPECT_FALSE(none.OK());
}

TEST_F(SimpleList, PrintsTheChosenFieldsOfTheList) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    customers::install();
    clsDS customers;
    const auto context = CustomerListPrints::ListContext(customers, {}, false, 2025);
    // No form for the list is registered yet, so printing has to fail with a message instead of
    // opening a dialog.
    EXPECT_FALSE(CustomerListPrints::PrintSimpleList(context));
    EXPECT_TRUE(
        interaction().messageTexts().value(0).startsWith("In den Formularen (Extras-Formulare) ist kein"));

    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Kundenliste einfach", forms.filePath("KundenlisteEinfach.lst"));
    // The filter leaves only Maier from Graz. The list context is built anew afterwards so that
    // the print uses the filtered customers.
    ASSERT_TRUE(customers.Filter("DS.ORT = 'Graz'"));
    SimpleCustomerList::StoreDefault({*FieldByNumber(2), *FieldByNumber(10)});
    const QString pdf = env.file("einfach.pdf");
    // The handler is set before printing because the dialog appears inside PrintSimpleList. It
    // confirms the field dialog and rejects any other, so an unexpected dialog makes the print
    // fail.
    interaction().answerDialog([](QDialog& dialog) {
        auto* fields = dynamic_cast<frmDSEinfacheListe*>(&dialog);
        if (fields)
            fields->Bestaetigen();
        return int(fields ? QDialog::Accepted : QDialog::Rejected);
    });
    answerPrintToPdf(pdf);
    EXPECT_TRUE(
        CustomerListPrints::PrintSimpleList(CustomerListPrints::ListContext(customers, {}, false, 2025)))
        << qPrintable(interaction().messageTexts().join("\n"));
    // Collapsing the white space turns the gaps between columns into single blanks, so
    // neighbouring cells can be compared as one text.
    const QString text = PdfText::text(pdf).simplified();
    EXPECT_TRUE(text.contains("Nachname Ort")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Maier Graz"));
    EXPECT_FALSE(text.contains("Huber"));
}

} // namespace
