/*
 * Tests of the billing window, from the start button's method to the messages the user sees.
 * Answers to message boxes are queued before a start, and the texts shown are collected and
 * compared afterwards. A start draws a journal number for the invoice date, asks the backup
 * question, bills the selected customers and reports the result. The window remembers its journal
 * number and the answered backup question, so several tests depend on whether a window is reused
 * or built anew.
 */
#include "billing/frmFakturierung.h"
#include "billing/tests/BillingFixture.h"
#include "core/base/ProcessValues.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>

namespace {

// Compared as a whole, so it must match the window's text character for character.
const QString kBackup = QString::fromUtf8(
    "Sie sollten vor dem Fakturieren eine Sicherung durchführen. Um eine Schnellsicherung durchzuführen "
    "beantworten Sie diese Frage bitte mit 'Ja'. Wenn Sie keine Sicherung durchführen wollen (Achtung: Damit "
    "handeln Sie fahrlässig!) oder gerade eben schon eine Sicherung gemacht haben beantorten Sie die Frage mit "
    "'Nein'. Wenn Sie nicht fortfahren wollen und selbst eine andere Sicherung durchführen wollen, wählen Sie "
    "bitte 'Abbrechen'.");
// Only the beginning of the closing message; figures about the run follow it, so the tests use
// startsWith or contains.
const QString kFinished = QStringLiteral("Die Fakturierung wurde fertiggestellt!");

class BillingWindow : public BillingFixture {
protected:
    // The journal counter starts at 40, so the first number drawn is 41. The reconciliation is
    // switched off because its questions would change the message counts the tests expect.
    BillingWindow() {
        exec("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (1, 'SP', 'Sparkasse', 20111)");
        exec("UPDATE FS SET JournalSeite = 40");
        reconciliation(false);
    }
    static void reconciliation(bool on) { clsOption().LetOptionBoxRegistryValue(on, "KTOPFakturierung"); }
    qint64 journalCounter() { return scalar("SELECT JournalSeite FROM FS").toLongLong(); }
};

// A journal number belongs to an invoice date within one window: two starts on 2 March share 41,
// and 3 March draws 42. The messages add up to 4, namely the backup question once and a closing
// message for each of the three starts.
TEST_F(BillingWindow, OneJournalNumberPerInvoiceDateAndWindow) {
    const long anna = customer("1001");
    service(anna, "1010", {{2025, 2, 10.00}});
    frmFakturierung window;
    window.dtpRechnungsdatum->setDate(QDate(2026, 3, 2));

    interaction().answerMessage(MsgResult::No);
    window.FakturierungStarten();
    EXPECT_EQ(window.Journalnummer(), 41);
    EXPECT_EQ(column("SELECT JournalNummer FROM Journal"), QStringLiteral("41"));
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().first(), kBackup);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(kFinished));

    // Answered once per window; the same date keeps its page.
    window.FakturierungStarten();
    EXPECT_EQ(window.Journalnummer(), 41);
    window.dtpRechnungsdatum->setDate(QDate(2026, 3, 3));
    window.FakturierungStarten();
    EXPECT_EQ(window.Journalnummer(), 42);
    EXPECT_EQ(journalCounter(), 42);
    EXPECT_EQ(interaction().messageTexts().size(), 4);
}

TEST_F(BillingWindow, CancelAtTheBackupQuestionEndsTheStart) {
    service(customer("1001"), "1010", {{2025, 2, 10.00}});
    frmFakturierung window;
    interaction().answerMessage(MsgResult::Cancel);
    window.FakturierungStarten();
    EXPECT_EQ(count("RG"), 0);
    // The backup question is the only message: a cancelled start shows no closing text.
    EXPECT_EQ(interaction().messageTexts(), QStringList{kBackup});
    // The number drawn stays drawn and serves the next start of the date.
    EXPECT_EQ(journalCounter(), 41);
    interaction().answerMessage(MsgResult::No);
    window.FakturierungStarten();
    EXPECT_EQ(column("SELECT JournalNummer FROM Journal"), QStringLiteral("41"));
}

TEST_F(BillingWindow, TheReconciliationRunsSilentlyOnlyWhenSwitchedOn) {
    // An open item without its account-sheet line: a difference.
    addItem(customer("1001"), "RR", eur(1000), QDate(2026, 1, 10));
    struct Case {
        bool on;
        int messages; // backup, (print and balance questions), end
    };
    for (const Case& t : {Case{false, 2}, Case{true, 4}}) {
        SCOPED_TRACE(t.on);
        reconciliation(t.on);
        // Drops the texts of the previous pass, so that the size counts this pass alone. The new
        // window asks the backup question again.
        interaction().clear();
        frmFakturierung window;
        interaction().answerMessage(MsgResult::No);
        if (t.on) {
            // These two answers are for the print and balance questions, which come only with the
            // reconciliation switched on.
            interaction().answerMessage(MsgResult::No);
            interaction().answerMessage(MsgResult::No);
        }
        window.FakturierungStarten();
        EXPECT_EQ(interaction().messageTexts().size(), t.messages);
        EXPECT_TRUE(interaction().messageTexts().last().startsWith("Fakturierung: nichts zu tun."));
    }
}

// The end of a run says what it billed: invoices, their numbers and gross
// total; a run that billed nothing says "nichts zu tun" and why.
TEST_F(BillingWindow, TheEndOfARunSaysWhatItBilled) {
    const long anna = customer("1001");
    service(anna, "1010", {{2025, 2, 10.00}, {2025, 3, 12.50}});
    // Calculated and billed up to the same month, 2025/2, so this customer is selected but not
    // due.
    customer("1002", {{"TarifberJahr", 2025}, {"TarifberMonat", 2}, {"FaktJahr", 2025}, {"FaktMonat", 2}});
    exec("UPDATE FS SET RechnungNummer = 41");
    struct Case {
        const char* name;
        const char* von;
        QStringList says;
    };
    // The first case selects both customers and bills one: 10.00 + 12.50 gives 22,50 under number
    // 42, the one after 41. Starting at "1002" leaves only the customer that is not due, and
    // starting at "9999" leaves nobody.
    const Case cases[] = {
        {"billed", "[Erster]",
         {kFinished, "Ausgewählte Kunden: 2", "Rechnungen geschrieben und gebucht: 1", "Rechnungsnummern: 42",
          "Summe brutto: 22,50 EUR", "Ohne Rechnung: 1 nicht fällig"}},
        {"nothing due", "1002", {"Fakturierung: nichts zu tun.", "Keiner der ausgewählten Kunden hat etwas zu fakturieren.",
                                 "Ohne Rechnung: 1 nicht fällig"}},
        {"no customer", "9999", {"Fakturierung: nichts zu tun.", "Die Auswahl enthält keinen Kunden."}},
    };
    frmFakturierung window;
    interaction().answerMessage(MsgResult::No); // the backup question, once per window
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.txtKNRVon->setText(QString::fromLatin1(c.von));
        window.FakturierungStarten();
        const QString said = interaction().messageTexts().last();
        for (const QString& part : c.says)
            EXPECT_TRUE(said.contains(part)) << qPrintable(said);
    }
}

TEST_F(BillingWindow, WithoutABankTheWindowCloses) {
    exec("DELETE FROM Banken");
    // Created on the heap because the window deletes itself when it closes. The QPointer turns
    // null at that moment, which the last line checks.
    QPointer<frmFakturierung> window = new frmFakturierung;
    window->show();
    EXPECT_FALSE(window->HasBanks());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Sie haben noch keine Banken angelegt! Legen Sie zuerst eine Bank (unter "
                                            "Extras-Stammdaten-Banken) an!")});
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletions, so they are sent explicitly. Without
    // this line the window would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(BillingWindow, CodeListsByLanguage) {
    struct Case {
        int sprache;
        QStringList textierung;
        QString caption;
    };
    const Case cases[] = {
        {0, {"B -Bauartentext", "P -Preislistentext", "T -Tariftext"}, "Fakturierung"},
        {1, {"tipo di costruzione", "listino prezzi"}, "fatturazione"},
    };
    // The language is a global that outlives the test, so it is saved here and put back after the
    // loop.
    const int before = Globales::AktuelleSprache;
    for (const Case& t : cases) {
        // Has to be set before the window is built, since texts and lists are read right after
        // construction.
        Globales::AktuelleSprache = t.sprache;
        frmFakturierung window;
        QStringList texts;
        for (int i = 0; i < window.cmbTextierung->count(); ++i)
            texts << window.cmbTextierung->itemText(i);
        EXPECT_EQ(texts, t.textierung);
        EXPECT_EQ(window.cmbDruckTermin->count(), 3);
        EXPECT_EQ(window.windowTitle(), t.caption);
    }
    Globales::AktuelleSprache = before;
}

TEST_F(BillingWindow, TheMainInspectionFeeBoxOnlyInTirol) {
    for (int bundesland : {4, 6}) {
        SCOPED_TRACE(bundesland);
        // The flag is later read from RG without a condition, so only the invoice of this pass may
        // exist.
        clearCompany();
        setFirm({{"Code_Bundesland", bundesland}});
        service(customer("1001"), "1010", {{2025, 2, 10.00}});
        frmFakturierung window;
        EXPECT_EQ(window.chkHauptUeberpruefung->isHidden(), bundesland != 6);
        // The box is ticked even where it is hidden. For Bundesland 4 the invoice must still not
        // carry the flag, so a hidden tick has no effect.
        window.chkHauptUeberpruefung->setChecked(true);
        interaction().answerMessage(MsgResult::No);
        window.FakturierungStarten();
        EXPECT_EQ(scalar("SELECT RGHauptueberpruefungAusweisen FROM RG").toBool(), bundesland == 6);
    }
}

// The expected 3 fits 1001, 1002 and 2000. The dependent customers 1003 and 2001 and the excluded
// 3000 add nothing.
TEST_F(BillingWindow, TheCountAddsSingleCustomersAndHeads) {
    customer("1001");
    customer("1002", {{"HauptNeben", true}});
    customer("1003", {{"AbhaengigVon", "1002"}});
    customer("2000", {{"Grossrechnung", true}});
    customer("2001", {{"AbhaengigVon", "2000"}});
    customer("3000", {{"NichtAbrechnen", true}});
    frmFakturierung window;
    interaction().answerMessage(MsgResult::OK);
    window.KundenZaehlen();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Es konnten 3 Kunden gefunden werden, die Ihrer Selektion entsprechen"});
    // Customer numbers are compared as text: "9" sorts after "3000", so nobody is found. Compared
    // as numbers, 9 would lie below all of them and the selection would stay full.
    window.txtKNRVon->setText("9");
    interaction().answerMessage(MsgResult::OK);
    window.KundenZaehlen();
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Es konnten keine Kunden gefunden werden, die Ihrer Selektion entsprechen"));
}

} // namespace
