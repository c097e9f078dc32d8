/*
 * Covers two things around the engine: the grid that shows a customer's priced lines before
 * billing, and the routine that works out time needs. For the grid, rows are written as already
 * priced, the engine opens the registered dialog, and a scripted answer reads the grid while that
 * dialog is open. For the times, a routine is fetched from the window catalog by name and run on
 * one customer; the results are then read back from DLSoll, DLSollDetail and the month columns of
 * DS.
 */
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/Install.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QDialog>
#include <QStandardItemModel>

namespace {

class CalculationDisplayTest : public TariffFixture {
protected:
    // The catalog outlives a test. A registration left behind would break the test that expects
    // the window to be absent.
    ~CalculationDisplayTest() override { WindowCatalog::unregister("frmSchnellFakturDisplay"); }

    // Joins the cells of each row with a bar. Every cell needs an item, even an empty one, because
    // text() is called on it directly.
    QStringList grid(const QStandardItemModel& model) {
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.item(r, c)->text();
            shown << cells.join(QLatin1Char('|'));
        }
        return shown;
    }
    // A priced month of a customer's line.
    void priced(qint64 customer, const QString& lnr, int monat, const QVariantMap& values,
                const QVariantMap& line = {}) {
        // The given values go in after these defaults and replace them on the same key, so a
        // caller can add Fakturiert or override a flag.
        QVariantMap month{{"Durchgefuehrt", true}, {"Tarifberechnet", true}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            month.insert(it.key(), it.value());
        addLine(customer, lnr, {{monat, "K"}}, line, month);
    }
};

TEST_F(CalculationDisplayTest, TheGridSumsEachLinesPricedMonthsAndTotalsTheAmounts) {
    const qint64 bauart = addRow("BA", "ID", {{"BAText", "Fang"}}).toLongLong();
    const qint64 customer = addCustomer("100");
    priced(customer, "0510", 3, {{"Z1", 2}, {"Preis", 10}, {"Betrag", 21.5}, {"Zuschlag", 1.5}},
           {{"Bauart", bauart}});
    priced(customer, "0510", 4, {{"Z1", 1}, {"Preis", 10}, {"Betrag", 10.004}}, {{"Bauart", bauart}});
    priced(customer, "0520", 5, {{"Z1", 0}, {"Betrag", -4}, {"Rabatt", 1}}, {{"lfdNr", 2}});
    priced(customer, "0530", 5, {{"Betrag", 0}}, {{"lfdNr", 3}});
    priced(customer, "0540", 5, {{"Betrag", 99}, {"Fakturiert", true}}, {{"lfdNr", 4}}); // invoiced

    clsTarifberechnung engine;
    QStandardItemModel model;
    engine.Container(&model);
    engine.FillContainer(); // before any display: nothing
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(engine.Gesamtbetrag(), Cents());

    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "Einzelpreis");
    QStringList shown;
    Cents total;
    WindowCatalog::registerWindow("frmSchnellFakturDisplay", WindowPresentation::Modal,
                                  [] { return new QDialog; });
    // The answer runs inside DisplayBerechnung, so grid and total are captured while the dialog is
    // open. The dialog gets its engine and customer through properties and reports back through
    // "result".
    interaction().answerDialog([&](QDialog& dialog) {
        auto* parent = qobject_cast<clsTarifberechnung*>(dialog.property("ParentObject").value<QObject*>());
        EXPECT_EQ(parent, &engine);
        EXPECT_EQ(dialog.property("KundeID").toLongLong(), customer);
        parent->FillContainer();
        shown = grid(model);
        total = parent->Gesamtbetrag();
        dialog.setProperty("result", true);
        return 1;
    });
    engine.KundeID(customer);
    EXPECT_TRUE(engine.DisplayBerechnung());
    EXPECT_EQ(shown, QStringList({"1|0510|1|Fang|3|1,50|0|10,00|31,50", "1|0520|2||0|0|1,00|-3,00|-4,00",
                                  "1|0530|3||1|0|0|0|0"}));
    // 31.504 - 4.00 + 0 is 27.504, which is 27.50 to the cent.
    EXPECT_EQ(total, Cents::fromCents(2750));
}

// Both cases return false, but only the missing window is reported to the user; a customer without
// priced lines is passed over silently.
TEST_F(CalculationDisplayTest, WithoutPricedLinesOrWithoutTheBillingWindowNothingIsShown) {
    const qint64 customer = addCustomer("100");
    clsTarifberechnung engine;
    engine.KundeID(customer);
    EXPECT_FALSE(engine.DisplayBerechnung());
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    priced(customer, "0510", 3, {{"Betrag", 5}});
    EXPECT_FALSE(engine.DisplayBerechnung());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("noch nicht verfügbar"));
}

class TimeNeedTest : public TariffFixture {
protected:
    TimeNeedTest() { tariff::install(); }
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    void run(qint64 customer) {
        const WindowCatalog::Target* target = WindowCatalog::find("BerechneZeitBedarf");
        ASSERT_TRUE(target && target->routine);
        target->routine(static_cast<int>(customer));
    }
    // The columns are numbered with two digits, ZeitBedarf01 to ZeitBedarf12, hence the zero
    // padding.
    QString months(qint64 customer) {
        QStringList values;
        for (int m = 1; m <= 12; ++m)
            values << QString::number(scalar(QStringLiteral("SELECT ZeitBedarf%1 FROM DS WHERE ID = %2")
                                                 .arg(m, 2, 10, QChar('0'))
                                                 .arg(customer))
                                          .toDouble());
        return values.join(' ');
    }
    double detail(qint64 soll, int monat) {
        return scalar(
                   QStringLiteral("SELECT ZeitBedarf FROM DLSollDetail WHERE ID_DLSOLL = %1 AND Monat = %2")
                       .arg(soll)
                       .arg(monat))
            .toDouble();
    }
};

TEST_F(TimeNeedTest, CallOutsMonthEntriesAndMonthlyTotalsFollowThePriceListsTimes) {
    addEntry("1100", {{"Zeit1", 0.5}, {"ZeitZuschlag1", 0.1}});
    addEntry("0500", {{"Zeit1", 0.4}});
    addEntry("9991", {{"Code", "S"}, {"Zeit1", 0.2}, {"ZeitZuschlag1", 0.05}, {"SonderKehrung", true}});
    addEntry("9992", {{"Code", "X"}, {"Zeit1", 1}, {"SonderKehrung", false}});
    const qint64 customer = addCustomer("100", {{"ZeitBasis", 0.25}});
    const qint64 sweep = addPlan(customer, "1104", {{3, "K"}}, 1, 2020, {{"Z1", 2}});
    const qint64 other = addPlan(customer, "0500", {{3, "K"}, {7, "k"}}, 1, 2020, {{"Z1", 1}});
    // A marker value for the month with the lower-case "k": it must survive the run and still
    // count in the July total.
    exec(QStringLiteral("UPDATE DLSollDetail SET ZeitBedarf = 3 WHERE ID_DLSOLL = %1 AND Monat = 7")
             .arg(other));
    const qint64 codes =
        addPlan(customer, "1104", {{5, "S"}, {6, "X"}, {8, "7"}}, 1, 2020, {{"Z1", 1}, {"lfdNr", 1}});
    run(customer);
    // 1104 has 4 units: 0.5 + 0.1 x 4 = 0.9 for one, times Z1 = 2 gives 1.8. The DLSoll row holds
    // the 0.9 before the quantity is applied.
    EXPECT_DOUBLE_EQ(detail(sweep, 3), 1.8);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT ZeitBedarf FROM DLSoll WHERE ID = %1").arg(sweep)).toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(detail(codes, 5), 1.3); // 0.5 + 0.2 + (0.1 + 0.05) x 4
    EXPECT_DOUBLE_EQ(detail(codes, 6), 1);   // the code's own time alone
    EXPECT_DOUBLE_EQ(detail(codes, 8), 0);   // no code "7" in the price list
    // March: 0.25 + 1.80 + 0.40; July keeps the lower-case month's old time.
    EXPECT_EQ(months(customer), "0 0 2.45 0 1.55 1.25 3.25 0.25 0 0 0 0");

    // Without planned services the base time does not count either, and the old 7 in March is
    // reset to 0.
    const qint64 none = addCustomer("200", {{"ZeitBasis", 0.25}, {"ZeitBedarf03", 7}});
    run(none);
    EXPECT_EQ(months(none), "0 0 0 0 0 0 0 0 0 0 0 0");
}

} // namespace
