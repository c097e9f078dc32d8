/*
 * Exercises the bulk creation of planned and performed services, by direct calls to
 * ServiceMassCreation and through the window that offers the same choices. Each test seeds
 * customers and existing services first, because these decide what is created and what is skipped,
 * then runs the creation and counts or reads back the rows. Later runs in a test meet the rows of
 * earlier ones, so their order matters.
 */
#include "core/db/clsDatabase.h"
#include "services/ServiceMassCreation.h"
#include "services/frmLNRNEU.h"
#include "services/tests/support/ServicesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class MassCreationTest : public ServicesFixture {
protected:
    // Builds a request with common defaults that a test then adjusts. Month numbers start at 1 and
    // are stored one index lower, so {3, "K"} fills months[2].
    ServiceMassCreation::Request request(std::initializer_list<std::pair<int, const char*>> months = {}) {
        ServiceMassCreation::Request r;
        r.lnr = "1010";
        r.plId = plId;
        r.gruppe = 1;
        r.bauart = 7;
        r.startYear = 2026;
        r.year = 2026;
        for (const auto& [month, code] : months)
            r.months[month - 1] = QString::fromLatin1(code);
        return r;
    }
    // The initializer runs when the fixture object is built, before the test body, so entry 1010
    // exists even in a test that never calls request().
    qint64 plId = addEntry("1010");
};

TEST_F(MassCreationTest, PlannedServicesAreCreatedOncePerCustomer) {
    const qint64 a = addCustomer("100"), b = addCustomer("200");
    addCustomer("300");
    addPlan(b, "1010", {{5, "K"}}); // has the head already
    auto r = request({{3, "K"}, {9, "k"}});
    // Keeps customer 300 out of this run, so that it has no service yet when the run without
    // months needs one.
    r.knrTo = "200";
    auto result = ServiceMassCreation::CreatePlanned(r);
    // The 2 are the months of the new head for customer 100. Customer 200 already has the head and
    // gets nothing, not even the missing months.
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(count("DLSoll", QStringLiteral("KundenNr = %1 AND LNR = '1010' AND Bauart = 7 AND PL_ID = %2").arg(a).arg(plId)), 1);
    EXPECT_EQ(count("DLSoll", QStringLiteral("KundenNr = %1").arg(b)), 1);
    EXPECT_EQ(ServiceMassCreation::CreatePlanned(r).rows, 0); // the second run creates nothing

    // Without months: one entry without a month per new head.
    r = request();
    r.lfdNr = 1;
    r.knrFrom = "300";
    // The bracketed word is accepted as an upper bound in place of a number and still includes the
    // last customer, 300.
    r.knrTo = "[Letzter]";
    EXPECT_EQ(ServiceMassCreation::CreatePlanned(r).rows, 1);
    EXPECT_EQ(count("DLSollDetail", "Monat = 0 AND SollVorgabe = 'o' AND Intervall = 1 AND Jahr = 2026"), 1);
}

TEST_F(MassCreationTest, PerformedServicesAddOnlyTheMissingMonths) {
    const qint64 a = addCustomer("100"), b = addCustomer("200");
    // This head matches the request, so the creation adds months to it instead of making a second
    // head.
    const qint64 line = addPerformed(a, "1010", {{"lfdNr", 0}});
    addPerformedMonth(line, 2026, 1, "X");
    auto r = request({{1, "K"}, {3, "K"}, {5, "k"}});
    r.unitPrice = 12.5;
    r.surchargePercent = 10;
    r.quantity = 2;
    // 12.5 times quantity 2 is 25, and 10 percent of that is 2.5.
    EXPECT_DOUBLE_EQ(ServiceMassCreation::SurchargeAmount(r), 2.5);
    const auto result = ServiceMassCreation::CreatePerformed(r);
    EXPECT_EQ(result.rows, 5); // 3 and 5 for 100, 1, 3 and 5 for 200
    // January keeps its X because an existing month is not overwritten. The plus follows the newly
    // written capital K but not the small k.
    EXPECT_EQ(performed(a, 2026), "1010/1:X 1010/3:K+ 1010/5:k");
    EXPECT_EQ(performed(b, 2026), "1010/1:K+ 1010/3:K+ 1010/5:k");
    EXPECT_EQ(count("DLIstDetail", "Zuschlag = 2.5 AND Preis = 12.5 AND Z1 = 2"), 5);
    EXPECT_EQ(count("DLIst", QStringLiteral("KundenNr = %1 AND Betrag = 12.5 AND ZuschlagProzent = 10").arg(b)), 1);

    // A new head without months gets its entry without a month.
    r = request();
    // Another lfdNr makes this a different service from those above, so both customers get a new
    // head and the result is 2.
    r.lfdNr = 1;
    // Set on purpose although the query below expects False: an entry without a month is not
    // marked as calculated.
    r.tariffCalculated = true;
    EXPECT_EQ(ServiceMassCreation::CreatePerformed(r).rows, 2);
    EXPECT_EQ(count("DLIstDetail", "Monat = 0 AND IstVorgabe = 'o' AND Durchgefuehrt = False AND Tarifberechnet = False"), 2);
}

TEST_F(MassCreationTest, WindowWritesTheChosenConstructionTypeAndNeedsTheMasterData) {
    {
        // Built while no BA row exists, and destroyed at the closing brace so that the second
        // window starts after the master data has been added.
        frmLNRNEU empty;
        EXPECT_FALSE(empty.Bereit());
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith("Sie haben keine Bauarten angelegt."));
    }
    // The ID is kept because the services store it in Bauart, not the visible number "01".
    const qint64 first = addRow("BA", "ID", {{"BANummer", "01"}, {"BAText", "Fang"}}).toLongLong();
    addRow("BA", "ID", {{"BANummer", "02"}, {"BAText", "Kessel"}});
    const qint64 customer = addCustomer("100");
    interaction().clear();
    frmLNRNEU window;
    EXPECT_TRUE(window.Bereit());
    window.cmbLNR->setEditText("101");
    // Input errors appear in the status bar rather than as a message, which is why the message
    // list later holds only the two results.
    EXPECT_FALSE(window.LeistungenErzeugen());
    EXPECT_TRUE(window.StatusBar->text().startsWith("Bitte geben Sie hier die 4-stellige Leistungsnummer"));
    window.cmbLNR->setEditText("9999");
    EXPECT_FALSE(window.LeistungenErzeugen());
    EXPECT_EQ(window.StatusBar->text(), "Diese Leistungsnummer kann nicht zugeordnet werden!");
    // The number is taken from the front of the text, so a description may follow it.
    window.cmbLNR->setEditText("1010 Kehrung");
    window.cmbBauart->setCurrentIndex(0);
    window.chkSollLeistung->setChecked(true);
    window.chkIstLeistung->setChecked(true);
    window.txtMonat[2]->setText("K");
    // Amounts are typed with a decimal comma. 12,50 with 10,0 percent and quantity 2 must again
    // give 2.5.
    window.txtPreis->setText("12,50");
    window.txtZuschlag->setText("10,0");
    window.txtAnzahl->setText("2");
    EXPECT_TRUE(window.LeistungenErzeugen());
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Es wurden 1 Soll-Leistungen angelegt!", "Es wurden 1 Ist-Leistungen angelegt!"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Bauart FROM DLSoll WHERE KundenNr = %1").arg(customer)).toLongLong(), first);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Bauart FROM DLIst WHERE KundenNr = %1").arg(customer)).toLongLong(), first);
    // No condition is needed, since one customer and one month leave a single row in the table.
    EXPECT_DOUBLE_EQ(scalar("SELECT Zuschlag FROM DLIstDetail").toDouble(), 2.5);
}

} // namespace
