/*
 * Checks the figures of the customer statistics on a few rows whose sums can be worked out by
 * hand: turnover, customers without an invoice, object counts by type and the tool that classifies
 * objects. Much of the tested code turns a request into SQL text, which the tests run on the
 * fixture's database and compare as strings. Refill works the other way and writes its results
 * into the customer rows, where columnsOf reads them. The object tests inherit addPerformed and
 * add planned, so they can fill both sources of services. The last test follows the figures into a
 * printed PDF.
 */
#include "core/db/clsDatabase.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerTurnover.h"
#include "customers/CustomersWithoutInvoice.h"
#include "customers/Install.h"
#include "customers/ObjectStatistics.h"
#include "customers/frmDSUmsatzStatistik.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Performed lines of one customer in 2022/11 to 2025/02 (one per month),
// and a second customer with untariffed and unperformed lines.
class CustomerStatistics : public CustomerFixture {
protected:
    // Adds one service as two rows: DLIst takes the customer and the service number, DLIstDetail
    // the month, the quantity Z1, the amount and the two flags. Turnover later multiplies Z1 by
    // Betrag.
    long addPerformed(long customer, const char* service, int year, int month, double z1, double betrag,
                      bool tariffed = true, bool performed = true) {
        exec(QStringLiteral("INSERT INTO DLIst (KundenNr, LNRNr) VALUES (%1, '%2')")
                 .arg(customer)
                 .arg(QLatin1String(service)));
        // The detail finds its header through the highest ID in DLIst, so it must be inserted
        // straight after that header, with no other DLIst row in between.
        exec(QStringLiteral(
                 "INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, Z1, Betrag, Tarifberechnet, Durchgefuehrt) "
                 "VALUES ((SELECT MAX(ID) FROM DLIst), %1, %2, %3, %4, %5, %6)")
                 .arg(year)
                 .arg(month)
                 .arg(z1)
                 .arg(betrag)
                 .arg(tariffed ? "True" : "False")
                 .arg(performed ? "True" : "False"));
        return customer;
    }

    QStringList turnover(const CustomerTurnover::Request& request) {
        QStringList rows;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(CustomerTurnover::Statement(request));
        // Two fixed decimals make the sums comparable as text, so 4 reads 4.00.
        for (; !rs->Eof(); rs->MoveNext())
            rows << rs->Value("KNR").toString() + ": " +
                        QString::number(rs->Value("SummeBetrag").toDouble(), 'f', 2);
        return rows;
    }
};

TEST_F(CustomerStatistics, TurnoverPeriodsCountTheirMonths) {
    const long maier = addCustomer("100", "Maier");
    for (int year = 2022; year <= 2025; ++year)
        for (int month = 1; month <= 12; ++month)
            addPerformed(maier, "1000", year, month, 1, year == 2024 ? 2 : 1); // 2024: 2 per month
    // A period holds the from year and month, then the to year and month. The two months limit
    // just the first and last year; 2023 counts in full between 2022/11 and 2024/2.
    const struct {
        CustomerTurnover::Period period;
        const char* total;
    } cases[] = {
        {{2023, 3, 2023, 6}, "4.00"},   // March to June
        {{2022, 11, 2024, 2}, "18.00"}, // 2 + 12 + 2 * 2
        {{2024, 2, 2022, 11}, "18.00"}, // years in reverse order are exchanged
        {{2024, 12, 2024, 12}, "2.00"},
    };
    for (const auto& c : cases) {
        CustomerTurnover::Request request;
        request.period = c.period;
        EXPECT_EQ(turnover(request), QStringList{QStringLiteral("100: ") + c.total})
            << c.period.yearFrom << "/" << c.period.monthFrom;
    }
    // Year and month change places as a pair. Exchanging the years alone would give 2022/2 to
    // 2024/11, which adds up to 11 + 12 + 22 = 45 instead of 18.
    EXPECT_EQ(CustomerTurnover::Ordered({2024, 2, 2022, 11}).yearFrom, 2022);
}

TEST_F(CustomerStatistics, TurnoverCountsTariffedPerformedLinesRoundedPerLine) {
    const long a = addCustomer("100", "Maier"), b = addCustomer("200", "Huber");
    // Rounding happens before adding: 1.01 + 0.34 = 1.35, whereas rounding the plain sum of 1.005
    // + 0.335 would give 1.34.
    addPerformed(a, "1000", 2024, 1, 3, 0.335); // 1.005 -> 1.01
    addPerformed(a, "1000", 2024, 2, 1, 0.335); // 0.34
    addPerformed(b, "1000", 2024, 1, 1, 5);
    addPerformed(b, "1000", 2024, 1, 1, 50, false);       // not tariffed
    addPerformed(b, "1000", 2024, 1, 1, 50, true, false); // not performed
    addPerformed(b, "5000", 2024, 1, 1, 50);              // outside the services
    CustomerTurnover::Request request;
    request.period = {2024, 1, 2024, 12};
    request.serviceTo = 4999;
    // The larger turnover comes first, so 200 stands ahead of 100. Of the four lines of 200 just
    // the first counts.
    EXPECT_EQ(turnover(request), (QStringList{"200: 5.00", "100: 1.35"}));
    // The bound compares as text: 100 sorts below 2 and drops out, while 200 sorts above it.
    request.knrFrom = "2";
    EXPECT_EQ(turnover(request), QStringList{"200: 5.00"});
    request.knrFrom = "[Erster]";
    request.criteria = {"DS.Name1 = 'Maier'"};
    EXPECT_EQ(turnover(request), QStringList{"100: 1.35"});
}

TEST_F(CustomerStatistics, WithoutInvoiceCountsWhatItPrints) {
    const long invoiced = addCustomer("100", "Maier"), open = addCustomer("200", "Huber");
    // A customer without services is neither counted nor printed, though it has no invoice either.
    addCustomer("300", "Ohne Leistungen");
    addPerformed(invoiced, "1000", 2023, 1, 1, 1);
    addPerformed(open, "1000", 2020, 1, 1, 1);
    addPerformed(open, "2000", 2020, 1, 1, 1); // two lines, printed once
    // The date literal is month first, so this is 30 June 2024, inside the first period asked for
    // and outside the second.
    exec(QStringLiteral("INSERT INTO RG (RGKundenNr, RGRechDatum) VALUES (%1, #06/30/2024#)").arg(invoiced));
    CustomersWithoutInvoice::Request request;
    request.from = QDate(2024, 1, 1);
    request.to = QDate(2024, 12, 31);
    RecordsetPtr count = db->GetConnection().OpenRecordset(CustomersWithoutInvoice::CountStatement(request));
    // Customer 200 qualifies through services from 2020, so the period limits the invoices and not
    // the services. The count has to agree with the single row of the print statement, despite the
    // two lines.
    EXPECT_EQ(count->Value(0).toInt(), 1);
    RecordsetPtr rows = db->GetConnection().OpenRecordset(CustomersWithoutInvoice::PrintStatement(request));
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Value("KNR").toString(), "200");

    request.from = QDate(2025, 1, 1);
    request.to = QDate(2025, 12, 31);
    // In 2025 neither customer has an invoice, so 100 now qualifies too; the upper bound then
    // takes 200 out, leaving one.
    request.knrTo = "150";
    count = db->GetConnection().OpenRecordset(CustomersWithoutInvoice::CountStatement(request));
    EXPECT_EQ(count->Value(0).toInt(), 1); // only 100 in the range
}

// Object statistics: storeys from the chimney services, counts per type.
class ObjectStatisticsTest : public CustomerStatistics {
protected:
    void planned(long customer, const char* service, double z1) {
        exec(QStringLiteral("INSERT INTO DLSoll (KundenNr, LNR, Z1) VALUES (%1, '%2', %3)")
                 .arg(customer)
                 .arg(QLatin1String(service))
                 .arg(z1));
    }
    // Returns the values in the order in which the columns are named, for one customer.
    QVariantList columnsOf(long id, const QString& columns) {
        RecordsetPtr rs = db->GetConnection().OpenRecordset("SELECT " + columns +
                                                            " FROM DS WHERE ID = " + QString::number(id));
        QVariantList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values << rs->Value(i);
        return values;
    }
};

TEST_F(ObjectStatisticsTest, RefillTakesChimneysAndStoreysFromTheServices) {
    const long a = addCustomer("1", "A", {{"ObjektTyp", 1}});
    const long b = addCustomer("2", "B", {{"ObjektTyp", 2}});
    planned(a, "1203", 2);
    planned(a, "1305", 1);
    planned(a, "5099", 7); // outside the chimney range
    addPerformed(b, "2004", 2024, 3, 3, 1);
    addPerformed(b, "2002", 2023, 3, 9, 1); // not the previous year
    // addPerformed sets Z1 in the detail row alone, so the header rows get theirs here. Both
    // headers of the customer receive 3, the one for 2023 included.
    exec(QStringLiteral("UPDATE DLIst SET Z1 = 3 WHERE KundenNr = %1").arg(b));

    ObjectStatistics::RefillOptions options;
    options.performedServices = false;
    ObjectStatistics::Refill(*db, options);
    // Chimneys are added up, 2 + 1 = 3, without the 7 of service 5099. The storeys come from the
    // end of the service number: 1203 gives 3, 1305 gives 5, and the larger wins.
    EXPECT_EQ(columnsOf(a, "AnzahlFaenge, Geschosse"), (QVariantList{3, 5}));

    options.performedServices = true;
    options.previousYear = 2024;
    ObjectStatistics::Refill(*db, options);
    // Now the performed services of 2024 count: 3 chimneys, and 4 storeys from 2004. Had the 2023
    // line been included, the chimneys would not stay at 3.
    EXPECT_EQ(columnsOf(b, "AnzahlFaenge, Geschosse"), (QVariantList{3, 4}));
}

TEST_F(ObjectStatisticsTest, InstallationsSetCentralHeatingFromTheFirstAndStovesFromTheLast) {
    const long a = addCustomer("1", "A");
    // The lookup tables are emptied first, so that number 1 is the one entry in both when Refill
    // runs.
    exec("DELETE FROM KDAnlagenarten");
    exec("INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (1, 'Kessel')");
    exec("DELETE FROM KDBrennstoffarten");
    exec("INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (1, 'Heizöl')");
    exec("INSERT INTO KDZusHeizungen (HeizungenZusatz) VALUES (0)");
    // A row text fills KeNr, Art, BJ and OEFG. Number 1 supplies the year 1998 and the central
    // fuel 1, number 3 supplies the stove fuel 2, and the middle one's 2005 and 3 must turn up
    // nowhere.
    for (const char* row : {"1, 1, 1998, 1", "2, 1, 2005, 3", "3, 1, 2010, 2"})
        exec(QStringLiteral(
                 "INSERT INTO KDKesseldaten (KundenID, KeNr, Art, BJ, OEFG, BAR, SON) VALUES (%1, %2, 1, 0)")
                 .arg(a)
                 .arg(QLatin1String(row)));
    ObjectStatistics::RefillOptions options;
    options.fromInstallations = true;
    ObjectStatistics::Refill(*db, options);
    EXPECT_EQ(columnsOf(a, "Zentralheizung, Anlagebaujahr, BrennstoffZentral, Einzelofen, BrennstoffEinzel"),
              (QVariantList{true, 1998, 1, true, 2}));
}

TEST_F(ObjectStatisticsTest, CrosstabsCountByObjectType) {
    const struct {
        const char* ort;
        int type;
        int klasse;
    } objects[] = {{"Graz", 1, 1}, {"Graz", 1, 1}, {"Graz", 2, 2}, {"Linz", 6, 1}, {"Linz", 0, 1}};
    int n = 0;
    for (const auto& o : objects)
        addCustomer(QString::number(++n), "K",
                    {{"ORT", o.ort}, {"ObjektTyp", o.type}, {"Ortsklasse", o.klasse}});
    const QList<ObjectStatistics::Crosstab> lists = ObjectStatistics::Crosstabs();
    ASSERT_EQ(lists.size(), 8);
    // Runs one of the crosstab statements and joins the cells of a row with spaces. A type without
    // objects comes back as NULL and shows as a dash.
    const auto rows = [this](const QString& sql) {
        QStringList result;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << (rs->Value(i).isNull() ? "-" : rs->Value(i).toString());
            result << cells.join(' ');
        }
        return result;
    };
    // Ort, Gesamt, types 1 to 6; type 0 is counted nowhere.
    EXPECT_EQ(rows(lists[0].sql), (QStringList{"Graz 3 2 1 - - - -", "Linz 1 - - - - - 1"}));
    // The second and third lists narrow the first to Ortsklasse 1 and 2. The 3 objects of Graz
    // split into 2 and 1, and Linz is missing from the third because both of its objects are of
    // class 1.
    EXPECT_EQ(rows(lists[1].sql), (QStringList{"Graz 2 2 - - - - -", "Linz 1 - - - - - 1"}));
    EXPECT_EQ(rows(lists[2].sql), (QStringList{"Graz 1 - 1 - - - -"}));
}

TEST_F(ObjectStatisticsTest, ClassificationToolTargetsByPattern) {
    const long a = addCustomer("1", "A"), b = addCustomer("2", "B"), c = addCustomer("3", "C");
    planned(a, "1230", 1);
    planned(b, "1231", 1);
    planned(c, "2230", 1);
    ObjectStatistics::Classification choice;
    choice.target = ObjectStatistics::Target::WithServiceNumber;
    // A question mark stands for one character and becomes the underscore of LIKE.
    choice.pattern = "1??0";
    choice.objectType = 4;
    // Choosing a central fuel also switches Zentralheizung on, as the expected statement shows.
    choice.centralFuel = 3;
    EXPECT_EQ(
        ObjectStatistics::ClassificationStatement(choice),
        "UPDATE DS SET DS.BrennstoffZentral = 3, DS.Zentralheizung = true, DS.Objekttyp = 4 WHERE DS.ID IN "
        "(SELECT DLSoll.KundenNr FROM DLSoll WHERE DLSoll.LNR LIKE '1__0');");
    db->GetConnection().Execute(ObjectStatistics::ClassificationStatement(choice));
    EXPECT_EQ(columnsOf(a, "ObjektTyp, BrennstoffZentral")[0], 4);
    EXPECT_EQ(columnsOf(b, "ObjektTyp")[0].toInt(), 0);
    EXPECT_EQ(columnsOf(c, "ObjektTyp")[0].toInt(), 0);

    // With nothing chosen the statement is empty, so an unset choice does not turn into an UPDATE.
    EXPECT_EQ(ObjectStatistics::ClassificationStatement({}), QString());
    EXPECT_EQ(ObjectStatistics::ReadYear("1998"), 1998);
    // A two-digit year and a year with text behind it are both refused; no century is filled in
    // and no leading part is used.
    EXPECT_FALSE(ObjectStatistics::ReadYear("98"));
    EXPECT_FALSE(ObjectStatistics::ReadYear("1998; DROP"));
}

// The shipped crosstab and turnover projects print the fixture's counts and sums.
TEST_F(ObjectStatisticsTest, StatisticsPrintThroughTheShippedProjects) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    customers::install();
    // The project files are found relative to this source file, so the directory the tests are
    // started from does not matter.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Objektstatistik Kehrobjekte", forms.filePath("ObjektstatistikKehrobjekte.lst"));
    clsFormulare().Add("Statistik Kunden-Umsatz", forms.filePath("KundenUmsatz.lst"));
    const long a = addCustomer("100", "Maier", {{"ORT", "Graz"}, {"ObjektTyp", 2}});
    addCustomer("101", "Huber", {{"ORT", "Graz"}, {"ObjektTyp", 2}});
    addCustomer("102", "Moser", {{"ORT", "Zell"}, {"ObjektTyp", 5}});
    // The line is dated in the year before today's, because the dialog below is printed without
    // setting a period and the test has to hold in whatever year it runs.
    addPerformed(a, "1000", QDate::currentDate().year() - 1, 4, 2, 10.5);
    const QString pdf = env.file("statistik.pdf");
    const auto printed = [&](const std::function<bool()>& print) {
        // An earlier PDF is removed so that a print that writes nothing cannot pass on old text.
        // The answer for the print dialog must be registered before the print starts.
        QFile::remove(pdf);
        answerPrintToPdf(pdf);
        EXPECT_TRUE(print()) << qPrintable(interaction().messageTexts().join("\n"));
        // Collapsing the white space lets the cells of a table row be matched as words with single
        // spaces.
        return PdfText::text(pdf).simplified();
    };

    QString text = printed([] {
        clsLLVariablen variables;
        variables.Add("Titel", "Kehrobjekte gesamt", 0x10000000, "Titel", true, true, "Titel");
        CustomerListPrints::FormPrint print;
        print.formKey = "Objektstatistik Kehrobjekte";
        print.sql = ObjectStatistics::Crosstabs().first().sql;
        print.dataset = "ObjStat";
        // The print holds a pointer to the variables, so they must live until PrintForm returns.
        print.variables = &variables;
        return CustomerListPrints::PrintForm(print);
    });
    // The printed row gives types 1 to 6 and then the total, with 0 where the query has no value:
    // two objects of type 2 in Graz. The last line adds up the columns, 2 + 1 = 3.
    EXPECT_TRUE(text.contains("Graz 0 2 0 0 0 0 2")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Zell 0 0 0 0 1 0 1"));
    EXPECT_TRUE(text.contains("Summe 0 2 0 0 1 0 3"));

    frmDSUmsatzStatistik dialog;
    text = printed([&dialog] { return dialog.Drucken("KundenUmsatz"); });
    EXPECT_TRUE(text.contains("100 Maier")) << qPrintable(text);
    // The sum is 2 times 10.5, printed with a decimal comma.
    EXPECT_TRUE(text.contains("21,00"));
}

} // namespace
