/*
 * Checks which names and lines each kind of dataset gives a report, using small tables filled row
 * by row. Many tests go through printed(), which runs a whole print and returns one line of text
 * for each printed row. Others build a ListPrintContext by hand and call ListDataset themselves,
 * to read single names or count queries. Detail rows refer to their parents by AUTOINCREMENT IDs
 * counted from 1, so a row inserted in between shifts the references after it. The table DS is
 * used without being created here and must exist before a test starts.
 */
#include "PrintFixture.h"
#include "core/db/clsDatabase.h"
#include "reports/ListDataset.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "reports/tests/support/DatasetDefinitions.h"

#include <QDialog>
#include <QMap>
#include <algorithm>

using namespace ReportEngine;

namespace {

// Prints each row as one line of text, the expression's value, into the
// preview, and gives the lines.
class DatasetPrintTest : public PrintTest {
protected:
    // Without a result pointer the print must succeed and show no message. With one, the code is
    // handed to the caller and nothing is checked, which is how a test expects a failure.
    QStringList printed(const QString& dataset, const QString& sql, const QString& expression,
                        clsLLVariablen* items, qint32* result = nullptr, const QVariant& parameter1 = {}) {
        // The page is 2000 mm high, so 5 mm lines between 5 mm margins leave room for 398 rows.
        // All rows of a test land on page 0, the only page read below.
        const QString project = writeProject(
            "zeilen.lst", QStringLiteral(R"({"format": "ruvol-report", "version": 1, "kind": "list",
              "page": {"width": 210, "height": 2000, "margins": [5, 5, 5, 5]},
              "bands": [{"kind": "detail", "height": 5, "objects": [
                {"type": "text", "x": 0, "y": 0, "w": 200, "h": 5, "expr": %1}]}]})")
                              .arg(quoted(expression))
                              .toUtf8());
        clsLLDesign print;
        // With the options dialog off and the preview on, the single answer prepared below is
        // meant for the preview.
        print.SetOptionenDialog(false);
        print.SetPreview(true);
        if (parameter1.isValid())
            print.SetParameter1(parameter1);
        interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        PrintRequest request{
            .project = project, .sql = sql, .dataset = dataset, .variables = items, .year = 2003};
        const qint32 code = print.DruckListe(request);
        if (result) {
            *result = code;
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(interaction().messageTexts().isEmpty())
                << interaction().messageTexts().join("\n").toStdString();
        }
        // A print that ended early has no report and gives an empty list, so callers can compare
        // without checking a pointer.
        return print.LastReport() ? print.LastReport()->pageTexts(0) : QStringList();
    }

    // RG holds the invoices and RGDetail their lines, tied by IDRG to RG.ID. RGUnterKundenNr is 0
    // on an invoice's own row and not 0 on the member rows of a collective invoice.
    void createInvoiceTables() {
        execute(
            {"CREATE TABLE RG (ID AUTOINCREMENT, RGKundenNr LONG, RGRechNr LONG, RGRechDatum DATE, "
             "RueckstandBisDatum DATE, RGUnterKundenNr LONG, RGReihenfolge LONG, RGNettoATS DOUBLE, "
             "RGNettoEUR DOUBLE, RGMwStEUR DOUBLE, RGBruttoEUR DOUBLE, RGRabattEUR DOUBLE, "
             "RGHauptueberpruefungEUR DOUBLE, RGBonusEUR DOUBLE, RGZuschlagEUR DOUBLE, RGRueckGutEUR DOUBLE, "
             "RGBruttoATS DOUBLE, RGRueckGutATS DOUBLE, RGBonusATS DOUBLE)",
             "CREATE TABLE RGDetail (ID AUTOINCREMENT, IDRG LONG, RGDET_Zeile LONG, RGDET_Gruppe LONG, "
             "RGDET_LNR TEXT(10), RGDET_LfdNr LONG, RGDET_Bauarttext TEXT(50), RGDET_Alternativtext "
             "TEXT(50), "
             "RGDET_PreislisteText TEXT(50), RGDET_PreislisteTarifText TEXT(50), RGDET_Datum DATE, "
             "RGDET_Einzelpreis DOUBLE, RGDET_Menge DOUBLE, RGDET_Anzahl DOUBLE, RGDET_Betrag DOUBLE, "
             "RGDET_Zuschlag DOUBLE, RGDET_Rabatt DOUBLE, RGDET_Haupueberpruefung DOUBLE)"});
    }

    // Turns an expression into a JSON string. Backslashes are doubled before quotes are escaped;
    // the other way round, the backslash added for a quote would be doubled too and the string
    // would end early. The text a"b becomes "a\"b".
    static QString quoted(QString text) {
        return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    }
};

} // namespace

TEST_F(DatasetPrintTest, InvoiceLinesMergeByUserCodeAndCarryAlternativeTextsAdvancesAndInfoLines) {
    createInvoiceTables();
    execute(
        {"CREATE TABLE DI (ID AUTOINCREMENT, KundenNr LONG, NR LONG, Text TEXT(50), DIErinnern LOGICAL, "
         "DIDatum DATE)",
         "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (1, 4711, 0)",
         "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
         "RGDET_Alternativtext, RGDET_Einzelpreis, RGDET_Menge, RGDET_Anzahl, RGDET_Betrag, RGDET_Rabatt) "
         "VALUES (1, 1, 1, '1100', 1, 'Fang', NULL, 10, 2, 1, 20, 0)",
         "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
         "RGDET_Alternativtext, RGDET_Einzelpreis, RGDET_Menge, RGDET_Anzahl, RGDET_Betrag, RGDET_Rabatt) "
         "VALUES (1, 2, 1, '1100', 2, 'Fang', NULL, 20, 3, 1, 60, 10)",
         "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
         "RGDET_Alternativtext, RGDET_Einzelpreis, RGDET_Menge, RGDET_Anzahl, RGDET_Betrag, RGDET_Rabatt) "
         "VALUES (1, 3, 2, '9986', 1, 'Akonto', 'Anzahlung Mai', -5, 1, 1, -5, 0)",
         "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
         "RGDET_Alternativtext, RGDET_Einzelpreis, RGDET_Menge, RGDET_Anzahl, RGDET_Betrag, RGDET_Rabatt) "
         "VALUES (1, 4, 3, '1300', 1, 'Kessel', '', 7, 1, 1, 7, 0)",
         "INSERT INTO DI (KundenNr, NR, Text, DIErinnern) VALUES (1, 2, 'Hund', True)",
         "INSERT INTO DI (KundenNr, NR, Text, DIErinnern) VALUES (1, 5, 'Schlüssel beim Nachbarn', False)"});
    // The join uses DS.ID and not the printed customer number, so RGKundenNr 1 means the first row
    // of DS.
    const QString sql = "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID";
    // Each line starts with its kind: "P" for an invoice line, "I" for an info line. IIf then
    // takes the fields of that kind, so one expression serves both.
    const QString expression =
        "ZeilenArt & \":\" & IIf(ZeilenArt = \"I\", InfoZeile.NR & \" \" & InfoZeile.Text, "
        "Positionen.RGDET_Bauarttext & \" \" & Positionen.RGDET_Menge & \" \" & Positionen.RGDET_Einzelpreis "
        "& "
        "\" Akonto \" & Positionen.RGDET_Betrag)";
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "T", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    // The range from 1 to 3 takes in the info line numbered 2 and leaves out the one numbered 5.
    items.Add("InfozeilenVon", 1, ValueType::Number, "InfozeilenVon", true, false, "InfozeilenVon");
    items.Add("InfozeilenBis", 3, ValueType::Number, "InfozeilenBis", true, false, "InfozeilenBis");
    // Lines differing in their running number stay apart; the alternative text
    // replaces the texts of its own line only; info lines of the range follow.
    EXPECT_EQ(printed("Rechnung", sql, expression, &items),
              (QStringList{"P:Fang 2 10 Akonto 20", "P:Fang 3 20 Akonto 60", "P:Anzahlung Mai 1 -5 Akonto -5",
                           "P:Kessel 1 7 Akonto 7", "I:2 Hund"}));

    // With this user code the two lines of 1100 become one although their running numbers differ.
    // The quantities add up to 2 + 3 = 5 and the amounts to 20 + 60 = 80. The price becomes 15,
    // midway between 10 and 20, and not 80 / 5 = 16.
    execute({"ALTER TABLE FS ADD COLUMN UserCode03 LONG", "UPDATE FS SET UserCode03 = 52"});
    // Switches the info lines off for the second print, so only the "P" lines are left to compare.
    items.Item("InfozeilenDrucken")->Feldinhalt = "F";
    EXPECT_EQ(
        printed("Rechnung", sql, expression, &items),
        (QStringList{"P:Fang 5 15 Akonto 80", "P:Anzahlung Mai 1 -5 Akonto -5", "P:Kessel 1 7 Akonto 7"}));
}

TEST_F(DatasetPrintTest, InvoiceWithoutLinesPrintsItsRowAndAMissingSwitchEndsThePrint) {
    createInvoiceTables();
    // No RGDetail row is added, so the invoice has nothing to print but itself.
    execute({"INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (2, 17, 0)"});
    const QString sql = "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID";
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "F", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    // The single line has the kind "R" and still carries the fields of the invoice, here its
    // number 17.
    EXPECT_EQ(printed("Rechnung", sql, "ZeilenArt & \":\" & Rechnung.RGRechNr", &items), QStringList{"R:17"});

    // Empties the recorded messages, so the check at the end sees only those of the second print.
    interaction().clear();
    clsLLVariablen none;
    qint32 result = 0;
    // The result pointer lets this print fail inside printed(). It must leave no report, a code
    // other than 0 and a message that names the missing item.
    EXPECT_TRUE(printed("Rechnung", sql, "Rechnung.RGRechNr", &none, &result).isEmpty());
    EXPECT_NE(result, 0);
    EXPECT_TRUE(interaction().messageTexts().join("\n").contains("InfozeilenDrucken"));
}

// An advance-payment line ("9986") puts its values on the document's
// "Positionen" variables; they stay until the next such line.
TEST_F(DatasetPrintTest, AdvancePaymentLinesStayOnTheDocumentUntilTheNextOne) {
    createInvoiceTables();
    execute({"INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (1, 4711, 0)"});
    // Counts up once per row and fills both RGDET_Zeile and RGDET_LfdNr, as %1 stands twice in the
    // statement. The different running numbers keep the five lines apart in the print.
    int zeile = 0;
    for (const auto& [lnr, amount] : QList<std::pair<const char*, int>>{
             {"1100", 20}, {"9986", -5}, {"1300", 7}, {"9986", -8}, {"1400", 3}})
        execute(
            {QStringLiteral("INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
                            "RGDET_Betrag) VALUES (1, %1, 1, '%2', %1, %3)")
                 .arg(++zeile)
                 .arg(lnr)
                 .arg(amount)});
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "F", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    const struct {
        const char* dataset;
        QStringList expected; // the variable at each printed line
    } cases[] = {
        {"Rechnung", {"20", "-5", "-5", "-8", "-8"}}, // before the first: the sample line
        {"Zahlschein", {"-", "-5", "-5", "-8", "-8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        clsDatabase db;
        RecordsetPtr record = db.GetConnection().OpenRecordset(
            "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID");
        // Fresh names for each dataset. Otherwise the values left by "Rechnung" would already be
        // there when "Zahlschein" starts, and its first "-" could not appear.
        ReportNames names;
        QStringList seen;
        // The context takes the place of a whole print: no layout is loaded. The callback runs
        // once for each printed line and notes what the variable holds at that moment, with "-"
        // for a name not yet defined. It returns 0, the value for a line that was printed.
        ListPrintContext context{
            *record,
            names,
            &items,
            c.dataset,
            false,
            {},
            {},
            [&] {
                const ReportValue* v = names.variable("Positionen.RGDET_Betrag");
                seen << (v ? v->content : QStringLiteral("-"));
                return 0;
            },
            {},
            {},
            [&db](const QString& query) { return db.GetConnection().OpenRecordset(query); },
            2026};
        std::unique_ptr<ListDataset> handling = ListDataset::Create(c.dataset);
        // The names are defined first for the start and then for the record, before printDetail
        // goes through the lines. The values seen at the first line therefore come from these two
        // calls.
        handling->defineStart(context);
        handling->defineRecord(context);
        // Starts at -1, so the 0 expected below shows that printDetail has set it.
        int result = -1;
        EXPECT_TRUE(handling->printDetail(context, result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(seen, c.expected);
    }
}

// A collective invoice's names are its own from the start: the group names
// its first group (none without member rows, whatever other invoices the
// firm has), the whole invoice the totals of its header and the bonuses of
// all its rows.
TEST_F(DatasetPrintTest, CollectiveInvoiceNamesAreItsOwnFromTheStart) {
    createInvoiceTables();
    // The values are customer, number, member customer, order, gross, bonus and arrears. Invoice 9
    // has its gross of 150 on a header of its own and the bonuses on two member rows, so the
    // amount to pay is 150 - 3 - 1.5 + 12.5 = 158. Invoice 7 has no member rows: its group is 0
    // and its gross of 40 is also what is to be paid.
    const char* rows[] = {"1, 7, 0, 700, 40, 0, 0",   // a head alone, in the firm's first group
                          "2, 8, 0, 0, 60, 0, 0",     // another customer's invoice
                          "3, 9, 0, 0, 150, 0, 12.5", // a separate header with the arrears
                          "3, 9, 4, 1203, 100, -3, 0", "3, 9, 5, 2501, 50, -1.5, 0"};
    for (const char* row : rows)
        execute({QStringLiteral("INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr, RGReihenfolge, "
                                "RGBruttoEUR, RGBonusEUR, RGRueckGutEUR) VALUES (%1)")
                     .arg(row)});
    const struct {
        int number;
        const char *group, *gross, *toPay;
    } cases[] = {{7, "0", "40", "40"}, {9, "100", "150", "158"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        clsDatabase db;
        // Selects only the invoice's own row. The first group's 100 and the bonuses stand on
        // member rows, so they can reach the names only through queries made with the opener in
        // the context.
        RecordsetPtr record = db.GetConnection().OpenRecordset(
            QStringLiteral(
                "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID WHERE RGRechNr = %1 "
                "AND RGUnterKundenNr = 0")
                .arg(c.number));
        ReportNames names;
        // Nothing is printed here, so the item list is null and the callbacks stay empty. Only the
        // opener for further queries is filled in.
        ListPrintContext context{
            *record,
            names,
            nullptr,
            "GruppGross",
            true,
            {},
            {},
            {},
            {},
            {},
            [&db](const QString& query) { return db.GetConnection().OpenRecordset(query); },
            2026};
        // defineRecord is not called on purpose: the names must be right after the start alone.
        // The dataset object may be a temporary, since the definitions remain in names.
        ListDataset::Create("GruppGross")->defineStart(context);
        for (const auto& [name, value] : {std::pair{"Positionen.BG_RGBruttoEUR", c.group},
                                          {"Rechnungssumme.RGBruttoEUR", c.gross},
                                          {"Rechnungssumme.ZuZahlenEUR", c.toPay}}) {
            // Looked up as fields. The ASSERT stops before a missing name would be dereferenced in
            // the next line.
            const ReportValue* defined = names.field(name);
            ASSERT_TRUE(defined) << name;
            EXPECT_EQ(defined->content.toStdString(), value) << name;
        }
    }
}

// The rows of one invoice follow each other in a print: the whole invoice's
// names are worked out once for them, and each invoice, another customer's
// or the same number billed again on another day, still shows its own.
TEST_F(DatasetPrintTest, WholeInvoiceIsReadOncePerInvoiceAndEachShowsItsOwn) {
    createInvoiceTables();
    // The columns are customer, number, date, member customer, order, gross, bonus and arrears.
    // Number 9 appears under two dates, written month first, so 2 March and 1 April. Only the date
    // tells these two invoices apart.
    const char* rows[] = {"9, 9, #3/2/2026#, 0, 0, 150, 0, 12.5",   // header with the arrears
                          "9, 9, #3/2/2026#, 4, 1203, 100, -3, 0",  // members with their bonuses
                          "9, 9, #3/2/2026#, 5, 2501, 50, -1.5, 0", //
                          "8, 11, #3/2/2026#, 0, 0, 60, 0, 0",      // another customer's invoice
                          "9, 9, #4/1/2026#, 0, 0, 80, 0, 0",       // the number billed again
                          "9, 9, #4/1/2026#, 4, 1203, 80, -2, 0"};  //
    for (const char* row : rows)
        execute({QStringLiteral("INSERT INTO RG (RGKundenNr, RGRechNr, RGRechDatum, RGUnterKundenNr, "
                                "RGReihenfolge, RGBruttoEUR, RGBonusEUR, RGRueckGutEUR) VALUES (%1)")
                     .arg(row)});
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "F", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    for (const char* dataset : {"Rechnung", "GruppGross"}) {
        SCOPED_TRACE(dataset);
        clsDatabase db;
        // Sorting by date, number and order keeps the rows of one invoice together, header first.
        // The order is 9 with three rows, 11 with one, then the later 9 with two.
        RecordsetPtr record = db.GetConnection().OpenRecordset(
            "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID "
            "ORDER BY RG.RGRechDatum, RG.RGRechNr, RG.RGReihenfolge");
        ReportNames names;
        int headerQueries = 0;
        ListPrintContext context{*record,
                                 names,
                                 &items,
                                 dataset,
                                 true,
                                 {},
                                 {},
                                 {},
                                 {},
                                 {},
                                 [&db, &headerQueries](const QString& query) {
                                     // Recognises the query for the whole invoice by its alias
                                     // RGTeil. If the dataset's SQL changes that alias, the count
                                     // stays 0 and the check below fails, even if the reading
                                     // itself is right.
                                     headerQueries += query.contains("FROM RG AS RGTeil") ? 1 : 0;
                                     return db.GetConnection().OpenRecordset(query);
                                 },
                                 2026};
        // One dataset object serves all six rows, so what it keeps from row to row shows in the
        // number of queries.
        std::unique_ptr<ListDataset> handling = ListDataset::Create(dataset);
        handling->defineStart(context);
        QStringList shown;
        // The loop moves the same record that the context refers to, so each defineRecord sees the
        // next row without a new context.
        for (; !record->Eof(); record->MoveNext()) {
            handling->defineRecord(context);
            const ReportValue* toPay = names.field("Rechnungssumme.ZuZahlenEUR");
            const ReportValue* gross = names.field("Rechnungssumme.RGBruttoEUR");
            ASSERT_TRUE(toPay && gross);
            shown << gross->content + '/' + toPay->content;
        }
        // Gross and amount to pay for each row: 150 - 4.5 + 12.5 = 158, 60 without bonus, and 80 -
        // 2 = 78. The member rows show the totals of their header and not their own gross.
        EXPECT_EQ(shown, (QStringList{"150/158", "150/158", "150/158", "60/60", "80/78", "80/78"}));
        // Three queries for six rows, with defineStart included: what it reads for the first
        // invoice must still serve that invoice's rows.
        EXPECT_EQ(headerQueries, 3);
    }
}

// The sweep dates of a payment-slip job are those of its first customer, on
// every slip.
TEST_F(DatasetPrintTest, PaymentSlipsShowTheSweepDatesOfTheFirstCustomer) {
    createInvoiceTables();
    // Customer 1 has two dates in 2026, entered with September before March, and one in 2025.
    // Customer 2 has a date of its own, 8 April, which must not show on any slip.
    execute({"CREATE TABLE DLSoll (ID AUTOINCREMENT, KundenNr LONG)",
             "CREATE TABLE DLSollDetail (ID AUTOINCREMENT, ID_DLSOLL LONG, Monat LONG, Datum DATE)",
             "INSERT INTO DLSoll (KundenNr) VALUES (1)", "INSERT INTO DLSoll (KundenNr) VALUES (2)",
             "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, Datum) VALUES (1, 9, #9/14/2026#)",
             "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, Datum) VALUES (1, 3, #3/2/2026#)",
             "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, Datum) VALUES (1, 1, #1/5/2025#)",
             "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, Datum) VALUES (2, 4, #4/8/2026#)",
             "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (1, 1, 0)",
             "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (2, 2, 0)",
             "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_LNR, RGDET_LfdNr) VALUES (1, 1, '1100', 1)",
             "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_LNR, RGDET_LfdNr) VALUES (2, 1, '1200', 1)"});
    const QString sql =
        "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID ORDER BY RG.RGRechNr";
    // The line number shows which slip is printed. The third date is there to prove that nothing
    // follows the two dates of the year.
    const QString expression =
        "Leistungen.RGDET_LNR & \" \" & Kehrtour.Wochentag & \" \" & Format(Kehrtour.Datum1, \"dd.mm.yyyy\") "
        "& "
        "\" \" & Format(Kehrtour.Datum2, \"dd.mm.yyyy\") & \" \" & Format(Kehrtour.Datum3, \"dd.mm.yyyy\")";
    clsLLVariablen items;
    items.Add("KehrtermineDrucken", "T", ValueType::Boolean, "KehrtermineDrucken", true, false,
              "KehrtermineDrucken");
    // The year leaves out 5 January 2025, so Datum1 is 2 March and Datum2 is 14 September. Both
    // are Mondays.
    items.Add("KehrtermineJahr", 2026, ValueType::Number, "KehrtermineJahr", true, false, "KehrtermineJahr");
    EXPECT_EQ(printed("Zahlschein", sql, expression, &items),
              (QStringList{"1100 Montag 02.03.2026 14.09.2026 ", "1200 Montag 02.03.2026 14.09.2026 "}));
    // With the switch off, weekday and dates are empty but defined, so just the four blanks of the
    // expression follow the line number.
    items.Item("KehrtermineDrucken")->Feldinhalt = "F";
    EXPECT_EQ(printed("Zahlschein", sql, expression, &items), (QStringList{"1100    ", "1200    "}));
}

TEST_F(DatasetPrintTest, ReminderShowsThePaymentTermsOfItsCustomerOrNone) {
    // Customer 1 points to the third row of ZB, whose FaelligSkonto is NULL and prints as 0:
    // "30/0/3". Customer 2 gets no terms, and since that reminder comes second, terms left over
    // from the first would show up. The lines of the first reminder are entered in reverse, so
    // their order in the print must come from Zeile.
    execute({"ALTER TABLE DS ADD COLUMN ZahlBedRFK LONG", "UPDATE DS SET ZahlBedRFK = 3 WHERE ID = 1",
             "CREATE TABLE ZB (ID AUTOINCREMENT, FaelligNetto LONG, FaelligSkonto LONG, Skonto DOUBLE)",
             "INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (10, 5, 1)",
             "INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (20, 8, 2)",
             "INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, NULL, 3)",
             "CREATE TABLE Mahnung (ID AUTOINCREMENT, KundenID LONG, Erstellungsdatum DATE)",
             "CREATE TABLE MahnungDetail (ID AUTOINCREMENT, MahnungID LONG, Zeile LONG, Text TEXT(50))",
             "INSERT INTO Mahnung (KundenID, Erstellungsdatum) VALUES (1, #3/2/2026#)",
             "INSERT INTO Mahnung (KundenID, Erstellungsdatum) VALUES (2, #3/2/2026#)",
             "INSERT INTO MahnungDetail (MahnungID, Zeile, Text) VALUES (1, 2, 'Rechnung 2')",
             "INSERT INTO MahnungDetail (MahnungID, Zeile, Text) VALUES (1, 1, 'Rechnung 1')",
             "INSERT INTO MahnungDetail (MahnungID, Zeile, Text) VALUES (2, 1, 'Rechnung 3')"});
    const QString sql =
        "SELECT Mahnung.*, DS.* FROM Mahnung INNER JOIN DS ON Mahnung.KundenID = DS.ID ORDER BY "
        "Mahnung.ID";
    // The lines in their order; a customer without payment terms shows 0 for all three.
    EXPECT_EQ(
        printed(
            "Mahnung", sql,
            "ZeilenArt & \":\" & ZB.FaelligNetto & \"/\" & ZB.FaelligSkonto & \"/\" & ZB.Skonto & \" \" & "
            "MahnungsPositionen.Text",
            nullptr),
        (QStringList{"P:30/0/3 Rechnung 1", "P:30/0/3 Rechnung 2", "P:0/0/0 Rechnung 3"}));
}

TEST_F(DatasetPrintTest, AccountSheetBringsTheBalanceForwardOnOneLineX) {
    execute({"CREATE TABLE KT (ID AUTOINCREMENT, KundenNr LONG, BelegDatum DATE, Betrag DOUBLE, BetragATS "
             "DOUBLE)",
             // customer 1: two lines before the first day, one after; customer 2: all before;
             // customer 3: none before
             "INSERT INTO KT (KundenNr, BelegDatum, Betrag, BetragATS) VALUES (1, #1/5/2026#, 10, 137.6)",
             "INSERT INTO KT (KundenNr, BelegDatum, Betrag, BetragATS) VALUES (1, #1/20/2026#, 5, 68.8)",
             "INSERT INTO KT (KundenNr, BelegDatum, Betrag, BetragATS) VALUES (1, #2/3/2026#, 7, 96.32)",
             "INSERT INTO KT (KundenNr, BelegDatum, Betrag, BetragATS) VALUES (2, #1/7/2026#, 4, 55.04)",
             "INSERT INTO KT (KundenNr, BelegDatum, Betrag, BetragATS) VALUES (3, #2/9/2026#, 9, 123.84)"});
    // Sorted by customer and then by date, so the entries before the first day come ahead of the
    // customer's other lines.
    const QString sql =
        "SELECT KT.*, DS.* FROM KT INNER JOIN DS ON KT.KundenNr = DS.ID ORDER BY DS.ID, KT.BelegDatum";
    clsLLVariablen items;
    // The first day is 1 February, written month first between # signs. Customer 1's two January
    // entries are merged into one "X" line of 10 + 5 = 15, and the February entry follows as "K".
    // Customer 2 has only the carried 4, and customer 3, with nothing earlier, has no "X" line.
    items.Add("DatumVon", "#02/01/2026#", ValueType::Text, "DatumVon", true, false, "DatumVon");
    EXPECT_EQ(printed("Konten", sql, "ZeilenArt & \":\" & Konten.KNR & \" \" & Konten.SaldoSummeEUR", &items),
              (QStringList{"X:1001 15", "K:1001 0", "X:1002 4", "K:1003 0"}));
}

TEST_F(DatasetPrintTest, SweepListsNumberTheirDatesAndRouteTimesCountFromTheDayStart) {
    execute({"CREATE TABLE Termin (ID AUTOINCREMENT, Datum DATE, Name TEXT(20))",
             "INSERT INTO Termin (Datum, Name) VALUES (#3/2/2026#, 'a')",
             "INSERT INTO Termin (Datum, Name) VALUES (#3/2/2026#, 'b')",
             "INSERT INTO Termin (Datum, Name) VALUES (#3/4/2026#, 'c')",
             "CREATE TABLE Signatur (ID AUTOINCREMENT, SignaturID LONG, TimeStamp DATETIME)",
             "INSERT INTO Signatur (SignaturID, TimeStamp) VALUES (1, #3/2/2026 08:30:00#)",
             "INSERT INTO Signatur (SignaturID, TimeStamp) VALUES (2, #3/2/2026 09:15:30#)",
             "INSERT INTO Signatur (SignaturID, TimeStamp) VALUES (3, #3/3/2026 07:10:00#)",
             "CREATE TABLE Leistungsnachweis (ID AUTOINCREMENT, SignaturID LONG, LNR TEXT(10))",
             "INSERT INTO Leistungsnachweis (SignaturID, LNR) VALUES (2, '1100')",
             "INSERT INTO Leistungsnachweis (SignaturID, LNR) VALUES (2, '1200')"});
    // The number counts dates and not rows: a and b share 2 March and the number 1, while c on 4
    // March gets 2.
    EXPECT_EQ(printed("KehrlisteDatum", "SELECT * FROM Termin ORDER BY Datum, Name",
                      "Nummer & KehrlisteDatum.Name", nullptr),
              (QStringList{"1a", "1b", "2c"}));

    // By street: the first four planned months, an upper-case code a main
    // sweeping; no date means no main sweeping.
    execute(
        {"CREATE TABLE DLSoll (ID AUTOINCREMENT, KundenNr LONG)",
         "CREATE TABLE DLSollDetail (ID AUTOINCREMENT, ID_DLSOLL LONG, Monat LONG, SollVorgabe TEXT(2), "
         "Datum DATE)",
         "INSERT INTO DLSoll (KundenNr) VALUES (1)", "INSERT INTO DLSoll (KundenNr) VALUES (1)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Datum) VALUES (1, 3, 'K', #3/2/2026#)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Datum) VALUES (2, 1, 'k', #1/12/2026#)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Datum) VALUES (1, 6, 'K', NULL)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Datum) VALUES (1, 9, 'G', #9/7/2026#)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Datum) VALUES (2, 11, 'K', #11/3/2026#)"});
    // Builds the same piece for Datum01 to Datum04: the day and month, then "+" for a main
    // sweeping or "-" for none. Customer 1001 has two plans, whose months are merged into 1, 3, 6,
    // 9 and 11. January has a small k and gives "-", June has a K but no date and gives a bare
    // "-", and November is the fifth and drops out. Customer 1002 has no plan and shows four bare
    // "-".
    QString places;
    for (int i = 1; i <= 4; ++i)
        places +=
            QStringLiteral(" & \" \" & Format(Datum0%1, \"dd.mm\") & IIf(Hauptkehrung0%1, \"+\", \"-\")")
                .arg(i);
    EXPECT_EQ(printed("KehrlisteStrasse", "SELECT * FROM DS WHERE ID <= 2 ORDER BY ID",
                      "KehrlisteStrasse.KNR" + places, nullptr),
              (QStringList{"1001 12.01- 02.03+ - 07.09+", "1002 - - - -"}));
    // A print reading through a caller's opener has no connection of its
    // own: the months come through its queries, the same fields.
    {
        clsDatabase db;
        // Defines one record of DS with the connection given and returns the contents of five
        // names. The opener is the same in both calls, so the connection is the only difference
        // between them. A missing name is reported and leaves the list shorter, and the comparison
        // goes on.
        const auto fieldsOf = [&db](Connection* connection) {
            RecordsetPtr record = db.GetConnection().OpenRecordset("SELECT * FROM DS WHERE ID = 1");
            ReportNames names;
            ListPrintContext context{*record, names, nullptr, "KehrlisteStrasse", false, {}, {}, {}, {}, {},
                                     [&db](const QString& query) { return db.GetConnection().OpenRecordset(query); },
                                     2026};
            context.connection = connection;
            ListDataset::Create("KehrlisteStrasse")->defineRecord(context);
            QStringList fields;
            for (const char* name : {"Datum01", "Hauptkehrung01", "Datum02", "Hauptkehrung02", "Datum04"})
                if (const ReportValue* value = names.field(name))
                    fields << value->content;
                else
                    ADD_FAILURE() << name;
            return fields;
        };
        // The reading through the connection serves as the measure for the one without it.
        const QStringList bound = fieldsOf(&db.GetConnection());
        EXPECT_EQ(fieldsOf(nullptr), bound);
        EXPECT_NE(bound.value(0), bound.value(2)); // two dates read, not the empty sample
    }

    clsLLVariablen items;
    // The first signature of a day counts from here: 08:30 is 90 minutes after 07:00. The next one
    // counts from the signature before it, so 09:15:30 gives 45,5. On the following day the count
    // starts again at 07:00, and 07:10 gives 10. Only the second signature has services, two of
    // them, so the third place stays empty.
    items.Add("TagesBeginn", "07:00", ValueType::Text, "TagesBeginn", true, false, "TagesBeginn");
    EXPECT_EQ(
        printed("EKKZeitWeg", "SELECT * FROM Signatur ORDER BY TimeStamp",
                "Dauer & \" \" & Leistungen01.LNR & \" \" & Leistungen02.LNR & \" \" & Leistungen03.LNR",
                &items),
        (QStringList{"90   ", "45,5 1100 1200 ", "10   "}));
}

// The designer offers what the print defines, with the same types; only the
// names the design table marks get other sample values or are offered beyond
// the print.
TEST_F(DatasetPrintTest, DesignerDefinesTheNamesAndTypesOfThePrint) {
    // The print side of the comparison reads real rows, so the tables opened by the datasets below
    // must exist, some of them with a matching line.
    createInvoiceTables();
    execute(
        {"INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr, RGReihenfolge, RGNettoEUR) VALUES "
         "(1, 5, 2, 1203, 10.005)",
         "INSERT INTO RGDetail (IDRG, RGDET_LNR, RGDET_Betrag) VALUES (1, '1100', 20)",
         "CREATE TABLE MahnungDetail (ID AUTOINCREMENT, MahnungID LONG, Zeile LONG, Text TEXT(50))",
         "INSERT INTO MahnungDetail (MahnungID, Zeile, Text) VALUES (1, 1, 'Rechnung 1')",
         "CREATE TABLE ARDetail (ID AUTOINCREMENT, ARID LONG, ZEILE LONG, Text TEXT(50))",
         "INSERT INTO ARDetail (ARID, ZEILE, Text) VALUES (1, 1, 'Artikel')",
         "CREATE TABLE Leistungsnachweis (ID AUTOINCREMENT, SignaturID LONG, LNR TEXT(10))"});
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "F", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    items.Add("DatumVon", "#01/01/2026#", ValueType::Text, "DatumVon", true, false, "DatumVon");
    items.Add("TagesBeginn", "07:00", ValueType::Text, "TagesBeginn", true, false, "TagesBeginn");
    // The names are written as the comparison reports them, with "V" for a variable and "F" for a
    // field in front. These six belong to the code line and differ in their sample values for two
    // of the datasets.
    const QStringList trunc{"V TruncBruttoEUR", "V TruncBruttoATS", "V TruncBLZATS",
                            "V TruncBLZEUR",    "V TruncKTONr",     "V TruncKundenDetail"};
    // Makes 13 names, the weekday and twelve dates. They are expected to differ only for the
    // payment slip.
    QStringList sweepDates{"V Kehrtour.Wochentag"};
    for (int i = 1; i <= 12; ++i)
        sweepDates << QStringLiteral("V Kehrtour.Datum%1").arg(i);
    QStringList titles;
    // The numbers have two digits, Titel01 to Titel99. The query of "SQLErgebnis" has two columns,
    // so only the first two titles get another value there.
    for (int i = 1; i <= 99; ++i)
        titles << QStringLiteral("V Titel%1").arg(i, 2, 10, QChar('0'));
    const QString invoices = "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID";
    // A dataset with two empty lists must match the print completely. A new name that the designer
    // fills with another sample value has to be entered here, or its case fails.
    const struct {
        const char* dataset;
        QString sql;
        QStringList otherValues; // same name and type, another sample value
        QStringList designOnly;  // names only the designer offers
    } cases[] = {
        // The advance-payment line's invoice: none before the first.
        {"Rechnung", invoices, {"F ZeilenArt", "V Positionen.IDRG"}, {}},
        {"Zahlschein", invoices, trunc + sweepDates, {}},
        {"GruppGross", invoices, {}, {}},
        {"Mahnung", "SELECT * FROM DS", trunc, {}},
        {"Sofortfaktura", "SELECT * FROM DS", {}, {}},
        {"Konten", "SELECT * FROM DS", {}, {}},
        {"Artikel", "SELECT * FROM DS", {"F Zeile.Zeilentext"}, {}},
        {"KehrlisteDatum", "SELECT * FROM DS", {}, {}},
        {"KehrlisteStrasse", "SELECT * FROM DS", {}, {}},
        {"EKKZeitWeg", "SELECT * FROM DS", {}, {}},
        {"SQLErgebnis", "SELECT KNR, Name FROM DS", titles.mid(0, 2), {}},
        {"ZSRechnungA4", "SELECT KNR, Name FROM DS", {}, {"V ZSRechnungA4.KNR", "V ZSRechnungA4.Name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        // Messages are emptied for each dataset, so one with a message does not make the following
        // ones fail.
        interaction().clear();
        const DefinitionDifferences differences = CompareDesignWithPrint(c.dataset, c.sql, &items);
        EXPECT_TRUE(interaction().messageTexts().isEmpty())
            << interaction().messageTexts().join("\n").toStdString();
        // The expected lists are copied and sorted, so the table above may keep its names in a
        // readable order.
        QStringList expectedValues = c.otherValues;
        std::sort(expectedValues.begin(), expectedValues.end());
        QStringList expectedDesignOnly = c.designOnly;
        std::sort(expectedDesignOnly.begin(), expectedDesignOnly.end());
        // Without this check a dataset that defines nothing at all would pass, since all its
        // differences would be empty.
        EXPECT_GT(differences.defined, 0);
        EXPECT_EQ(differences.designOnly, expectedDesignOnly);
        // Names found only in the print and names with another type are allowed for no dataset, so
        // there is no column for them in the table.
        EXPECT_EQ(differences.printOnly, QStringList());
        EXPECT_EQ(differences.otherTypes, QStringList());
        EXPECT_EQ(differences.otherValues, expectedValues);
    }
}

TEST_F(DatasetPrintTest, InstallationsOfTheirLatestMeasurementAndArticlesWithTheirTextLines) {
    // Three installations cover three situations. The first has its LetztesMDDat equal to the
    // newest of two measurements. The second matches an older measurement, but a newer one of 3
    // March 2026 exists. The third has no measurement at all. The table name AS stands in brackets
    // because it is also an SQL keyword.
    execute({"CREATE TABLE Anlage (ID AUTOINCREMENT, KDID LONG, LetztesMDDat DATE)",
             "INSERT INTO Anlage (KDID, LetztesMDDat) VALUES (1, #5/4/2026#)",
             "INSERT INTO Anlage (KDID, LetztesMDDat) VALUES (2, #1/2/2025#)",
             "INSERT INTO Anlage (KDID, LetztesMDDat) VALUES (3, #1/2/2025#)",
             "CREATE TABLE KDMessdaten (ID AUTOINCREMENT, KDID LONG, MDDat DATE)",
             "INSERT INTO KDMessdaten (KDID, MDDat) VALUES (1, #1/2/2025#)",
             "INSERT INTO KDMessdaten (KDID, MDDat) VALUES (1, #5/4/2026#)",
             "INSERT INTO KDMessdaten (KDID, MDDat) VALUES (2, #1/2/2025#)",
             "INSERT INTO KDMessdaten (KDID, MDDat) VALUES (2, #3/3/2026#)",
             "CREATE TABLE [AS] (ID AUTOINCREMENT, Bez TEXT(30))", "INSERT INTO [AS] (Bez) VALUES ('Besen')",
             "INSERT INTO [AS] (Bez) VALUES ('Kugel')",
             "CREATE TABLE AS_Zeilen (ID AUTOINCREMENT, ID_AS LONG, Text TEXT(30))",
             "INSERT INTO AS_Zeilen (ID_AS, Text) VALUES (1, 'aus Stahl')",
             "INSERT INTO AS_Zeilen (ID_AS, Text) VALUES (1, NULL)"});
    const QString installations = "SELECT * FROM Anlage ORDER BY KDID";
    // Without an item list nothing is filtered, and all three installations print.
    EXPECT_EQ(printed("Kessel", installations, "Kessel.KDID", nullptr), (QStringList{"1", "2", "3"}));
    clsLLVariablen items;
    // This item turns on the choice by measurement. Installation 2 is the telling case: a test for
    // any measurement on that date would let it through.
    items.Add("Listenart", "Messung", ValueType::Text, "Listenart", true, false, "Listenart");
    // Only an installation whose latest measurement is its own "LetztesMDDat".
    EXPECT_EQ(printed("Kessel", installations, "Kessel.KDID", &items), QStringList{"1"});

    // Each article prints an "A" line followed by one "Z" line for each of its text rows. The
    // brackets make the blank visible that a NULL text prints as. The second article has no text
    // rows and gets its "A" line alone.
    EXPECT_EQ(
        printed("Artikel", "SELECT * FROM [AS] ORDER BY ID",
                "ZeilenArt & \":\" & IIf(ZeilenArt = \"A\", Artikel.Bez, \"[\" & Zeile.Zeilentext & \"]\")",
                nullptr),
        (QStringList{"A:Besen", "Z:[aus Stahl]", "Z:[ ]", "A:Kugel"}));
}
