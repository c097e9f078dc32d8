/*
 * Operates the quick-invoice window as a user would: its properties are set, it is shown, keys are
 * pressed, and the effects are read from the window, the tables and the stored settings. The
 * window needs a bank and payment terms to stay open, which the fixture supplies. Its properties
 * are set before show(), and an answer for the calculation display is queued before ENTER, since
 * that key opens it. The language lives in a process-wide variable, which the destructor puts back
 * to 0.
 */
#include "billing/Install.h"
#include "billing/frmFakturierung.h"
#include "billing/frmSchnellFaktur.h"
#include "billing/frmSchnellFakturDisplay.h"
#include "billing/tests/BillingFixture.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/ItalyBillingStep.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>

namespace {

class QuickInvoiceWindow : public BillingFixture {
protected:
    QuickInvoiceWindow() {
        billing::install();
        exec("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (1, 'SP', 'Sparkasse', 20111)");
        exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 3.5)");
    }
    ~QuickInvoiceWindow() override {
        Globales::AktuelleSprache = 0;
        tariff::SetItalyBillingStep({});
        for (const char* name : {"frmFakturierung", "frmFakturRueckgaengig", "frmSchnellFaktur",
                                 "frmSchnellFakturDisplay"})
            WindowCatalog::unregister(name);
    }
    // The window as the performed services open it, for the customer.
    static void open(frmSchnellFaktur& window, long kunde, const QString& knr) {
        // The casts give the QVariant a definite integer type. Jahr and Monat further down name
        // the last month billed, shown in the caption as "bis 12/2025".
        window.setProperty("KundenID", qint64(kunde));
        window.setProperty("KundenNr", knr);
        window.setProperty("AbrechArt", qint64(0));
        window.setProperty("Jahr", 2025);
        window.setProperty("Monat", 12);
        window.setProperty("Geselle", qint64(3));
        window.setProperty("Bundesland", qint64(4));
        window.setProperty("Journalnummer", qint64(7));
        window.show();
    }
    void answerDisplay(bool confirm) {
        interaction().answerDialog([confirm](QDialog& dialog) {
            auto& display = dynamic_cast<frmSchnellFakturDisplay&>(dialog);
            display.Laden();
            display.press(confirm ? "ENTER" : "ESC");
            return display.result() ? 1 : 0;
        });
    }
};

TEST_F(QuickInvoiceWindow, WithoutBankOrPaymentTermsTheWindowSaysSoAndCloses) {
    struct Case {
        const char* table;
        int sprache;
        const char* message;
    };
    const Case cases[] = {
        {"Banken", 0, "Sie haben keine Bank angelegt. Legen Sie bitte unter Extras-Stammdaten-Banken eine Bank an!"},
        {"ZB", 0,
         "Sie haben keine Zahlungsbedingung angelegt. Legen Sie bitte unter Extras-Stammdaten-Zahlungsbedingungen "
         "eine Zahlungsbedingung an!"},
        {"Banken", 1,
         "Nessuna banca é stata inserita. Inserire per favore una banca in Extra-dati principali-banche!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // One table is emptied per case while the other keeps its rows, so the message shown
        // identifies the check that stopped the window.
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(c.table));
        setFirm({{"Code_Sprache", c.sprache}});
        Globales::AktuelleSprache = c.sprache;
        interaction().clear();
        frmSchnellFaktur window;
        window.show();
        // Lets a close queued during show() take effect before the visibility is examined.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.message)});
        // Both rows go in again whichever table was emptied. The other table gains a second row,
        // which does not matter, as DELETE clears the whole table in its turn.
        exec("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (1, 'SP', 'Sparkasse', 20111)");
        exec("INSERT INTO ZB (FaelligNetto, FaelligSkonto, Skonto) VALUES (30, 10, 3.5)");
    }
}

TEST_F(QuickInvoiceWindow, AConfirmedRunBillsUnderTheJournalNumberAndReportsItsSteps) {
    const long kunde = customer("1001", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    service(kunde, "1010", {{2025, 12, 30.00}});
    frmSchnellFaktur window;
    open(window, kunde, "1001");
    EXPECT_EQ(window.windowTitle(), "Schnell-Faktur - Kunde 1001, bis 12/2025"); // what is billed
    window.txtZusatz1->setText("Danke!");

    answerDisplay(false);
    window.press("ENTER");
    // After a cancelled display the window reports a change but no use of the journal number. It
    // stays usable, and the second ENTER bills under the same number 7.
    EXPECT_TRUE(window.HasChanged());
    EXPECT_FALSE(window.JournalnummerVerwendet());
    EXPECT_EQ(count("RG"), 0);

    answerDisplay(true);
    window.press("ENTER");
    EXPECT_TRUE(window.JournalnummerVerwendet());
    EXPECT_EQ(window.Status(), "Fertig!");
    EXPECT_EQ(column("SELECT RGZusatztext1 FROM RG"), "Danke!");
    EXPECT_EQ(column("SELECT DISTINCT JournalNummer FROM Journal"), "7");
    expectLedgerConsistent();
}

TEST_F(QuickInvoiceWindow, InItalianTheCaptionIsItalianAndNoStatusIsShown) {
    setFirm({{"Code_Sprache", 1}});
    Globales::AktuelleSprache = 1;
    const long kunde = customer("1001");
    service(kunde, "1010", {{2025, 12, 30.00}});
    frmSchnellFaktur window;
    open(window, kunde, "1001");
    EXPECT_EQ(window.windowTitle(), "fattura - cliente 1001, fino a 12/2025");
    answerDisplay(false);
    window.press("ENTER");
    EXPECT_TRUE(window.HasChanged());
    EXPECT_EQ(window.Status(), "");
}

TEST_F(QuickInvoiceWindow, F11StoresTheSettingsTheBillingWindowSharesAndTheOwnOnes) {
    {
        // The window is destroyed at the end of this block, so the windows created below get their
        // values from the stored settings.
        frmSchnellFaktur window;
        open(window, customer("1001"), "1001");
        window.txtZusatz2->setText("Zweite Zeile");
        window.cmbDruckTermin->setCurrentIndex(2);
        window.Option2->setChecked(true);
        window.press("F11");
    }
    frmFakturierung billing;
    EXPECT_EQ(billing.txtZusatz2->text(), "Zweite Zeile");
    // Compared by the entry's data here and by its index below: the value 2 is what the billing
    // window must have selected, whatever its position in that list.
    EXPECT_EQ(billing.cmbDruckTermin->currentData().toInt(), 2);
    frmSchnellFaktur again;
    EXPECT_TRUE(again.Option2->isChecked());
    EXPECT_EQ(again.cmbDruckTermin->currentIndex(), 2);
}

TEST_F(QuickInvoiceWindow, TheInvoiceDateIsTodayAndTheArrearsDateGoesBackTheFirmsDays) {
    // The firm's value is set first, because the window fills its dates while it is constructed;
    // it is not shown here. 14 days give an arrears date two weeks before the invoice date.
    setFirm({{"RueckstandTage", 14}});
    frmSchnellFaktur window;
    EXPECT_EQ(window.dtpRechDatum->date(), Clock::today());
    EXPECT_EQ(window.dtpRueckstand->date(), Clock::today().addDays(-14));
}

} // namespace
