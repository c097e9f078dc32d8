/*
 * Tests of invoices that bill a head customer and its members together under one number. Each test
 * builds the group, adds services to some of its customers, runs the billing and reads back the
 * rows written. One row acts as header with the group's total, and the members' rows follow by
 * Reihenfolge. Invoice number, billed month and the open item are checked along with the rows,
 * because they must change together or not at all.
 */
#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "services/tests/support/RawSql.h"

namespace {

using Month = BillingFixture::Month;

// A head "H1" and its members "M1" and "M2" (M2 first by Reihenfolge).
class CollectiveInvoice : public BillingFixture {
protected:
    long head = 0;
    long m1 = 0;
    long m2 = 0;

    // Must run before any service is added, since it sets the three ids. Passed columns replace
    // defaults of the same key. M1 is created first but has the higher Reihenfolge, so the row
    // order shows that sorting does not follow creation.
    void group(const QVariantMap& headColumns = {}, const QVariantMap& m1Columns = {}) {
        QVariantMap h = {{"Grossrechnung", true}, {"Reihenfolge", 5}};
        h.insert(headColumns);
        head = customer("H1", h);
        QVariantMap one = {{"AbhaengigVon", "H1"}, {"Reihenfolge", 2}};
        one.insert(m1Columns);
        m1 = customer("M1", one);
        m2 = customer("M2", {{"AbhaengigVon", "H1"}, {"Reihenfolge", 1}});
    }
    QString knr(long id) const {
        if (id == head)
            return "H1";
        // An id outside the group comes out as a plain number, which makes a wrong row owner
        // visible in the comparison.
        return id == m1 ? "M1" : id == m2 ? "M2" : QString::number(id);
    }
    // Number/row owner/Reihenfolge/gross/lines of each row, in the order
    // written; the header or the head's own row shows as 0.
    QString rows() {
        QStringList out;
        RecordsetPtr r = db->GetConnection().Execute(
            "SELECT ID, RGRechNr, RGUnterKundenNr, RGReihenfolge, RGBruttoEUR, RGKundenNr FROM RG ORDER BY ID");
        for (; !r->Eof(); r->MoveNext()) {
            const long unter = long(r->Value(2).toLongLong());
            out << r->Value(1).toString() + "/" + (unter == 0 ? QString("0") : knr(unter)) + "/" +
                       r->Value(3).toString() + "/" + r->Value(4).toString() + "/" +
                       QString::number(count("RGDetail", "IDRG = " + r->Value(0).toString()));
            // Every row, including those of members, is filed under the head as the invoiced
            // customer.
            EXPECT_EQ(r->Value(5).toLongLong(), head);
        }
        return out.join(' ');
    }
    QString marks(long id) {
        return scalar("SELECT FaktJahr & '/' & FaktMonat FROM DS WHERE ID = " + QString::number(id)).toString();
    }
    qint64 invoiceCounter() { return scalar("SELECT RechnungNummer FROM FS").toLongLong(); }
};

TEST_F(CollectiveInvoice, RowsOfAGroupUnderOneNumber) {
    struct Case {
        const char* name;
        double headAmount; // 0: the head has no services
        double m1Amount;
        double m2Amount;
        QVariantMap m1Columns;
        const char* rows;
        qint64 counter;
        const char* marks; // H1, M1, M2: billed up to
    };
    // A head without services gets a separate header with Reihenfolge 0 and no lines, here 10 + 20
    // = 30. A head with services is the header itself: its row keeps Reihenfolge 5 and its own
    // line of 15 but shows the group's 25. A member without services gets no row and stays at
    // 2025/0, whereas the head is marked as billed along with its group.
    const Case cases[] = {
        {"separate header and two members", 0, 10.00, 20.00, {}, "101/0/0/30/0 101/M2/1/20/1 101/M1/2/10/1", 101,
         "2025/12 2025/12 2025/12"},
        {"the head's row is the header", 15.00, 10.00, 0, {}, "101/0/5/25/1 101/M1/2/10/1", 101,
         "2025/12 2025/12 2025/0"},
        {"nothing to bill draws no number", 0, 0, 0, {}, "", 100, "2025/0 2025/0 2025/0"},
        {"an excluded member is billed with its group", 15.00, 10.00, 0, {{"NichtAbrechnen", true}},
         "101/0/5/25/1 101/M1/2/10/1", 101, "2025/12 2025/12 2025/0"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clearCompany();
        setFirm({{"RechnungNummer", 100}});
        group({}, t.m1Columns);
        // An amount of 0 means no service at all, not a service priced at zero.
        if (t.headAmount != 0)
            service(head, "1010", {{2025, 2, t.headAmount}});
        if (t.m1Amount != 0)
            service(m1, "1010", {{2025, 3, t.m1Amount}});
        if (t.m2Amount != 0)
            service(m2, "1010", {{2025, 4, t.m2Amount}});

        bill();

        EXPECT_EQ(rows(), QString(t.rows));
        EXPECT_EQ(invoiceCounter(), t.counter);
        EXPECT_EQ(marks(head) + " " + marks(m1) + " " + marks(m2), QString(t.marks));
        if (t.counter == 101) {
            // Booked once, on the head, with the header's amount.
            EXPECT_EQ(column("SELECT KundenNr & '/' & BelegNr & '/' & Betrag FROM OP"),
                      QStringLiteral("%1/101/%2").arg(head).arg(t.headAmount + t.m1Amount + t.m2Amount));
            expectLedgerConsistent();
        } else {
            EXPECT_EQ(count("OP"), 0);
        }
    }
}

// The members keep their cents, 10.13 and 10.20, which sum to 20.33; only the header is rounded,
// to 21. Its net and tax, 17.50 and 3.50, come from the rounded gross, as the members' net amounts
// would give just 16.94. The open item carries the rounded 21.
TEST_F(CollectiveInvoice, TotalsAreTheRowsSumsRoundedOnlyOnTheGroup) {
    setFirm({{"FakturaRunden", 2}});
    group();
    service(m1, "1010", {{2025, 3, 10.20}});
    // An amount finer than cents reaches the line as it is.
    service(m2, "1010", {{2025, 4, 10.125}});

    bill();

    // Joined texts show decimals with a comma, while a column read on its own shows a point, as in
    // the next check.
    EXPECT_EQ(column("SELECT RGBruttoEUR & '/' & RGNettoEUR & '/' & RGMwStEUR FROM RG ORDER BY ID"),
              QStringLiteral("21/17,5/3,5 10,13/8,44/1,69 10,2/8,5/1,7"));
    EXPECT_EQ(column("SELECT RGDET_Betrag FROM RGDetail ORDER BY RGDET_Zeile"), QStringLiteral("10.125 10.2"));
    EXPECT_EQ(column("SELECT Betrag FROM OP"), QStringLiteral("21"));
    expectLedgerConsistent();
}

TEST_F(CollectiveInvoice, LineNumbersRunOnFromTheSingleInvoices) {
    const long single = customer("100");
    for (int n = 1; n <= 7; ++n)
        service(single, QString::number(1000 + n), {{2025, 2, 1.00}});
    group();
    service(head, "1010", {{2025, 2, 5.00}});
    service(m1, "1010", {{2025, 3, 5.00}});
    service(m2, "1010", {{2025, 4, 5.00}});

    bill();

    EXPECT_EQ(column("SELECT RGDET_Zeile FROM RGDetail INNER JOIN RG ON RG.ID = RGDetail.IDRG WHERE RG.RGKundenNr = " +
                     QString::number(head) + " ORDER BY RGDET_Zeile"),
              QStringLiteral("8 9 10"));
}

TEST_F(CollectiveInvoice, PeriodOfTheHead) {
    struct Case {
        const char* name;
        QVariantMap headColumns;
        bool always;
        const char* rows; // MonatVon/MonatBis of each row
    };
    // The start is the month after the head's billed month and applies to the members' rows too: 3
    // gives 4, and 12 wraps round to 1. A head at 2026/1 is ahead of the calculation and gets no
    // row, unless the run bills always; then it starts at 2.
    const Case cases[] = {
        {"every row from the month after the head's", {{"FaktMonat", 3}}, false, "4/12 4/12 4/12"},
        {"equal months are billed", {{"FaktMonat", 12}}, false, "1/12 1/12 1/12"},
        {"a head billed beyond its calculation waits", {{"FaktJahr", 2026}, {"FaktMonat", 1}}, false, ""},
        {"unless billed always", {{"FaktJahr", 2026}, {"FaktMonat", 1}}, true, "2/12 2/12 2/12"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clearCompany();
        group(t.headColumns);
        service(head, "1010", {{2025, 12, 4.00}});
        service(m1, "1010", {{2025, 12, 5.00}});
        service(m2, "1010", {{2025, 12, 6.00}});
        bill([](clsFakturierung& run) { run.AbrechnungszeitraumLtVKZ(true); }, t.always);
        EXPECT_EQ(column("SELECT MonatVon & '/' & MonatBis FROM RG ORDER BY ID"), QString(t.rows));
    }
    // The tables are cleared at the start of a case, so RG still holds the rows of the last one, 2
    // to 12. DISTINCT yields a single text only if all three rows agree, so the last case must
    // stay last.
    EXPECT_EQ(column("SELECT DISTINCT RGAbrechZeitraum FROM RG"), QStringLiteral("von Feb. bis Dez. 2025"));
}

TEST_F(CollectiveInvoice, AFailingGroupLeavesNoRowAndNoNumber) {
    group();
    service(m1, "1010", {{2025, 3, 10.00}});
    service(m2, "1010", {{2025, 4, 20.00}});
    // Makes booking the open item fail. bill() does not pass the error on, so the result is judged
    // by the tables alone.
    RunRawSql("CREATE TRIGGER fail_booking AFTER INSERT ON OP BEGIN SELECT RAISE(ABORT, 'Fehler'); END;");
    bill();
    // Counts cannot be negative, so a sum of 0 proves that each of the three tables is empty.
    EXPECT_EQ(count("RG") + count("RGDetail") + count("KT"), 0);
    EXPECT_EQ(invoiceCounter(), 100);
    EXPECT_EQ(marks(m1), QStringLiteral("2025/0"));
    RunRawSql("DROP TRIGGER fail_booking");
    bill();
    // The repeated run gets number 101, so the failed attempt has left no gap in the numbering.
    EXPECT_EQ(rows(), QStringLiteral("101/0/0/30/0 101/M2/1/20/1 101/M1/2/10/1"));
    expectLedgerConsistent();
}

} // namespace
