#include "billing/tests/BillingFixture.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "services/tests/support/RawSql.h"

#include <QSignalSpy>

namespace {

using Month = BillingFixture::Month;

class BillingRun : public BillingFixture {
protected:
    // One "number:customer id:gross" per invoice. The middle part is the database id returned by
    // customer(), not the customer number.
    QString invoices() {
        return column("SELECT RGRechNr & ':' & RGKundenNr & ':' & RGBruttoEUR FROM RG ORDER BY RGRechNr");
    }
    // Year and month up to which the customer is billed; "2025/0" means nothing in 2025 yet.
    QString marks(long id) {
        return scalar("SELECT FaktJahr & '/' & FaktMonat FROM DS WHERE ID = " + QString::number(id)).toString();
    }
    qint64 invoiceCounter() { return scalar("SELECT RechnungNummer FROM FS").toLongLong(); }
    // Counts open months, not services: a service with two unbilled months counts twice.
    qint64 unbilled(long id) {
        return count("DLIstDetail INNER JOIN DLIst ON DLIst.ID = DLIstDetail.ID_DLIst",
                     "DLIst.KundenNr = " + QString::number(id) + " AND DLIstDetail.Fakturiert = False");
    }
};

TEST_F(BillingRun, BillsBooksAndMarksEachDueCustomer) {
    const long anna = customer("1001", {{"Name1", "Anna"}});
    service(anna, "1010", {{2025, 3, 60.00}, {2025, 9, 60.00}});
    service(anna, "2020", {{2025, 6, 24.00}}, {{"Gruppe", 2}});
    const long bert = customer("1002");
    service(bert, "1010", {{2025, 5, 36.00}});

    bill();

    // Anna's gross is 60 + 60 + 24 = 144. At 20 % tax this splits into the 120 net and 24 tax
    // checked below.
    EXPECT_EQ(invoices(), QStringLiteral("101:%1:144 102:%2:36").arg(anna).arg(bert));
    // The two months of service 1010 become one line with quantity 2 and amount 120; Bert's 1010
    // stays separate on his own invoice.
    EXPECT_EQ(column("SELECT RGDET_LNR & '/' & RGDET_Anzahl & '/' & RGDET_Betrag FROM RGDetail ORDER BY "
                     "ID_RGDetail"),
              QStringLiteral("1010/2/120 2020/1/24 1010/1/36"));
    // The period starts with the month after the last billed one, 0 + 1 = 1, and not with the
    // first service month, March.
    EXPECT_EQ(scalar("SELECT RGNettoEUR & '/' & RGMwStEUR & '/' & RGNettoATS & '/' & MonatVon & '/' & JahrBis FROM "
                     "RG WHERE RGRechNr = 101")
                  .toString(),
              QStringLiteral("120/24/1651,23/1/2025"));
    // The mark moves to the last calculated month, December, although the latest services lie in
    // September and May.
    EXPECT_EQ(marks(anna), QStringLiteral("2025/12"));
    EXPECT_EQ(marks(bert), QStringLiteral("2025/12"));
    EXPECT_EQ(unbilled(anna), 0);
    EXPECT_EQ(invoiceCounter(), 102);
    // One running number per document date over all customers; the open
    // item carries its sheet line's.
    EXPECT_EQ(column("SELECT KT.lfdNr & '=' & OP.LfdNr FROM KT INNER JOIN OP ON KT.BelegNr = OP.BelegNr "
                     "ORDER BY KT.lfdNr"),
              QStringLiteral("1=1 2=2"));
    EXPECT_EQ(column("SELECT JournalNummer & '/' & Journalzeile & '/' & JournalHerkunft & '/' & JournalArt & '/' & "
                     "BruttoEUR & '/' & BuchungsText FROM Journal ORDER BY Journalzeile"),
              QStringLiteral("7/501/FA/RFK/144/RfkRech für 1001 Kunde 1001 7/502/FA/RFK/36/RfkRech für 1002 Kunde 1002"));
    expectLedgerConsistent();
}

TEST_F(BillingRun, ACustomerNotBehindIsBilledOnlyWhenAlwaysOrUserCode60) {
    // Billed and calculated both end at 2025/12, so the customer is not behind even though a
    // December service is still open.
    const long anna = customer("1001", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    service(anna, "1010", {{2025, 12, 10.00}});
    bill();
    EXPECT_EQ(count("RG"), 0);
    bill({}, true);
    EXPECT_EQ(count("RG"), 1);

    // Anna's service is billed by now, so a second customer in the same position shows the effect
    // of the user code without the "always" flag.
    const long bert = customer("1002", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    service(bert, "1010", {{2025, 12, 10.00}});
    setFirm({{"UserCode05", 60}});
    bill();
    EXPECT_EQ(count("RG", "RGKundenNr = " + QString::number(bert)), 1);
}

TEST_F(BillingRun, SelectsByRangeAsTextAndLeavesOutTheExcluded) {
    const long a = customer("100");
    const long b = customer("20");
    const long c = customer("3");
    // As text, "25" lies between "2" and the end, so only NichtAbrechnen keeps this customer out.
    const long excluded = customer("25", {{"NichtAbrechnen", true}});
    const long head = customer("21", {{"Grossrechnung", true}});
    for (long id : {a, b, c, excluded, head})
        service(id, "1010", {{2025, 1, 10.00}});
    bill([](clsFakturierung& run) {
        run.KundeVon("2");
        run.KundeBis("[Letzter]");
    });
    // "100" sorts before "2" as text; the head of a collective invoice
    // follows the single customers.
    EXPECT_EQ(column("SELECT RGKundenNr FROM RG ORDER BY RGRechNr"),
              QStringLiteral("%1 %2 %3").arg(b).arg(c).arg(head));
}

TEST_F(BillingRun, DroppedInvoicesGiveBackTheirNumberAndMonths) {
    // 4.99 falls below the limit of 5 and is dropped, while 5.00 exactly is kept.
    setFirm({{"BagatellFaktura", 5.0}});
    // The petty limit applies before December; in December only an empty
    // invoice is dropped.
    const long petty = customer("1001", {{"TarifberMonat", 6}});
    service(petty, "1010", {{2025, 4, 4.99}});
    const long empty = customer("1002");
    // Calculated up to December by default; 0.40 counts as an empty invoice there.
    service(empty, "1010", {{2025, 11, 0.40}});
    const long kept = customer("1003", {{"TarifberMonat", 6}});
    service(kept, "1010", {{2025, 4, 5.00}});

    bill();

    // The kept customer comes third and still gets 101, because the two dropped invoices returned
    // their number. Their detail lines are gone as well, which leaves a single row in RGDetail.
    EXPECT_EQ(invoices(), QStringLiteral("101:%1:5").arg(kept));
    EXPECT_EQ(invoiceCounter(), 101);
    EXPECT_EQ(count("RGDetail"), 1);
    EXPECT_EQ(unbilled(petty), 1);
    EXPECT_EQ(unbilled(empty), 1);
    EXPECT_EQ(marks(petty), QStringLiteral("2025/0"));
    expectLedgerConsistent();
}

TEST_F(BillingRun, AMainCustomerBillsItsDependentsPerDate) {
    const long main = customer("500", {{"HauptNeben", true}});
    // This dependent was billed less far than the main customer, up to 2024/6, yet ends at the
    // same mark after the run.
    const long first = customer("501", {{"AbhaengigVon", "500"}, {"FaktJahr", 2024}, {"FaktMonat", 6}});
    const long second = customer("502", {{"AbhaengigVon", "500"}});
    service(main, "1010", {{2025, 2, 10.00, {{"Datum", QDate(2025, 2, 3)}}}, {2025, 3, 10.00, {{"Datum", QDate(2025, 3, 3)}}}});
    service(first, "1010", {{2025, 2, 20.00, {{"Datum", QDate(2025, 2, 4)}}}, {2025, 3, 20.00, {{"Datum", QDate(2025, 3, 4)}}}});
    service(second, "2020", {{2025, 5, 30.00, {{"Datum", QDate(2025, 5, 6)}}}});

    bill();

    // One invoice goes to the main customer: 10 + 10 of its own, 20 + 20 from 501 and 30 from 502
    // make 90. No dependent gets an invoice.
    EXPECT_EQ(invoices(), QStringLiteral("101:%1:90").arg(main));
    // The main customer's own service in one line, the dependents' per date.
    EXPECT_EQ(column("SELECT RGDET_LNR & '/' & RGDET_Betrag FROM RGDetail ORDER BY RGDET_Zeile"),
              QStringLiteral("1010/20 1010/20 1010/20 2020/30"));
    for (long id : {main, first, second}) {
        EXPECT_EQ(marks(id), QStringLiteral("2025/12"));
        EXPECT_EQ(unbilled(id), 0);
    }
    expectLedgerConsistent();
}

TEST_F(BillingRun, ADroppedMainInvoiceGivesBackItsDependentsMonths) {
    setFirm({{"BagatellFaktura", 50.0}});
    // The invoice would be 10 + 20 = 30, below the limit of 50. The main customer's calculated
    // month, June, decides that the limit applies, although the dependent is calculated up to
    // December.
    const long main = customer("500", {{"HauptNeben", true}, {"TarifberMonat", 6}});
    const long dependent = customer("501", {{"AbhaengigVon", "500"}});
    service(main, "1010", {{2025, 2, 10.00}});
    service(dependent, "1010", {{2025, 2, 20.00}});
    bill();
    EXPECT_EQ(count("RG"), 0);
    EXPECT_EQ(unbilled(main), 1);
    EXPECT_EQ(unbilled(dependent), 1);
    EXPECT_EQ(invoiceCounter(), 100);
}

TEST_F(BillingRun, AMissingServiceDateStopsTheRunBeforeAnyWrite) {
    const long anna = customer("1001");
    service(anna, "1010", {{2025, 2, 10.00}});
    // This customer requires a service date, and the month added next has none.
    const long dependent = customer("1002", {{"AbhaengigVon", "1001"}, {"IstDatumErforderlich", true}});
    service(dependent, "1010", {{2025, 2, 10.00}});
    // Built by hand instead of through bill(), since the spy needs the object before the run
    // starts.
    clsFakturierung run(*db);
    QSignalSpy stages(&run, &clsFakturierung::VorbereitungAufFakturierung);
    usualSettings(run);
    run.StarteFakturierung(false);
    // A fatal check, because the next line reads the second entry.
    ASSERT_EQ(stages.size(), 2);
    EXPECT_EQ(stages.at(1).at(0).toString(), QStringLiteral("RESET"));
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(interaction().messageTexts().last().contains("1002 "));
    // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty.
    // Customer 1001, whose own service needs no date, is not billed either.
    EXPECT_EQ(count("RG") + count("OP") + count("KT") + count("Journal"), 0);
    EXPECT_EQ(invoiceCounter(), 100);
}

TEST_F(BillingRun, ShowsArrearsAndCreditFromTheOpenItems) {
    const long debtor = customer("1001");
    const long creditor = customer("1002");
    service(debtor, "1010", {{2025, 2, 10.00}});
    service(creditor, "1010", {{2025, 2, 10.00}});
    // The open item and the sheet line carry the same amounts, so both sides of the ledger show
    // one balance when consistency is checked at the end. Positive cents are arrears, negative
    // ones credit: 2500 becomes 25 and -1200 becomes -12.
    addItem(debtor, "RR", both(2500, 34401), QDate(2026, 1, 10));
    addSheetLine(debtor, "RR", both(2500, 34401), QDate(2026, 1, 10));
    addItem(creditor, "Z", both(-1200, -16512), QDate(2026, 1, 10));
    addSheetLine(creditor, "Z", both(-1200, -16512), QDate(2026, 1, 10));
    // Both bounds are inclusive: the two customers named here are the two billed.
    bill([](clsFakturierung& run) {
        run.KundeVon("1001");
        run.KundeBis("1002");
    });
    EXPECT_EQ(column("SELECT RGRueckGutEUR & '/' & RGRueckGutATS FROM RG ORDER BY RGRechNr"),
              QStringLiteral("25/344,01 -12/-165,12"));
    EXPECT_EQ(column("SELECT RueckstandGuthabenEUR FROM Journal ORDER BY Journalzeile"), QStringLiteral("25 -12"));
    expectLedgerConsistent();
}

TEST_F(BillingRun, ServiceDatesByTheRunsSetting) {
    struct Case {
        int termine;
        const char* lines; // Anzahl/Datum per line
        const char* monate;
    };
    // Quantities follow the service dates: setting 0 puts the three months in one line, settings 1
    // and 2 split them into two and one.
    const Case cases[] = {
        {0, "3/", ""},
        {1, "2/03.02.2025 1/07.03.2025", ""},
        {2, "2/ 1/", "Feb/Mär/Apr"}, // grouped per date too, the date not shown
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.termine);
        clearCompany();
        const long anna = customer("1001");
        // February and March share the date 3 February, and April is dated 7 March. Month and date
        // differ on purpose: "Feb/Mär/Apr" can only come from Monat, the grouping only from Datum.
        service(anna, "1010",
                {{2025, 2, 10.00, {{"Datum", QDate(2025, 2, 3)}}},
                 {2025, 3, 10.00, {{"Datum", QDate(2025, 2, 3)}}},
                 {2025, 4, 10.00, {{"Datum", QDate(2025, 3, 7)}}}});
        bill([&t](clsFakturierung& run) { run.Termine(qint16(t.termine)); });
        EXPECT_EQ(column("SELECT RGDET_Anzahl & '/' & RGDet_Datum FROM RGDetail ORDER BY RGDET_Zeile"),
                  QString::fromUtf8(t.lines));
        // The setting is stored with the invoice; the month list is filled only for setting 2.
        EXPECT_EQ(scalar("SELECT RGMonate & '|' & RGDruckIstTermine FROM RG").toString(),
                  QString::fromUtf8(t.monate) + "|" + QString::number(t.termine));
        EXPECT_EQ(scalar("SELECT RGBruttoEUR FROM RG").toDouble(), 30.0);
    }
}

TEST_F(BillingRun, TirolFeesFollowTheFirmsPercentOnlyWhenItIsSet) {
    struct Case {
        QVariant percent;
        double net;
        double fee;
    };
    // With 10 % the fee is recalculated as 10 on 100, giving 110 net. Null and 0 both count as not
    // set, so the service's stored fee of 5 remains and the net is 105.
    const Case cases[] = {{10.0, 110.0, 10.0}, {QVariant(), 105.0, 5.0}, {0.0, 105.0, 5.0}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.percent.toString().toStdString());
        clearCompany();
        // Set per case, since clearCompany() leaves the firm row alone and the previous percentage
        // would otherwise still apply.
        setFirm({{"Code_Bundesland", 6}, {"Code_BruttoNetto", 1}, {"Hauptgebuehr", t.percent}});
        const long anna = customer("1001");
        service(anna, "1010", {{2025, 5, 100.00, {{"HauptGebuehr", 5.0}}}});
        // Carries the same fee but is not billed, which makes a recalculation reaching beyond the
        // run's customers visible.
        const long other = customer("1002", {{"NichtAbrechnen", true}});
        service(other, "1010", {{2025, 5, 100.00, {{"HauptGebuehr", 5.0}}}});
        bill([](clsFakturierung& run) { run.Hauptueberpruefung(true); });
        EXPECT_EQ(scalar("SELECT RGNettoEUR FROM RG").toDouble(), t.net);
        EXPECT_EQ(scalar("SELECT RGHauptueberpruefungEUR FROM RG").toDouble(), t.fee);
        EXPECT_EQ(scalar("SELECT RGDET_Haupueberpruefung FROM RGDetail").toDouble(), t.fee);
        EXPECT_EQ(scalar("SELECT RGHauptueberpruefungAusweisen FROM RG").toBool(), true);
        // A customer outside the run keeps its fee.
        EXPECT_EQ(scalar("SELECT HauptGebuehr FROM DLIstDetail INNER JOIN DLIst ON DLIst.ID = DLIstDetail.ID_DLIst "
                         "WHERE DLIst.KundenNr = " + QString::number(other))
                      .toDouble(),
                  5.0);
    }
}

TEST_F(BillingRun, LineTextsFromPriceListAndConstructionType) {
    setFirm({{"TeilerAusweisen", true}});
    exec("INSERT INTO BA (BANummer, BAText, BAText2) VALUES ('1', 'Fang', 'Canna fumaria')");
    // Services refer to the row by id, not by BANummer, so the id is read back straight after the
    // insert, while the new row is still the highest.
    const qint64 ba = scalar("SELECT Max(ID) FROM BA").toLongLong();
    exec("INSERT INTO PL (LNR, Bezeichnung, Tariftext) VALUES ('1010', 'Kehrung', 'Kehrung Tarif')");
    const qint64 pl = scalar("SELECT Max(ID) FROM PL").toLongLong();
    const long german = customer("1001");
    // Teiler 4 adds "(1/4 Jahresbetrag)" to the construction, price list and tariff texts.
    service(german, "1010", {{2025, 5, 40.00, {{"Teiler", 4}}}}, {{"Bauart", ba}, {"PL_ID", pl}});
    const long italian = customer("1002", {{"Kundensprache", 1}});
    // Language 1 takes the construction text from BAText2 and fills the price list text from
    // Tariftext instead of Bezeichnung. Without a Teiler, both price list texts end in a blank,
    // which the expected string includes.
    service(italian, "1010", {{2025, 5, 40.00}}, {{"Bauart", ba}, {"PL_ID", pl}, {"DLIst_AlternativText", "Extra"}});
    bill();
    EXPECT_EQ(column("SELECT RGDET_Bauarttext & '|' & RGDET_Preislistetext & '|' & RGDET_PreislisteTariftext & '|' & "
                     "RGDET_AlternativText FROM RGDetail ORDER BY ID_RGDetail"),
              QStringLiteral("Fang (1/4 Jahresbetrag)|Kehrung (1/4 Jahresbetrag)|Kehrung Tarif (1/4 Jahresbetrag)| "
                             "Canna fumaria|Kehrung Tarif |Kehrung Tarif |Extra"));
}

TEST_F(BillingRun, EventsAndTheBookedFlag) {
    const long anna = customer("1001", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    service(anna, "1010", {{2025, 12, 10.00}});
    // The customer is not behind, so this run passes through the normal stages to the end without
    // booking anything, and the flag stays false.
    clsFakturierung quiet(*db);
    QSignalSpy quietStages(&quiet, &clsFakturierung::VorbereitungAufFakturierung);
    usualSettings(quiet);
    quiet.StarteFakturierung(false);
    QStringList stages;
    for (const QList<QVariant>& stage : quietStages)
        stages << stage.at(0).toString();
    EXPECT_EQ(stages.join('|'), QString::fromUtf8("Lade Kunden ...|Berechne Rückstände ...|Starte Fakturierung "
                                                  "...|Fakturierung Beendet!"));
    EXPECT_FALSE(quiet.RechnungVerbucht());
    EXPECT_EQ(count("RG"), 0);

    // A new object starts with its own flag and spies. Passing true bills the customer although he
    // is not behind.
    clsFakturierung quick(*db);
    QSignalSpy customers(&quick, &clsFakturierung::BearbeiteKunde);
    QSignalSpy percent(&quick, &clsFakturierung::BearbeiteProzent);
    usualSettings(quick);
    quick.KundeVon("1001");
    quick.KundeBis("1001");
    quick.StarteFakturierung(true);
    EXPECT_TRUE(quick.RechnungVerbucht());
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers.at(0).at(0).toString(), QStringLiteral("1001"));
    EXPECT_EQ(customers.at(0).at(1).toString(), QStringLiteral("Kunde 1001 "));
    ASSERT_EQ(percent.size(), 1);
    // One customer out of one gives a single progress signal of 100.
    EXPECT_EQ(percent.at(0).at(0).toInt(), 100);
}

TEST_F(BillingRun, PaymentTermOfTheRunOrOfEachCustomer) {
    exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 3.5)");
    // Read before the second insert, as Max(ID) then points to the other term. clearCompany() does
    // not delete ZB, so both ids remain valid through the cases.
    const qint64 own = scalar("SELECT Max(ID) FROM ZB").toLongLong();
    exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (14, 0, 0)");
    const qint64 runs = scalar("SELECT Max(ID) FROM ZB").toLongLong();
    struct Case {
        const char* name;
        qint64 zahlungsbedingung;
        QVariant zahlBedRFK;
        const char* expected; // TageNetto/TageSkonto/SkontoProzent
    };
    // -1 selects each customer's own term; another value is the id of a term that replaces it for
    // the run. A customer without a term, or with an id that no longer exists, gets zeros instead
    // of stopping the billing.
    const Case cases[] = {
        {"the customer's own term, 3.5 % to the even 4", -1, own, "30/10/4"},
        {"the run's term for everyone", runs, own, "14/0/0"},
        {"a customer without a term", -1, QVariant(), "0/0/0"},
        {"a term that is gone", -1, 9999, "0/0/0"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clearCompany();
        service(customer("1001", {{"ZahlBedRFK", t.zahlBedRFK}}), "1010", {{2025, 2, 10.00}});
        bill([&t](clsFakturierung& run) { run.Zahlungsbedingung(qint32(t.zahlungsbedingung)); });
        EXPECT_EQ(scalar("SELECT RGTageNetto & '/' & RGTageSkonto & '/' & RGSkontoProzent FROM RG").toString(),
                  QString::fromUtf8(t.expected));
    }
}

// A failure at any write of a customer leaves it untouched with its numbers;
// the customers before it stay billed, and the run started again completes.
TEST_F(BillingRun, AFailedCustomerIsRolledBackWithItsNumbers) {
    struct Case {
        const char* table;
        const char* event;
        const char* when; // the second customer's write
    };
    // The count condition stays false while the first customer is written, as RG then holds one
    // row at most, and turns true once the second invoice row is in. The number draw needs its own
    // condition because it has to fail before that row exists; 102 is the second customer's
    // number.
    const Case cases[] = {
        {"FS", "UPDATE", "NEW.RechnungNummer > 101"}, // the number draw
        {"RG", "INSERT", "(SELECT Count(*) FROM RG) > 1"},
        {"RGDetail", "INSERT", "(SELECT Count(*) FROM RG) > 1"},
        {"DLIstDetail", "UPDATE", "(SELECT Count(*) FROM RG) > 1"},
        {"RG", "UPDATE", "(SELECT Count(*) FROM RG) > 1"},
        {"KT", "INSERT", "(SELECT Count(*) FROM RG) > 1"},
        {"Journal", "INSERT", "(SELECT Count(*) FROM RG) > 1"},
        {"OP", "INSERT", "(SELECT Count(*) FROM RG) > 1"},
        {"DS", "UPDATE", "(SELECT Count(*) FROM RG) > 1"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.event) + " " + t.table);
        clearCompany();
        // The counters survive clearCompany(), so without this reset the second case would no
        // longer start at 101 and 501.
        setFirm({{"RechnungNummer", 100}, {"JournalZeile", 500}});
        const long first = customer("1001");
        const long second = customer("1002");
        service(first, "1010", {{2025, 2, 10.00}});
        service(second, "1010", {{2025, 2, 20.00}});
        // RAISE(ABORT) undoes only the failing statement and reports an error. Removing what the
        // customer wrote before it is left to the run, and that is what the checks below measure.
        // AFTER lets the count include the row just inserted.
        RunRawSql(QStringLiteral("CREATE TRIGGER fail_second AFTER %1 ON %2 WHEN %3 BEGIN "
                                 "SELECT RAISE(ABORT, 'Fehler'); END;")
                      .arg(t.event, t.table, t.when));
        bill();
        EXPECT_EQ(invoices(), QStringLiteral("101:%1:10").arg(first));
        EXPECT_EQ(invoiceCounter(), 101);
        EXPECT_EQ(journalLineCounter(), 501);
        EXPECT_EQ(marks(second), QStringLiteral("2025/0"));
        EXPECT_EQ(unbilled(second), 1);
        expectLedgerConsistent();

        // Dropped so that the repeated run can succeed and the next case can create a trigger of
        // the same name.
        RunRawSql(QStringLiteral("DROP TRIGGER fail_second"));
        bill();
        // The first customer is no longer behind and is not billed twice. The second receives 102,
        // the number its failed attempt returned.
        EXPECT_EQ(invoices(), QStringLiteral("101:%1:10 102:%2:20").arg(first).arg(second));
        expectLedgerConsistent();
    }
}

TEST_F(BillingRun, TheEndToEndFirm) {
    setFirm({{"BagatellFaktura", 3.0}});
    exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 2.5)");
    const qint64 term = scalar("SELECT Max(ID) FROM ZB").toLongLong();
    const long single = customer("1001", {{"ZahlBedRFK", term}, {"Rechnungsformular", 2}});
    service(single, "1010", {{2025, 4, 48.00}, {2025, 10, 48.00}});
    const long cash = customer("1002", {{"Barzahler", true}});
    service(cash, "1010", {{2025, 6, 60.00}});
    const long petty = customer("1003", {{"TarifberMonat", 6}});
    // 2.40 is below the limit of 3, and June is the last calculated month, so this invoice is
    // dropped as petty.
    service(petty, "1010", {{2025, 6, 2.40}});
    const long december = customer("1004", {{"FaktJahr", 2025}, {"FaktMonat", 11}});
    // Only December is left to bill, and 0.30 counts as empty there.
    service(december, "1010", {{2025, 12, 0.30}});
    const long main = customer("2000", {{"HauptNeben", true}});
    const long dep1 = customer("2001", {{"AbhaengigVon", "2000"}});
    const long dep2 = customer("2002", {{"AbhaengigVon", "2000"}});
    service(dep1, "1010", {{2025, 3, 12.00, {{"Datum", QDate(2025, 3, 1)}}}});
    service(dep2, "1010", {{2025, 3, 12.00, {{"Datum", QDate(2025, 3, 2)}}}});

    bill([](clsFakturierung& run) {
        run.BonusProzent(-3);
        run.Termine(2);
        run.Zusatztext1("Danke");
    });

    EXPECT_EQ(invoices(), QStringLiteral("101:%1:96 102:%2:60 103:%3:24").arg(single).arg(cash).arg(main));
    // The bonus is -3 % of 96 = -2,88 and stands beside the gross, which remains 96. The discount
    // of 2.5 % is rounded to the even 2.
    EXPECT_EQ(scalar("SELECT RGMonate & '|' & RGTageNetto & '/' & RGTageSkonto & '/' & RGSkontoProzent & '|' & "
                     "RGBonusEUR & '|' & RGLetztesDruckformat & '|' & RGZusatztext1 & '|' & RGAusgegeben FROM RG "
                     "WHERE RGRechNr = 101")
                  .toString(),
              QStringLiteral("Apr/Okt|30/10/2|-2,88|2|Danke|0"));
    // The cash payer's invoice counts as issued at once, with today as its print date, while
    // invoice 101 above is still marked 0. The database shows True as -1.
    EXPECT_EQ(scalar("SELECT RGAusgegeben & '/' & RGBankbeleg & '/' & RGDruckdatum FROM RG WHERE RGRechNr = 102")
                  .toString(),
              QStringLiteral("-1/-1/") + Clock::today().toString("dd.MM.yyyy"));
    EXPECT_EQ(column("SELECT RGDET_Zeile FROM RGDetail INNER JOIN RG ON RG.ID = RGDetail.IDRG WHERE RGRechNr = 103"),
              QStringLiteral("1 2"));
    // The booked gross carries the bonus; the due dates follow the term.
    EXPECT_EQ(scalar("SELECT Betrag & '|' & FaelligDatumnetto & '|' & FaelligDatumSkto & '|' & Skonto FROM OP "
                     "WHERE BelegNr = 101")
                  .toString(),
              QStringLiteral("93,12|01.04.2026|12.03.2026|2"));
    EXPECT_EQ(column("SELECT BelegNr FROM KT ORDER BY lfdNr"), QStringLiteral("101 102 103"));
    for (long id : {single, cash, main, dep1, dep2})
        EXPECT_EQ(marks(id), QStringLiteral("2025/12")) << id;
    // The petty and the empty December invoice were dropped.
    EXPECT_EQ(marks(petty), QStringLiteral("2025/0"));
    // Unchanged from the seeded month 11, so December remains due for a later run.
    EXPECT_EQ(marks(december), QStringLiteral("2025/11"));
    EXPECT_EQ(unbilled(petty) + unbilled(december), 2);
    // Three invoices were kept: 100 + 3 and 500 + 3. The dropped ones left no gap in either
    // counter.
    EXPECT_EQ(invoiceCounter(), 103);
    EXPECT_EQ(journalLineCounter(), 503);
    expectLedgerConsistent();
}

} // namespace
