/*
 * Checks the repeat print of immediate invoices at three levels: the WHERE clause built from a
 * selection, the loop that prints one id after another, and the window's counts and refusals. The
 * first two tests need no database. The others run on a ledger fixture with one customer whose
 * payment term exists and one whose term does not. BildeAuswahl has to yield a clause before Count
 * and SelectedIds can be called, because both take that text.
 */
#include "billing/ImmediateInvoiceReprint.h"

#include "billing/frmARWHDruck.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/clsFormulare.h"

#include <QDateEdit>
#include <QLineEdit>

namespace {

using ImmediateInvoiceReprint::Selection;

TEST(ImmediateInvoiceReprintSelection, RangesAreTextNumbersOrRefused) {
    const QDate from(2026, 1, 1), to(2026, 12, 14);
    // The last day becomes an exclusive limit one day later: 14 December turns into "<
    // #12/15/2026#", so a time of day stored with the date cannot drop a document of that day.
    const QString dates = " AND (AR.Datum >= #01/01/2026# AND AR.Datum < #12/15/2026#) AND (AR.Gedruckt) ";
    // The placeholders "[erster]" and "[LETZTER]" leave their side of the customer range open, in
    // either letter case. An apostrophe is doubled so that it stays inside the SQL literal, and
    // "0012" is written as 12. Number text that is not a whole number from 0 up yields nullopt
    // instead of a clause.
    const struct {
        Selection selection;
        std::optional<QString> where;
    } cases[] = {
        {{.datumVon = from, .datumBis = to},
         " WHERE (DS.KNR <> '') AND (AR.BelegNr Between 0 AND 999999)" + dates},
        {{.knrVon = "[erster]",
          .knrBis = "20'0",
          .belegNrVon = "0012",
          .belegNrBis = "40",
          .datumVon = from,
          .datumBis = to},
         " WHERE (DS.KNR <= '20''0') AND (AR.BelegNr Between 12 AND 40)" + dates},
        {{.knrVon = "100", .knrBis = "[LETZTER]", .datumVon = from, .datumBis = to},
         " WHERE (DS.KNR >= '100') AND (AR.BelegNr Between 0 AND 999999)" + dates},
        {{.belegNrVon = "1 OR 1=1", .datumVon = from, .datumBis = to}, std::nullopt},
        {{.belegNrBis = "-1", .datumVon = from, .datumBis = to}, std::nullopt},
        {{.belegNrVon = "", .datumVon = from, .datumBis = to}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImmediateInvoiceReprint::BildeAuswahl(c.selection), c.where);
}

TEST(ImmediateInvoiceReprintSelection, PrintingStopsAtTheFirstPrintThatFails) {
    const struct {
        QList<qint32> results;
        int printed;
        // Counts the failing call too, which printed leaves out: {0, -99, 0} gives 1 printed and 2
        // asked, so the third id is not reached.
        int asked;
    } cases[] = {
        {{0, 0, 0}, 3, 3},
        {{0, -99, 0}, 1, 2}, // the print options cancelled on the second
        {{-12, 0}, 0, 1},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        QList<qint64> ids;
        // Ids start at 10, so the callback finds the result for id 11 at index 1.
        for (qsizetype i = 0; i < c.results.size(); ++i)
            ids << 10 + i;
        int asked = 0;
        const int printed = ImmediateInvoiceReprint::PrintEach(ids, [&](qint64 id) {
            ++asked;
            return c.results[id - 10];
        });
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(asked, c.asked);
    }
}

class ImmediateInvoiceReprintTest : public LedgerFixture {
protected:
    ImmediateInvoiceReprintTest() {
        // ZB gets term 5 alone. The second customer points at term 9, which has no row, so its
        // invoices must stay out of the selection.
        exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
        exec("INSERT INTO Banken (BankID, BankText) VALUES (1, 'Hausbank')");
        withTerm = addCustomer("1001", "Huber", {{"ZahlBedArtikel", 5}});
        withoutTerm = addCustomer("1002", "Berger", {{"ZahlBedArtikel", 9}});
    }
    void invoice(long customer, int belegNr, const QDate& datum, bool gedruckt, int bankId = 1) {
        addRow("AR", "ID",
               {{"BelegNr", belegNr},
                {"Datum", datum},
                {"KundenID", qlonglong(customer)},
                {"BankID", bankId},
                {"Gedruckt", gedruckt},
                {"Rechnungsart", 0}});
    }
    long withTerm = 0;
    long withoutTerm = 0;
};

TEST_F(ImmediateInvoiceReprintTest, SelectsPrintedInvoicesWithBankAndPaymentTermInNumberOrder) {
    invoice(withTerm, 30, QDate(2026, 12, 14), true); // the whole to-day counts
    invoice(withTerm, 10, QDate(2026, 6, 1), true);
    invoice(withTerm, 20, QDate(2026, 6, 2), false);   // never printed
    invoice(withoutTerm, 40, QDate(2026, 6, 3), true); // no payment term for articles
    invoice(withTerm, 50, QDate(2026, 6, 4), true, 7); // no such bank
    invoice(withTerm, 60, QDate(2025, 12, 31), true);  // before the range
    const auto where = ImmediateInvoiceReprint::BildeAuswahl(
        {.datumVon = QDate(2026, 1, 1), .datumBis = QDate(2026, 12, 14)});
    ASSERT_TRUE(where);
    Connection& connection = db->GetConnection();
    EXPECT_EQ(ImmediateInvoiceReprint::Count(connection, *where), 2);
    // Number 30 was stored before number 10, so 10 coming first shows sorting by BelegNr and not
    // by order of entry.
    const QList<qint64> ids = ImmediateInvoiceReprint::SelectedIds(connection, *where);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(scalar(QString("SELECT BelegNr FROM AR WHERE ID = %1").arg(ids[0])).toInt(), 10);
    EXPECT_EQ(scalar(QString("SELECT BelegNr FROM AR WHERE ID = %1").arg(ids[1])).toInt(), 30);
}

TEST_F(ImmediateInvoiceReprintTest, WindowCountsAndRefusesWhatItCannotPrint) {
    invoice(withTerm, 10, QDate(2026, 6, 1), true);
    frmARWHDruck window;
    window.dtDatumVon->setDate(QDate(2026, 1, 1));
    window.dtDatumBis->setDate(QDate(2026, 12, 14));
    EXPECT_TRUE(window.press("F7"));
    EXPECT_EQ(interaction().messageTexts().last(), "Ihre Auswahl ergibt 1 Sofortfakturen!");
    // Customer 1001 lies outside 2000 to 3000, so the count drops to none.
    window.txtKNRVon->setText("2000");
    window.txtKNRBis->setText("3000");
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts().last(), "Ihre Auswahl ergibt KEINE Sofortfakturen!");

    window.txtRechNRVon->setText("zehn");
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts().last(), "Die Rechnungsnummern müssen ganze Zahlen ab 0 sein.");

    // No form is registered for the immediate invoice in a new program folder.
    EXPECT_EQ(window.DruckeWiederholung(), 0);
    // The number field still holds "zehn" here, yet the last message the user sees is about the
    // absent form.
    EXPECT_EQ(interaction().messageTexts().last(), clsFormulare::NoFormText("Sofortfaktura Rechnung"));
}

} // namespace
