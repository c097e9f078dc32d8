/*
 * Checks how customers are picked by info line, sorted, exported and printed. The window turns
 * chosen lines, criteria and sort boxes into one SQL query, which its exports write to a file; the
 * print tests hand their own query to the dataset "Kunden", which expands each customer into rows
 * marked K, I, L and D. Switches passed as report variables decide which of these rows appear. The
 * fixtures build on one another: customers with info lines, then a small report that prints one
 * expression per row, then installations with their look-up tables.
 */
#include "core/db/clsDatabase.h"
#include "customers/CustomerListDataset.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/Install.h"
#include "customers/frmInfoDrucken.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reference/StatistikDataset.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportValue.h"
#include "reports/tests/support/DatasetDefinitions.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using CustomerRangeQuery::SortKey;
using ReportEngine::ValueType::Boolean;
using ReportEngine::ValueType::Number;

// Key 6 is code 2. As second or third key it replaces what stands before it and takes over the
// first key's direction: 3 ascending, 1 descending, 6 descending gives code 2 ascending alone. A
// key behind it is kept, as KNR is in the fourth case. As first key it sorts like any other.
TEST(InfoLineSortTest, CodeTwoAsALaterKeyTakesTheWholeOrderInTheFirstDirection) {
    const QString code2 = "DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e";
    const struct {
        // Each key pairs a column number with true for ascending.
        QList<SortKey> keys;
        QString clause;
    } cases[] = {
        {{{0, true}, {3, true}, {1, true}}, ""}, // "[Ohne]" first: no order at all
        {{{3, false}, {6, true}, {0, true}}, "ORDER BY " + code2 + " DESC"},
        {{{3, true}, {1, false}, {6, false}}, "ORDER BY " + code2 + " ASC"},
        {{{3, true}, {6, false}, {1, false}}, "ORDER BY " + code2 + " ASC, DS.KNR DESC"},
        {{{6, false}, {4, true}, {0, true}}, "ORDER BY " + code2 + " DESC, DS.PLZ ASC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerRangeQuery::InfoLineSortClause(c.keys), c.clause);
}

// The year must not lie before the start, and the distance must divide evenly by the interval:
// 2001 with interval 2 is due in 2003 but not in 2004, three years on. A null start or interval is
// not due, unlike interval 0.
TEST(DueMonthsTest, AServiceIsDueInWholeIntervalsFromItsStartYear) {
    const struct {
        // Variants, so that a case can pass null as well as a number.
        QVariant start, interval;
        int year;
        bool due;
    } cases[] = {
        {2001, 2, 2003, true},        {2001, 2, 2004, false},          {2004, 1, 2003, false},
        {2003, 3, 2003, true},        {2002, 0, 2003, true}, // interval 0 counts as 1
        {QVariant(), 1, 2003, false}, {2001, QVariant(), 2003, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerListDataset::IsDue(c.start, c.interval, c.year), c.due)
            << c.start.toString().toStdString() << "/" << c.interval.toString().toStdString() << " in "
            << c.year;
}

class InfoLinePrint : public CustomerFixture {
protected:
    InfoLinePrint() {
        customers::install();
        maier = addCustomer("100", "Maier", {{"Vorname", "Anna"}, {"ORT", "Graz"}, {"TEL", "0316 1"}});
        huber = addCustomer("101", "Huber", {{"ORT", "Linz"}});
        addCustomer("102", "Berger", {{"ORT", "Wien"}});
        addInfoLine(maier, 3, "Hund");
        addInfoLine(maier, 7, "Schlüssel");
        addInfoLine(huber, 7, "Leiter");
        addInfoLine(huber, 12, "Keller");
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // Collects one column in the query's order, with repeats kept, since how often a customer
    // appears is part of what is tested.
    QStringList rows(const QString& sql, const QString& column) {
        QStringList result;
        for (RecordsetPtr rs = db->GetConnection().OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
            result << rs->Value(column).toString();
        return result;
    }

    // Goes through the text box as a user would, so the window's own checking of the number is
    // tested too.
    void addLine(frmInfoDrucken& window, const QString& number) {
        window.txtInfoZeile->setText(number);
        window.Hinzufuegen();
    }

    long maier = 0, huber = 0;
};

// Adds lines, a sort order and a criterion to the same window step by step, so each expectation
// includes the choices made before it.
TEST_F(InfoLinePrint, QueryListsACustomerOncePerChosenInfoLine) {
    frmInfoDrucken window;
    // No info line and no criteria: every customer once per info line.
    EXPECT_FALSE(window.BildeKundenSQL().contains("WHERE"));
    // Two lines for Maier and two for Huber make 4; Berger has none and does not appear.
    EXPECT_EQ(rows(window.BildeKundenSQL(), "KNR").size(), 4);

    addLine(window, "3");
    addLine(window, "7");
    EXPECT_EQ(window.lstKNR->item(0)->text(), "Kunde hat Infozeile '003'");
    // Chosen lines are alternatives joined with OR, in the order they were added.
    EXPECT_TRUE(window.BildeKundenSQL().contains("WHERE (((DI.NR = 3)) OR ((DI.NR = 7)))"))
        << qPrintable(window.BildeKundenSQL());
    window.cmbSort[0]->setCurrentIndex(1);
    EXPECT_EQ(rows(window.BildeKundenSQL(), "KNR"), (QStringList{"100", "100", "101"}));

    // A criterion narrows the chosen lines instead of widening them: of the three rows just
    // Huber's remains, the one in Linz.
    window.ColWhere().Add("#1", "DS.ORT = 'Linz'");
    EXPECT_EQ(rows(window.BildeKundenSQL(), "KNR"), QStringList{"101"});

    // What is no number is not added; a number beyond 9999 becomes 9999.
    addLine(window, "drei");
    EXPECT_EQ(window.lstKNR->count(), 2);
    addLine(window, "12345");
    // Asserted because item(2) is null when the entry was not added.
    ASSERT_EQ(window.lstKNR->count(), 3);
    EXPECT_EQ(window.lstKNR->item(2)->text(), "Kunde hat Infozeile '9999'");
    // Removing needs a selected entry; without one the window shows a message.
    window.lstKNR->clearSelection();
    window.EntferneInfozeile();
    // value(0) gives an empty text when there was no message, so the comparison fails without
    // reading past the list.
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!");
}

// Eleven entries per list are more than the variables can hold, so the test can see where each
// list is cut off.
TEST_F(InfoLinePrint, SwitchesFollowTheKindAndTheListsReachOnlyTheirLimits) {
    clsLLVariablen variables;
    QStringList criteria, lines;
    for (int i = 1; i <= 11; ++i) {
        criteria << QStringLiteral("Kriterium %1").arg(i);
        // Pads to three digits as the window does, so the tenth line reads '010'.
        lines << QStringLiteral("Kunde hat Infozeile '%1'").arg(i, 3, 10, QChar('0'));
    }
    CustomerListPrints::AddListVariables(variables, 4, criteria, QString(), lines);
    // A missing variable comes back as "(fehlt)", which fails the comparison without dereferencing
    // null.
    const auto text = [&variables](const char* key) {
        const auto item = variables.Item(QString::fromLatin1(key));
        return item ? item->Feldinhalt.toString() : QStringLiteral("(fehlt)");
    };
    EXPECT_EQ(text("Infozeilen"), "F");
    EXPECT_EQ(text("Leistungen"), "T");
    EXPECT_EQ(text("Kesseldaten"), "T");
    // The two lists are numbered differently. Selektion09 holds the ninth criterion, while
    // KNRBereich09 holds the tenth info line. Neither list gets a name ending in 10.
    bool found = false;
    for (const auto& item : variables.items()) {
        found |= item->Feldname == "Selektion09" && item->Feldinhalt == "Kriterium 9";
        EXPECT_NE(item->Feldname, "Selektion10");
        EXPECT_NE(item->Feldname, "KNRBereich10");
        if (item->Feldname == "KNRBereich09") {
            EXPECT_EQ(item->Feldinhalt, "Kunde hat Infozeile '010'");
        }
    }
    EXPECT_TRUE(found);
}

// An empty file name stands for a cancelled file choice. The command must then end quietly, with
// no message and no dialog.
TEST_F(InfoLinePrint, OwnChoiceWithoutAFilePrintsNothing) {
    frmInfoDrucken window;
    interaction().answerFile(QString());
    window.Command("F4EIG");
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join("\n"));
    int dialogs = 0;
    // The recorded requests are filtered by kind, and each match adds 1.
    for (const auto& request : interaction().requests())
        dialogs += request.kind == QLatin1String("dialog");
    EXPECT_EQ(dialogs, 0);
}

TEST_F(InfoLinePrint, ExportsWriteTheListedRows) {
    // Null columns must come out as empty fields and not shift the ones after them.
    exec(QStringLiteral("UPDATE DS SET TEL2 = NULL, eMail = NULL WHERE ID = %1").arg(maier));
    addInfoLine(maier, 16, "Eva");
    frmInfoDrucken window;
    addLine(window, "3");
    window.cmbSort[0]->setCurrentIndex(1);
    const QString path = env.file("export.txt");
    // Deletes the file first, so the content returned comes from this export. A file that was not
    // written gives "(keine Datei)", which differs from one written empty.
    const auto exported = [&](const char* key) {
        QFile::remove(path);
        interaction().answerFile(path);
        window.Command(QString::fromLatin1(key));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(keine Datei)");
    };
    // Fields are separated by tabs and rows end with CR LF. Empty fields keep their tab, as with
    // the missing PLZ before Graz.
    EXPECT_EQ(exported("EXPTEL"), QByteArray("Name\tVorname\tFirma\tTel\tFax\tStrasse\tPLZ\tOrt\teMail\r\n"
                                             "Maier\tAnna\t\t0316 1\t\t\t\tGraz\t\r\n"));
    // PLZOrt is built with a space between its parts, which stays in front of Graz because Maier
    // has no PLZ.
    EXPECT_EQ(
        QString::fromLatin1(exported("EXPORG")),
        QString("KNR\tName\tAdr2\tPLZOrt\tPLZ\tStrasse\tTelefon1\tTelefax1\tTelefon2\tTelMobil\tTelFirma\t"
                "Telefax2\tFaxGSM\tEMail\tPartner\tSonstiges\r\n"
                "100\t100 Maier Anna u. Eva\t\t Graz\t\t\t0316 1\t\t\t\t\t\t\t\tEva\t\r\n"));
    // The file exists but is empty here; with no file the text would be "(keine Datei)".
    EXPECT_EQ(exported("EXPEXT"), QByteArray());
    // The text ends with a line break, so the split yields an empty third part.
    const QList<QByteArray> standard = exported("EXPSTA").split('\n');
    ASSERT_EQ(standard.size(), 3); // header, the one row, the end of the last line
    EXPECT_TRUE(standard[0].contains("\tKNR\t")) << standard[0].constData();
    EXPECT_TRUE(standard[1].contains("\t100\t")) << standard[1].constData();
    EXPECT_TRUE(standard[1].contains("\tHund\t")) << standard[1].constData();
    EXPECT_TRUE(interaction().messageTexts().last().endsWith("' ist vollständig!"));
}

// The dataset "Kunden": due months of the print year, info lines as rows or
// carried on the customer row, planned services as rows.
class CustomerDatasetPrint : public InfoLinePrint {
protected:
    // Prints the customers 100 and 101 through a report whose one band shows the given expression,
    // and returns the texts of the first page. The result is one entry per dataset row, in print
    // order.
    QStringList printed(const QString& expression, clsLLVariablen& items, int year) {
        const QString project = env.file("zeilen.lst");
        QFile file(project);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QString quoted = expression;
        // The expression is placed inside a JSON string. Backslashes are doubled first; in the
        // other order those added for the quotes would be doubled as well.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        // The page is made very tall so that all rows fit on page 0: less the margins, 1990
        // divided by a band height of 5 leaves room for 398.
        file.write(QStringLiteral(R"({"format": "ruvol-report", "version": 1, "kind": "list",
              "page": {"width": 210, "height": 2000, "margins": [5, 5, 5, 5]},
              "bands": [{"kind": "detail", "height": 5, "objects": [
                {"type": "text", "x": 0, "y": 0, "w": 200, "h": 5, "expr": "%1"}]}]})")
                       .arg(quoted)
                       .toUtf8());
        // Flushes the report to disk before DruckListe reads it.
        file.close();
        clsLLDesign print;
        print.SetOptionenDialog(false);
        print.SetPreview(true);
        // Queued before printing, since the dialog opens inside DruckListe and waits for its
        // answer there.
        interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        PrintRequest request{
            .project = project,
            .sql = "SELECT DS.ID, DS.KNR FROM DS WHERE DS.KNR IN ('100', '101') ORDER BY DS.KNR",
            .dataset = "Kunden",
            .variables = &items,
            .year = qint16(year)};
        EXPECT_EQ(print.DruckListe(request), 0) << qPrintable(interaction().messageTexts().join("\n"));
        // Without a report the list is empty, so the caller's comparison fails instead of a null
        // pointer being used.
        return print.LastReport() ? print.LastReport()->pageTexts(0) : QStringList();
    }

    // The switches hold the texts "T" and "F" with type Boolean; a caller with a numeric value has
    // to pass Number.
    static void addSwitch(clsLLVariablen& items, const char* key, const QVariant& value, int type = Boolean) {
        items.Add(QString::fromLatin1(key), value, type, QString::fromLatin1(key), true, true,
                  QString::fromLatin1(key));
    }

    // Plans one service: a head row for the customer and one detail row with interval, start year,
    // month and code. The head's new ID links the two, so it has to be added first.
    void plan(long customer, const char* lnr, int interval, int startYear, int month, const char* code) {
        const QVariant id =
            addRow("DLSoll", "ID", {{"KundenNr", qlonglong(customer)}, {"LNR", lnr}, {"Z1", 1}});
        addRow("DLSollDetail", QString(),
               {{"ID_DLSOLL", id},
                {"Intervall", interval},
                {"Jahr", startYear},
                {"Monat", month},
                {"SollVorgabe", code}});
    }
};

// For 2003, service 1100 is due two years after 2001 and 1200 each year, giving "4,9"; 1300 starts
// in 2004. Huber's service waits for 2004, so his months are empty. The L rows list planned
// services whether due or not, which is why 1300 still appears.
TEST_F(CustomerDatasetPrint, DueMonthsInfoLinesAndServicesFollowTheSwitches) {
    plan(maier, "1100", 2, 2001, 4, "K");  // due 2003, 2005 ...
    plan(maier, "1200", 0, 2002, 9, "k");  // interval 0: every year
    plan(maier, "1300", 1, 2004, 11, "K"); // not yet in 2003
    plan(huber, "1100", 2, 2002, 5, "K");  // due 2004
    clsLLVariablen items;
    addSwitch(items, "Infozeilen", "T");
    addSwitch(items, "Leistungen", "T");
    // Picks the fields by row kind, so each printed text shows which kind of row it came from.
    const QString expression =
        "ZeilenArt & \":\" & IIf(ZeilenArt = \"K\", Kunden.KNR & \" \" & SollLeistungen.Leistungsmonate, "
        "IIf(ZeilenArt = \"I\", InfoZeile.NR & \" \" & InfoZeile.Text, Leistungen.LNR))";
    EXPECT_EQ(printed(expression, items, 2003),
              (QStringList{"K:100 2003: 4,9", "I:3 Hund", "I:7 Schlüssel", "L:1100", "L:1200", "L:1300",
                           "K:101 ", "I:7 Leiter", "I:12 Keller", "L:1100"}));
    // A year later 1100 drops out, three years not being a multiple of 2, and 1300 has begun,
    // which leaves months 9 and 11.
    EXPECT_EQ(printed(expression, items, 2004).value(0), "K:100 2004: 9,11");

    // With "InfozeilenAnzahl" the customer row carries its highest info line
    // up to that number, and no info rows follow.
    clsLLVariablen carried;
    addSwitch(carried, "Infozeilen", "T");
    addSwitch(carried, "Leistungen", "F");
    addSwitch(carried, "InfozeilenAnzahl", 7, Number);
    EXPECT_EQ(printed("ZeilenArt & \":\" & Kunden.KNR & \" \" & InfoZeile.NR & \" \" & InfoZeile.Text",
                      carried, 2003),
              (QStringList{"K:100 7 Schlüssel", "K:101 7 Leiter"}));
}

} // namespace

namespace {

// An installation whose look-ups all exist, unless `tank` names none.
class CustomerInstallationPrint : public CustomerDatasetPrint {
protected:
    // Gives each look-up table one entry with the number 91, the number installation() uses for
    // its references.
    CustomerInstallationPrint() {
        addRow("KDAnlagenarten", "Anlagenartnummer",
               {{"Anlagenartnummer", 91}, {"Anlagenbezeichnung", "Zentral"}});
        addRow("KDBrennerarten", "Brennernummer", {{"Brennernummer", 91}, {"Brennerart", "Gebläse"}});
        addRow("KDBrennstoffarten", "Brennstoffnummer",
               {{"Brennstoffnummer", 91}, {"Brennstoffname", "Heizöl"}});
        addRow("KDKesselbauarten", "Kesselartnummer", {{"Kesselartnummer", 91}, {"Kesselbauart", "Guss"}});
        addRow("KDZusHeizungen", "HeizungenZusatz",
               {{"HeizungenZusatz", 91}, {"HeizngenZusatzBezeichnung", "keine"}});
        addRow("KDTankarten", "Tankartennummer", {{"Tankartennummer", 91}, {"Tankbezeichnung", "Erdtank"}});
        addRow("KDSituierung", "Situierungsnummer",
               {{"Situierungsnummer", 91}, {"Situierungsbezeichung", "Keller"}});
    }
    // Passing a tank number without an entry in KDTankarten breaks a single look-up and leaves the
    // others intact.
    void installation(long customer, int keNr, int tank = 91) {
        addRow("KDKesseldaten", "ID",
               {{"KundenID", qlonglong(customer)},
                {"KeNr", keNr},
                {"Art", 91},
                {"BAR", 91},
                {"HAR", 91},
                {"Kar", 91},
                {"SON", 91},
                {"Tar", tank},
                {"Ort", 91}});
    }
};

} // namespace

// Each customer's planned services carry their own month codes, whatever the
// first customer's crosstab held; its installations follow as rows "D", in
// number order, without one whose look-up is missing.
TEST_F(CustomerInstallationPrint, ServicesAndInstallationsAsRowsOfTheirCustomer) {
    plan(maier, "1100", 1, 2001, 4, "K");
    // Two plans for the same service are printed as one L row with a code in each month, "k" in 5
    // and "K" in 9.
    plan(huber, "1200", 1, 2001, 5, "k");
    plan(huber, "1200", 1, 2001, 9, "K");
    // Added in reverse, so the order D:1, D:2 in the result has to come from sorting by KeNr.
    installation(maier, 2);
    installation(maier, 1);
    // All other look-ups of this installation exist, so its missing D row is due to the tank
    // alone.
    installation(huber, 3, 99); // no such tank kind
    clsLLVariablen items;
    addSwitch(items, "Infozeilen", "F");
    addSwitch(items, "Leistungen", "T");
    addSwitch(items, "Kesseldaten", "T");
    // Months without a plan print as nothing, which gives "K//" for Maier and "/k/K" for Huber.
    EXPECT_EQ(
        printed(
            "ZeilenArt & \":\" & IIf(ZeilenArt = \"K\", Kunden.KNR, IIf(ZeilenArt = \"L\", "
            "Leistungen.LNR & \" \" & Leistungen.[4] & \"/\" & Leistungen.[5] & \"/\" & Leistungen.[9], "
            "Kesseldaten.KeNr & \" \" & Kesseldaten.Brennstoffname & \" \" & Kesseldaten.Tankbezeichnung))",
            items, 2003),
        (QStringList{"K:100", "L:1100 K//", "D:1 Heizöl Erdtank", "D:2 Heizöl Erdtank", "K:101",
                     "L:1200 /k/K"}));
}

// The designer offers the names and types of the print; only the due months
// show a sample.
TEST_F(CustomerInstallationPrint, DesignerDefinesTheNamesAndTypesOfThePrint) {
    StatistikDataset::Register();
    // With a service, an installation and the fixture's info lines present, and all three switches
    // on, the print has data for each kind of row the designer describes.
    plan(maier, "1100", 1, 2001, 4, "K");
    installation(maier, 1);
    clsLLVariablen items;
    addSwitch(items, "Infozeilen", "T");
    addSwitch(items, "Leistungen", "T");
    addSwitch(items, "Kesseldaten", "T");
    const struct {
        const char* dataset;
        QString sql;
        QVariant parameter1;
        // Lists the fields whose values may differ between designer and print; a further one fails
        // the test.
        QStringList otherValues;
    } cases[] = {
        {"Kunden", "SELECT DS.ID, DS.KNR FROM DS ORDER BY KNR", {}, {"F SollLeistungen.Leistungsmonate"}},
        {"Statistik", "SELECT '1100' AS LNRNr", QStringList{"2000"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        // Drops the messages of the previous case, so the check below speaks for this dataset
        // alone.
        interaction().clear();
        const DefinitionDifferences differences =
            CompareDesignWithPrint(c.dataset, c.sql, &items, c.parameter1);
        EXPECT_TRUE(interaction().messageTexts().isEmpty())
            << qPrintable(interaction().messageTexts().join("\n"));
        // With nothing defined the lists below would be empty as well, so this keeps the
        // comparison from passing on no data.
        EXPECT_GT(differences.defined, 0);
        // Together with the next check this means both sides know exactly the same names.
        EXPECT_EQ(differences.designOnly, QStringList());
        EXPECT_EQ(differences.printOnly, QStringList());
        EXPECT_EQ(differences.otherTypes, QStringList());
        EXPECT_EQ(differences.otherValues, c.otherValues);
    }
}
