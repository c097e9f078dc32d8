/*
 * Checks that the printed lists follow what the user sees: the window's search, sorting and
 * selection, or the ranges chosen in the print dialog. The path starts with the last statement of
 * clsKD, which SplitListSql takes apart and ListPrintQuery turns into the statement of a print.
 * The dialog builds its statement from ranges, criteria and sort levels instead. Statements are
 * compared by the rows they return, windows by titles, counts and messages, and prints by the text
 * of a PDF. The tests share one set of customers whose numbers sort differently as text and as
 * numbers.
 */
#include "installations/InstallationLists.h"

#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsCoolKey.h"
#include "customers/Install.h"
#include "installations/clsKD.h"
#include "installations/frmKD.h"
#include "installations/frmKDDetail.h"
#include "installations/frmKDDrucken.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>

namespace {

// Customers 12, 120 and 5 with installations and measurements: Huber's first
// installation was measured twice on its latest date; Berger's installation
// names a fuel that is not in the lookup table.
class InstallationListsTest : public InstallationFixture {
protected:
    // The customers are not stored in number order, and as text the numbers run 12, 120, 5.
    // Expected lists follow that text order.
    InstallationListsTest() {
        addLookupRows();
        huber = addCustomer("12", "Huber", {{"Ort", "Graz"}});
        maier = addCustomer("120", "Maier", {{"Ort", "Wien"}});
        berger = addCustomer("5", "Berger", {{"Ort", "Linz"}});
        huber1 = addInstallation(huber, 1, {{"HAR", 1}, {"BFabr", "Weishaupt"}});
        huber2 = addInstallation(huber, 2, {{"HAR", 1}, {"BFabr", "Hoval"}});
        maier1 = addInstallation(maier, 1, {{"HAR", 1}, {"BFabr", "Vaillant"}});
        // Fuel 9 has no entry in the lookup table. The row has to stay in the list with a blank
        // fuel name, which needs an outer join.
        berger1 = addInstallation(berger, 1, {{"HAR", 9}, {"BFabr", "Buderus"}});
        // Six measurements in all: three for Huber's first installation, one for the second and
        // two for Maier. Berger has none and so is missing from the measurement lists.
        addMeasurement(huber1, "2024-03-01", 1, 180);
        addMeasurement(huber1, "2025-03-01", 1, 170);
        addMeasurement(huber1, "2025-03-01", 2, 175);
        addMeasurement(huber2, "2025-01-10", 1, 150);
        addMeasurement(maier1, "2023-05-05", 1, 210);
        addMeasurement(maier1, "2025-06-06", 1, 190);
        customers::install();
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    void addMeasurement(long installation, const char* date, int nr, int temperature) {
        exec(QStringLiteral(
                 "INSERT INTO KDMessdaten (KDID, MDDat, Nr, MAT, Mes, Gerät) VALUES (%1, '%2', %3, %4, 1, 1)")
                 .arg(installation)
                 .arg(QString::fromLatin1(date))
                 .arg(nr)
                 .arg(temperature));
    }

    // One line per row: the columns joined by "/".
    QStringList rows(const QString& sql, const QStringList& columns) {
        // A null value becomes an empty text, so a row without its fuel name reads "5/".
        QStringList result;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (const QString& column : columns)
                values << rs->Value(column).toString();
            result << values.join('/');
        }
        return result;
    }

    // Registers the two forms from the source tree's forms folder, found from the path of this
    // source file. The print "LetzteMessung" below also runs with just these two registered.
    void registerShippedForms() {
        const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
        clsFormulare registry;
        registry.Add("Kesselliste", forms.filePath("Kesselliste.lst"));
        registry.Add("Messliste", forms.filePath("Messliste.lst"));
    }

    // Prints into a PDF through the preview and returns its text.
    QString printedText(const std::function<bool()>& print) {
        const QString pdf = env.file("liste.pdf");
        // Removes the PDF of an earlier print, so a print that writes nothing cannot be mistaken
        // for a good one.
        QFile::remove(pdf);
        answerPrintToPdf(pdf);
        EXPECT_TRUE(print()) << qPrintable(interaction().messageTexts().join("\n"));
        const QString text = PdfText::text(pdf).simplified();
        // Drops the messages and requests of this print, so the caller's next check starts from an
        // empty record.
        interaction().clear();
        return text;
    }

    // Row IDs as returned by the add helpers; the digit in the second line's names is the
    // installation number.
    long huber = 0, maier = 0, berger = 0;
    long huber1 = 0, huber2 = 0, maier1 = 0, berger1 = 0;
};

TEST(InstallationListSplit, ConditionAndOrderOfAListStatement) {
    const QString base = clsKD::BaseSql();
    // The clauses come back as written, in their own case and without a closing semicolon. A
    // statement with a condition but no order gets an empty order, while one with neither gets the
    // default by customer and installation number.
    const struct {
        QString sql, condition, order;
    } cases[] = {
        {base + " ORDER BY DS.KNR, KeNr, Datum;", "", "ORDER BY DS.KNR, KeNr, Datum"},
        {base + "WHERE KNR LIKE '12%' ORDER BY KNR, KeNr", "WHERE KNR LIKE '12%'", "ORDER BY KNR, KeNr"},
        {base + "where x = 1", "where x = 1", ""},
        {"SELECT * FROM KDKesseldaten", "", "ORDER BY KNR, KENR"},
        // a search text naming the keywords stays inside its literal
        {base + "WHERE Name1 LIKE 'Border; where%' ORDER BY Name1, KNR, KeNr",
         "WHERE Name1 LIKE 'Border; where%'", "ORDER BY Name1, KNR, KeNr"},
        {base + "WHERE KDKesseldaten.Reorder = 1 ORDER BY KNR", "WHERE KDKesseldaten.Reorder = 1",
         "ORDER BY KNR"},
    };
    for (const auto& c : cases) {
        // In the last two cases the letters of a keyword occur inside a quoted text and inside the
        // column name Reorder. Neither may be taken for the start of a clause.
        const auto clauses = InstallationLists::SplitListSql(c.sql);
        EXPECT_EQ(clauses.condition, c.condition) << qPrintable(c.sql);
        EXPECT_EQ(clauses.order, c.order) << qPrintable(c.sql);
    }
}

// The prints follow the list: a search for customer 12 prints the
// installations of customers 12 and 120 in the order customer, installation.
TEST_F(InstallationListsTest, PrintsCoverTheSearchedList) {
    clsKD installations;
    QString text = "12";
    // The search compares the beginning of the customer number, so "12" also finds 120 but not 5.
    installations.ListeSearch(text, 2);
    const QString sql = InstallationLists::ListPrintQuery("Kesselliste", installations.LetzteSQL());
    EXPECT_EQ(rows(sql, {"KNR", "KeNr", "Brennstoffname"}),
              QStringList({"12/1/Heizöl EL", "12/2/Heizöl EL", "120/1/Heizöl EL"}));
    // Just the first row is compared: the newest date comes first, and within that date number 1
    // precedes number 2.
    EXPECT_EQ(rows(InstallationLists::ListPrintQuery("Messliste", installations.LetzteSQL()),
                   {"KNR", "KeNr", "MDDat", "Nr", "AnlassText"})
                  .first(),
              "12/1/2025-03-01/1/Regelmessung");

    // every installation, one without its fuel in the lookup table
    installations.SelectionWhere(QString());
    // An empty condition brings the full list back. Four rows must come out although one has no
    // fuel name.
    EXPECT_EQ(rows(InstallationLists::ListPrintQuery("Kesselliste", installations.LetzteSQL()),
                   {"KNR", "Brennstoffname"}),
              QStringList({"12/Heizöl EL", "12/Heizöl EL", "120/Heizöl EL", "5/"}));
    // An unknown list name gives an empty statement, so a caller has to check for that before
    // opening it.
    EXPECT_EQ(InstallationLists::ListPrintQuery("Unbekannt", installations.LetzteSQL()), QString());
}

// "LetzteMessung" prints per installation the measurements of its latest
// date; a sorted list's "... OR ... IS NULL" condition keeps that test whole.
TEST_F(InstallationListsTest, LatestMeasurementPerInstallation) {
    clsKD installations;
    const QStringList columns{"KNR", "KeNr", "MDDat", "Nr"};
    // Huber's first installation keeps both measurements of 1 March 2025 and loses the one of
    // 2024; Maier's keeps 2025 and loses 2023. That leaves four of six.
    const QStringList all{"12/1/2025-03-01/1", "12/1/2025-03-01/2", "12/2/2025-01-10/1",
                          "120/1/2025-06-06/1"};
    EXPECT_EQ(
        rows(InstallationLists::ListPrintQuery("LetzteMessung", installations.LetzteSQL()), columns).size(),
        all.size());
    // AND binds more strongly than OR, so without brackets around the list's condition the test
    // for the latest date would apply to one side only and older measurements could slip in.
    installations.SortByColumn(2);
    QStringList sorted =
        rows(InstallationLists::ListPrintQuery("LetzteMessung", installations.LetzteSQL()), columns);
    // The print now follows the list's sort order, so both sides are put in a common order and
    // just the contents are compared.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, all);

    // sorted by the inspection column, which the measurements have too
    installations.SortByColumn(15);
    // All six measurements are expected. A column name found in both tables has to carry its
    // table, or the joined statement would be ambiguous and fail.
    EXPECT_EQ(rows(InstallationLists::ListPrintQuery("Messliste", installations.LetzteSQL()), columns).size(),
              6);

    // Maier has two measurements, and the condition on the customer combines with the latest date
    // to leave the one of 2025.
    ASSERT_TRUE(installations.SelectionWhere(" WHERE ((DS.KNR = '120')) "));
    EXPECT_EQ(rows(InstallationLists::ListPrintQuery("LetzteMessung", installations.LetzteSQL()), columns),
              QStringList({"120/1/2025-06-06/1"}));
}

// A selection whose statement fails is told as it failed, not as one that
// found nothing; the list keeps what it showed.
TEST_F(InstallationListsTest, AFailingSelectionShowsItsFailure) {
    frmKD window;
    // The condition is well formed and fails only when it is evaluated, so the error comes up
    // while the list is being loaded and not from a check of the text.
    window.ApplySelection(" WHERE ((DS.ID Mod 0) = 0) ");
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(messages[0].contains("Division durch Null")) << qPrintable(messages[0]);
    // The four rows from opening the window remain, and the title must not claim an active
    // selection.
    EXPECT_EQ(window.grid()->model()->rowCount(), 4);
    EXPECT_FALSE(window.windowTitle().startsWith("SELEKTION"));
}

TEST_F(InstallationListsTest, WindowSelectsDeletesAndSearches) {
    frmKD window;
    EXPECT_EQ(window.RecordCountText(), "   4 Datensätze ");

    // A selection without a hit tells the user so and changes neither the rows nor the title.
    window.ApplySelection(" WHERE ((DS.KNR = 'fehlt')) ");
    EXPECT_EQ(interaction().messageTexts().value(0), "Die Abfrage lieferte KEIN Ergebnis!!");
    EXPECT_EQ(window.grid()->model()->rowCount(), 4) << "the list stays";
    EXPECT_FALSE(window.windowTitle().startsWith("SELEKTION"));

    window.ApplySelection(" WHERE ((DS.KNR = '12')) ");
    EXPECT_EQ(window.windowTitle(), "SELEKTION AKTIV! Kesselstammdaten");
    EXPECT_EQ(window.RecordCountText(), "   2 Datensätze ");
    window.ApplySelection(" WHERE ((DS.KNR = '120')) ");
    EXPECT_EQ(window.windowTitle(), "SELEKTION AKTIV! Kesselstammdaten") << "the prefix once";
    // An empty condition ends the selection: the title loses its prefix and the four rows return.
    window.ApplySelection(QString());
    EXPECT_EQ(window.windowTitle(), "Kesselstammdaten");
    EXPECT_EQ(window.grid()->model()->rowCount(), 4);

    // Delete asks first; "No" keeps everything, "Yes" without a marked row says so.
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    window.Command("F6");
    interaction().answerMessage(MsgResult::Yes);
    window.Command("F6");
    // The three messages are the question answered with No, the question answered with Yes, and
    // the note that no row is marked.
    ASSERT_EQ(interaction().messageTexts().size(), 3);
    EXPECT_EQ(interaction().messageTexts().value(2),
              "Sie müssen vorher einen Kessel markieren, den Sie löschen möchten!");
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten").toInt(), 4);

    // Row 0 is customer 12 with installation 1, the first in the order by number, hence huber1.
    window.grid()->selectRow(0);
    interaction().answerMessage(MsgResult::Yes);
    window.Command("F6");
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten WHERE ID = " + QString::number(huber1)).toInt(), 0);
    // All three measurements of the deleted installation are still stored afterwards.
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten WHERE KDID = " + QString::number(huber1)).toInt(), 3)
        << "only the installation row goes";
    EXPECT_EQ(window.RecordCountText(), "   3 Datensätze ");

    // typed keys search the customer number
    window.coolKey().SetSuchbegriff("12");
    EXPECT_EQ(window.SearchText(), "Suchbegriff: 12");
    EXPECT_EQ(window.grid()->model()->rowCount(), 2);
    window.coolKey().SetSuchbegriff(QString());
    EXPECT_EQ(window.SearchText(), "");
    EXPECT_EQ(window.grid()->model()->rowCount(), 3);
}

// The list's count follows a save in the detail window it opened, while
// that window is still open: its first installation reads "1 Datensätze".
TEST_F(InstallationListsTest, TheCountFollowsEverySaveOfTheDetailWindow) {
    // Starts from an empty list, so the first save has to move the count from 0 to 1.
    exec("DELETE FROM KDKesseldaten");
    frmKD window;
    EXPECT_EQ(window.RecordCountText(), "   0 Datensätze ");
    QStringList counted; // after each save, the detail window still open
    // The handler runs while Command("F3") is still waiting for the dialog, which is how the count
    // can be read with the detail window open. It has to be queued before that call.
    interaction().answerDialog([&](QDialog& dialog) {
        // The cast to a reference throws if another dialog opens, so the test fails right there
        // and does not go on with the wrong window.
        auto& detail = dynamic_cast<frmKDDetail&>(dialog);
        detail.CustomerNumberBox()->setText("12");
        // Setting the text does not move the focus, so the step for leaving the field is called
        // directly.
        detail.LeaveCustomerNumber();
        EXPECT_TRUE(detail.Speichern());
        counted << window.RecordCountText();
        // The second save changes the row that the first one created. The count must stay at 1 and
        // not go up with each save.
        qobject_cast<QLineEdit*>(detail.Field("BFabr"))->setText("Hoval");
        EXPECT_TRUE(detail.Speichern());
        counted << window.RecordCountText();
        // Closing as rejected must not undo anything: both saves are already stored, and the list
        // still shows one row.
        return int(QDialog::Rejected);
    });
    window.Command("F3");
    EXPECT_EQ(counted, (QStringList{"   1 Datensätze ", "   1 Datensätze "}));
    EXPECT_EQ(window.RecordCountText(), "   1 Datensätze ");
    EXPECT_EQ(window.grid()->model()->rowCount(), 1);
}

TEST_F(InstallationListsTest, WindowPrintsRenderTheListedRows) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    frmKD window;
    // without a registered form the print stops with its message
    EXPECT_FALSE(window.PrintList("Kesselliste"));
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Es wurde noch kein Formular für den Druck der Liste 'Kesselliste' hinterlegt!");
    interaction().clear();

    registerShippedForms();
    // Narrows the list to Maier, and the prints below must contain that customer alone.
    window.coolKey().SetSuchbegriff("120");
    const QString installations = printedText([&window] { return window.PrintList("Kesselliste"); });
    EXPECT_TRUE(installations.contains("Maier")) << qPrintable(installations);
    EXPECT_TRUE(installations.contains("Vaillant")) << qPrintable(installations);
    EXPECT_FALSE(installations.contains("Huber")) << qPrintable(installations);

    const QString latest = printedText([&window] { return window.PrintList("LetzteMessung"); });
    // 190 is the temperature of Maier's latest measurement, 210 that of the one in 2023, which
    // this list leaves out.
    EXPECT_TRUE(latest.contains("190")) << qPrintable(latest);
    EXPECT_FALSE(latest.contains("210")) << qPrintable(latest);
    EXPECT_TRUE(latest.contains("Regelmessung")) << qPrintable(latest);

    // the designer chord arms the next print only
    window.designer().Arm();
    EXPECT_TRUE(window.windowTitle().startsWith("FORMULARDESIGNER! "));
    // The dialog is turned down, yet the designer has to be disarmed and the title restored.
    // Otherwise the next ordinary print would open the designer again.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    window.PrintList("Messliste");
    EXPECT_FALSE(window.designer().Armed());
    EXPECT_EQ(window.windowTitle(), "Kesselstammdaten");
}

TEST(InstallationRangeQuery, RangesConditionsAndOrders) {
    // Both placeholders together set no limit, so there is no range to add.
    EXPECT_FALSE(InstallationLists::MakeRange("[Erster]", "[Letzter]"));
    // One placeholder leaves a condition with a single bound, which includes the bound itself.
    // Quotes in a bound are doubled in the condition, so the last case stays one text literal,
    // while the description shows them as typed.
    const struct {
        QString from, to, text, condition;
    } ranges[] = {
        {"100", "199", "Kundennummer zwischen '100' und '199'", "KNR between '100' AND '199'"},
        {"500", "[Letzter]", "Kundennummer grösser als '500'", "KNR >= '500'"},
        {"[Erster]", "20", "Kundennummer kleiner als '20'", "KNR <= '20'"},
        {"1' OR '1'='1", "[Letzter]", "Kundennummer grösser als '1' OR '1'='1'", "KNR >= '1'' OR ''1''=''1'"},
    };
    for (const auto& r : ranges) {
        const auto range = InstallationLists::MakeRange(r.from, r.to);
        ASSERT_TRUE(range) << qPrintable(r.from);
        EXPECT_EQ(range->text, r.text);
        EXPECT_EQ(range->condition, r.condition);
    }
    // Criteria are joined with AND, ranges with OR. Each group has its own brackets, so a
    // criterion applies to every range and not just to the nearest one.
    EXPECT_EQ(InstallationLists::RangeCondition({}, {}), QString());
    EXPECT_EQ(InstallationLists::RangeCondition({"a"}, {}), "WHERE ((a))");
    EXPECT_EQ(InstallationLists::RangeCondition({}, {"r1", "r2"}), "WHERE ((r1) OR (r2))");
    EXPECT_EQ(InstallationLists::RangeCondition({"a", "b"}, {"r1", "r2"}),
              "WHERE (((a) AND (b)) AND ((r1) OR (r2)))");

    using L = InstallationLists::SortLevel;
    // A level is a column index and a flag for ascending: 1 is the customer number, 2 MATCHCODE, 3
    // the name, 4 PLZ. Index 0 means no choice, and a level after it has no effect: in the second
    // case the name is dropped and the default order remains. KENR follows the chosen columns, and
    // measurement lists add the newest date first.
    const struct {
        QList<L> levels;
        bool measurements;
        QString order;
    } orders[] = {
        {{}, false, "ORDER BY KNR, KENR"},
        {{L{0, true}, L{3, true}}, true, "ORDER BY KNR, KENR, MDDat DESC"},
        {{L{3, false}, L{4, true}, L{1, false}},
         false,
         "ORDER BY DS.NAME1 DESC, DS.PLZ ASC, DS.KNR DESC, KENR"},
        {{L{2, true}, L{0, true}, L{5, false}}, true, "ORDER BY DS.MATCHCODE ASC, KENR, MDDat DESC"},
    };
    for (const auto& o : orders)
        EXPECT_EQ(InstallationLists::RangeOrder(o.levels, o.measurements), o.order);

    QStringList criteria;
    for (int i = 1; i <= 10; ++i)
        criteria << QStringLiteral("Kriterium %1").arg(i);
    clsLLVariablen variables;
    InstallationLists::AddSelectionVariables(variables, criteria);
    QStringList values;
    for (const auto& item : variables.items())
        values << item->Feldname + '=' + item->Feldinhalt.toString();
    // Ten criteria are given and nine variables come out, the last being Selektion09.
    EXPECT_EQ(values.size(), 9);
    EXPECT_EQ(values.first(), "Selektion01=Kriterium 1");
    EXPECT_EQ(values.last(), "Selektion09=Kriterium 9");
}

// Ranges compare as text: "6" falls in the range from "500", "12" in "100" to "199".
TEST_F(InstallationListsTest, RangeDialogBuildsItsStatement) {
    // As text, "55" and "6" are not below "500", while "499" and the shorter "5" are. The three
    // added customers therefore test both sides of the bound.
    addInstallation(addCustomer("6", "Sechs"), 1);
    addInstallation(addCustomer("55", "Aigner", {{"Ort", "Linz"}}), 1);
    addInstallation(addCustomer("499", "Vorher"), 1);
    frmKDDrucken dialog;
    // With both defaults in place there is no limit to add, and the list of ranges stays empty.
    dialog.Hinzufuegen(); // both boxes on their defaults
    EXPECT_EQ(dialog.lstKNR->count(), 0);
    dialog.txtKNRVon->setText("100");
    dialog.txtKNRBis->setText("199");
    dialog.Hinzufuegen();
    dialog.txtKNRVon->setText("500");
    dialog.txtKNRBis->setText("[Letzter]");
    dialog.Hinzufuegen();
    ASSERT_EQ(dialog.lstKNR->count(), 2);
    const QStringList columns{"KNR", "KeNr"};
    // The two ranges are joined with OR: the first brings 12 and 120, the second 55 and 6. The
    // result is one list in text order, not one block per range.
    EXPECT_EQ(rows(dialog.Statement("Kesselliste"), columns),
              QStringList({"12/1", "12/2", "120/1", "55/1", "6/1"}));
    EXPECT_EQ(rows(dialog.Statement("Messliste"), {"KNR", "MDDat"}).value(0), "12/2025-03-01");

    // removing needs a marked entry
    dialog.Entfernen();
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!");
    // Removing the entry also takes its range out of the statement, so customers 12 and 120
    // disappear.
    dialog.lstKNR->setCurrentRow(0);
    dialog.Entfernen();
    ASSERT_EQ(dialog.lstKNR->count(), 1);
    EXPECT_EQ(rows(dialog.Statement("Kesselliste"), columns), QStringList({"55/1", "6/1"}));

    // a criterion and the range together; sorted by name descending
    dialog.ColWhere().Add("#1", "DS.Ort = 'Linz'");
    EXPECT_EQ(rows(dialog.Statement("Kesselliste"), columns), QStringList({"55/1"}));
    dialog.ColWhere().Clear();
    // Index 3 is the name, as in the sort levels above. Descending puts Sechs before Aigner, the
    // reverse of the order by number.
    dialog.cmbSort[0]->setCurrentIndex(3);
    dialog.optAbsteigend[0]->setChecked(true);
    EXPECT_EQ(rows(dialog.Statement("Kesselliste"), columns), QStringList({"6/1", "55/1"}));
}

TEST_F(InstallationListsTest, RangeDialogPrintsItsSelection) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    frmKDDrucken dialog;
    // Without a registered form the dialog stops with the same kind of message as the window.
    EXPECT_FALSE(dialog.Drucken("Messliste"));
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Es wurde noch kein Formular für den Druck der Liste 'Messliste' hinterlegt!");
    interaction().clear();
    registerShippedForms();
    // The soot number printed is the measured one, not the installation's target.
    exec(QStringLiteral("UPDATE KDKesseldaten SET RZ = 7 WHERE ID = %1").arg(maier1));
    // The two tables have a column of the same name. Different values, 7 and 4, show which of them
    // reaches the paper.
    exec(QStringLiteral("UPDATE KDMessdaten SET RZ = 4 WHERE KDID = %1").arg(maier1));
    // Equal bounds select exactly one customer, since both ends belong to the range.
    dialog.txtKNRVon->setText("120");
    dialog.txtKNRBis->setText("120");
    dialog.Hinzufuegen();
    const QString text = printedText([&dialog] { return dialog.Drucken("Messliste"); });
    EXPECT_TRUE(text.contains("Maier")) << qPrintable(text);
    // The printed line holds the temperature 190, four zeros and then the measured 4. The blanks
    // around 7 in the next check keep it from matching a digit inside a longer number.
    EXPECT_TRUE(text.contains("190 0 0 0 0 4 ")) << qPrintable(text);
    EXPECT_FALSE(text.contains(" 7 ")) << qPrintable(text);
    // This list prints the older measurement as well, unlike "LetzteMessung" with its latest date.
    EXPECT_TRUE(text.contains("210")) << qPrintable(text);
    EXPECT_TRUE(text.contains("190")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Huber")) << qPrintable(text);
}

// The dialog's message comes in the firm's language.
TEST_F(InstallationListsTest, RemovingWithoutAMarkedRangeSaysSoInTheFirmsLanguage) {
    const struct {
        int language;
        const char* text;
    } cases[] = {
        {0, "Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!"},
        {1, "Per favore scegliere prima la voce nella lista che si vuole di nuovo isolare!"},
    };
    for (const auto& c : cases) {
        // Set before the dialog is built, so that its texts and its message both come up in the
        // language under test.
        Globales::AktuelleSprache = c.language;
        interaction().clear();
        frmKDDrucken dialog;
        dialog.Entfernen();
        // Compares the whole list of messages, so a second message or one left from the round
        // before would fail the check.
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.text)}) << c.language;
    }
}

} // namespace
