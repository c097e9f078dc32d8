/*
 * Exercises creating, saving, deleting and converting customers against a test database, checking
 * what the customer object reports and also which rows are left in the tables. Each fixture test
 * starts from two inserted customers, drives clsDS through bound controls or a selected grid row,
 * and reads the outcome back with plain SQL. The hooks in CustomerHooks are static state shared by
 * the whole process, so the fixture resets them before and after each test. Dialogs are answered
 * through interaction(), so an answer has to be queued before the call that opens the dialog.
 */
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/util/AppError.h"
#include "customers/CustomerConversion.h"
#include "customers/CustomerHooks.h"
#include "core/binding/FilterRowModel.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDS.h"
#include "customers/frmDSUmsetzen.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The two customers differ in what deletion and conversion look at. Maier has no AbrechArt, which
// reads as mode 0, and a FaktJahr and FaktMonat; Huber is in mode 1 with 4 instalments and has
// neither.
class CustomerWrites : public CustomerFixture {
protected:
    CustomerWrites() {
        // A hook left registered by an earlier test would act on this one, so the slate is wiped
        // before the first customer is added.
        CustomerHooks::Reset();
        // FaktMonat 12 is the rollover case: the conversion tests expect regeneration to begin at
        // 2010/0 and not at 2009/12.
        maier = addCustomer("100", "Maier", {{"FaktJahr", 2009}, {"FaktMonat", 12}, {"AnzAkonto", 12}});
        huber = addCustomer("99", "Huber", {{"AbrechArt", 1}, {"AnzAkonto", 4}, {"JahresPauschale", 240.0}});
    }
    // The hook set in Conversion captures its fixture by pointer; dropping it here keeps it from
    // being called after the fixture is gone.
    ~CustomerWrites() override { CustomerHooks::Reset(); }

    // Attaches a list grid and selects the customer's row in it.
    void select(clsDS& customers, CustomerListGrid& grid, long id) {
        // If no row matches the ID, the grid's current row stays as it was, and a following
        // Loeschen or KundeUmwandeln works with that.
        customers.Container(&grid);
        // Row 0 holds no customer, so the search begins at 1. The deletion test shows the same
        // offset: one remaining customer gives a rowCount of 2.
        for (int row = 1; row < grid.listModel()->rowCount(); ++row)
            if (grid.customerIdAt(row) == id)
                grid.setCurrentIndex(grid.listModel()->index(row, 2));
    }

    long count(const QString& sql) { return scalar(sql).toLongLong(); }

    // These are DS.ID values, not the customer numbers "100" and "99". Dependent tables store the
    // ID too, even where their column is called KundenNr.
    long maier = 0, huber = 0;
};

// Stands in for the editor window: the tag of each control names the table and column it is bound
// to, and its last part is A for the text boxes and B for the check box.
struct EditorControls {
    // Has to stay the first member. Members are initialised in declaration order, the controls
    // below take its address as parent, and it deletes them when it is destroyed.
    QWidget form;
    QLineEdit* knr = new QLineEdit(&form);
    QLineEdit* name = new QLineEdit(&form);
    QCheckBox* cash = new QCheckBox(&form);
    EditorControls() {
        knr->setObjectName(QStringLiteral("txtKNR"));
        knr->setProperty("tag", QStringLiteral("DB;DS;KNR;A"));
        name->setProperty("tag", QStringLiteral("DB;DS;Name1;A"));
        cash->setProperty("tag", QStringLiteral("DB;DS;Barzahler;B"));
    }
    QList<QWidget*> list() { return {knr, name, cash}; }
};

// Runs one set of controls through create, load, save and clear, so each step also has to replace
// what the step before left in them.
TEST_F(CustomerWrites, CreatesAndSavesFromTheBoundControls) {
    clsDS customers;
    EditorControls controls;
    customers.FormControls(controls.list());
    controls.knr->setText(QStringLiteral("500"));
    // An apostrophe ends an SQL string literal unless it is escaped, so this name shows that text
    // from a control reaches the database and comes back intact.
    controls.name->setText(QStringLiteral("O'Neill"));
    controls.cash->setChecked(true);
    EXPECT_TRUE(customers.CreateFromForm());
    EXPECT_TRUE(customers.Changed());
    // The new customer is also the current one after CreateFromForm, since the getters return its
    // values without a KundeID call.
    EXPECT_EQ(customers.KNR(), QStringLiteral("500"));
    EXPECT_EQ(customers.KundeName(), QStringLiteral("O'Neill"));
    EXPECT_TRUE(customers.Barzahler());

    customers.KundeID(huber);
    // Replaces the typed "500" with Huber's stored number, so the save that follows works on
    // Huber's own values plus the changed name.
    customers.FillForm();
    EXPECT_EQ(controls.knr->text(), QStringLiteral("99"));
    // Created after loading, so the expected count of 1 covers the save alone.
    QSignalSpy changed(&customers, &clsDS::HasChanged);
    controls.name->setText(QStringLiteral("Huber-Moser"));
    EXPECT_TRUE(customers.SaveFromForm());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name1 FROM DS WHERE ID = %1").arg(huber)).toString(),
              QStringLiteral("Huber-Moser"));

    // Goes back to an empty form. A null QString compares equal to an empty one, so a cleared box
    // passes the check below.
    customers.FillNeu();
    EXPECT_EQ(controls.knr->text(), QString());
}

// A number that is already taken has to be refused on both ways into the table, creating and
// saving, each time with a message and no write.
TEST_F(CustomerWrites, CustomerNumbersStayUnique) {
    clsDS customers;
    EditorControls controls;
    customers.FormControls(controls.list());
    controls.knr->setText(QStringLiteral("100"));
    controls.name->setText(QStringLiteral("Doppelt"));
    EXPECT_FALSE(customers.CreateFromForm());
    // The one row counted is Maier's from the fixture; a second would mean the refused customer
    // was stored.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DS WHERE KNR = '100'")), 1);

    // Here the number belongs to a different customer than the one being saved. The check must
    // compare against other rows, because the save in the test above keeps its own number 99 and
    // succeeds.
    customers.KundeID(huber);
    controls.knr->setText(QStringLiteral("100"));
    EXPECT_FALSE(customers.SaveFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT KNR FROM DS WHERE ID = %1").arg(huber)).toString(), QStringLiteral("99"));
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Die Kundennummer '100' ist bereits vergeben!", "Die Kundennummer '100' ist bereits vergeben!"}));
}

// Covers rows that carry the customer's ID and rows reached through a parent: KDMessdaten hangs on
// boiler 7 and DLIstDetail on list 5, so neither can be found by the customer's ID alone.
TEST_F(CustomerWrites, DeletesACustomerWithItsOwnRows) {
    exec(QStringLiteral("INSERT INTO DI (KundenNr, NR, Text) VALUES (%1, 1, 'Hund');").arg(maier));
    exec(QStringLiteral("INSERT INTO DSAnsprechpartner (IDDS, APName) VALUES (%1, 'Hausmeister');").arg(maier));
    exec(QStringLiteral("INSERT INTO KDKesseldaten (ID, KundenID) VALUES (7, %1);").arg(maier));
    exec("INSERT INTO KDMessdaten (KDID, Nr) VALUES (7, 1);");
    exec(QStringLiteral("INSERT INTO DLIst (ID, KundenNr) VALUES (5, %1);").arg(maier));
    // Fakturiert has to be False here; a True row makes Loeschen refuse, as the next test shows.
    exec("INSERT INTO DLIstDetail (ID_DLIst, Fakturiert) VALUES (5, False);");
    // Huber's row proves that the deletion is limited to one customer: of the two DI rows exactly
    // this one may remain.
    exec(QStringLiteral("INSERT INTO DI (KundenNr, NR, Text) VALUES (%1, 1, 'bleibt');").arg(huber));

    clsDS customers;
    CustomerListGrid grid;
    select(customers, grid, maier);
    QSignalSpy changed(&customers, &clsDS::HasChanged);
    EXPECT_EQ(customers.Loeschen(), clsDS::Geloescht) << qPrintable(customers.LoeschenGrund());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DS WHERE ID = %1").arg(maier)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DI")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DSAnsprechpartner")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM KDMessdaten")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DLIstDetail")), 0);
    // The open list follows the deletion without a further call: one customer left, plus the row
    // at the top that holds none.
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(grid.listModel()->rowCount(), 2);
}

// Each case plants one obstacle and expects a refusal that names it. The DI row added beside it
// must survive, which shows that the refusal comes without any of the customer's own rows being
// lost.
TEST_F(CustomerWrites, DeleteIsRefusedAndChangesNothing) {
    const struct {
        const char* setup; // %1 is the customer's ID
        const char* reason;
    } cases[] = {
        {"INSERT INTO RG (RGKundenNr) VALUES (%1);", "Rechnungen"},
        {"INSERT INTO OP (KundenNr) VALUES (%1);", "offene Posten"},
        {"INSERT INTO KT (KundenNr) VALUES (%1);", "Kontobuchungen"},
        {"INSERT INTO DLIst (ID, KundenNr) VALUES (9, %1); INSERT INTO DLIstDetail (ID_DLIst, Fakturiert) VALUES (9, True);",
         "verrechnete Leistungen"},
    };
    for (const auto& c : cases) {
        // The last case holds two statements, so the text is cut at the semicolons and run piece
        // by piece. SkipEmptyParts drops the empty piece behind the final semicolon, which would
        // otherwise run as an empty statement.
        for (const QString& statement : QString::fromUtf8(c.setup).arg(maier).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement + QLatin1Char(';'));
        exec(QStringLiteral("INSERT INTO DI (KundenNr, NR, Text) VALUES (%1, 1, 'Hund');").arg(maier));
        clsDS customers;
        CustomerListGrid grid;
        select(customers, grid, maier);
        EXPECT_EQ(customers.Loeschen(), clsDS::Verweigert) << c.reason;
        EXPECT_TRUE(customers.LoeschenGrund().contains(QString::fromUtf8(c.reason))) << qPrintable(customers.LoeschenGrund());
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DS WHERE ID = %1").arg(maier)), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DI WHERE KundenNr = %1").arg(maier)), 1);
        // Leftovers would make the next case fail for the wrong reason, or push its DI count to 2.
        // Detail rows go before the DLIst rows they point to.
        for (const char* table : {"RG", "OP", "KT", "DLIstDetail", "DLIst", "DI"})
            exec(QStringLiteral("DELETE FROM %1;").arg(QLatin1String(table)));
    }
}

// Walks through the possible answers of Loeschen in the order they are decided: no customer, open
// balance, refusal by a guard, and failure during the deletion itself.
TEST_F(CustomerWrites, DeleteChecksBalancesHooksAndSelection) {
    clsDS customers;
    EXPECT_EQ(customers.Loeschen(), clsDS::KeinKunde); // no list attached
    CustomerListGrid grid;
    customers.Container(&grid);
    EXPECT_EQ(customers.Loeschen(), clsDS::KeinKunde); // no row chosen

    select(customers, grid, maier);
    CustomerHooks::SetBalanceHook([](Connection&, long) { return CustomerHooks::Balances{0.004, 0.0}; });
    // The guard's text doubles as a probe: getting it back as the reason shows that the balance of
    // 0.004 was let through and the guard was asked.
    CustomerHooks::AddDeletionGuardHook([](long) { return QStringLiteral("hat Anlagen"); });
    EXPECT_EQ(customers.Loeschen(), clsDS::Verweigert); // half a cent counts as balanced
    EXPECT_EQ(customers.LoeschenGrund(), QStringLiteral("hat Anlagen"));
    // Replaces the first balance hook while the guard stays registered. The result is
    // SaldoUngleichNull, so an open balance outranks the guard's refusal; it may sit in the second
    // figure and be negative.
    CustomerHooks::SetBalanceHook([](Connection&, long) { return CustomerHooks::Balances{0.0, -12.5}; });
    EXPECT_EQ(customers.Loeschen(), clsDS::SaldoUngleichNull); // the schilling balance counts too

    // Without this the balance of -12.5 and the guard would stop the deletion before it reached
    // the hook registered next.
    CustomerHooks::Reset();
    // Fails in the middle of the work, after a statement has already run on the same connection.
    // Loeschen has to turn the AppError into Verweigert and undo the transaction.
    CustomerHooks::AddDeletionHook([](Connection& connection, long id) {
        connection.Execute(QStringLiteral("DELETE FROM DI WHERE KundenNr = %1;").arg(id));
        throw AppError(3200, QStringLiteral("Datensatz wird noch verwendet"));
    });
    exec(QStringLiteral("INSERT INTO Dateien (KundenNr, Dateiname) VALUES (%1, 'plan.pdf');").arg(maier));
    select(customers, grid, maier);
    EXPECT_EQ(customers.Loeschen(), clsDS::Verweigert);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DS WHERE ID = %1").arg(maier)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Dateien")), 1); // rolled back
}

// A finished year rolls over, so 2009/12 becomes 2010/0, while 2025/6 comes back unchanged. Year 0
// means nothing was billed yet: the current year is used and the month dropped, so 0/5 gives
// 2026/0.
TEST(CustomerConversion, RegenerationPoint) {
    const struct {
        int year, month, currentYear, expectedYear, expectedMonth;
    } cases[] = {
        {2009, 12, 2026, 2010, 0},
        {0, 0, 2026, 2026, 0},
        {0, 5, 2026, 2026, 0},
        {2025, 6, 2026, 2025, 6},
        {2025, 0, 2026, 2025, 0},
    };
    for (const auto& c : cases) {
        const auto point = CustomerConversion::RegenerationPoint(c.year, c.month, c.currentYear);
        EXPECT_EQ(point.year, c.expectedYear) << c.year << "/" << c.month;
        EXPECT_EQ(point.month, c.expectedMonth) << c.year << "/" << c.month;
    }
}

// Conversion tests follow one pattern: answer() queues what the user enters, convert() runs
// KundeUmwandeln on a selected row, and column() reads the stored result. The hook from SetUp
// stands in for the regeneration and records its calls.
class Conversion : public CustomerWrites {
protected:
    // Answers the dialog: mode, instalments (-1 leaves the box) and amount.
    void answer(int mode, int instalments, const QString& amount) {
        // Captures by value because the lambda runs later, when the dialog opens, and the
        // parameters of answer() no longer exist by then.
        interaction().answerDialog([=](QDialog& dialog) {
            // The cast is unchecked, so a queued answer must meet a frmDSUmsetzen and no other
            // dialog.
            auto& form = static_cast<frmDSUmsetzen&>(dialog);
            form.cmbAbrechnung->setCurrentIndex(form.cmbAbrechnung->findData(mode));
            if (instalments >= 0)
                form.cmbAkonto->setCurrentIndex(form.cmbAkonto->findData(instalments));
            form.txtPauschalbetrag->setText(amount);
            // Ok() can refuse the input and leave the dialog unaccepted, as with mode 1 and 0
            // instalments. The cancel below then ends it the way a user would.
            form.Ok();
            if (form.result() != QDialog::Accepted)
                form.Abbrechen();
            return form.result();
        });
    }

    bool convert(long id) {
        // A new object and grid for each call, so a second conversion starts from what the
        // database holds and not from values loaded earlier.
        clsDS customers;
        CustomerListGrid grid;
        select(customers, grid, id);
        return customers.KundeUmwandeln();
    }

    QVariant column(long id, const char* name) {
        return scalar(QStringLiteral("SELECT %1 FROM DS WHERE ID = %2").arg(QLatin1String(name)).arg(id));
    }

    // One entry of ID, year and month per hook call; an empty list therefore means that no
    // regeneration was asked for.
    QList<QList<int>> regenerations;
    // Read at the moment the hook runs, so a test can switch it to false after SetUp. False makes
    // the conversion fail.
    bool regenerationResult = true;
    // Runs after the constructors, and so after the reset in CustomerWrites, which would otherwise
    // remove this hook again.
    void SetUp() override {
        CustomerHooks::SetRegenerateServicesHook(
            [this](Connection& connection, long id, int year, int month) {
                // Written inside the conversion's transaction, through its connection.
                EXPECT_TRUE(connection.TransactionInProgress());
                regenerations.append({int(id), year, month});
                return regenerationResult;
            });
    }
};

// Of the three detail rows, only Maier's unbilled one may go; his billed row and Huber's unbilled
// one stay. The hook merely records and writes no services, so the final counts show the deletions
// alone.
TEST_F(Conversion, ToInstalmentsRemovesUnbilledServicesOfThatCustomerOnly) {
    exec(QStringLiteral("INSERT INTO DLIst (ID, KundenNr) VALUES (1, %1), (2, %2);").arg(maier).arg(huber));
    exec("INSERT INTO DLIstDetail (ID_DLIst, Fakturiert) VALUES (1, False), (1, True), (2, False);");
    answer(2, 4, QStringLiteral("480"));
    EXPECT_TRUE(convert(maier));
    EXPECT_EQ(column(maier, "AbrechArt").toInt(), 2);
    EXPECT_EQ(column(maier, "AnzAkonto").toInt(), 4);
    EXPECT_DOUBLE_EQ(column(maier, "JahresPauschale").toDouble(), 480.0);
    EXPECT_EQ(regenerations, (QList<QList<int>>{{int(maier), 2010, 0}})); // from mode 0: regenerated

    // A second switch, now between the two instalment modes. The row counts are taken after both
    // conversions.
    answer(1, 12, QStringLiteral("100"));
    EXPECT_TRUE(convert(maier));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DLIstDetail WHERE ID_DLIst = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DLIstDetail WHERE ID_DLIst = 2")), 1);
}

// The steps build on each other: Huber stays in mode 1 through the first two, moves to 2 in the
// third, and must still be in 2 after the failed switch to 0.
TEST_F(Conversion, OutcomesByModeAndAnswer) {
    // Huber pays instalments (mode 1, 4 a year, 240).
    answer(1, 4, QStringLiteral("240")); // the mode it has
    EXPECT_FALSE(convert(huber));

    // Queued by hand because answer() presses Ok. An entry is picked first to show that cancelling
    // discards a choice already made.
    interaction().answerDialog([](QDialog& dialog) {
        auto& form = static_cast<frmDSUmsetzen&>(dialog);
        form.cmbAbrechnung->setCurrentIndex(0);
        form.Abbrechen();
        return form.result();
    });
    EXPECT_FALSE(convert(huber)); // cancelled
    EXPECT_EQ(column(huber, "AbrechArt").toInt(), 1);

    answer(2, 4, QStringLiteral("240")); // from 1 to 2: nothing to regenerate
    EXPECT_TRUE(convert(huber));
    EXPECT_TRUE(regenerations.isEmpty());
    EXPECT_EQ(column(huber, "AbrechArt").toInt(), 2);

    regenerationResult = false; // the regeneration fails: nothing stays changed
    answer(0, -1, QStringLiteral("0"));
    EXPECT_FALSE(convert(huber));
    EXPECT_EQ(column(huber, "AbrechArt").toInt(), 2);
    EXPECT_EQ(regenerations.size(), 1);
    EXPECT_EQ(regenerations.at(0).at(1), 2026); // never billed: the current year
}

// Until the planned services can regenerate the performed ones, a switch
// that needs them says so and changes nothing; one that does not still works.
TEST_F(Conversion, WithoutRegenerationTheSwitchToDetailedIsNotAvailable) {
    // Takes away the hook that SetUp registered, which is the state of a program without
    // regeneration.
    CustomerHooks::Reset();
    answer(0, -1, QStringLiteral("0"));
    EXPECT_FALSE(convert(huber));
    EXPECT_EQ(column(huber, "AbrechArt").toInt(), 1);
    // Asserted, not expected, because first() on an empty list is invalid.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8("noch nicht verfügbar")));

    answer(2, 4, QStringLiteral("240")); // from instalments: nothing to regenerate
    EXPECT_TRUE(convert(huber));
    EXPECT_EQ(column(huber, "AbrechArt").toInt(), 2);
}

// Maier's stored AnzAkonto is 12, so the 0 has to be picked on purpose; -1 would leave the box as
// the dialog filled it. The refused input ends as a cancelled dialog and mode 0 stays.
TEST_F(Conversion, InstalmentModesNeedInstalments) {
    answer(1, 0, QStringLiteral("100"));
    EXPECT_FALSE(convert(maier));
    EXPECT_EQ(column(maier, "AbrechArt").toInt(), 0);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Bitte geben Sie die Anzahl der Akontos pro Jahr an!"});
}

// Uses the dialog without running it: BaseObject fills the controls from the customer, and Ok()
// takes the values over from them.
TEST_F(Conversion, DialogShowsTheCustomersPresentMode) {
    clsDS customers;
    customers.KundeID(huber);
    frmDSUmsetzen dialog;
    dialog.BaseObject(&customers);
    EXPECT_EQ(dialog.AbrechArt(), 1);
    EXPECT_EQ(dialog.cmbAkonto->currentData().toInt(), 4);
    // The amount is shown with a decimal comma and two places, and must read back as 240.0 after
    // Ok().
    EXPECT_EQ(dialog.txtPauschalbetrag->text(), QStringLiteral("240,00"));
    dialog.Ok();
    EXPECT_TRUE(dialog.Bestaetigt());
    EXPECT_EQ(dialog.AnzahlAkontos(), 4);
    EXPECT_DOUBLE_EQ(dialog.Pauschalbetrag(), 240.0);

    exec(QStringLiteral("UPDATE DS SET AnzAkonto = 5 WHERE ID = %1").arg(huber));
    // The UPDATE went past the object, which still holds the 4 it loaded, so it has to read the
    // record again before the second dialog is filled.
    customers.Requery();
    frmDSUmsetzen odd;
    odd.BaseObject(&customers);
    EXPECT_EQ(odd.cmbAkonto->currentIndex(), -1); // no entry for 5
}

} // namespace
