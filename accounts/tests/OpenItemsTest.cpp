// A customer's open items: the list and its colours, the operations on the
// selected items, the firm-wide totals, free selections with the pick list,
// and the window opened from the customer editor.
#include "accounts/Install.h"
#include "accounts/OpenItemListModel.h"
#include "accounts/clsOP.h"
#include "accounts/frmOPListe.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/base/Clock.h"
#include "core/lookup/frmListe.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailActions.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

namespace {

// Runs the open-item operations against the fixture's database, with a clsOP filling a plain
// QTableView that the test owns. Tests add rows, call show() to fill the list and mark rows, run
// an operation, then compare its result text, the table columns and the refilled model. Messages
// and dialogs are answered through interaction(), and an answer must be queued before the call
// that asks.
class OpenItems : public AccountsFixture {
protected:
    // The editor test installs windows and hooks through static registries that outlive a single
    // test. They are taken out here so that the next test doesn't inherit them.
    ~OpenItems() override {
        WindowCatalog::unregister(QStringLiteral("frmOP"));
        WindowCatalog::unregister(QStringLiteral("frmKT"));
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    // The customer's list in a grid of the test's, with the rows selected.
    void show(long customer, const QList<int>& selected = {}) {
        // Customer and grid have to be set before the fill, and rows can only be marked after it,
        // because the indexes don't exist earlier. Marking adds to the current selection, so a
        // second show() relies on the refill having dropped the old marks.
        items.KundeID(customer);
        items.Container(&grid);
        items.FillContainer();
        for (int row : selected)
            grid.selectionModel()->select(items.Model().index(row, 2),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The column name is put into the SQL text as it stands, so pass literals only.
    QVariant column(qint64 id, const char* name) {
        return scalar(QStringLiteral("SELECT %1 FROM OP WHERE ID = %2").arg(QLatin1String(name)).arg(id));
    }

    // Yields an empty string when nothing was asked, since last() must not be called on an empty
    // list.
    QString lastMessage() {
        return interaction().requests().isEmpty() ? QString() : interaction().requests().last().text;
    }

    // Declared before the grid, so it is destroyed after it: the view goes before the object whose
    // model it shows.
    clsOP items;
    QTableView grid;
};

// Four items go in and two come out: the settled one and Bert's are left out. Amounts are given in
// cents, so eur(8000) reads "80,00", and kDay less 30 days reads 01.11.2026.
TEST_F(OpenItems, ListShowsTheUnsettledItemsNewestFirstWithCollectionItemsDarkRed) {
    const qint64 old = addItem(anna, "RR", eur(8000), kDay.addDays(-30), {{"BelegNr", 501}});
    const qint64 young = addItem(anna, "RR", eur(5000), kDay.addDays(-5), {{"BelegNr", 502}, {"Inkasso", true}});
    addItem(anna, "RR", eur(900), kDay, {{"AusgleichsKZ", true}});
    addItem(bert, "RR", eur(700), kDay);
    show(anna);
    OpenItemListModel& model = items.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), clsOP::PlainColumnCount);
    EXPECT_EQ(model.index(0, clsOP::ColumnID).data().toLongLong(), young);
    EXPECT_EQ(model.index(1, clsOP::ColumnID).data().toLongLong(), old);
    EXPECT_EQ(model.index(1, 2).data().toString(), "01.11.2026");
    EXPECT_EQ(model.index(1, 5).data().toString(), "80,00");
    // The ID column is hidden in the grid yet still readable through the model, which is how the
    // rows above are told apart.
    EXPECT_TRUE(grid.isColumnHidden(clsOP::ColumnID));
    EXPECT_TRUE(grid.isColumnHidden(8));
    EXPECT_EQ(model.index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    EXPECT_EQ(model.index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // A customer without unsettled items shows the titles alone.
    show(addCustomer("1002", "Cora"));
    EXPECT_EQ(items.Model().rowCount(), 0);
}

// The dunning level starts at 2 rather than 0, so that a lowering done in spite of the missing
// selection would show in the table.
TEST_F(OpenItems, OperationsWithoutASelectedItemChangeNothing) {
    const qint64 id = addItem(anna, "RR", eur(8000), kDay, {{"Mahnstufe", 2}});
    show(anna);
    struct Case {
        QString (clsOP::*operation)();
        const char* text;
    };
    const Case cases[] = {
        {&clsOP::OPsLoeschen, "Markieren Sie zuerst einen OP - oder mehrere OPs, deren Saldo 0,00 ergibt!"},
        {&clsOP::MahnstufeSenken, "Markieren Sie zuerst einen OP!"},
        {&clsOP::Inkasso, "Markieren Sie zuerst einen OP!"},
    };
    // Each operation is called through its member pointer on the same filled list, in which no row
    // is marked.
    for (const Case& c : cases)
        EXPECT_EQ((items.*c.operation)(), QString::fromUtf8(c.text));
    EXPECT_EQ(column(id, "Mahnstufe").toInt(), 2);
    EXPECT_EQ(column(id, "Inkasso").toInt(), 0);
    EXPECT_EQ(column(id, "AusgleichsKZ").toInt(), 0);
}

// The sum decides only how the question is worded. Items that don't cancel out can still be
// settled by answering Yes, and answering No leaves both flags unset.
TEST_F(OpenItems, SettlingAsksByTheSumAndSetsTheFlagAlone) {
    struct Case {
        qint64 first, second; // cents; the second item is a credit when negative
        bool balanced;
        int answer;
    };
    const Case cases[] = {
        {3000, -3000, true, MsgResult::Yes},
        {3000, -2999, false, MsgResult::Yes},
        {3000, -3000, true, MsgResult::No},
    };
    for (const Case& c : cases) {
        // Both tables are emptied together, because the row counts and the consistency check below
        // must see this case's two items alone.
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        const qint64 a = addItem(anna, "RR", eur(c.first), kDay.addDays(-2));
        addSheetLine(anna, "RR", eur(c.first), kDay.addDays(-2));
        // The credit is a payment on an item with amount zero: for -2999 it carries 29.99 paid, so
        // its open amount is -29.99 and, with the 30.00 item, one cent is left over.
        const qint64 b = addItem(anna, "Z", eur(0), kDay.addDays(-1),
                                 {{"Zahlungsbetrag", Cents::fromCents(-c.second).toDouble()}});
        addSheetLine(anna, "Z", eur(c.second), kDay.addDays(-1));
        show(anna, {0, 1});
        // Counted after the set-up and compared after the operation, to show that settling writes
        // no journal entry.
        const qint64 journal = count("Journal");
        // Drops the requests of the previous case, so that first() below is the question of this
        // one.
        interaction().clear();
        interaction().answerMessage(c.answer);
        const QString result = items.OPsLoeschen();
        ASSERT_FALSE(interaction().requests().isEmpty());
        EXPECT_EQ(interaction().requests().first().text.contains("heben sich auf."), c.balanced);
        EXPECT_EQ(interaction().requests().first().text.contains("NICHT"), !c.balanced);
        const bool yes = c.answer == MsgResult::Yes;
        EXPECT_EQ(result, yes ? "Das Ausziffern war erfolgreich!" : "Das Ausziffern wurde vom Benutzer abgebrochen!");
        for (qint64 id : {a, b})
            EXPECT_EQ(column(id, "AusgleichsKZ").toInt() != 0, yes);
        // The invoice's payment stays at zero: settling sets the flag and doesn't book the amount
        // as paid.
        EXPECT_DOUBLE_EQ(column(a, "Zahlungsbetrag").toDouble(), 0.0);
        EXPECT_EQ(count("Journal"), journal);
        // The list shows what is left unsettled.
        EXPECT_EQ(items.Model().rowCount(), yes ? 0 : 2);
        // Items that cancel out keep the account sheet and the items in step.
        if (c.balanced)
            expectConsistent();
    }
}

// The list runs newest first, so row 0 is the fresh item and row 1 the dunned one. Lowering both
// takes the levels from 2 to 1 and from 0 to 0, never below zero.
TEST_F(OpenItems, LoweringStopsAtLevelZeroAndCollectionTogglesBack) {
    const qint64 dunned = addItem(anna, "RR", eur(8000), kDay.addDays(-2), {{"Mahnstufe", 2}});
    const qint64 fresh = addItem(anna, "RR", eur(5000), kDay.addDays(-1));
    show(anna, {0, 1});
    EXPECT_EQ(items.MahnstufeSenken(), "Die Mahnstufen wurden erfolgreich gesenkt!");
    EXPECT_EQ(column(dunned, "Mahnstufe").toInt(), 1);
    EXPECT_EQ(column(fresh, "Mahnstufe").toInt(), 0);

    // Only the older item is marked this time. The fresh one must keep its flag at 0, which also
    // shows that the earlier two-row selection is gone.
    show(anna, {1});
    EXPECT_TRUE(items.Inkasso().startsWith("Die markierten OP's wurden als Inkasso-OPs markiert/demarkiert."));
    EXPECT_NE(column(dunned, "Inkasso").toInt(), 0);
    EXPECT_EQ(column(fresh, "Inkasso").toInt(), 0);
    // Read without another show(), so the operation itself has to refresh the list for the new
    // colour to appear.
    EXPECT_EQ(items.Model().index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    show(anna, {1});
    items.Inkasso();
    EXPECT_EQ(column(dunned, "Inkasso").toInt(), 0);
}

TEST_F(OpenItems, TotalsRoundEachItemAndCountOnlyExistingCustomers) {
    // The clock stands at 13.12.2026 10:00.
    addItem(anna, "RR", eur(10000), kDay, {{"FaelligDatumnetto", QDate(2026, 12, 10)}, {"Zahlungsbetrag", 25.0}});
    addItem(anna, "RR", {Cents::fromCents(1000)}, kDay,
            {{"Betrag", 10.004}, {"FaelligDatumnetto", QDate(2026, 12, 13)}});
    // Half a cent rounds away from zero, as the open-item list shows the item.
    addItem(anna, "RR", {Cents::fromCents(2013)}, kDay,
            {{"Betrag", 20.125}, {"FaelligDatumnetto", QDate(2026, 12, 1)}});
    addItem(bert, "GS", eur(-1500), kDay, {{"FaelligDatumnetto", QDate(2026, 11, 20)}});
    // Due at a moment of the day: due before the limit only when earlier.
    addItem(anna, "RR", eur(700), kDay, {{"FaelligDatumnetto", Clock::wallClock(QDate(2026, 12, 10), QTime(10, 0))}});
    // Counts in the current total but in no dunnable one, whatever the overdraft days.
    addItem(bert, "RR", eur(1200), kDay); // no due date: open, never dunnable
    // A collection item counts in the current and the collection totals, but is not dunnable
    // although long overdue.
    addItem(bert, "RR", eur(3000), kDay, {{"FaelligDatumnetto", QDate(2026, 11, 1)}, {"Inkasso", true}});
    addItem(bert, "RR", eur(999), kDay, {{"AusgleichsKZ", true}});
    // Settled wins over collection: this item appears in none of the three totals.
    addItem(anna, "RR", eur(4000), kDay,
            {{"FaelligDatumnetto", QDate(2026, 11, 1)}, {"AusgleichsKZ", true}, {"Inkasso", true}});
    // With a null payment the open amount is null too, so these 5.00 are missing from every
    // expected sum.
    addItem(anna, "RR", eur(500), kDay, {{"FaelligDatumnetto", QDate(2026, 11, 1)}, {"Zahlungsbetrag", QVariant()}});
    addItem(4711, "RR", eur(5000), kDay); // the customer is gone
    struct Case {
        int overdraftDays;
        qint64 dunnable;
    };
    // The limit is the clock less the overdraft days. With 3 days it is 10.12. 10:00: the item due
    // on 10.12. at midnight counts, the one due at exactly 10:00 doesn't. With 4 days both drop
    // out, with 20 only the credit due on 20.11. is left, and with 60 nothing is.
    for (const Case& c : {Case{0, 7500 + 1000 + 2013 - 1500 + 700}, Case{3, 7500 + 2013 - 1500},
                          Case{4, 2013 - 1500}, Case{20, -1500}, Case{60, 0}}) {
        // The same clsOP is asked each round, so the total has to follow the setting as it now
        // stands in the table.
        exec(QStringLiteral("UPDATE FS SET Ueberziehungstage = %1").arg(c.overdraftDays));
        EXPECT_EQ(items.GesamtSummeMahnbar(), Cents::fromCents(c.dunnable)) << c.overdraftDays;
    }
    EXPECT_EQ(items.GesamtSummeAktuell(), Cents::fromCents(7500 + 1000 + 2013 - 1500 + 700 + 1200 + 3000));
    EXPECT_EQ(items.GesamtSummeInkasso(), Cents::fromCents(3000));
    // Without any rows the totals must come out as zero amounts.
    exec("DELETE FROM OP");
    EXPECT_EQ(items.GesamtSummeAktuell(), Cents());
    EXPECT_EQ(items.GesamtSummeMahnbar(), Cents());
    EXPECT_EQ(items.GesamtSummeInkasso(), Cents());
}

TEST_F(OpenItems, SelectionWithoutHitsKeepsThePreviousRows) {
    addItem(anna, "RR", both(1250, 17200), kDay);
    addItem(bert, "RR", both(4000, 55041), kDay, {{"Zahlungsbetrag", 27.5}, {"ZahlungATS", 378.40}});
    const QString byEuro = clsOP::AmountSearchSql(Cents::fromCents(1250), 1);
    ASSERT_TRUE(items.Selection(byEuro));
    EXPECT_EQ(items.Model().rowCount(), 2); // Anna's amount, Bert's open amount
    // A search without hits returns false and leaves both the SQL and the rows of the last
    // successful one in place.
    EXPECT_FALSE(items.Selection(clsOP::AmountSearchSql(Cents::fromCents(99), 1)));
    EXPECT_EQ(items.SQL(), byEuro);
    EXPECT_EQ(items.Model().rowCount(), 2);
    // A firm showing schillings finds by the schilling columns.
    ASSERT_TRUE(items.Selection(clsOP::AmountSearchSql(Cents::fromCents(17200), 0)));
    EXPECT_EQ(items.Model().rowCount(), 1);
    EXPECT_EQ(items.Model().Value(0, "KNR").toString(), "1000");
}

TEST_F(OpenItems, PickListHandsBackCustomerNumberAndItem) {
    const qint64 id = addItem(bert, "RR", eur(1250), kDay);
    ASSERT_TRUE(items.Selection(clsOP::AmountSearchSql(Cents::fromCents(1250), 1)));
    // Choosing comes first on purpose: the cancelled round then also proves that the values handed
    // back earlier are cleared.
    for (bool choose : {true, false}) {
        interaction().answerDialog([&](QDialog& dialog) {
            auto& list = dynamic_cast<frmListe&>(dialog);
            // A free selection spans customers, so the list carries the customer columns besides
            // the plain ones.
            EXPECT_EQ(list.VSFlexGridListenansicht->model()->columnCount(),
                      clsOP::PlainColumnCount + clsOP::CustomerColumns);
            if (!choose)
                return int(QDialog::Rejected);
            list.VSFlexGridListenansicht->selectRow(0);
            list.PickByEnter();
            return list.result();
        });
        items.ShowListe();
        EXPECT_EQ(items.Parameter1().toString(), choose ? "1001" : "");
        EXPECT_EQ(items.Parameter2().toString(), choose ? QString::number(id) : "");
    }
}

TEST_F(OpenItems, CustomerEditorsF6ShowsTheItemsAndPagesThroughCustomers) {
    addItem(anna, "RR", eur(1000), kDay);
    addItem(bert, "RR", eur(2500), kDay);
    addItem(bert, "RR", eur(500), kDay);
    customers::install();
    accounts::install();
    clsDS customers;
    frmDSDetail editor;
    editor.BaseObject(&customers);
    customers.KundeID(anna);
    editor.Load();
    // The checks sit inside the dialog callback, which runs only if a window opens. Without this
    // flag the test would pass with no window at all.
    bool opened = false;
    interaction().answerDialog([&](QDialog& dialog) {
        auto& window = dynamic_cast<frmOPListe&>(dialog);
        EXPECT_EQ(window.Object().KundeID(), anna);
        EXPECT_EQ(window.VSFlexGridOP->model()->rowCount(), 1);
        EXPECT_TRUE(window.windowTitle().startsWith("Offene-Posten-Liste von '1000 Anna"));
        // Paging moves the editor's own customer object, and the window follows it: from Anna's
        // one item to Bert's two.
        QTest::keyClick(window.VSFlexGridOP, Qt::Key_PageDown);
        EXPECT_EQ(customers.KundeID(), bert);
        EXPECT_EQ(window.Object().KundeID(), bert);
        EXPECT_EQ(window.VSFlexGridOP->model()->rowCount(), 2);
        // The dunning windows are not there yet: the user is told so.
        QTest::keyClick(window.VSFlexGridOP, Qt::Key_F4);
        EXPECT_TRUE(lastMessage().contains("Direktmahnung")) << qPrintable(lastMessage());
        opened = true;
        return int(QDialog::Rejected);
    });
    // The callback above runs within this call, while the window is open, so the locals it
    // captures by reference are still alive.
    editor.Command("F6");
    EXPECT_TRUE(opened);
}

} // namespace
