/*
 * Tests the window that shows a customer's priced lines and can take a cash payment. The tariff
 * engine opens it, and the test works it from a callback while it is shown; the engine then
 * answers whether the user confirmed. Confirming and paying are separate: a booked payment goes
 * straight into BarzahlerStapel and stays there even when the window is cancelled. Values of the
 * window must be read inside the callback, after which it is closed.
 */
#include "billing/Install.h"
#include "billing/frmSchnellFakturDisplay.h"
#include "billing/tests/BillingFixture.h"
#include "core/base/Registry.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "services/tests/support/RawSql.h"
#include "tariff/ItalyBillingStep.h"
#include "tariff/clsTarifberechnung.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

using Act = std::function<void(frmSchnellFakturDisplay&)>;

// Holds the setup and the helpers that open the window, book a payment and test its cash controls.
class QuickInvoiceDisplay : public BillingFixture {
protected:
    QuickInvoiceDisplay() {
        billing::install();
        // Code 65 together with a cash payer makes the cash frame appear; net prices and 20 % VAT
        // make the proposed amount differ from the total.
        setFirm({{"UserCode", 65}, {"Code_BruttoNetto", 1}, {"Mehrwertsteuer", 20.0}});
    }
    ~QuickInvoiceDisplay() override {
        // The step and the window catalogue are global, so both are emptied of what the
        // constructor put in.
        tariff::SetItalyBillingStep({});
        for (const char* name : {"frmFakturierung", "frmFakturRueckgaengig", "frmSchnellFaktur",
                                 "frmSchnellFakturDisplay"})
            WindowCatalog::unregister(name);
    }

    // The engine's display over the customer's priced lines, worked by act
    // while it is shown; what the engine answers.
    bool display(long kunde, const Act& act, bool barzahler = true) {
        // The payer flag, the journeyman and the customer have to be set before the display is
        // asked for, as the window is built from them.
        clsTarifberechnung engine;
        engine.Barzahler(barzahler);
        engine.Geselle(3);
        engine.KundeID(kunde);
        // Only stages the callback; it runs inside DisplayBerechnung below. The captured
        // references are still valid then, because both happen within this call.
        interaction().answerDialog([&](QDialog& dialog) {
            // A cast to a reference throws if the engine opens any other dialog, so act never
            // works on the wrong window.
            auto& window = dynamic_cast<frmSchnellFakturDisplay&>(dialog);
            // A fixed size and an activated layout make the geometry final before act measures it.
            window.resize(700, 500);
            window.show();
            window.layout()->activate();
            act(window);
            window.close(); // when act left it open
            return window.result() ? 1 : 0;
        });
        return engine.DisplayBerechnung();
    }
    // Leaves the date alone; a test that needs a certain one sets it first.
    static void book(frmSchnellFakturDisplay& window, const QString& amount, const QString& receipt = "1") {
        window.txtZahlbetrag->setText(amount);
        window.txtBelegnummer->setText(receipt);
        window.cmdZahlung->click();
    }
    // True only when all four are enabled. Its negation would already hold with one disabled, so a
    // test that wants them all locked must check them one by one.
    static bool cashControlsEnabled(const frmSchnellFakturDisplay& window) {
        return window.txtZahlbetrag->isEnabled() && window.txtBelegnummer->isEnabled() &&
               window.dtpZahlDatum->isEnabled() && window.cmdZahlung->isEnabled();
    }
};

TEST_F(QuickInvoiceDisplay, TheCashFrameAndItsProposedAmountFollowCodeCashPayerAndTariffKind) {
    struct Case {
        const char* name;
        QVariant userCode;
        bool barzahler;
        int bruttoNetto; // 0 gross tariff prices, 1 net
        QList<double> amounts;
        bool frame;
        const char* total;
        const char* proposed;
        double mwSt = 20.0;
    };
    // 60 and 40 net make 100 and, with 20 % VAT, a proposal of 120; gross prices of 100 are
    // proposed as they are. Without the frame the proposal stays 0.
    const Case cases[] = {
        {"net prices add the VAT", 65, true, 1, {60.00, 40.00}, true, "100,00", "120,00"},
        {"gross prices are the total", 65, true, 0, {100.00}, true, "100,00", "100,00"},
        {"no cash payer", 65, false, 1, {100.00}, false, "100,00", "0"},
        {"no user code 65", QVariant(), true, 1, {100.00}, false, "100,00", "0"},
        {"a total of nothing", 65, true, 1, {10.00, -10.00}, true, "0", "0"},
        // 1.265 on paper: rounds up, where the binary product 1.2649... would not
        {"the gross on a half cent", 65, true, 1, {1.15}, true, "1,15", "1,27", 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCompany();
        setFirm({{"UserCode", c.userCode}, {"Code_BruttoNetto", c.bruttoNetto}, {"Mehrwertsteuer", c.mwSt}});
        const long kunde = customer("1001");
        // Each amount gets its own month of the same service, so the grid shows one row even where
        // two amounts are added up.
        QList<Month> months;
        for (int m = 0; m < c.amounts.size(); ++m)
            months.append({2025, m + 1, c.amounts.at(m)});
        service(kunde, "1010", months);
        bool frameShown = false;
        bool frameEnabled = false;
        QString total, proposed;
        int rows = 0;
        // The values are copied out while the window is open and compared afterwards. ENTER
        // confirms, so the display has to answer true in every case, with or without the frame.
        EXPECT_TRUE(display(
            kunde,
            [&](frmSchnellFakturDisplay& window) {
                frameShown = window.fraBarzahlung->isVisible();
                frameEnabled = window.fraBarzahlung->isEnabled();
                total = window.lblGesamtbetrag->text();
                proposed = window.txtZahlbetrag->text();
                rows = window.cgFakturDisplay->model()->rowCount();
                window.press("ENTER");
            },
            c.barzahler));
        EXPECT_EQ(frameShown, c.frame);
        EXPECT_EQ(frameEnabled, c.frame);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(rows, 1);
    }
}

// Books a payment, cancels, and then opens a second display to see which entries are proposed
// again.
TEST_F(QuickInvoiceDisplay, ABookedPaymentStaysWhenTheUserCancelsAndItsReceiptAndDateComeBack) {
    const long kunde = customer("1001");
    service(kunde, "1010", {{2025, 3, 50.00}});
    bool disabledAfterBooking = false;
    const bool confirmed = display(kunde, [&](frmSchnellFakturDisplay& window) {
        window.dtpZahlDatum->setDate(QDate(2026, 3, 5));
        // One decimal is enough: 98,5 is stored as 9850 cents.
        book(window, "98,5", "2026123");
        disabledAfterBooking = !window.txtZahlbetrag->isEnabled() && !window.txtBelegnummer->isEnabled() &&
                               !window.dtpZahlDatum->isEnabled() && !window.cmdZahlung->isEnabled();
        EXPECT_FALSE(window.ZahlungBuchen()); // one display books one payment
        // Cancelling makes the engine answer false, but the payment booked before remains as the
        // one row checked below.
        window.press("ESC");
    });
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(disabledAfterBooking);
    ASSERT_EQ(count("BarzahlerStapel"), 1);
    EXPECT_EQ(scalar("SELECT KundenID FROM BarzahlerStapel").toLongLong(), kunde);
    EXPECT_EQ(scalar("SELECT GeselleID FROM BarzahlerStapel").toLongLong(), 3);
    EXPECT_EQ(scalar("SELECT BelegNr FROM BarzahlerStapel").toString(), "2026123");
    EXPECT_EQ(Cents::fromValueOrZero(scalar("SELECT BetragEUR FROM BarzahlerStapel")), Cents::fromCents(9850));
    const QDateTime paid = scalar("SELECT Datum FROM BarzahlerStapel").toDateTime();
    EXPECT_EQ(paid.date(), QDate(2026, 3, 5));
    // A payment carries a date only, so its time has to be midnight.
    EXPECT_EQ(paid.time(), QTime(0, 0));
    // Neither showing the lines nor paying writes an invoice.
    EXPECT_EQ(count("RG"), 0);

    // The receipt number and the date are the next display's defaults.
    QString receipt;
    QDate date;
    display(kunde, [&](frmSchnellFakturDisplay& window) {
        receipt = window.txtBelegnummer->text();
        date = window.dtpZahlDatum->date();
        window.press("ESC");
    });
    EXPECT_EQ(receipt, "2026123");
    EXPECT_EQ(date, QDate(2026, 3, 5));
    // The receipt number is kept in the registry, which is how it reaches a window built later.
    EXPECT_EQ(Registry::value("Controls\\SchnellFaktur", "BelegNummer"), receipt);
}

TEST_F(QuickInvoiceDisplay, ARefusedAmountOrAFailedBookingLeavesTheControlsForAnotherAttempt) {
    const long kunde = customer("1001");
    service(kunde, "1010", {{2025, 3, 50.00}});
    // Makes each insert into the payment table fail while everything else works, to reach the path
    // of a failed booking.
    RunRawSql("CREATE TRIGGER NoBatch BEFORE INSERT ON BarzahlerStapel BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    display(kunde, [&](frmSchnellFakturDisplay& window) {
        // Text that is no number is turned down without a message; the two cases that follow each
        // produce one.
        book(window, "zehn Euro");
        EXPECT_TRUE(cashControlsEnabled(window));
        EXPECT_EQ(interaction().messageTexts().size(), 0);

        // Nothing paid is no receipt; the ledger numbers its lines with digits.
        for (const auto& [amount, receipt, said] :
             {std::tuple{"0,00", "1",
                         "Im Feld \"Zahlbetrag\" sind nur Werte von 0,01 bis 99.999,99 möglich."},
              std::tuple{"12,50", "B1", "Die Belegnummer \"B1\" ist nicht möglich"}}) {
            SCOPED_TRACE(amount);
            // Cleared per case so that exactly one message can be expected.
            interaction().clear();
            book(window, amount, receipt);
            EXPECT_TRUE(cashControlsEnabled(window));
            const QStringList told = interaction().messageTexts();
            EXPECT_EQ(told.size(), 1);
            EXPECT_TRUE(!told.isEmpty() && told.first().startsWith(QString::fromUtf8(said)))
                << told.join(" | ").toStdString();
        }
        EXPECT_EQ(count("BarzahlerStapel"), 0);
        interaction().clear();

        // The dot is read as a thousands separator and the amount is rewritten as 1234,50 before
        // the write is tried. The write then hits the trigger, and the controls must stay usable.
        book(window, "1.234,5");
        EXPECT_EQ(window.txtZahlbetrag->text(), "1234,50"); // rewritten by the check
        EXPECT_TRUE(cashControlsEnabled(window));
        EXPECT_EQ(interaction().messageTexts().size(), 1); // the failed write, reported

        // With the trigger gone, the same entry in the same window goes through and locks the
        // controls, so a failed attempt does not use up the one booking allowed.
        RunRawSql("DROP TRIGGER NoBatch;");
        book(window, "1.234,5");
        EXPECT_FALSE(cashControlsEnabled(window));
        window.press("ENTER");
    });
    EXPECT_EQ(Cents::fromValueOrZero(scalar("SELECT BetragEUR FROM BarzahlerStapel")), Cents::fromCents(123450));
}

// Stacks toolbar, grid, total and, for cash payers, the cash frame, and checks that they fill the
// window without gap or overlap.
TEST_F(QuickInvoiceDisplay, TheGridTakesTheHeightTheFramesLeave) {
    const long kunde = customer("1001");
    service(kunde, "1010", {{2025, 3, 50.00}});
    int gridWithFrame = 0;
    int gridWithoutFrame = 0;
    for (bool cash : {true, false}) {
        SCOPED_TRACE(cash);
        display(
            kunde,
            [&](frmSchnellFakturDisplay& window) {
                const QRect toolbar = window.Toolbar1->geometry();
                const QRect grid = window.cgFakturDisplay->geometry();
                const QRect total = window.fraGesamtbetrag->geometry();
                const QRect frame = window.fraBarzahlung->geometry();
                // The bottom of a QRect is its last row of pixels, so the next element starts one
                // further down.
                EXPECT_EQ(grid.top(), toolbar.bottom() + 1);
                EXPECT_EQ(total.top(), grid.bottom() + 1);
                EXPECT_EQ(grid.width(), window.width());
                EXPECT_EQ(total.width(), window.width());
                // Holds the first free row beneath the elements checked so far; at the end it must
                // equal the window's height.
                int below = total.bottom() + 1;
                if (cash) {
                    EXPECT_EQ(frame.top(), below);
                    EXPECT_EQ(frame.width(), window.width());
                    below = frame.bottom() + 1;
                }
                EXPECT_EQ(below, window.height());
                (cash ? gridWithFrame : gridWithoutFrame) = grid.height();
                window.press("ESC");
            },
            cash);
    }
    // Without the cash frame its height has to go to the grid and not to empty space.
    EXPECT_GT(gridWithoutFrame, gridWithFrame);
}

TEST_F(QuickInvoiceDisplay, EnterConfirmsAndEscapeCancelsFromTheKeyboard) {
    const long kunde = customer("1001");
    service(kunde, "1010", {{2025, 3, 50.00}});
    for (const auto& [key, confirmed] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        // The keys are sent to the window itself as real key events, not to a button, so this
        // checks the keyboard route from key to answer.
        EXPECT_EQ(display(kunde, [key](frmSchnellFakturDisplay& window) { QTest::keyClick(&window, key); }),
                  confirmed);
    }
}

} // namespace
