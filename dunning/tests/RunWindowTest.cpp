// The dunning run window: no bank, the count messages, one journal page
// over the window's runs, the remembered settings, the range label, the
// reconciliation before the run and the collection report on F8.
#include "core/base/Registry.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "dunning/frmInkassomeldung.h"
#include "dunning/frmMahnLauf.h"
#include "dunning/frmMahnliste.h"
#include "dunning/frmMahnung.h"
#include "dunning/tests/DunningFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the windows through press() and reads what they say from interaction(), which gathers the
// message texts in order until clear(). Claims must be in the database before the key press whose
// run is meant to find them.
class RunWindowTest : public DunningFixture {
protected:
    // Off for the whole fixture, because the reconciliation asks questions of its own and the
    // tests compare complete message lists. The reconciliation test turns it on again before it
    // builds its window.
    RunWindowTest() { clsOption().LetOptionBoxRegistryValue(false, "KTOPMahnlauf"); }
    // One customer owing 50,00 EUR (the amount is in cents), due a month ago and never dunned, so
    // the next run takes it to level 1.
    void dueClaim(const QString& knr) {
        const QDate lastMonth = kToday.addMonths(-1);
        claim(dunnable(knr, "Kunde " + knr), 5000, lastMonth, lastMonth);
    }
};

TEST_F(RunWindowTest, WithoutABankTheWindowSaysSoAndOpensNot) {
    // The banks must be gone before the window is built: the message is expected with nothing
    // called but the constructor and HasBanks().
    exec("DELETE FROM Banken");
    frmMahnLauf window;
    EXPECT_FALSE(window.HasBanks());
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Sie müssen vor dem Durchführen des Mahnlaufs mindestens eine Bank angelegt haben!"});
}

TEST_F(RunWindowTest, EachRunTellsHowManyCustomersGotALetterAndBooksOnTheWindowsPage) {
    frmMahnLauf window;
    EXPECT_EQ(window.dtDatumVon->date(), QDate(1980, 1, 1));
    EXPECT_EQ(window.dtDatumBis->date(), kToday);
    // No claim exists yet, so this run yields the first message, the one without customers.
    window.press("ENTER");
    dueClaim("1000");
    window.press("ENTER");
    dueClaim("2000");
    const QDate lastMonth = kToday.addMonths(-1);
    // Starts at level 1 and so gets the level 2 letter. Customer 1000 was dunned by the run before
    // and is not taken again, which leaves 2 customers for the third run. Its fees are 5,00 for
    // level 1 plus 10,00 for level 2, its interest twice 0,25.
    claim(dunnable("3000", "Kunde 3000"), 5000, lastMonth, lastMonth, {{"Mahnstufe", 1}});
    window.press("ENTER");
    // Each run ends saying what its letters did.
    const QString period = " Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig waren/sind.";
    const QString print = "Gedruckt werden die Mahnungen unter 'Buchhaltung' - 'Ausgabe Mahnungen'.";
    EXPECT_EQ(
        interaction().messageTexts(),
        (QStringList{"Es gab keine Kunden mit" + period,
                     "Es gab einen Kunden mit" + period +
                         "\r\n\r\nMahnungen der Stufe 1: 1\r\nOffene Posten um eine Mahnstufe erhöht: 1\r\n"
                         "Mahnspesen gebucht: 5,00 EUR\r\nVerzugszinsen gebucht: 0,25 EUR\r\n" +
                         print,
                     "Es gab 2 Kunden mit" + period +
                         "\r\n\r\nMahnungen der Stufe 1: 1\r\nMahnungen der Stufe 2: 1\r\n"
                         "Offene Posten um eine Mahnstufe erhöht: 2\r\nMahnspesen gebucht: 15,00 EUR\r\n"
                         "Verzugszinsen gebucht: 0,50 EUR\r\n" +
                         print}));
    EXPECT_EQ(window.Journalseite().Kept(), 21);
    // One line for customer 1000 from the second run and two from the third: the runs of one
    // window share the page it keeps.
    EXPECT_EQ(count("Journal", "JournalNummer = 21"), 3);

    // A firm that does not book dunning fees is told what the letters carry.
    setFirm({{"Code_Mahnspesen", 0}});
    dueClaim("4000");
    interaction().clear();
    window.press("ENTER");
    // value(0) gives an empty string when no message came, so the check fails with a readable text
    // instead of reading past the list.
    EXPECT_TRUE(interaction().messageTexts().value(0).contains(
        "Mahnspesen auf den Mahnungen, nicht gebucht: 5,00 EUR\r\n"
        "Verzugszinsen auf den Mahnungen, nicht gebucht: 0,25 EUR"))
        << interaction().messageTexts().value(0).toStdString();
    // Still the 3 lines from before: fees that are merely printed on the letter leave the journal
    // alone.
    EXPECT_EQ(count("Journal", "JournalNummer = 21"), 3);
}

// The dunning windows' buttons name the key that does the same.
TEST_F(RunWindowTest, ToolbarButtonsNameTheirKeys) {
    frmMahnLauf run;
    frmMahnung letters;
    frmMahnliste list;
    const struct {
        ServiceToolWindow* window;
        const char* key;
        const char* caption;
        const char* tip;
    } cases[] = {
        {&run, "ENTER", "Mahnlauf durchführen (Enter)", "Mahnlauf durchführen"},
        {&run, "F8", "&Inkassomeldung (F8)", "&Inkassomeldung"},
        {&letters, "F4", "Drucken der ausgewählten Mahnungen (F4)", "Drucken der ausgewählten Mahnungen"},
        {&letters, "ESC", "Abbrechen (Esc)", "Abbrechen"},
        {&list, "F5", "Selektion (F5)", "Selektion"},
    };
    // The caption carries the key in brackets, the tooltip leaves it out but keeps the ampersand
    // of the mnemonic.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Stops the test here, as the next lines use the pointer.
        ASSERT_NE(c.window->button(c.key), nullptr);
        EXPECT_EQ(c.window->button(c.key)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.window->button(c.key)->toolTip(), QString::fromUtf8(c.tip));
    }
}

TEST_F(RunWindowTest, SettingsAreKeptWithF11AndTheLabelCopiesTheStartOfTheRange) {
    {
        // The inner block destroys this window before the next one is built, so the second can get
        // its values only from what was stored.
        frmMahnLauf window;
        EXPECT_TRUE(window.chkMahnstufe->isChecked());
        EXPECT_TRUE(window.chkDatumLetzteMahnung->isChecked());
        EXPECT_FALSE(window.chkAbMahnstufe->isChecked());
        // The values set from here on differ from the ones a new window starts with; otherwise the
        // checks below would pass without anything being stored.
        window.chkMahnstufe->setChecked(false);
        window.chkAbMahnstufe->setChecked(true);
        window.txtKNRVon->setText("100");
        window.findChild<QPushButton*>("lblKNRBis")->click();
        EXPECT_EQ(window.txtKNRBis->text(), "100");
        window.dtDatumVon->setDate({2026, 2, 1});
        window.press("F11");
    }
    frmMahnLauf again;
    EXPECT_FALSE(again.chkMahnstufe->isChecked());
    EXPECT_TRUE(again.chkAbMahnstufe->isChecked());
    EXPECT_EQ(again.txtKNRBis->text(), "100");
    EXPECT_EQ(again.dtDatumVon->date(), QDate(2026, 2, 1));
    // The options reach the run: no raise, items from level 1, customer 100.
    const DunningRun::Request request = again.Auswahl();
    EXPECT_FALSE(request.rules.raiseLevels);
    EXPECT_EQ(request.rules.fromLevel, 1);
    EXPECT_EQ(request.rules.customers, " AND (DS.KNR BETWEEN '100' AND '100') ");
    EXPECT_EQ(request.BankID, 3);
    // The placeholder for an open start is not copied as it stands but turned into the one for an
    // open end, so the range keeps covering everybody.
    again.txtKNRVon->setText("[Erster]");
    again.findChild<QPushButton*>("lblKNRBis")->click();
    EXPECT_EQ(again.txtKNRBis->text(), "[Letzter]");
}

TEST_F(RunWindowTest, ReconciliationRunsFirstWhenTheOptionIsOnAndF8OpensTheCollectionReport) {
    // An open item without its account-sheet line: a difference.
    addItem(dunnable("1000", "Anna"), "RR", eur(5000), kToday.addMonths(-1),
            {{"FaelligDatumnetto", kToday.addMonths(-1)}});
    clsOption().LetOptionBoxRegistryValue(true, "KTOPMahnlauf");
    frmMahnLauf window;
    // Queued before the key press, since the boxes come up while ENTER is being handled, and used
    // up in the order of the questions.
    interaction().answerMessage(7); // no list
    interaction().answerMessage(7); // no balancing items
    window.press("ENTER");
    const QStringList texts = interaction().messageTexts();
    // Two questions and then the run's own message: refusing both does not stop the run. The size
    // is asserted because the texts are read by index.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("Es konnten bei 1 Kunden Differenzen"));
    EXPECT_TRUE(texts[2].startsWith("Es gab einen Kunden"));

    bool opened = false;
    // The cast on the pointer gives null for another dialog, and opened also stays false when F8
    // opens none, so both failures show in the one check.
    interaction().answerDialog([&opened](QDialog& dialog) {
        opened = dynamic_cast<frmInkassomeldung*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    window.press("F8");
    EXPECT_TRUE(opened);
}

} // namespace
