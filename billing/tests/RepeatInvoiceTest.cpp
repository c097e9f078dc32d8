/*
 * Tests re-billing an existing invoice under its old number with a new date, run against a
 * database and checked through the rows left behind. Each test bills once through the fixture,
 * adds or alters services, then calls the repeat helper, which drives a fresh billing run and
 * returns the error texts it signalled. Invoice lines and bookings are flattened into strings, so
 * one comparison covers several tables. The first bill has to come before the repeat, because the
 * repeat looks up an invoice by number and date.
 */
#include "billing/RepeatInvoice.h"
#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "services/tests/support/RawSql.h"

#include <QSignalSpy>

namespace {

// Differs from the first invoice date, so a date in the expected rows shows whether the repeat
// rewrote that row.
const QDate kNeuesDatum{2026, 3, 10};

class RepeatInvoiceRun : public BillingFixture {
protected:
    // Bills the invoice again under its number and the first date.
    QStringList repeat(const QString& nummer = "101", const QDate& datum = kRechnungsdatum) {
        // A new run object per call, so no settings carry over from an earlier repeat.
        clsFakturierung run(*db);
        usualSettings(run);
        run.WiederholungsRechnung(true);
        run.Rechnungsnummer(nummer);
        run.WiederholungsRechnungsDatum(datum);
        run.Rechnungsdatum(kNeuesDatum);
        // The spy records only signals emitted after it is constructed, so it has to exist before
        // the run starts. An empty result means no error was signalled.
        QSignalSpy errors(&run, &clsFakturierung::WiederholungsrechnungFehler);
        run.StarteFakturierung(true);
        QStringList texts;
        for (const QList<QVariant>& error : errors)
            texts << error.at(0).toString();
        return texts;
    }
    // Each line carries the ID of its invoice row, so a line attached to the wrong invoice shows
    // up as well as a wrong amount.
    QString lines() { return column("SELECT IDRG & ':' & RGDET_Betrag FROM RGDetail ORDER BY ID_RGDetail"); }
    QString bookings() {
        return column("SELECT 'OP ' & BelegNr & ' ' & BelegDatum & ' ' & Betrag & ' ' & Zahlungsbetrag FROM OP") + " | " +
               column("SELECT 'KT ' & BelegNr & ' ' & BelegDatum & ' ' & Betrag FROM KT WHERE BelegArt = 'RR'") + " | " +
               column("SELECT 'J ' & Belegnummer & ' ' & Belegdatum & ' ' & BruttoEUR FROM Journal");
    }
};

TEST_F(RepeatInvoiceRun, ASingleInvoiceIsRebuiltInPlace) {
    const long anna = customer("1001", {{"Barzahler", false}});
    service(anna, "1010", {{2025, 3, 60.00}});
    bill();
    // Taken before the repeat: finding the same ID afterwards proves the row was updated, not
    // deleted and inserted again.
    const qint64 rgId = scalar("SELECT ID FROM RG").toLongLong();
    // Both flags are set so that the expected 0/0 shows the repeat clearing them.
    exec("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = True");
    // A payment of 10 on the invoice.
    exec("UPDATE OP SET Zahlungsbetrag = 10");
    addSheetLine(anna, "Z", eur(-1000), kRechnungsdatum);
    // A service added since: the repeat bills only what is not billed yet.
    service(anna, "2020", {{2025, 12, 24.00}});

    EXPECT_TRUE(repeat().isEmpty());

    EXPECT_EQ(column("SELECT ID & '/' & RGRechNr & '/' & RGRechDatum & '/' & RGBruttoEUR & '/' & RGAusgegeben & '/' & "
                     "RGBankbeleg FROM RG"),
              QStringLiteral("%1/101/10.03.2026/24/0/0").arg(rgId));
    // The old line of 60 is gone and only the new 24 remains; the next check shows that the old
    // service was not reopened for billing.
    EXPECT_EQ(lines(), QStringLiteral("%1:24").arg(rgId));
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), 0);
    // The counter still stands at 101, so the repeat used up no new number.
    EXPECT_EQ(scalar("SELECT RechnungNummer FROM FS").toLongLong(), 101);
    // The payment on the open item stays.
    EXPECT_EQ(bookings(), QStringLiteral("OP 101 10.03.2026 24 10 | KT 101 10.03.2026 24 | J 101 10.03.2026 24"));
    expectLedgerConsistent();
}

TEST_F(RepeatInvoiceRun, RefusedRepeatsChangeNothing) {
    struct Case {
        const char* name;
        QString nummer;
        QDate datum;
        bool newService;
        const char* error;
    };
    const Case cases[] = {
        {"no invoice of that number", "999", kRechnungsdatum, true, "Keine passende Rechnung gefunden!"},
        {"no invoice of that date", "101", QDate(2026, 3, 3), true, "Keine passende Rechnung gefunden!"},
        {"a number that is not one", "101 OR 1=1", kRechnungsdatum, true, "Keine passende Rechnung gefunden!"},
        {"nothing left to bill", "101", kRechnungsdatum, false,
         "Für diese Rechnung gibt es keine noch nicht fakturierten Leistungen. Die Rechnung wurde nicht wiederholt!"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Every case starts from an empty company with the counter at 100, so its first bill gets
        // number 101 again.
        clearCompany();
        setFirm({{"RechnungNummer", 100}});
        const long anna = customer("1001");
        service(anna, "1010", {{2025, 3, 60.00}});
        bill();
        // Without this service everything is already billed, so the last case finds its invoice
        // and is refused for the other reason.
        if (t.newService)
            service(anna, "2020", {{2025, 12, 24.00}});
        const QString before = lines() + " " + bookings();

        EXPECT_EQ(repeat(t.nummer, t.datum), QStringList{t.error});

        EXPECT_EQ(lines() + " " + bookings(), before);
        EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), t.newService ? 1 : 0);
    }
}

TEST_F(RepeatInvoiceRun, AFailureAfterTheDeleteBringsTheOldLinesBack) {
    const long anna = customer("1001");
    service(anna, "1010", {{2025, 3, 60.00}});
    bill();
    service(anna, "2020", {{2025, 12, 24.00}});
    const QString before = lines() + " " + bookings();
    // Makes the first update of KT abort, so the run fails partway through its writes. The old
    // lines and bookings must then reappear, and the new service must remain unbilled.
    RunRawSql("CREATE TRIGGER fail_rewrite AFTER UPDATE ON KT BEGIN SELECT RAISE(ABORT, 'Fehler'); END;");

    // The returned errors are ignored; only the state of the data counts here.
    repeat();

    EXPECT_EQ(lines() + " " + bookings(), before);
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), 1);
    RunRawSql("DROP TRIGGER fail_rewrite");
}

TEST_F(RepeatInvoiceRun, ACollectiveInvoiceKeepsItsRows) {
    const long head = customer("H1", {{"Grossrechnung", true}});
    const long m1 = customer("M1", {{"AbhaengigVon", "H1"}, {"Reihenfolge", 1}});
    const long m2 = customer("M2", {{"AbhaengigVon", "H1"}, {"Reihenfolge", 2}});
    service(m1, "1010", {{2025, 3, 10.00}});
    service(m2, "1010", {{2025, 4, 20.00}});
    bill();
    exec("UPDATE RG SET RGAusgegeben = True");
    const QString ids = column("SELECT ID FROM RG ORDER BY ID");
    // Only the first member gets something new to bill, so the header drops from 10 + 20 to 15.
    service(m1, "2020", {{2025, 12, 15.00}});

    EXPECT_TRUE(repeat().isEmpty());

    EXPECT_EQ(column("SELECT ID FROM RG ORDER BY ID"), ids);
    // The header is output anew; the member without services keeps its old
    // row and amount, without lines.
    EXPECT_EQ(column("SELECT RGUnterKundenNr & '/' & RGBruttoEUR & '/' & RGAusgegeben & '/' & RGRechDatum FROM RG "
                     "ORDER BY ID"),
              QStringLiteral("0/15/0/10.03.2026 %1/15/-1/10.03.2026 %2/20/-1/02.03.2026").arg(m1).arg(m2));
    // The one line left is the new 15.
    EXPECT_EQ(count("RGDetail"), 1);
    EXPECT_EQ(column("SELECT KundenNr & ' ' & Betrag FROM OP"), QStringLiteral("%1 15").arg(head));
    expectLedgerConsistent();
}

} // namespace
