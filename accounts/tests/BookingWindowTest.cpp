// The booking window: refusal without banks, the customer text and lookup,
// the sums panel, the control total, the booking inquiry, and a payment
// booked, partly deleted and posted through the window.
#include "accounts/BookingSumsPanel.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/frmBuchungsNachfrage.h"
#include "accounts/frmBuchungsOPListe.h"
#include "accounts/frmKundenbuchhaltung.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "core/ui/ShowMessage.h"
#include "customers/clsDS.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

namespace {

// Runs the booking window as a user would, by filling its boxes and calling the handlers that
// belong to leaving them. The usual path is customer, amount, marked items, then Buchen, with the
// results read from the labels and the tables. Messages, inputs and dialogs are answered by the
// fixture's interaction object, so an answer must be queued before the call that asks for it. The
// window needs a bank in the database before it is created.
class BookingWindow : public AccountsFixture {
protected:
    void addBank() {
        exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (3, 1, 'RB', "
             "'Raiffeisen', '32000')");
    }

    // Keeps only message boxes, so that other kinds of request do not disturb the comparison of
    // texts.
    QStringList messages() {
        QStringList texts;
        for (const auto& request : env.interaction().requests())
            if (request.kind == QLatin1String("message"))
                texts.append(request.text);
        return texts;
    }

    // The option has to be set before the handler runs, because it decides whether the text is
    // first looked up as a customer or an invoice number. Setting the text does not move the
    // focus, so the handler is called directly.
    static void typeCustomer(frmKundenbuchhaltung& window, const QString& text, bool byInvoice = false) {
        (byInvoice ? window.optRechnung : window.optKunde)->setChecked(true);
        window.txtKunde->setText(text);
        window.KundeVerlassen();
    }

    static void typeAmount(frmKundenbuchhaltung& window, const QString& text) {
        window.txtBetrag->setText(text);
        window.BetragVerlassen();
    }

    static void chooseType(frmKundenbuchhaltung& window, int type) {
        // Finds the entry by the type number stored with it, so the order of the list does not
        // matter.
        window.cboBuchungsart->setCurrentIndex(window.cboBuchungsart->findData(type));
    }
};

TEST_F(BookingWindow, RefusesToOpenWithoutBanks) {
    frmKundenbuchhaltung window;
    EXPECT_FALSE(window.Opened());
    EXPECT_EQ(messages(), QStringList{"Sie haben keine Banken angelegt. Legen Sie bitte zuerst Ihre Bank(en) an!"});
}

// The bank and the booking identifier are chosen from their lists alone:
// no button beside them that would do nothing when clicked.
TEST_F(BookingWindow, BankChoiceShowsNoIdleButtons) {
    addBank();
    frmKundenbuchhaltung window;
    ASSERT_TRUE(window.Opened());
    QWidget* bankBox = window.cboBank->parentWidget();
    // Both boxes must share one parent, or the search for buttons below would cover only the bank.
    ASSERT_EQ(bankBox, window.cboKennung->parentWidget());
    EXPECT_TRUE(bankBox->findChildren<QPushButton*>().isEmpty());
}

// A billing name switches the whole text to the billing address and puts "RA: " before it. The
// normal street is then left out, as the fourth case shows.
TEST_F(BookingWindow, CustomerTextPrefersTheBillingAddress) {
    struct Case {
        QVariantMap columns;
        const char* text;
    };
    // Empty parts are left out together with their comma. The town depends on the postcode: with
    // PLZ empty, "Linz" does not appear, and in the last case "Wien" is missing for the same
    // reason. What remains there is the name with the space that would come before the first name.
    const Case cases[] = {
        {{{"Vorname", "Eva"}, {"Str", "Gasse 1"}, {"PLZ", "4020"}, {"Ort", "Linz"}}, "Cora Eva, Gasse 1, 4020 Linz"},
        {{{"Str", ""}, {"PLZ", "4020"}, {"Ort", "Linz"}}, "Cora, 4020 Linz"},
        {{{"Str", "Gasse 1"}, {"PLZ", ""}, {"Ort", "Linz"}}, "Cora, Gasse 1"},
        {{{"Str", "Gasse 1"},
          {"RechName1", "Hausverwaltung"},
          {"RechVorname", "Kurt"},
          {"RechStr", "Ring 2"},
          {"RPLZ", "1010"},
          {"RechOrt", "Wien"}},
         "RA: Hausverwaltung Kurt, Ring 2, 1010 Wien"},
        {{{"RechName1", "Hausverwaltung"}, {"RechOrt", "Wien"}}, "RA: Hausverwaltung "},
    };
    // Gives each customer a number of its own, from 2000 to 2004.
    int n = 0;
    for (const Case& c : cases) {
        clsDS customer;
        customer.KundeID(addCustomer(QString::number(2000 + n++), "Cora", c.columns));
        EXPECT_EQ(frmKundenbuchhaltung::KundeText(customer), QString::fromUtf8(c.text));
    }
}

// A number that is not found as the chosen kind is tried as the other one. The message about the
// first attempt appears even when the second succeeds, so "777" typed as a customer reports a miss
// and still finds Bert through his invoice. Only when both fail does no customer result, shown by
// ID 0.
TEST_F(BookingWindow, LookupTriesTheOtherKindAfterItsMessage) {
    addBank();
    addItem(bert, "RR", eur(5000), kDay, {{"BelegNr", 777}});
    struct Case {
        const char* text;
        bool byInvoice;
        long customer;
        QStringList messages;
    };
    const Case cases[] = {
        {"1000", false, anna, {}},
        {"777", true, bert, {}},
        // An invoice number that is no open item but a customer number.
        {"1000", true, anna, {"Es wurde kein Offener Posten mit der Rechnungsnummer '1000' gefunden."}},
        {"777", false, bert, {"Es wurde kein Kunde mit der Kundennummer '777' gefunden."}},
        {"4711",
         false,
         0,
         {"Es wurde kein Kunde mit der Kundennummer '4711' gefunden.",
          "Es wurde kein Offener Posten mit der Rechnungsnummer '4711' gefunden."}},
    };
    for (const Case& c : cases) {
        frmKundenbuchhaltung window;
        ASSERT_TRUE(window.Opened());
        // Drops whatever was recorded while the window was opening, so only messages from the
        // lookup are compared.
        env.interaction().clear();
        typeCustomer(window, QString::fromUtf8(c.text), c.byInvoice);
        EXPECT_EQ(messages(), c.messages) << c.text;
        EXPECT_EQ(window.KundeID(), c.customer) << c.text;
        // The frame with the open items can be used only once a customer has been found.
        EXPECT_EQ(window.fraOP->isEnabled(), c.customer != 0);
        if (c.customer) {
            // The box ends up with the customer number, whatever was typed: after invoice 777 it
            // shows 1001.
            EXPECT_EQ(window.txtKunde->text(), c.customer == anna ? "1000" : "1001");
            EXPECT_EQ(window.txtName->text(), c.customer == anna ? "Anna" : "Bert");
        } else {
            EXPECT_TRUE(window.txtName->text().isEmpty());
        }
    }
}

TEST_F(BookingWindow, SumsPanelComparesTheAmountWithTheMarkedItems) {
    struct Case {
        qint64 difference, open;
        const char* text;
    };
    // The percentage is the difference divided by the open amount: -10.00 of 80.00 is -12.50 %. A
    // dash is shown when there is no difference, and also when nothing is open, which would mean
    // dividing by zero.
    for (const Case& c : {Case{0, 5000, "-"}, Case{-1000, 0, "-"}, Case{-1000, 8000, "-12,50 %"},
                          Case{2000, 8000, "25,00 %"}})
        EXPECT_EQ(BookingSumsPanel::PercentText(Cents::fromCents(c.difference), Cents::fromCents(c.open)),
                  QString::fromUtf8(c.text));

    addBank();
    addItem(anna, "RR", both(8000, 110082), kDay.addDays(-3));
    addItem(anna, "RR", both(5000, 68802), kDay.addDays(-1));
    frmKundenbuchhaltung window;
    typeCustomer(window, "1000");
    typeAmount(window, "100");
    EXPECT_EQ(window.sums->lblSummeZuBuchenEUR->text(), "100,00");
    EXPECT_EQ(window.sums->lblSummeZuBuchenATS->text(), "1.376,03");
    // The whole 100.00 differ here, but with no marked sum there is nothing to compare them with.
    EXPECT_EQ(window.sums->lblDifferenzProzent->text(), "-"); // nothing marked
    window.BuchungsOP().Model().SetMarked(0, true);
    window.BuchungsOP().Model().SetMarked(1, true);
    // Both marks reach the panel through the model; no handler of the window is called in between.
    // 80.00 + 50.00 make 130.00, and the 30.00 missing are shown in red.
    EXPECT_EQ(window.sums->lblSummeMarkiertEUR->text(), "130,00");
    EXPECT_EQ(window.sums->lblDifferenzEUR->text(), "-30,00");
    EXPECT_TRUE(window.sums->lblDifferenzEUR->styleSheet().contains("red"));
    EXPECT_EQ(window.sums->lblDifferenzProzent->text(), "-23,08 %"); // -412,81 of 1.788,84 schillings
}

// The window's total runs against the sign of the batch lines when counting up: a payment, stored
// as negative, raises it.
TEST_F(BookingWindow, ControlTotalFollowsBookingsAndDeletions) {
    addBank();
    addItem(anna, "RR", eur(5000), kDay.addDays(-3));
    frmKundenbuchhaltung window;
    // Counting up from 0,00: a payment of 50,00 raises it, an invoice of
    // 20,00 lowers it, deleting the payment's lines takes its 50,00 off.
    env.interaction().answerInput(QStringLiteral("0,00"));
    window.AbstimmsummeStarten(true);
    typeCustomer(window, "1000");
    typeAmount(window, "50");
    window.BuchungsOP().Model().SetMarked(0, true);
    window.Buchen();
    EXPECT_EQ(window.Abstimmsumme().Total(), Cents::fromCents(5000));
    EXPECT_EQ(window.lblAbstimmsumme->text(), "50,00");
    typeCustomer(window, "1001");
    chooseType(window, 3);
    typeAmount(window, "20");
    // An invoice is a charge and becomes a new item, so nothing has to be marked before booking.
    window.Buchen();
    EXPECT_EQ(window.Abstimmsumme().Total(), Cents::fromCents(3000));

    const int paymentRow = 1; // newest line first
    window.grdBuchungen->selectionModel()->select(window.grdBuchungen->model()->index(paymentRow, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    env.interaction().clear();
    env.interaction().answerMessage(MsgResult::Yes);
    window.BuchungszeileLoeschen();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains("nur von dieser Buchungszeile"));
    // Deleting takes back what the booking added: 30.00 - 50.00 = -20.00. The total may go below
    // zero.
    EXPECT_EQ(window.Abstimmsumme().Total(), Cents::fromCents(-2000));
    EXPECT_EQ(count("Buchungsstapel"), 1);

    // Counting down reverses the direction; the total outlives the window.
    env.interaction().answerInput(QStringLiteral("10"));
    // Starting again replaces the old total with the 10.00 typed in. Counting down, an invoice of
    // 20.00 now raises it to 30.00.
    window.AbstimmsummeStarten(false);
    typeCustomer(window, "1001");
    chooseType(window, 3);
    typeAmount(window, "20");
    window.Buchen();
    EXPECT_EQ(window.Abstimmsumme().Total(), Cents::fromCents(3000));
    window.close();
    // A newly created window shows the same total, so the value cannot belong to a single window.
    EXPECT_EQ(frmKundenbuchhaltung().Abstimmsumme().Total(), Cents::fromCents(3000));
}

// The sign of the remainder chooses the group of answers and the text shows the amount without it.
// A remainder of 0 counts as too little. The first choice of the visible group is set in advance:
// 0 for too much, 2 for too little.
TEST_F(BookingWindow, InquiryTextsChoicesAndClosing) {
    struct Case {
        qint64 remainder;
        int waehrung;
        const char* amount;
        int preselected;
        bool tooMuch;
    };
    const Case cases[] = {
        {1250, 1, "  EUR 12,50 zu viel", 0, true},
        {-725, 0, "  ATS 7,25 zu wenig", 2, false},
        {0, 1, "  EUR 0,00 zu wenig", 2, false},
    };
    for (const Case& c : cases) {
        frmBuchungsNachfrage dialog;
        dialog.Waehrung(c.waehrung);
        dialog.Differenz(Cents::fromCents(c.remainder));
        EXPECT_TRUE(dialog.Text().contains(QString::fromUtf8(c.amount))) << qPrintable(dialog.Text());
        EXPECT_TRUE(dialog.choice(c.preselected)->isChecked());
        // The dialog is never shown, so isVisible would be false for both groups. isVisibleTo
        // tells what would be seen if it were open.
        EXPECT_EQ(dialog.tooMuch()->isVisibleTo(&dialog), c.tooMuch);
        EXPECT_EQ(dialog.tooLittle()->isVisibleTo(&dialog), !c.tooMuch);
        dialog.Ok();
        EXPECT_EQ(dialog.Auswahl(), c.preselected);
    }
    // Through the seam: a choice with OK, and closing without it.
    env.interaction().answerDialog([](QDialog& dialog) {
        auto& inquiry = dynamic_cast<frmBuchungsNachfrage&>(dialog);
        inquiry.choice(3)->setChecked(true);
        inquiry.Ok();
        return inquiry.result();
    });
    EXPECT_EQ(frmBuchungsNachfrage::Ask(Cents::fromCents(-500), 1), 3);
    env.interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // Choice 2 is set in advance, but closing the dialog must not be taken as choosing it.
    EXPECT_EQ(frmBuchungsNachfrage::Ask(Cents::fromCents(-500), 1), std::nullopt);
}

// Goes through the window from entry to ledger: a payment with an allowance, a second one booked
// and deleted, then posting twice. Each item gets its sheet line because the last step compares
// the two.
TEST_F(BookingWindow, PaymentWithAllowanceDeletionAndPosting) {
    addBank();
    const qint64 older = addItem(anna, "RR", both(8000, 110082), kDay.addDays(-20), {{"BelegNr", 501}});
    addSheetLine(anna, "RR", both(8000, 110082), kDay.addDays(-20));
    const qint64 younger = addItem(anna, "RR", both(5000, 68802), kDay.addDays(-10), {{"BelegNr", 502}});
    addSheetLine(anna, "RR", both(5000, 68802), kDay.addDays(-10));
    addItem(bert, "RR", both(3000, 41281), kDay.addDays(-5));
    addSheetLine(bert, "RR", both(3000, 41281), kDay.addDays(-5));
    frmKundenbuchhaltung window;

    // 100,00 against both invoices: the 30,00 short go as an allowance.
    typeCustomer(window, "501", true);
    typeAmount(window, "100");
    window.BuchungsOP().Model().SetMarked(0, true);
    window.BuchungsOP().Model().SetMarked(1, true);
    env.interaction().answerDialog([](QDialog& dialog) {
        auto& inquiry = dynamic_cast<frmBuchungsNachfrage&>(dialog);
        EXPECT_TRUE(inquiry.Text().contains("30,00 zu wenig"));
        inquiry.choice(2)->setChecked(true);
        inquiry.Ok();
        return inquiry.result();
    });
    window.Buchen();
    EXPECT_FALSE(window.InEntry());
    // 80.00 for 501, 20.00 for 502 and the allowance of 30.00 make three lines.
    EXPECT_EQ(count("Buchungsstapel"), 3);

    // Bert's payment is booked and taken back again with F6.
    typeCustomer(window, "1001");
    typeAmount(window, "30");
    window.BuchungsOP().Model().SetMarked(0, true);
    window.Buchen();
    EXPECT_EQ(count("Buchungsstapel"), 4);
    // The newest line stands at the top, so row 0 is Bert's payment.
    window.grdBuchungen->selectRow(0);
    env.interaction().answerMessage(MsgResult::Yes);
    window.BuchungszeileLoeschen();
    EXPECT_EQ(count("Buchungsstapel"), 3);

    env.interaction().answerMessage(MsgResult::Yes); // post
    env.interaction().answerMessage(MsgResult::OK);  // what was posted
    env.interaction().answerMessage(MsgResult::Yes); // reset the control total
    window.BuchungenAufloesen();
    EXPECT_EQ(count("Buchungsstapel"), 0);
    // The last message is the question about the control total, so the report on the posting is
    // the one before it.
    const QString posted = env.interaction().messageTexts().value(env.interaction().messageTexts().size() - 2);
    EXPECT_TRUE(posted.startsWith("Buchungszeilen verbucht: 3\r\nSumme brutto: ")) << qPrintable(posted);
    EXPECT_TRUE(posted.contains("Journalseite: ")) << qPrintable(posted);

    // An empty batch posts nothing and says so.
    env.interaction().answerMessage(MsgResult::Yes); // post
    env.interaction().answerMessage(MsgResult::OK);
    env.interaction().answerMessage(MsgResult::No);
    // The same three answers are needed for an empty batch: it still asks, reports and offers the
    // reset.
    window.BuchungenAufloesen();
    EXPECT_TRUE(env.interaction().messageTexts().contains(
        "Buchungsstapel: nichts zu tun.\r\nDer Buchungsstapel ist leer.\r\n\r\nBuchungszeilen verbucht: 0\r\n"
        "Summe brutto: 0,00 EUR"));
    EXPECT_EQ(window.Abstimmsumme().Total(), Cents());
    for (qint64 id : {older, younger})
        EXPECT_NE(scalar(QStringLiteral("SELECT AusgleichsKZ FROM OP WHERE ID = %1").arg(id)).toInt(), 0);
    // Bert's item is open again, since his payment was deleted before posting.
    EXPECT_EQ(scalar("SELECT Count(*) FROM OP WHERE AusgleichsKZ = FALSE").toInt(), 1); // Bert's
    expectConsistent();
}

// The receipt number is booked as typed: digits only, 0 to 2147483647.
// Anything else ("B1", a decimal, an exponent, a sign, a grouped or too
// large number, nothing) is refused where it stands (light red, the status
// text, the focus kept) and never booked as another number.
TEST_F(BookingWindow, AReceiptNumberIsBookedAsTypedOrRefusedInTheBox) {
    addBank();
    // A customer of his own for each booking, each with an item to pay.
    for (const char* knr : {"1000", "2001", "2002", "2003"})
        addItem(knr == QLatin1String("1000") ? anna : addCustomer(knr, "Zahler"), "RR", both(8000, 110082),
                kDay.addDays(-3));
    QMainWindow host;
    auto* window = new frmKundenbuchhaltung;
    // The refusal is shown in the status bar, which the window gets from the main window around
    // it. The host also becomes its owner, so the window needs no delete.
    host.setCentralWidget(window);
    host.show();
    // Without an active window Qt gives no widget the focus, and leaving the box would not trigger
    // the check.
    QApplication::setActiveWindow(&host);
    QLineEdit* box = window->txtBelegNr;
    const QString refusal = QStringLiteral("Die Belegnummer besteht nur aus Ziffern (0 bis 2147483647).");
    int booking = 0;
    // The cases stand on both sides of the limit: 2147483647, the largest signed 32-bit number, is
    // accepted, and one more is refused.
    const struct {
        const char* typed;
        std::optional<qint64> booked; // none: refused
    } cases[] = {
        {"B1", std::nullopt},         {"2,5", std::nullopt},       {"1e3", std::nullopt},
        {"-7", std::nullopt},         {"2147483648", std::nullopt}, {"1.234", std::nullopt},
        {"", std::nullopt},           {"0", 0},                    {"1234", 1234},
        {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The counter rises only for accepted numbers, so it is both the end of the customer
        // number and the expected count of lines.
        typeCustomer(*window, c.booked ? QStringLiteral("200%1").arg(++booking) : QStringLiteral("1000"));
        typeAmount(*window, "80");
        window->BuchungsOP().Model().SetMarked(0, true);
        box->setFocus();
        box->setText(QString::fromUtf8(c.typed));
        window->cboBuchungsart->setFocus(Qt::TabFocusReason); // the user leaves the box
        // Lets pending focus events run before the state of the box is read.
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        if (!c.booked) {
            EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 128, 128));
            EXPECT_EQ(host.statusBar()->currentMessage(), refusal);
            EXPECT_EQ(QApplication::focusWidget(), box);
            // Booking and rebuilding the items are both tried while the number is refused. Neither
            // may store a line, end the entry, change the text or open a message.
            window->Buchen();
            window->OPAufbauen();
            EXPECT_EQ(count("Buchungsstapel"), 0);
            EXPECT_TRUE(window->InEntry());
            EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
            EXPECT_TRUE(env.interaction().requests().isEmpty());
            // Ends the entry by hand, since the refused booking left it open and the next case
            // starts with a customer again.
            window->EintragBeenden();
            continue;
        }
        // The same window held refused numbers before, so this also shows that the colour and the
        // status text are taken back.
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(host.statusBar()->currentMessage(), "");
        window->Buchen();
        EXPECT_EQ(count("Buchungsstapel"), booking);
        // The highest ID comes first, so the value read is that of the line just booked.
        EXPECT_EQ(scalar("SELECT BelegNr FROM Buchungsstapel ORDER BY ID DESC").toLongLong(), *c.booked);
    }
}

// The picker uses the same kind of sums panel outside the booking window. It needs the working
// copy through Object and the amount through Buchen before the panel has anything to compare.
TEST_F(BookingWindow, PickerShowsTheWorkingCopyWithTheSumsPanel) {
    addItem(anna, "RR", eur(8000), kDay.addDays(-3));
    clsBuchungen batch;
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP working;
    working.KundeID(anna);
    frmBuchungsOPListe picker;
    picker.Object(&working);
    picker.Buchen({Cents::fromCents(10000), Cents::fromCents(137603)});
    EXPECT_TRUE(picker.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(picker.grdOP->model()->rowCount(), 1);
    EXPECT_EQ(picker.sums->lblDifferenzProzent->text(), "-");
    working.Model().SetMarked(0, true);
    // The mark is set after the picker was filled, so the panel must follow the model by itself:
    // 100.00 - 80.00 = 20.00.
    EXPECT_EQ(picker.sums->lblDifferenzEUR->text(), "20,00");
}

} // namespace
