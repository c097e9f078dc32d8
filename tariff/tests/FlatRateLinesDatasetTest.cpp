/*
 * Prints priced flat-rate lines through the datasets Pauschal and AngebotSoll and checks the rows,
 * the variables and the names offered to the designer. The fixture registers the positions, stores
 * priced months and prints a list to a preview, whose first page is returned as texts. The tests
 * compare those rows, put the same data through the shipped forms, call defineStart directly for
 * the bank and payment terms of an offer, and set the names known to the designer against those of
 * a print.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "reports/ListDataset.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "reports/tests/support/DatasetDefinitions.h"
#include "tariff/FlatRateContractPrint.h"
#include "tariff/PricedLinePositions.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

namespace LineValueType = ReportEngine::ValueType;

// One text per row: its kind, the customer, the first customer's fields and
// the position's fields.
const QByteArray kLinesList = R"json({
  "format": "ruvol-report", "version": 1, "kind": "list",
  "page": {"width": 297, "height": 2000, "margins": [5, 5, 5, 5]},
  "bands": [
    {"kind": "detail", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 287, "h": 5, "expr": "ZeilenArt & \"|\" & Kunde.KNR & \"|\" & Kunde.AnzahlAkontos & \"|\" & Position.LNR & \"|\" & Position.Gruppe & \"|\" & Position.BauartID & \"|\" & Position.BauartNummer & \"|\" & Position.BauartText & \"|\" & Position.BauartText2 & \"|\" & Position.Preislistentext & \"|\" & Position.Tariftext & \"|\" & Position.Menge & \"|\" & Position.Kehrungen & \"|\" & Position.Preis & \"|\" & Position.Betrag & \"|\" & Position.Geselle & \"|\" & Position.Z1Menge & \"|\" & Position.ID"}]}
  ]})json";

class FlatRateLinesDatasetTest : public TariffFixture {
protected:
    // Runs ahead of each test, before a print or ListDataset::Create looks up a dataset by name.
    FlatRateLinesDatasetTest() { PricedLinePositions::Register(); }

    QString project() {
        // Written anew on each call; the file is closed when the function returns, before the
        // print opens it.
        const QString path = env.file("positionen.lst");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kLinesList);
        return path;
    }
    // Priced months of one planned service: (quantity, count, price, amount) each.
    void priced(qint64 customer, const QString& lnr, qint64 bauart, int lfdNr,
                const QList<QList<double>>& months) {
        // Every row gets DLSoll_ID 7, so that id cannot separate the services; the tests vary LNR,
        // Bauart and lfdNr to tell them apart. Each inner list needs its four values.
        for (const QList<double>& m : months)
            addRow("DLSollPauschal", "DLSoll_ID",
                   {{"DLSoll_ID", 7},
                    {"KundenNr", customer},
                    {"Gruppe", 1},
                    {"LNR", lnr},
                    {"lfdNr", lfdNr},
                    {"Bauart", bauart},
                    {"Menge", m[0]},
                    {"Anzahl", m[1]},
                    {"Preis", m[2]},
                    {"Betrag", m[3]},
                    {"Zuschlag", 0},
                    {"Rabatt", 0},
                    {"Hauptgebuehr", 0},
                    {"Geselle", 2}});
    }
    QStringList printed(const QString& dataset, clsLLVariablen* items, const QString& form = {}) {
        clsLLDesign print;
        print.SetOptionenDialog(false);
        print.SetPreview(true);
        // The answer for the preview dialog must be in place before DruckListe runs.
        interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        PrintRequest request{.project = form.isEmpty() ? project() : form,
                             .sql = "SELECT * FROM DS ORDER BY KNR",
                             .dataset = dataset,
                             .variables = items};
        EXPECT_EQ(print.DruckListe(request), 0) << interaction().messageTexts().join("\n").toStdString();
        // Only the first page is read. The list form is 2000 high with rows of 5, so its rows fit
        // there; a shipped form must show the expected texts on its first page. Without a report
        // the result is an empty list, which then fails the comparison.
        return print.LastReport() ? print.LastReport()->pageTexts(0) : QStringList();
    }
};

} // namespace

// Lines per planned service with their look-ups and quantities; a customer
// without lines prints its own row once, showing no line of the customer before.
TEST_F(FlatRateLinesDatasetTest, EachCustomerPrintsItsFlatRateLinesOrItsOwnRow) {
    const qint64 fang =
        addRow("BA", "ID", {{"BANummer", "12"}, {"BAText", "Fang"}, {"BAText2", "Canna"}}).toLongLong();
    // This type has a number but no texts, which print as blanks.
    const qint64 herd = addRow("BA", "ID", {{"BANummer", "13"}}).toLongLong();
    addEntry("0510", {{"BEZEICHNUNG", "Kehren"}, {"Tariftext", "Fang kehren"}});
    const qint64 first = addCustomer("100", {{"AnzAkonto", 4}});
    priced(first, "0510", fang, 1, {{2, 1, 10, 20}, {2, 1, 12, 24}});
    priced(first, "0510", herd, 2, {{1, 1, 5, 5}, {2, 1, 5, 10}}); // quantities differ per sweeping
    priced(first, "0777", 999, 1, {{1, 0, 0, 0}});                 // no count, unknown type and number
    addCustomer("200");

    clsLLVariablen items;
    // Both ids are needed by the offer, as the next test shows; the contract prints the same rows
    // with them present.
    items.Add("BankID", 1, LineValueType::Number, "BankID", false, false, "BankID");
    items.Add("ZBID", 1, LineValueType::Number, "ZBID", false, false, "ZBID");
    // First line: equal quantities of 2 are kept, with 2 sweepings, and 44 / (2 x 2) = 11 is the
    // price. Second: quantities 1 and 2 differ, so the quantity is 0, the sweepings are 1 + 2 = 3
    // and the price 15 / 3 = 5. Third: a count of 0 prints 1 sweeping at price 0. The K row stands
    // for customer 200, although it shows 100 and 4, because Kunde keeps the first customer's
    // fields.
    const QStringList expected{"T|100|4|0510|1|1|12|Fang|Canna|Kehren|Fang kehren|2|2|11|44|2|0|0",
                               "T|100|4|0510|1|2|13| | |Kehren|Fang kehren|0|3|5|15|2|0|0",
                               "T|100|4|0777|1|999| | | |||0|1|0|0|2|0|0",
                               "K|100|4|1000|0|0|Bauartnummer|Bauarttext|Bauarttext ital.|Preislistentext|"
                               "Preislistentext|0|1|0|0|0|0|0"};
    for (const char* dataset : {"Pauschal", "AngebotSoll"}) {
        SCOPED_TRACE(dataset);
        interaction().clear();
        EXPECT_EQ(printed(QString::fromLatin1(dataset), &items), expected);
    }

    // The shipped contract and offer list the lines under their customer and total them.
    FlatRateContractPrint::AddVariables(items, {.Preislistentext = false, .Jahr = "2026"});
    for (const auto& [form, dataset] :
         {std::pair{"Pauschalvertrag.lst", "Pauschal"}, {"AngebotSoll.lst", "AngebotSoll"}}) {
        SCOPED_TRACE(dataset);
        interaction().clear();
        // The path starts from this source file, so the test needs the source tree with its forms
        // folder at hand.
        const QString shipped =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms/") + form);
        const QString text = printed(QString::fromLatin1(dataset), &items, shipped).join('\n');
        // The lines total 44 + 15 + 0 = 59, printed with a decimal comma, and customer 200 must
        // appear although it has no lines.
        for (const char* expectedText :
             {"Kundennr. 100", "0510", "Kehren", "11,00", "44,00", "15,00", "59,00", "Kundennr. 200"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expectedText))) << expectedText << "\n"
                                                                        << qPrintable(text);
    }
}

TEST_F(FlatRateLinesDatasetTest, TheOfferShowsItsBankAndPaymentTermsAndNeedsBoth) {
    exec("INSERT INTO Banken (BankText, BankBLZ, BankKontonummer, BankIBAN, BankBIC) "
         "VALUES ('Raiba', 32000, '1234567', 'AT483200000001234567', 'RLNWATWW')");
    exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 3)");
    addCustomer("100");
    const QString bankId = scalar("SELECT Max(BankID) FROM Banken").toString();
    const QString termsId = scalar("SELECT Max(ID) FROM ZB").toString();
    // A null text leaves the variable out altogether, while "0" supplies an id that no row has:
    // number columns then come back as 0 and text columns empty, which explains the run of blanks.
    // An id that is not a plain number is refused like a missing one.
    const struct {
        QString bank, terms;
        QString expected; // empty: the print ends with a message
    } cases[] = {
        {bankId, termsId, "Raiba 32000 1234567 AT483200000001234567 RLNWATWW 30/10/3"},
        {"0", "0", " 0    0/0/0"}, // neither found
        {QString(), termsId, QString()},
        {bankId, QString(), QString()},
        {"1 OR 1=1", termsId, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.bank + " " + c.terms));
        interaction().clear();
        clsLLVariablen items;
        if (!c.bank.isNull())
            items.Add("BankID", c.bank, LineValueType::Number, "BankID", false, false, "BankID");
        if (!c.terms.isNull())
            items.Add("ZBID", c.terms, LineValueType::Number, "ZBID", false, false, "ZBID");
        ReportEngine::ReportNames names;
        clsDatabase db;
        RecordsetPtr record = db.GetConnection().OpenRecordset("SELECT * FROM DS");
        // The last member lets the dataset open further recordsets on the same connection; db is
        // captured by reference and must outlive the context.
        ListPrintContext context{
            *record, names, &items, "AngebotSoll", false, {}, {}, {}, {}, {}, [&db](const QString& sql) {
                return db.GetConnection().OpenRecordset(sql);
            }};
        const auto value = [&names](const char* name) { return names.variable(name)->content; };
        try {
            ListDataset::Create("AngebotSoll")->defineStart(context);
            // Covers both directions: the joined text always holds blanks and slashes, so where an
            // error is expected but not thrown it cannot equal the empty text.
            EXPECT_EQ(value("Banken.BankText") + ' ' + value("Banken.BankBLZ") + ' ' +
                          value("Banken.BankKontonummer") + ' ' + value("Banken.BankIBAN") + ' ' +
                          value("Banken.BankBIC") + ' ' + value("ZB.FaelligNetto") + '/' +
                          value("ZB.FaelligSkonto") + '/' + value("ZB.Skonto"),
                      c.expected);
        } catch (const AppError& error) {
            EXPECT_TRUE(c.expected.isEmpty()) << error.err.Description.toStdString();
        }
    }
}

// The designer offers the names and types of the print: the contract's rows
// are "K" there, and the offer shows sample bank and payment terms and a
// line kind its print defines only per row.
TEST_F(FlatRateLinesDatasetTest, DesignerDefinesTheNamesAndTypesOfThePrint) {
    exec("INSERT INTO Banken (BankText, BankBLZ, BankKontonummer) VALUES ('Raiba', 32000, '1234567')");
    exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 3)");
    addCustomer("100", {{"AnzAkonto", 4}});
    clsLLVariablen items;
    items.Add("BankID", scalar("SELECT Max(BankID) FROM Banken"), LineValueType::Number, "BankID", false,
              false, "BankID");
    items.Add("ZBID", scalar("SELECT Max(ID) FROM ZB"), LineValueType::Number, "ZBID", false, false, "ZBID");
    const QStringList bankAndTerms{"V Banken.BankBIC",         "V Banken.BankBLZ",  "V Banken.BankIBAN",
                                   "V Banken.BankKontonummer", "V Banken.BankText", "V ZB.FaelligNetto",
                                   "V ZB.FaelligSkonto",       "V ZB.Skonto"};
    const struct {
        const char* dataset;
        QStringList otherValues, designOnly;
    } cases[] = {
        {"Pauschal", {"F ZeilenArt"}, {}},
        {"AngebotSoll", bankAndTerms, {"F ZeilenArt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        interaction().clear();
        const DefinitionDifferences differences =
            CompareDesignWithPrint(c.dataset, "SELECT * FROM DS ORDER BY KNR", &items);
        EXPECT_TRUE(interaction().messageTexts().isEmpty())
            << qPrintable(interaction().messageTexts().join("\n"));
        // Makes sure names were compared at all, as empty lists would match each other.
        EXPECT_GT(differences.defined, 0);
        EXPECT_EQ(differences.designOnly, c.designOnly);
        // A name found only in the print, or one of another type, would be missing or mistyped for
        // whoever designs a form, so neither list may have entries.
        EXPECT_EQ(differences.printOnly, QStringList());
        EXPECT_EQ(differences.otherTypes, QStringList());
        EXPECT_EQ(differences.otherValues, c.otherValues);
    }
}
