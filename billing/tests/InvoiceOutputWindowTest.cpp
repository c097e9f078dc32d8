/*
 * Drives the invoice output window the way a user would and checks what it leaves behind. A test
 * typically adds invoice rows through the fixture, opens a window, sets its boxes and presses a
 * function key; it then reads the shown messages, the RG table or the list of recorded print
 * calls. Answers to questions and dialogs must be staged before the key is pressed, because they
 * are consumed while the key is being handled. Where several cases share one window, their order
 * matters, since a run marks invoices as output and the boxes keep their state.
 */
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoicePrinter.h"
#include "billing/clsRG.h"
#include "billing/frmFakturaAusgabe.h"
#include "core/base/Registry.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/frmListe.h"
#include "core/settings/frmOptions.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/clsFormulare.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>

namespace {

using namespace InvoiceOutputKinds;

// Notes print, card and designer calls as text in a list instead of producing output. The returned
// 0 lets the window go on as after a normal print, so the marking that follows a print can be
// tested too.
class CountingPrinter : public InvoicePrinter {
public:
    explicit CountingPrinter(QStringList& calls) : calls_(calls) {}
    // The three setters leave no entry, so preview, options dialog and PDF choices cannot be
    // checked through the recorded calls.
    void SetPreview(bool) override {}
    void SetOptionenDialog(bool) override {}
    void SetPdf(bool, bool, bool) override {}
    qint32 DruckListe(PrintRequest& r) override { return record("print " + r.dataset); }
    qint32 DruckCard(const PrintRequest& r) override { return record("card " + r.dataset); }
    // Both designer calls write the same word, so a test sees that a designer was opened but not
    // whether it was the list or the card designer.
    void StartDesign(const PrintRequest& r) override { record("design " + r.dataset); }
    void StartDesignCard(const PrintRequest& r) override { record("design " + r.dataset); }

private:
    qint32 record(const QString& call) {
        calls_ << call;
        return 0;
    }
    // Held by reference and owned by the fixture: the printer is handed over to the window, while
    // the test goes on reading the list. The list must outlive the printer.
    QStringList& calls_;
};

// Sets up one form, one bank and the customer Anna, whom the invoices made here belong to.
class OutputWindow : public LedgerFixture {
protected:
    // Uses EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    OutputWindow() {
        // An empty form list is created and closed before the form is added, so no open handle or
        // unflushed content interferes with the entry.
        QFile seed(env.file("Formulare.txt"));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.close();
        clsFormulare().Add("Zahlschein 2-teilig", "/forms/zs.lst", true, "Zahlschein 2-teilig");
        exec("INSERT INTO Banken (BankID, BankKuerzel, BankText) VALUES (1, 'SP', 'Sparkasse')");
        // Form mark 1 is the payment slip. Selecting A4 invoices, whose mark is 2, with the form
        // mark box checked therefore finds nobody, which later tests rely on.
        anna = addCustomer("1001", "Anna", {{"Rechnungsformular", 1}});
    }
    // Returns the ID of the new row, not the invoice number. Number 0 makes a provisional invoice.
    qint64 invoice(qint64 number, bool printed, bool bankDocument = false) {
        return addRow("RG", "ID",
                      {{"RGRechNr", number}, {"RGRechDatum", QDate(2026, 3, 2)}, {"RGKundenNr", qint64(anna)},
                       {"RGUnterKundenNr", 0}, {"RGAusgegeben", printed}, {"RGBankbeleg", bankDocument},
                       {"RGLetztesDruckformat", 1}, {"RGBruttoEUR", 12.5}})
            .toLongLong();
    }
    // Must be called before the key that prints. The factory captures the fixture and may run more
    // than once; the printers it makes all append to the same list.
    void useRecordingPrinter(frmFakturaAusgabe& window) {
        window.SetPrinterFactory([this] { return std::make_unique<CountingPrinter>(calls); });
    }
    long anna = 0;
    QStringList calls;
};

// Walks one window through several output kinds and checks which boxes each switch sets, clears or
// locks. The steps build on each other.
TEST_F(OutputWindow, ClickRulesFollowTheKind) {
    frmFakturaAusgabe window;
    EXPECT_EQ(window.windowTitle(), "Ausgabe Fakturen");
    EXPECT_EQ(window.Kind(), PaymentSlip);
    // Checked beforehand so that the switch to bank collection can be seen to clear it.
    window.chkOption[1]->setChecked(true);
    window.optAusgabe[BankCollection]->setChecked(true);
    EXPECT_TRUE(window.chkOption[0]->isChecked());
    EXPECT_FALSE(window.chkOption[1]->isChecked());
    EXPECT_FALSE(window.chkOption[0]->isEnabled());
    EXPECT_TRUE(window.chkOption[4]->isChecked());
    EXPECT_FALSE(window.chkOption[4]->isEnabled());
    // Leaving bank collection has to undo its locks: box 0 can be changed again and the forced
    // check on box 4 is gone.
    window.optAusgabe[CashList]->setChecked(true);
    EXPECT_TRUE(window.chkOption[0]->isEnabled());
    EXPECT_FALSE(window.chkOption[4]->isChecked());
    window.optAusgabe[A4Invoice]->setChecked(true);
    EXPECT_TRUE(window.chkMail->isEnabled());
    EXPECT_TRUE(window.chkOption[4]->isEnabled());

    // The two PDF refinements depend on the PDF box: they become available once it is checked.
    EXPECT_FALSE(window.chkPDFOnly->isEnabled());
    window.chkPDF->setChecked(true);
    EXPECT_TRUE(window.chkPDFOnly->isEnabled() && window.chkPDFServer->isEnabled());
    window.chkOption[3]->setChecked(true);
    EXPECT_TRUE(window.dtpNeuesRechDatum->isEnabled());
}

// The invoice-date range sits among narrow number boxes; at the width the
// workspace leaves beside the docking panes on the smallest screen (775 px)
// its dates must not lose their first digit to the calendar button.
TEST_F(OutputWindow, TheInvoiceDateRangeShowsWholeDates) {
    frmFakturaAusgabe window;
    window.dtpDatumAb->setDate(QDate(2026, 12, 8));
    window.dtpDatumBis->setDate(QDate(2026, 12, 15));
    // The height stays at the window's own hint, so only the width is tight.
    window.resize(775, window.sizeHint().height());
    // Shown before measuring, because the layout gives the fields their real widths only then.
    window.show();
    // The date's own width plus the calendar button and the frame.
    for (DateInput* date : {window.dtpDatumAb, window.dtpDatumBis})
        EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()) + 30)
            << date->text().toStdString();
}

// Two rules meet here: the last checked range criterion cannot be taken off, and typing into a
// range field checks its criterion.
TEST_F(OutputWindow, OneRangeCriterionStaysCheckedAndTypingChecksItsCriterion) {
    frmFakturaAusgabe window;
    ASSERT_TRUE(window.chkSelektion[0]->isChecked());
    // Box 0 is the sole criterion, so the window puts the check back.
    window.chkSelektion[0]->setChecked(false);
    EXPECT_TRUE(window.chkSelektion[0]->isChecked());
    window.txtRechVon->setText("12");
    // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to imitate
    // the user.
    emit window.txtRechVon->textEdited("12");
    EXPECT_TRUE(window.chkSelektion[1]->isChecked());
    // With criterion 1 checked by the typing, the first one may go now.
    window.chkSelektion[0]->setChecked(false);
    EXPECT_FALSE(window.chkSelektion[0]->isChecked());
    // With the lower number alone filled in, the condition is a plain >= 12. The comparison covers
    // the start of the clause, including its surrounding blanks, and leaves open what follows.
    EXPECT_TRUE(window.BildeAuswahlWhere().startsWith(" WHERE (RG.RGRechNr >= 12) "));
}

// The inner block ends the first window before the second one is built, so what the second shows
// must come from storage.
TEST_F(OutputWindow, StoredChoicesComeBackAndPdfOptionsShareTheirKey) {
    {
        frmFakturaAusgabe window;
        window.optAusgabe[A4Invoice]->setChecked(true);
        window.chkPDF->setChecked(true);
        window.chkPDFOnly->setChecked(true);
        // The leading zero has to survive, so the customer number must be kept as text and not as
        // a number.
        window.txtKNRVon->setText("0500");
        window.press("F11");
    }
    frmFakturaAusgabe again;
    EXPECT_EQ(again.Kind(), A4Invoice);
    EXPECT_EQ(again.txtKNRVon->text(), "0500");
    EXPECT_TRUE(again.chkPDFOnly->isChecked());
    // This box was never checked above. It comes back checked because it is read from the same
    // stored key as chkPDFOnly.
    EXPECT_TRUE(again.chkPDFServer->isChecked());
}

// Presses F7 three times with a narrower selection each time and compares the whole message list,
// so an additional message would fail the test as well.
TEST_F(OutputWindow, CountTellsTheInvoicesOrNone) {
    invoice(1, false);
    invoice(2, false);
    invoice(3, true);
    invoice(0, false); // a provisional invoice is never output
    frmFakturaAusgabe window;
    // Of the four rows, 1 and 2 count: 3 is already printed and 0 is provisional. That gives the 2
    // in the first message.
    window.press("F7");
    // The criterion is checked by hand, because setText does not trigger the rule that typing
    // does.
    window.chkSelektion[1]->setChecked(true);
    window.txtRechVon->setText("abc");
    window.press("F7");
    // From number 3 upwards there is just invoice 3. It is printed, so the box for unprinted
    // invoices is what empties the selection.
    window.txtRechVon->setText("3");
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Die ausgewählten Ausgabekriterien ergeben 2 Fakturen.",
                           "Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.\r\n"
                           "Die Rechnungsnummern von und bis müssen ganze Zahlen sein.",
                           "Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.\r\n"
                           "Keine Rechnung erfüllt \"Nur bisher ungedruckte ausgeben\"."}));
}

// The output ends with what it output, its bar full; a selection that holds
// no invoice names the choice that emptied it and, for the form mark, the
// marks the customers have.
TEST_F(OutputWindow, TheOutputSaysWhatItOutputOrWhichChoiceLeftNothing) {
    invoice(7, false);
    // Each entry in says must occur somewhere in the last message; wording between the entries is
    // not checked.
    struct Case {
        const char* name;
        int kind;
        QStringList says;
    };
    // The order is part of the test, as all cases use invoice 7. The first finds nothing because
    // Anna has mark 1 and not 2, the second prints and marks the invoice, and the third then finds
    // it printed already.
    const Case cases[] = {
        {"form mark", A4Invoice,
         {"Ausgabe Fakturen: nichts zu tun.", "KEINE Fakturen",
          "Keine Rechnung erfüllt \"Nur für Kunden mit diesem Formularkennzeichen\".",
          "für Kunden mit dem Formularkennzeichen 2 (A4-Rechnung); die Kunden der übrigen Auswahl haben: "
          "1 (Zahlschein)."}},
        {"printed", PaymentSlip,
         {"Rechnungen in der Auswahl: 1", "Ausgegebene Rechnungen: 1", "Rechnungsnummern: 7",
          "Als gedruckt markiert: 1"}},
        {"all printed", PaymentSlip,
         {"Ausgabe Fakturen: nichts zu tun.", "Keine Rechnung erfüllt \"Nur bisher ungedruckte ausgeben\"."}},
    };
    frmFakturaAusgabe window;
    useRecordingPrinter(window);
    window.chkOption[1]->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.optAusgabe[c.kind]->setChecked(true);
        // Set after the kind, since switching the kind can change this box.
        window.chkOption[4]->setChecked(true);
        window.press("F4");
        // Messages pile up over the cases, so the last one belongs to this run.
        const QString said = interaction().messageTexts().last();
        for (const QString& part : c.says)
            EXPECT_TRUE(said.contains(part)) << qPrintable(said);
        // The bar must be full even when the selection was empty, not just after a real print.
        EXPECT_EQ(window.pbFortschritt->value(), window.pbFortschritt->maximum());
    }
}

// Presses F6 three times: refused, accepted while the data changes, and accepted with the data at
// rest. Only the last may leave marks.
TEST_F(OutputWindow, BankDocumentsAreMarkedAfterTheQuestion) {
    const qint64 printed = invoice(1, true);
    const qint64 unprinted = invoice(2, false);
    frmFakturaAusgabe window;
    interaction().answerMessage(MsgResult::No);
    window.press("F6");
    EXPECT_EQ(scalar("SELECT Count(*) FROM RG WHERE RGBankbeleg <> 0").toInt(), 0);
    // The question counts 1, as invoice 2 has not been printed and so gets no bank document mark.
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith("Es werden 1 Bankbelege"));

    // The question holds no lock: another workstation may print meanwhile;
    // the marks then stay away from rows the answer was not given for.
    interaction().answerMessageWith([this](const QString&) {
        invoice(3, true);
        return int(MsgResult::Yes);
    });
    window.press("F6");
    EXPECT_EQ(scalar("SELECT Count(*) FROM RG WHERE RGBankbeleg <> 0").toInt(), 0);
    // Nothing clears the messages in between, so this counts those of both presses together.
    EXPECT_EQ(interaction().messageTexts().size(), 3);

    // Asked afresh, the question covers the current rows, and the yes takes effect. The unprinted
    // invoice still stays unmarked.
    interaction().answerMessage(MsgResult::Yes);
    window.press("F6");
    EXPECT_EQ(scalar(QStringLiteral("SELECT RGBankbeleg FROM RG WHERE ID = %1").arg(printed)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RGBankbeleg FROM RG WHERE ID = %1").arg(unprinted)).toInt(), 0);
}

// The plain path: one selected invoice leads to one print call, its row is marked as output, and
// the progress frame is disabled once the run is over.
TEST_F(OutputWindow, StartPrintsTheSelectionAndMarksIt) {
    const qint64 first = invoice(1, false);
    frmFakturaAusgabe window;
    useRecordingPrinter(window);
    window.chkOption[1]->setChecked(false);
    window.press("F4");
    EXPECT_EQ(calls, QStringList{"print Zahlschein"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT RGAusgegeben FROM RG WHERE ID = %1").arg(first)).toInt(), 1);
    EXPECT_FALSE(window.fraFortschritt->isEnabled());
}

TEST_F(OutputWindow, DesignerChordOpensTheDesignerOnceAndTakesThePrefixOff) {
    // Two invoices, so that a designer opened per invoice would show up as two calls.
    invoice(1, false);
    invoice(2, false);
    frmFakturaAusgabe window;
    useRecordingPrinter(window);
    // Arming holds for one start: F4 opens the designer instead of printing and puts the title
    // back.
    window.designer()->Arm();
    EXPECT_TRUE(window.windowTitle().startsWith("FORMULARDESIGNER! "));
    window.press("F4");
    EXPECT_EQ(calls, QStringList{"design Zahlschein"});
    EXPECT_EQ(window.windowTitle(), "Ausgabe Fakturen");
    // Designing a form is not output, so neither invoice may be marked.
    EXPECT_EQ(scalar("SELECT Count(*) FROM RG WHERE RGAusgegeben <> 0").toInt(), 0);
}

TEST_F(OutputWindow, OptionsOpenOnTheDirectDebitPage) {
    bool onPage = false;
    // Runs while F12 is being handled. If another kind of dialog opens, the cast gives null and
    // onPage stays false, so the test fails instead of crashing.
    interaction().answerDialog([&onPage](QDialog& dialog) {
        auto* options = qobject_cast<frmOptions*>(&dialog);
        // The page is recognised by a control that lies on it, which keeps the test independent of
        // tab order and caption.
        onPage = options && options->Tabs()->currentWidget()->isAncestorOf(options->Control("DTADateiName"));
        return int(QDialog::Rejected);
    });
    frmFakturaAusgabe window;
    window.press("F12");
    EXPECT_TRUE(onPage);
}

// Opens the list once per display currency and checks that the currency hides or shows columns but
// never changes the data.
TEST_F(OutputWindow, InvoiceListShowsTheSelectionInTheDisplayCurrency) {
    invoice(7, false);
    // Invoice 8 gets one detail row and invoice 7 none, which is the 1 and 0 at the end of the
    // expected rows.
    addRow("RGDetail", "ID_RGDetail", {{"IDRG", invoice(8, false)}, {"RGDET_Betrag", 1.0}});
    for (int currency : {0, 1, 2}) {
        // Written before the window is built: 0 shows ATS, 1 shows EUR and 2 shows both.
        exec(QStringLiteral("UPDATE FS SET AngezeigteWaehrung = %1").arg(currency));
        frmFakturaAusgabe window;
        QStringList headers, visible, rows;
        interaction().answerDialog([&](QDialog& dialog) {
            auto* list = dynamic_cast<frmListe*>(&dialog);
            if (!list)
                return int(QDialog::Rejected);
            QTableView* grid = list->VSFlexGridListenansicht;
            QAbstractItemModel* model = grid->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                headers << model->headerData(c, Qt::Horizontal).toString();
                // Columns 8 to 13 hold net, VAT and gross, alternating between ATS and EUR. A
                // hidden one is noted as a dash so that positions stay comparable.
                if (c >= 8 && c <= 13)
                    visible << (grid->isColumnHidden(c) ? "-" : model->headerData(c, Qt::Horizontal).toString());
            }
            // Reads from the model, which also holds the hidden columns. The EUR gross in column
            // 13 is therefore there even when only ATS is displayed.
            for (int r = 0; r < model->rowCount(); ++r)
                rows << model->index(r, 2).data().toString() + "|" + model->index(r, 6).data().toString() + "|" +
                            model->index(r, 13).data().toString() + "|" + model->index(r, 15).data().toString();
            return int(QDialog::Rejected);
        });
        window.press("F8");
        EXPECT_EQ(headers.size(), 16);
        const QStringList expected[] = {
            {"Netto ATS", "-", "MwSt. ATS", "-", "Brutto ATS", "-"},
            {"-", "Netto EUR", "-", "MwSt. EUR", "-", "Brutto EUR"},
            {"Netto ATS", "Netto EUR", "MwSt. ATS", "MwSt. EUR", "Brutto ATS", "Brutto EUR"}};
        EXPECT_EQ(visible, expected[currency]) << currency;
        EXPECT_EQ(rows, (QStringList{"Anna |7|12,50|0", "Anna |8|12,50|1"})) << currency;
    }
}

TEST_F(OutputWindow, InvoiceListFindsTheCustomerOfAnInvoiceNumber) {
    invoice(7, false);
    clsRG invoices;
    EXPECT_EQ(invoices.FindeKundeRGNummer("7"), anna);
    // The whole text has to be a number; a leading 7 is not enough to find Anna. The result 0
    // stands for "no customer", just as for an unknown number.
    EXPECT_EQ(invoices.FindeKundeRGNummer("7 OR 1=1"), 0);
    EXPECT_EQ(invoices.FindeKundeRGNummer("999"), 0);
}

TEST_F(OutputWindow, ItalianCaptionWithoutTheOptionsButton) {
    // The language is global and would carry over into later tests, so it is saved here and put
    // back at the end, after the window is gone.
    const int before = Globales::AktuelleSprache;
    Globales::AktuelleSprache = 1;
    {
        frmFakturaAusgabe window;
        EXPECT_EQ(window.windowTitle(), "emissione fatture");
        EXPECT_FALSE(window.button("F12")->isVisible());
        interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
        window.press("F12");
        // In the Italian version too, the key still leads to one request to the user.
        EXPECT_EQ(interaction().requests().size(), 1);
    }
    Globales::AktuelleSprache = before;
}

// An Italian firm reads why nothing is output in Italian, with the choice
// that left nothing named exactly as its box reads on screen.
TEST_F(OutputWindow, AnItalianFirmsReasonNamesTheChoiceAsItsBoxReads) {
    invoice(7, true);
    const int before = Globales::AktuelleSprache;
    // The language is set in two places, the firm's row and the global value, before the window
    // builds its texts.
    exec("UPDATE FS SET Code_Sprache = 1"); // the firm reads Italian
    Globales::AktuelleSprache = 1;
    {
        frmFakturaAusgabe window;
        // Removes the keyboard shortcut marker, which is in the box's text but does not appear on
        // screen or in the message.
        const auto onScreen = [](const QCheckBox* box) { return box->text().remove(QLatin1Char('&')); };
        // Each case starts from boxes 0 and 4 checked and then changes what makes its own choice
        // the one that leaves nothing. Invoice 7 fails in turn because it is printed, because
        // Anna's mark is 1 and not 2, and because 7 lies outside 100 to 200.
        const struct {
            const char* name;
            int kind;
            std::function<void()> choose;
            QString choice; // as the reason names it
        } cases[] = {
            {"printed already", PaymentSlip, [] {}, onScreen(window.chkOption[0])},
            {"another form mark", A4Invoice, [&window] { window.chkOption[0]->setChecked(false); },
             onScreen(window.chkOption[4])},
            {"invoice numbers", PaymentSlip,
             [&window] {
                 // This case comes last because the range and its criterion stay set; the loop
                 // resets only the kind and two boxes.
                 window.chkOption[0]->setChecked(false);
                 window.txtRechVon->setText("100");
                 window.txtRechBis->setText("200");
                 window.chkSelektion[1]->setChecked(true);
             },
             onScreen(window.chkSelektion[1]) + " 100 bis 200"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            window.optAusgabe[c.kind]->setChecked(true);
            window.chkOption[0]->setChecked(true);
            window.chkOption[4]->setChecked(true);
            c.choose();
            // Cleared so that the count below covers this press alone.
            interaction().clear();
            window.press("F7");
            // the form mark's reason goes on to name the marks the customers have
            const QString reason =
                QString::fromUtf8("I criteri di emissione scelti non forniscono alcuna fattura.\r\n"
                                  "Nessuna fattura soddisfa \"") +
                c.choice + "\".";
            // Fatal, because reading the first message needs a list that is not empty.
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            EXPECT_TRUE(interaction().messageTexts().first().startsWith(reason))
                << qPrintable(interaction().messageTexts().first());
        }
    }
    Globales::AktuelleSprache = before;
}

} // namespace
