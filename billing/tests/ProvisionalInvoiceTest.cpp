/*
 * Checks billing without bookings, which writes invoices numbered 0 and leaves the firm's and
 * customers' billing state as it was. The tests build customers and services, start the run
 * through one helper and compare the RG rows with expected text; a snapshot taken before and after
 * proves that nothing else moved. The last test looks at the other side: how invoices not yet
 * output are counted, where provisional ones do not take part.
 */
#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"

namespace {

class ProvisionalInvoice : public BillingFixture {
protected:
    // Uses a new run object each time. The setup comes after the usual settings so that it can
    // override them, and an empty one is skipped because calling it would throw.
    void billWithoutBookings(const Setup& setup = {}) {
        clsFakturierung run(*db);
        usualSettings(run);
        if (setup)
            setup(run);
        run.StarteFakturierungOhneVerbuchen();
    }
    // What a run without bookings must leave alone.
    QString untouched() {
        // Joins the next invoice number, the row counts of three ledger tables, the number of
        // billed service lines and the customers' billing marks into one text, so a single
        // comparison covers them all.
        return column("SELECT RechnungNummer FROM FS") + " " +
               QString::number(count("OP") + count("KT") + count("Journal")) + " " +
               QString::number(count("DLIstDetail", "Fakturiert = True")) + " " +
               column("SELECT FaktJahr & '/' & FaktMonat FROM DS ORDER BY KNR");
    }
};

TEST_F(ProvisionalInvoice, WritesInvoicesNumberedZeroAndChangesNoBillingState) {
    const long anna = customer("1001", {{"FaktJahr", QVariant()}});
    service(anna, "1010", {{2025, 3, 10.00, {{"Datum", QDate(2025, 3, 4)}}}, {2025, 5, 10.00, {{"Datum", QDate(2025, 5, 6)}}}});
    // An open item that would be arrears; the expected rows show 0 for it.
    addItem(anna, "RR", both(2500, 34401), QDate(2026, 1, 10));
    const QString before = untouched();

    // Since the first run marks nothing as billed, the second finds the same services again and
    // writes a second invoice of 20.
    for (int n = 0; n < 2; ++n)
        billWithoutBookings([](clsFakturierung& run) { run.AbrechnungszeitraumLtVKZ(true); });

    EXPECT_EQ(untouched(), before);
    // Twice the same services; every line per date with its date; no
    // arrears; no period numbers.
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGBruttoEUR & '/' & RGRueckGutEUR & '/' & IsNull(MonatVon) & '/' & "
                     "IsNull(RueckstandBisDatum) FROM RG"),
              QStringLiteral("0/20/0/-1/-1 0/20/0/-1/-1"));
    // The text spans the whole year although the services lie in March and May: it follows the
    // requested period, not the lines.
    EXPECT_EQ(column("SELECT DISTINCT RGAbrechZeitraum FROM RG"), QStringLiteral("von Jän. 2025 bis Dez. 2025"));
    EXPECT_EQ(column("SELECT RGDET_Anzahl & '/' & RGDet_Datum FROM RGDetail ORDER BY ID_RGDetail"),
              QStringLiteral("1/04.03.2025 1/06.05.2025 1/04.03.2025 1/06.05.2025"));
}

TEST_F(ProvisionalInvoice, DiffersFromTheRunInAmountsFlagsAndSelection) {
    struct Case {
        const char* name;
        QVariantMap firm;
        QVariantMap customer;
        double amount;
        const char* row; // number/gross/net/output/bank document
    };
    // Net is gross divided by 1.2. Raised to whole euros, 12.30 becomes 13 and the net 10.83;
    // 12.00 stays, with net 10; unrounded, 12.30 gives 10.25. The -1 in the last row is a database
    // True.
    const Case cases[] = {
        {"Burgenland raises the gross to whole euros", {{"Code_Bundesland", 7}}, {}, 12.30, "0/13/10,83/0/0"},
        {"a whole amount stays", {{"Code_Bundesland", 7}}, {}, 12.00, "0/12/10/0/0"},
        {"elsewhere the firm's rounding is not used", {{"FakturaRunden", 2}}, {}, 12.30, "0/12,3/10,25/0/0"},
        {"a petty invoice is kept", {{"BagatellFaktura", 50.0}}, {{"TarifberMonat", 6}}, 12.30, "0/12,3/10,25/0/0"},
        {"a cash payer's invoice counts as output", {}, {{"Barzahler", true}}, 12.30, "0/12,3/10,25/-1/-1"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clearCompany();
        // Puts back a neutral firm before the case's own values, so that no setting carries over
        // from the case before.
        setFirm({{"Code_Bundesland", 4}, {"FakturaRunden", 0}, {"BagatellFaktura", QVariant()}});
        if (!t.firm.isEmpty())
            setFirm(t.firm);
        service(customer("1001", t.customer), "1010", {{2025, 2, t.amount}});
        billWithoutBookings();
        EXPECT_EQ(column("SELECT RGRechNr & '/' & RGBruttoEUR & '/' & RGNettoEUR & '/' & RGAusgegeben & '/' & "
                         "RGBankbeleg FROM RG"),
                  QString(t.row));
    }
}

// The head's invoice collects its own 5.10 and the member's 5.10; the sum of 10.20 is raised to
// 11. The member's own row keeps 5.10 unrounded.
TEST_F(ProvisionalInvoice, ACollectiveInvoiceToo) {
    setFirm({{"Code_Bundesland", 7}});
    const long head = customer("H1", {{"Grossrechnung", true}});
    const long member = customer("M1", {{"AbhaengigVon", "H1"}});
    service(head, "1010", {{2025, 2, 5.10}});
    service(member, "1010", {{2025, 3, 5.10}});
    const QString before = untouched();
    billWithoutBookings();
    EXPECT_EQ(untouched(), before);
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGBruttoEUR FROM RG ORDER BY ID"), QStringLiteral("0/11 0/5,1"));
}

TEST_F(ProvisionalInvoice, CountingTheInvoicesNotYetOutput) {
    struct Case {
        const char* name;
        QList<QVariantMap> rows;
        bool result;
        long fakturen;
        long zahlscheine;
    };
    auto row = [](int nummer, int unter, bool ausgegeben, bool bankbeleg) {
        return QVariantMap{{"RGKundenNr", 1},
                           {"RGRechNr", nummer},
                           {"RGUnterKundenNr", unter},
                           {"RGAusgegeben", ausgegeben},
                           {"RGBankbeleg", bankbeleg}};
    };
    // In the second case 102 and 103 are not output, giving 2, and only 103 lacks its bank
    // document, giving 1. In the third just 101 counts: it is output, so 0, but lacks the bank
    // document, so 1.
    const Case cases[] = {
        {"no invoice at all", {}, false, -1, -1},
        {"three singles, one output",
         {row(101, 0, true, true), row(102, 0, false, true), row(103, 0, false, false)}, true, 2, 1},
        {"member rows and provisional invoices do not count",
         {row(101, 0, true, false), row(101, 7, false, false), row(0, 0, false, false)}, false, 0, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        exec("DELETE FROM RG");
        for (const QVariantMap& values : t.rows)
            addRow("RG", "ID", values);
        // Started at -1 to tell an untouched value from a real count of 0. With no invoice at all
        // both must stay as they were.
        long fakturen = -1;
        long zahlscheine = -1;
        EXPECT_EQ(clsFakturierung(*db).NichtAusgegebenFakturen(fakturen, zahlscheine), t.result);
        EXPECT_EQ(fakturen, t.fakturen);
        EXPECT_EQ(zahlscheine, t.zahlscheine);
    }
}

} // namespace
