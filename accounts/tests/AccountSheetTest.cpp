// The account sheet of a customer: its grid, the selected line's actions,
// the balance and the window with its paging.
#include "accounts/AccountSheetModel.h"
#include "accounts/Install.h"
#include "accounts/clsKT.h"
#include "accounts/frmKTKunde.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/base/ProcessValues.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailActions.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// Checks customer account sheets from single cells up to the open window. Two plain tests call
// static functions with no database; the others book lines for Anna and Bert through
// AccountsFixture and read them back through clsKT, AccountSheetModel or frmKTKunde. Tests that
// reach the sheet through a hook or another window must call accounts::install() first, since that
// registers what they go through. Those registrations belong to the process, so the destructor
// takes them back after each test.
class AccountSheet : public AccountsFixture {
protected:
    // Runs for tests that installed nothing as well, so unregistering an absent name and resetting
    // unset hooks must stay harmless.
    ~AccountSheet() override {
        WindowCatalog::unregister(QStringLiteral("frmKT"));
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }
};

TEST(AccountSheetCells, DebitOrCreditByTheLinesCode) {
    struct Case {
        const char* code;
        qint64 cents;
        const char* soll;
        const char* haben;
    };
    // The code alone picks the column, in either letter case, and credits turn their sign: "Z"
    // with -5000 cents shows 50,00 under Haben. "MA", "ST" and an empty code fill neither column,
    // and a zero amount shows as "0" without cents.
    const Case cases[] = {
        {"RR", 12000, "120,00", ""}, {"rz", 150050, "1.500,50", ""}, {"GA", 0, "0", ""},
        {"Z", -5000, "", "50,00"},   {"N", -12000, "", "120,00"},    {"SD", -100, "", "1,00"},
        {"MA", 2000, "", ""},        {"ST", -700, "", ""},           {"", 100, "", ""},
    };
    for (const Case& c : cases) {
        const AccountSheetModel::Cells cells =
            AccountSheetModel::AmountCells(c.code, Cents::fromCents(c.cents));
        EXPECT_EQ(cells.soll, QString::fromUtf8(c.soll)) << c.code;
        EXPECT_EQ(cells.haben, QString::fromUtf8(c.haben)) << c.code;
    }
}

TEST(AccountSheetCells, InvoiceActionsOnlyForInvoicesWithANumber) {
    struct Case {
        const char* code;
        QVariant number;
        bool allowed;
    };
    // Both conditions are needed: a blank string counts as no number, and "Z" or "MA" stay refused
    // even with one.
    const Case cases[] = {
        {"RR", 4711, true}, {"ra", 12, true},   {"R", QVariant(), false}, {"RZ", QString(" "), false},
        {"Z", 4711, false}, {"N", 4711, false}, {"MA", 99999, false},     {"", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsKT::InvoiceActionsAllowed(c.code, c.number), c.allowed) << c.code;
}

TEST_F(AccountSheet, LinesNewestFirstWithTheirCells) {
    addInvoice(anna, "RR", 4711, both(12000, 165124), QDate(2026, 3, 1));
    const qint64 payment = addSheetLine(anna, "Z", both(-5000, -68802), QDate(2026, 4, 1));
    // Bert's line has the latest date, so a sheet that failed to filter by customer would show
    // three lines with his first.
    addSheetLine(bert, "RR", eur(999), QDate(2026, 5, 1));
    clsKT sheet;
    ASSERT_TRUE(sheet.KundeID(anna));
    ASSERT_EQ(sheet.Lines().size(), 2);
    EXPECT_EQ(sheet.Lines().first().ID, payment);

    AccountSheetModel model;
    // The second argument selects the currency: 1 shows the euro amounts, 0 the schilling amounts
    // stored beside them (165124 becomes 1.651,24).
    model.SetLines(sheet.Lines(), 1);
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "SOLL EUR");
    EXPECT_EQ(model.data(model.index(0, 8)).toString(), "50,00");
    EXPECT_EQ(model.data(model.index(1, 7)).toString(), "120,00");
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), "4711");
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), ""); // a Null number shows empty
    EXPECT_EQ(model.data(model.index(1, 12), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    model.SetLines(sheet.Lines(), 0);
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "HABEN ATS");
    EXPECT_EQ(model.data(model.index(1, 7)).toString(), "1.651,24");
    // The header follows the language at the time it is asked for, without another SetLines. In
    // Italian it names EUR although the model was last set to 0.
    Globales::AktuelleSprache = 1;
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "avere EUR");
    // The language is process-wide and the destructor above does not restore it, so leaving it at
    // 1 could turn later tests Italian.
    Globales::AktuelleSprache = 0;
}

TEST_F(AccountSheet, BalanceCountsEveryLineWhateverItsCode) {
    const qint64 invoice = addInvoice(anna, "RR", 4711, both(12000, 165124), kDay);
    // A cancelled invoice still counts. In euro cents, 12000 - 12000 + 2000 + 505 gives 2505;
    // leaving the invoice out would give -9495.
    exec(QStringLiteral("UPDATE KT SET Storniert = True WHERE ID = %1").arg(invoice));
    addSheetLine(anna, "N", both(-12000, -165124), kDay);
    addSheetLine(anna, "MA", both(2000, 27521), kDay);
    addSheetLine(anna, "ST", both(505, 6949), kDay);
    clsKT sheet;
    sheet.KundeIDOhneInit(anna);
    EXPECT_EQ(sheet.Saldo(), Cents::fromCents(2505));
    EXPECT_EQ(sheet.SaldoATS(), Cents::fromCents(34470));
    // The same object is moved to a customer without lines, so a sum kept from Anna would show
    // here.
    sheet.KundeIDOhneInit(bert);
    EXPECT_EQ(sheet.Saldo(), Cents());

    accounts::install();
    const CustomerHooks::Balances hook = CustomerHooks::BalanceOf(db->GetConnection(), anna);
    EXPECT_DOUBLE_EQ(hook.euro, 25.05);
    EXPECT_DOUBLE_EQ(hook.schilling, 344.70);
}

TEST_F(AccountSheet, WindowEnablesInvoiceButtonsByTheCurrentLine) {
    addInvoice(anna, "RR", 4711, eur(12000), QDate(2026, 3, 1));
    addSheetLine(anna, "Z", eur(-5000), QDate(2026, 4, 1));
    frmKTKunde window;
    // The customer arrives through properties, under the same keys a pager returns. The cast is
    // needed because QVariant has no unambiguous conversion from long.
    window.setProperty("KundenID", qint64(anna));
    window.setProperty("KundeText", QStringLiteral("1000 Anna"));
    EXPECT_EQ(window.windowTitle(), "Konto von '1000 Anna'");
    // The payment is the newest line and current.
    EXPECT_FALSE(window.button("F8")->isEnabled());
    EXPECT_FALSE(window.button("F9")->isEnabled());
    // Moving the current line is enough to update both the buttons and the window's Object().
    window.VSFlexGridKTKunde->setCurrentIndex(window.VSFlexGridKTKunde->model()->index(1, 2));
    EXPECT_TRUE(window.button("F8")->isEnabled());
    EXPECT_TRUE(window.button("F9")->isEnabled());
    EXPECT_EQ(window.Object().Belegart(), "RR");
    // 120,00 less the payment of 50,00; a balance above zero is red, a zero balance black.
    EXPECT_EQ(window.lblSaldoEUR->text(), "70,00");
    EXPECT_TRUE(window.lblSaldoEUR->styleSheet().contains("red"));

    frmKTKunde empty;
    empty.setProperty("KundenID", qint64(bert));
    EXPECT_EQ(empty.VSFlexGridKTKunde->model()->rowCount(), 0);
    EXPECT_FALSE(empty.button("F8")->isEnabled());
    EXPECT_EQ(empty.lblSaldoEUR->text(), "0,00"); // a balance shows its cents
    EXPECT_TRUE(empty.lblSaldoEUR->styleSheet().contains("black"));
}

TEST_F(AccountSheet, OpenedFromTheCustomerItPagesWithItsOpener) {
    addSheetLine(anna, "RR", eur(1000), kDay);
    addSheetLine(bert, "RR", eur(2500), kDay);
    accounts::install();
    QList<int> asked;
    // PageUp asks for direction 1 and PageDown for 0. Without a customer in the answer the window
    // must keep the one it shows.
    const CustomerPaging::Pager pager = [&](int direction) -> std::optional<QVariantHash> {
        asked.append(direction);
        if (direction != 0)
            return std::nullopt; // nobody before the first customer
        return QVariantHash{{"KundenID", qint64(bert)}, {"KundeText", QStringLiteral("1001 Bert")}};
    };
    // The expectations inside the callback run only if the dialog opens, so this flag makes the
    // test fail when it never does.
    bool checked = false;
    // The answer is queued before OpenTarget because the dialog is handled during that call. The
    // reference cast throws if some other dialog appears.
    interaction().answerDialog([&](QDialog& dialog) {
        auto& window = dynamic_cast<frmKTKunde&>(dialog);
        EXPECT_EQ(window.lblSaldoEUR->text(), "10,00");
        QTest::keyClick(window.VSFlexGridKTKunde, Qt::Key_PageUp);
        EXPECT_EQ(window.windowTitle(), "Konto von '1000 Anna, Gasse 1'");
        QTest::keyClick(window.VSFlexGridKTKunde, Qt::Key_PageDown);
        EXPECT_EQ(window.windowTitle(), "Konto von '1001 Bert'");
        EXPECT_EQ(window.Object().KundeID(), bert);
        EXPECT_EQ(window.lblSaldoEUR->text(), "25,00");
        checked = true;
        return int(QDialog::Rejected);
    });
    // True means that the window was opened, even though the dialog ended with Rejected.
    EXPECT_TRUE(CustomerDetailActions::OpenTarget(
        "frmKT", "Konto", anna, {{"KundeText", QStringLiteral("1000 Anna, Gasse 1")}}, pager));
    EXPECT_TRUE(checked);
    EXPECT_EQ(asked, (QList<int>{1, 0}));
}

TEST_F(AccountSheet, CustomerEditorsF8OpensTheSheetAndFollowsItsPaging) {
    addSheetLine(bert, "RR", eur(2500), kDay);
    customers::install();
    accounts::install();
    // Declared before the editor, which receives its address, so that it is destroyed after the
    // editor.
    clsDS customers;
    frmDSDetail editor;
    editor.BaseObject(&customers);
    customers.KundeID(anna);
    editor.Load();
    bool opened = false;
    interaction().answerDialog([&](QDialog& dialog) {
        auto& window = dynamic_cast<frmKTKunde&>(dialog);
        EXPECT_EQ(window.Object().KundeID(), anna);
        EXPECT_EQ(window.lblSaldoEUR->text(), "0,00");
        QTest::keyClick(window.VSFlexGridKTKunde, Qt::Key_PageDown);
        // Paging in the sheet moves the editor's own customer object, so both windows stay on the
        // same customer.
        EXPECT_EQ(customers.KundeID(), bert);
        EXPECT_EQ(window.Object().KundeID(), bert);
        EXPECT_TRUE(window.windowTitle().startsWith("Konto von '1001 Bert"))
            << qPrintable(window.windowTitle());
        EXPECT_EQ(window.lblSaldoEUR->text(), "25,00");
        opened = true;
        return int(QDialog::Rejected);
    });
    editor.Command("F8");
    EXPECT_TRUE(opened);
}

} // namespace
