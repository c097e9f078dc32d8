/*
 * Checks the booking of flat rates for many customers at once and the report of services not
 * performed, on a fixture database. Some tests write priced lines straight into DLSollPauschal and
 * let FlatRateBatch turn their sums into DS.JahresPauschale; others drive the two windows, which
 * price the plan themselves before they print or book. SQLite triggers that raise an error stand
 * for a failing write, and RecordedPrints takes up the print requests for comparison.
 */
#include "tariff/FlatRateBatch.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DesignerChord.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "services/tests/support/RawSql.h"
#include "services/tests/support/RecordedPrints.h"
#include "tariff/FlatRateTotals.h"
#include "tariff/NotPerformedReport.h"
#include "tariff/frmBerechnungNDLeist.h"
#include "tariff/frmPauschalvertragDruck.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

Cents batchEur(double amount) {
    return Cents::fromAmount(amount);
}

class Batch : public TariffFixture {
protected:
    Batch() { addEntry("0510", {{"Preis1", 25}}); }
    // Writes one priced line with quantity and count 1, so betrag serves as both Preis and Betrag.
    // DLSoll_ID and the year 2026 are fixed, and lnr is placed between quotes as it stands, so it
    // must hold none itself.
    void storedLine(qint64 kunde, const QString& lnr, double betrag, double gebuehr = 0, int monat = 3) {
        exec(QStringLiteral("INSERT INTO DLSollPauschal (DLSoll_ID, KundenNr, Gruppe, LNR, lfdNr, Menge, Anzahl, "
                            "Preis, Betrag, Hauptgebuehr, Zuschlag, Rabatt, Monat, Jahr, Geselle, Bauart) VALUES "
                            "(1, %1, 1, '%2', 0, 1, 1, %3, %3, %4, 0, 0, %5, 2026, 0, 0);")
                 .arg(kunde)
                 .arg(lnr)
                 .arg(betrag)
                 .arg(gebuehr)
                 .arg(monat));
    }
    double flatRate(qint64 id) {
        return scalar(QStringLiteral("SELECT JahresPauschale FROM DS WHERE ID = %1").arg(id)).toDouble();
    }
};

TEST(FlatRateBatchSelection, RangeAndCriteriaFormTheWhereClause) {
    struct Case {
        const char* von;
        const char* bis;
        QStringList criteria;
        const char* expected;
    };
    // The markers [Erster] and [Letzter], the latter also in capitals, leave that end of the range
    // open. A quote inside a number is doubled, so 2'00 becomes '2''00'. Blanks count in the
    // comparison, hence the two after WHERE when criteria stand without a range.
    const Case cases[] = {
        {"[Erster]", "[LETZTER]", {}, ""},
        {"100", "[Letzter]", {}, " WHERE (DS.KNR >= '100') "},
        {"[Erster]", "2'00", {}, " WHERE (DS.KNR <= '2''00') "},
        {"1", "9", {"Ort = 'Wien'", "PLZ > '1000'"}, " WHERE (DS.KNR BETWEEN '1' AND '9')  AND  (Ort = 'Wien') AND (PLZ > '1000') "},
        {"[Erster]", "[Letzter]", {"Ort = 'Wien'"}, " WHERE  (Ort = 'Wien') "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlatRateBatch::Selection(c.von, c.bis, c.criteria), c.expected) << c.von << " " << c.bis;
}

TEST_F(Batch, BookingSumsCentsPerLineRoundsAndKeepsFailedCustomers) {
    const qint64 rounded = addCustomer("1", {{"JahresPauschale", 5}});
    const qint64 empty = addCustomer("2", {{"JahresPauschale", 7}});
    const qint64 failed = addCustomer("3", {{"JahresPauschale", 9}});
    const qint64 outside = addCustomer("4", {{"JahresPauschale", 11}});
    storedLine(rounded, "1010", 10.004);
    storedLine(rounded, "1020", 5.006);
    storedLine(failed, "1010", 50);
    clsDatabase db;
    FlatRateBatch batch(db);
    const QString selection = FlatRateBatch::Selection("1", "3", {});
    // Lines of 10.004 and 5.006 become 10.00 and 5.01, and the step of 100 is in cents. Customer 2
    // has no lines and is set to 0, customer 3 is passed as failed and keeps 9, and customer 4
    // lies outside the selection.
    EXPECT_EQ(batch.VerbucheJahrespauschalen(selection, 100, 0, {failed}), batchEur(16)); // 15.01 up to 16.00
    EXPECT_DOUBLE_EQ(flatRate(rounded), 16);
    EXPECT_DOUBLE_EQ(flatRate(empty), 0);
    EXPECT_DOUBLE_EQ(flatRate(failed), 9);
    EXPECT_DOUBLE_EQ(flatRate(outside), 11);
    // Without a step or failed customers the exact sums are booked: 15.01 + 50.00 + 0 = 65.01. A
    // second booking replaces the first, so customer 1 goes from 16 to 15.01.
    EXPECT_EQ(batch.VerbucheJahrespauschalen(selection, 0, 0, {}), Cents::fromCents(6501));
    EXPECT_DOUBLE_EQ(flatRate(rounded), 15.01);
}

TEST_F(Batch, AFailedBookingChangesNoFlatRate) {
    const qint64 first = addCustomer("1", {{"JahresPauschale", 5}});
    const qint64 second = addCustomer("2", {{"JahresPauschale", 7}});
    storedLine(first, "1010", 10);
    storedLine(second, "1010", 20);
    // The trigger stops the update of the second customer only. The first must still read 5
    // afterwards, so a booking holds for all customers or for none, and nullopt tells a failure
    // apart from a booked total of zero.
    RunRawSql(QStringLiteral("CREATE TRIGGER FailBooking BEFORE UPDATE OF JahresPauschale ON DS WHEN OLD.ID = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(second));
    clsDatabase db;
    EXPECT_EQ(FlatRateBatch(db).VerbucheJahrespauschalen("", 0, 0, {}), std::nullopt);
    EXPECT_DOUBLE_EQ(flatRate(first), 5);
    EXPECT_DOUBLE_EQ(flatRate(second), 7);
}

TEST_F(Batch, TheWindowPricesPrintsOnceAndBooksWithoutAFailingCustomer) {
    const qint64 good = addCustomer("1");
    addPlan(good, "0510", {{3, "K"}});
    const qint64 failing = addCustomer("2", {{"JahresPauschale", 9}});
    addPlan(failing, "0510", {{3, "K"}});
    // Here the error strikes earlier, while the priced lines of customer 2 are stored. The window
    // carries on with customer 1 and leaves the 9 of customer 2 untouched, where booking its
    // missing lines would have written 0.
    RunRawSql(QStringLiteral("CREATE TRIGGER FailStore BEFORE INSERT ON DLSollPauschal WHEN NEW.KundenNr = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(failing));
    RecordedPrints recorded;
    frmPauschalvertragDruck window;
    EXPECT_EQ(window.txtJahr->text(), "2026"); // the firm's billing year
    window.Option10->setChecked(true);
    window.Option2->setChecked(true);
    const Cents booked = window.Ausgeben();
    const Cents priced = Cents::fromValueOrZero(
        scalar(QStringLiteral("SELECT Sum(Betrag) FROM DLSollPauschal WHERE KundenNr = %1").arg(good)));
    // Guards the next comparison: had pricing stored nothing, both sides would be zero and agree.
    ASSERT_GT(priced, Cents());
    EXPECT_EQ(booked, FlatRateTotals::RoundedToStep(priced, 100, 0));
    EXPECT_DOUBLE_EQ(flatRate(failing), 9);
    ASSERT_EQ(recorded.prints.size(), 1);
    EXPECT_EQ(recorded.prints[0].formKey, "Pauschalvertrag");
    EXPECT_EQ(recorded.prints[0].dataset, "Pauschal");
    EXPECT_EQ(recorded.prints[0].sql, FlatRateBatch::PrintStatement(""));
    EXPECT_EQ(recorded.prints[0].variables.value("Kennung.Preislistentext").toString(), "F");
    EXPECT_EQ(recorded.prints[0].variables.value("Kennung.Jahr").toInt(), 2026);
    const QString summary = interaction().messageTexts().last();
    EXPECT_TRUE(summary.contains("verbuchten Jahrespauschalen beträgt " + QString(booked.toPlainText()).replace('.', ',')))
        << qPrintable(summary);
    EXPECT_TRUE(summary.contains("2: ")) << qPrintable(summary);

    // "Keine Ausgabe" and "nicht speichern": priced again, nothing printed or booked.
    exec(QStringLiteral("UPDATE DS SET JahresPauschale = 1 WHERE ID = %1").arg(good));
    window.Option5->setChecked(true);
    window.Option8->setChecked(true);
    EXPECT_EQ(window.Ausgeben(), Cents());
    EXPECT_EQ(recorded.prints.size(), 1);
    // The 1 was set by hand above, so a booking made in spite of the options would have
    // overwritten it.
    EXPECT_DOUBLE_EQ(flatRate(good), 1);
}

class NotPerformed : public Batch {};

TEST_F(NotPerformed, StatementsTakeRangeAndCriteriaAsTextAndVariablesTheFirstNineTexts) {
    NotPerformedReport::Settings s{.KNRVon = "[Erster]", .KNRBis = "[Letzter]", .Jahr = 2025};
    EXPECT_EQ(NotPerformedReport::CustomerStatement(s), "Select ID FROM DS  ;");
    s.KNRBis = "200";
    EXPECT_EQ(NotPerformedReport::CustomerStatement(s), "Select ID FROM DS WHERE (DS.KNR <= '200') ;");
    // The quotes in the number are doubled and stay inside the text literal. Criteria come before
    // the range here, the reverse of FlatRateBatch::Selection.
    s.KNRVon = "1' OR '1'='1";
    s.Kriterien = {"Ort = 'Wien'"};
    EXPECT_EQ(NotPerformedReport::CustomerStatement(s),
              "Select ID FROM DS WHERE (Ort = 'Wien') AND (DS.KNR BETWEEN '1'' OR ''1''=''1' AND '200') ;");
    EXPECT_TRUE(NotPerformedReport::PrintStatement(s).contains(
        "Between 1 And 12))  AND (Ort = 'Wien')   AND (DS.KNR BETWEEN '1'' OR ''1''=''1' AND '200')  ORDER BY"));
    // Eleven texts go in, more than the variables take up: 09Selektion holds the ninth, and the
    // total is 14 names, Jahr among them.
    for (int i = 0; i < 11; ++i)
        s.KriterienTexte << QStringLiteral("Text %1").arg(i + 1);
    clsLLVariablen variables;
    NotPerformedReport::AddVariables(variables, s);
    EXPECT_EQ(variables.Count(), 14);
    ASSERT_TRUE(variables.Item("09Selektion") && variables.Item("Jahr"));
    EXPECT_EQ(variables.Item("09Selektion")->Feldinhalt.toString(), "Text 9");
    EXPECT_EQ(variables.Item("Jahr")->Feldinhalt.toInt(), 2025);
}

TEST_F(NotPerformed, TheWindowPricesTheNotDoneMonthsThenPrintsOrStopsWhenCancelled) {
    clsFormulare().Add(NotPerformedReport::kFormKey, "NDL.lst");
    const qint64 id = addCustomer("1");
    const qint64 line = addPerformed(id, "0510", {{"lfdNr", 1}, {"Gruppe", 1}, {"ZuschlagProzent", 0}});
    // March has no Durchgefuehrt set and April has, so only March is priced: 1 x 25.00 = 25.00.
    addPerformedMonth(line, 2026, 3, "k");
    addPerformedMonth(line, 2026, 4, "K", {{"Durchgefuehrt", true}});
    RecordedPrints recorded;
    frmBerechnungNDLeist window;
    window.dtpJahr->setDate(QDate(2026, 1, 1));
    EXPECT_TRUE(window.Drucken());
    EXPECT_EQ(stored(id), "0510/1/3 1x25.00=25.00");
    ASSERT_EQ(recorded.prints.size(), 1);
    EXPECT_EQ(recorded.prints[0].dataset, "AuswertungNDL");
    EXPECT_TRUE(recorded.prints[0].sql.contains("(((DLSollPauschal.Jahr)=2026)"));

    // "Abbrechen" during the calculation: no print follows.
    exec("DELETE FROM DLSollPauschal;");
    bool clicked = false;
    // Set before the connection, so the handler misses this change but sees the first one the
    // calculation makes away from 50; Qt signals a value only when it differs.
    window.pbGesamt->setValue(50);
    QObject::connect(window.pbGesamt, &QProgressBar::valueChanged, [&] {
        if (!clicked) {
            clicked = true;
            window.Command1->click();
        }
    });
    EXPECT_FALSE(window.Drucken());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(recorded.prints.size(), 1);
    // The lines were deleted above, so an empty result shows that the cancelled run left none
    // behind.
    EXPECT_EQ(stored(id), "");
}

} // namespace
