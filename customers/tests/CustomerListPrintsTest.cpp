/*
 * Follows the customer list from the SQL condition to the text of the finished PDF. The fixture
 * stores three customers, and Maier has an info line, a planned service and two boilers, so that
 * each list kind has something to show or to leave out. The condition test runs the built
 * statement against these rows, while the two variable tests do without the fixture and read just
 * the values meant for the report. Printing needs a registered form, so the PDF test registers the
 * shipped forms before it prints and then searches the extracted text.
 */
#include "customers/CustomerListPrints.h"

#include "core/db/clsDatabase.h"
#include "customers/CountryCodes.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFileInfo>

namespace {

class CustomerListPrintsTest : public CustomerFixture {
protected:
    CustomerListPrintsTest() {
        // Maier's invoice address differs from the postal one in postcode and town, I-39100 Bozen
        // against D-80331 München, so a label that takes the wrong address shows up. Both
        // postcodes carry a country prefix, which the labels are expected to drop.
        maier = addCustomer("100", "Maier",
                            {{"Vorname", "Anna"},
                             {"STR", "Hauptplatz 1"},
                             {"PLZ", "I-39100"},
                             {"ORT", "Bozen"},
                             {"RechName1", "Verwaltung"},
                             {"RPLZ", "D-80331"},
                             {"RechORT", QString::fromUtf8("München")}});
        huber = addCustomer("101", "Huber", {{"PLZ", "8010"}, {"ORT", "Graz"}});
        // Berger is the customer the print test filters out by his number, so his name must not
        // turn up in the PDF.
        addCustomer("99", "Berger", {{"ORT", "Linz"}});
        addInfoLine(maier, 1, "Hund im Hof");
        // The detail row refers to the plan by the ID that addRow hands back, so the plan has to
        // be inserted first.
        const QVariant plan =
            addRow("DLSoll", "ID", {{"KundenNr", qlonglong(maier)}, {"LNR", "1203"}, {"Z1", 2}});
        addRow("DLSollDetail", QString(),
               {{"ID_DLSOLL", plan}, {"Intervall", 1}, {"Jahr", 2020}, {"Monat", 3}, {"SollVorgabe", "K"}});
        // An installation is listed with the texts of its lookup tables.
        for (const char* lookup :
             {"KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (901, 'Heizung')",
              "KDBrennerarten (Brennernummer, Brennerart) VALUES (901, 'Gebläse')",
              "KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (901, 'Gas')",
              "KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (901, 'Therme')",
              "KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (901, 'keine')",
              "KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (901, 'ohne')",
              "KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (901, 'Keller')"})
            exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(lookup));
        // Both boilers use the lookup rows numbered 901 from above, which therefore have to exist
        // for their texts to be found. Two rows with KeNr 1 and 2 let the label test check that a
        // second installation gets its label too.
        exec("INSERT INTO KDKesseldaten (KundenID, KeNr, BFabr, BType, Art, BAR, HAR, Kar, SON, Tar, Ort) "
             "VALUES (" +
             QString::number(maier) + ", 1, 'Vaillant', 'VK 20', 901, 901, 901, 901, 901, 901, 901), (" +
             QString::number(maier) + ", 2, 'Hoval', 'TopGas', 901, 901, 901, 901, 901, 901, 901)");
        customers::install();
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        // Opening for writing creates the file, and it is closed when the constructor ends.
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // Prints through the shipped project of the form key into a PDF via the
    // preview and returns its text.
    QString printedText(const std::function<bool()>& print) {
        // The tests print several times to the same name. Without removing the old PDF, a print
        // that wrote nothing would be judged by the text of the one before.
        const QString pdf = env.file("liste.pdf");
        QFile::remove(pdf);
        // The answer has to be waiting before print() runs, because the print asks for its target
        // while it is under way.
        answerPrintToPdf(pdf);
        EXPECT_TRUE(print()) << qPrintable(interaction().messageTexts().join("\n"));
        const QString text = PdfText::text(pdf);
        EXPECT_FALSE(text.isEmpty()) << qPrintable(interaction().messageTexts().join("\n"));
        // Clears the messages of this print, so that they do not appear in the failure text of the
        // next.
        interaction().clear();
        return text;
    }

    // Finds the forms through the path of this source file, two directories up, so the source tree
    // must be present where the test runs. A line counts when it splits into exactly two parts,
    // key and file name, and the key begins with "Kunde"; others are passed over. ASSERT_TRUE
    // leaves just this method, so the calling test goes on even when the list cannot be opened.
    void registerShippedForms() {
        const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
        QFile list(forms.filePath("Formulare.txt"));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        clsFormulare registry;
        for (const QString& line : QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.trimmed().split(';');
            if (parts.size() == 2 && parts[0].startsWith("Kunde"))
                registry.Add(parts[0], forms.filePath(parts[1]));
        }
    }

    // Row IDs as returned by addCustomer. Info lines, plans and boilers refer to a customer by
    // this ID and not by the number, such as "100".
    long maier = 0, huber = 0;
};

// The condition comes with a leading blank and its own WHERE, or is empty, so it can be appended
// to a statement as it is. Selection and filter each get their own brackets, which keeps an OR
// inside one from reaching into the other.
TEST_F(CustomerListPrintsTest, ConditionComesFromTheSelectionAndTheFilter) {
    clsDS customers;
    EXPECT_EQ(CustomerListPrints::Condition(customers), QString());

    ASSERT_TRUE(customers.Filter("DS.ORT = 'Graz'"));
    EXPECT_EQ(CustomerListPrints::Condition(customers), " WHERE (DS.ORT = 'Graz')");

    QString where = "WHERE DS.KNR >= '100'";
    ASSERT_TRUE(customers.Selection(where, "DS.Name1"));
    EXPECT_EQ(CustomerListPrints::Condition(customers), " WHERE (DS.KNR >= '100') AND (DS.ORT = 'Graz')");
    const QString sql =
        CustomerListPrints::ListStatement(CustomerListPrints::Condition(customers), customers.Sortierung());
    // The selection's own order gives way to the list's sort.
    EXPECT_TRUE(sql.endsWith("AND (DS.ORT = 'Graz') ORDER BY DS.KNR ASC")) << qPrintable(sql);
    RecordsetPtr rs = db->GetConnection().OpenRecordset(sql);
    // Numbers are compared as text, so '99' passes >= '100' and all three customers meet the
    // selection. The filter on Graz then leaves Huber alone.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("KNR").toString(), "101");

    // A whole statement handed to the list: its rows by ID, without its ORDER BY.
    customers.Filter(QString());
    // The extra column, the ORDER BY and the semicolon would break the list's statement if this
    // text were put into it unchanged. Of the three towns just Bozen matches 'B%', which gives
    // customer 100.
    QString raw = "SELECT DS.*, 'x' AS Extra FROM DS WHERE DS.ORT LIKE 'B%' ORDER BY DS.KNR;";
    ASSERT_TRUE(customers.Selection(raw, QString()));
    rs = db->GetConnection().OpenRecordset(
        CustomerListPrints::ListStatement(CustomerListPrints::Condition(customers), "ORDER BY DS.KNR"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("KNR").toString(), "100");
}

TEST(CustomerListPrintVariables, SwitchesFollowTheListKind) {
    // Without a kind, or with 0, every switch is off. Info lines go with the odd kinds 1, 3 and 5,
    // services with 2 to 5, and boilers with 4 and 5; kind 4, for example, sets services and
    // boilers but no info lines.
    const struct {
        std::optional<int> kind;
        bool info, services, boilers;
    } cases[] = {{std::nullopt, false, false, false},
                 {0, false, false, false},
                 {1, true, false, false},
                 {2, false, true, false},
                 {3, true, true, false},
                 {4, false, true, true},
                 {5, true, true, true}};
    for (const auto& c : cases) {
        // A new collection for each case keeps a switch set by one kind from being seen in the
        // next.
        clsLLVariablen variables;
        CustomerListPrints::AddListVariables(variables, c.kind, {}, QString());
        EXPECT_EQ(variables.IsSet("Infozeilen"), c.info) << c.kind.value_or(-1);
        EXPECT_EQ(variables.IsSet("Leistungen"), c.services) << c.kind.value_or(-1);
        EXPECT_EQ(variables.IsSet("Kesseldaten"), c.boilers) << c.kind.value_or(-1);
    }
}

TEST(CustomerListPrintVariables, OnlyTheFirstNineCriteriaArePrinted) {
    QStringList criteria;
    for (int i = 1; i <= 10; ++i)
        criteria << QStringLiteral("Kriterium %1").arg(i);
    clsLLVariablen variables;
    CustomerListPrints::AddListVariables(variables, 1, criteria, "Ort: Graz");
    QStringList names;
    for (const auto& item : variables.items())
        names << item->Feldname + '=' + item->Feldinhalt.toString();
    // contains() on the list compares whole entries, so "Kriterium 10" could not pass for
    // "Kriterium 1" here. The joined text below is searched for a part instead, to find the tenth
    // criterion under whatever field name.
    EXPECT_TRUE(names.contains("Selektion01=Kriterium 1"));
    EXPECT_TRUE(names.contains("Selektion09=Kriterium 9"));
    EXPECT_FALSE(names.join('|').contains("Kriterium 10"));
    EXPECT_TRUE(names.contains("FilterText=Ort: Graz"));
    // The range fields are present with empty content although no ranges were given, and they
    // count from 00 where the criteria count from 01.
    EXPECT_TRUE(names.contains("KNRBereich00="));
    EXPECT_TRUE(names.contains("KNRBereich09="));
}

// The registry's seed is empty and this test registers nothing, so the print has to return false
// and name the form that lacks a template.
TEST_F(CustomerListPrintsTest, UnregisteredFormIsRefused) {
    clsDS customers;
    EXPECT_FALSE(CustomerListPrints::PrintList(CustomerListPrints::ListContext(customers, {}, false, 2024),
                                               "Kundenliste einzeilig", std::nullopt));
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Für das Formular 'Kundenliste einzeilig' wurde noch keine Druckvorlage hinterlegt!");
}

TEST_F(CustomerListPrintsTest, ShippedProjectsPrintTheListedCustomers) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForms();
    clsDS customers;
    ASSERT_TRUE(customers.Filter("DS.KNR <> '99'"));
    // Built after the filter is set, so that it describes Maier and Huber, and then shared by all
    // the prints below.
    const auto context = CustomerListPrints::ListContext(customers, {"Ort beginnt mit B"}, false, 2024);

    QString text =
        printedText([&] { return CustomerListPrints::PrintList(context, "Kundenliste einzeilig", {}); });
    EXPECT_TRUE(text.contains("Maier Anna")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Huber"));
    EXPECT_FALSE(text.contains("Berger"));
    EXPECT_TRUE(text.contains("Ort beginnt mit B"));

    // Kind 5: info lines, services and installations under each customer.
    text =
        printedText([&] { return CustomerListPrints::PrintList(context, "Kundenliste mit Kesseldaten", 5); });
    EXPECT_TRUE(text.contains("Hund im Hof")) << qPrintable(text);
    EXPECT_TRUE(text.contains("1203"));
    EXPECT_TRUE(text.contains("Vaillant"));
    // Kind 0 leaves them out.
    text = printedText([&] { return CustomerListPrints::PrintList(context, "Kundenliste mehrzeilig", 0); });
    // Finding Maier shows that the list was really printed, so the missing info line is not just
    // the result of an empty page.
    EXPECT_TRUE(text.contains("Maier")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Hund im Hof"));

    // Labels: the postcode without its prefix and the country below it.
    text = printedText([&] { return CustomerListPrints::PrintLabels(context, "Kunden Etiketten", true); });
    EXPECT_TRUE(text.contains("39100 Bozen")) << qPrintable(text);
    EXPECT_FALSE(text.contains("I-39100"));
    EXPECT_TRUE(text.contains(Globales::CountryNameFromPrefix("I")));
    // Huber's postcode has no prefix and is printed as stored.
    EXPECT_TRUE(text.contains("8010 Graz"));
    text = printedText(
        [&] { return CustomerListPrints::PrintLabels(context, "Kunden Etiketten Rechnung", true); });
    EXPECT_TRUE(text.contains(QString::fromUtf8("80331 München"))) << qPrintable(text);
    text = printedText(
        [&] { return CustomerListPrints::PrintLabels(context, "Kunden Etiketten Kessel", true); });
    // A boiler label joins customer number and KeNr, here 100 and 1, and puts make and type side
    // by side, as in "Hoval TopGas" from the second row.
    EXPECT_TRUE(text.contains("100/1")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Hoval TopGas"));
}

} // namespace
