/*
 * Tests the customer class clsDS against a small database: moving and searching, selections, the
 * filter row, setters and the lists it fills. The fixture creates three customers whose
 * differences the tests rely on, and most expected counts and row positions follow from them. The
 * grid tests attach a CustomerListGrid through Container and read its model, where row 0 is the
 * filter row and the customers begin at row 1. Changing the fixture data therefore shifts
 * expectations in many tests.
 */
#include "core/db/Recordset.h"
#include "core/binding/FilterRowModel.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Keeps the database IDs of the three customers, which differ from their customer numbers: KundeID
// works with the ID, FindeKNR with the number as text.
class CustomerClass : public CustomerFixture {
protected:
    CustomerClass() {
        // Gives the tour ID used by Maier below a row to refer to; its KurzBez "Nord" shows up in
        // the joined field and in the grid.
        exec("INSERT INTO Kehrtour (ID, KurzBez) VALUES (3, 'Nord');");
        maier = addCustomer("100", "Maier", {{"Vorname", "Anna"}, {"Str", "Hauptplatz 1"}, {"PLZ", "8010"},
                                             {"ORT", "Graz"}, {"KehrtourID", 3}, {"FaktJahr", 2025},
                                             {"FaktMonat", 6}, {"AnzAkonto", 4}, {"TE", 1.5}});
        huber = addCustomer("99", "Huber", {{"MATCHCODE", "HUB"}, {"Barzahler", true}, {"GewerbePrivat", 2}});
        // AbhaengigVon holds the customer number of the parent, not its ID: Mayr depends on Maier.
        mayr = addCustomer("20", "Mayr", {{"AbhaengigVon", "100"}, {"RechName1", "Hausverwaltung"}});
    }

    // Walks through the recordset of the class itself, which moves the current customer. It ends
    // on the first one, so a test has to choose its customer again after calling this.
    static QStringList numbers(clsDS& customers) {
        QStringList result;
        Recordset* rs = customers.recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            result << rs->Value(QStringLiteral("KNR")).toString();
        customers.MoveFirst();
        return result;
    }

    long maier = 0, huber = 0, mayr = 0;
};

TEST_F(CustomerClass, OpensAllCustomersSortedByNumberAsText) {
    clsDS customers;
    EXPECT_EQ(customers.Count(), 3);
    // The numbers are compared as text, character by character: "100" comes before "20" and "20"
    // before "99". Sorted as numbers the order would be 20, 99, 100.
    EXPECT_EQ(numbers(customers), (QStringList{"100", "20", "99"}));
    EXPECT_EQ(customers.Sortierung(), QStringLiteral("ORDER BY DS.KNR ASC"));
    EXPECT_TRUE(customers.LetzteSQL().endsWith(QStringLiteral("ORDER BY DS.KNR ASC;")));
}

TEST_F(CustomerClass, AccessorsOfTheCurrentCustomer) {
    clsDS customers;
    // With an argument KundeID moves to the customer, without one it returns the current ID.
    customers.KundeID(maier);
    EXPECT_EQ(customers.KundeID(), maier);
    EXPECT_EQ(customers.KNR(), QStringLiteral("100"));
    EXPECT_EQ(customers.KundeName(), QStringLiteral("Maier Anna"));
    EXPECT_EQ(customers.KundeNameAdresse(), QStringLiteral("Maier Anna, Hauptplatz 1, 8010 Graz"));
    EXPECT_EQ(customers.KundeLandPLZOrt(), QStringLiteral("8010 Graz"));
    EXPECT_EQ(customers.KundeFaktJahr(), 2025);
    EXPECT_EQ(customers.KundeFaktMonat(), 6);
    // Four payments a year are three months apart.
    EXPECT_EQ(customers.AnzahlAkontoText(), QStringLiteral("Dreimonatiges Akonto"));
    EXPECT_DOUBLE_EQ(customers.Teiler(), 1.5);
    // This field comes from the joined tour table, not from DS.
    EXPECT_EQ(customers.FeldByName(QStringLiteral("KurzBez")).toString(), QStringLiteral("Nord"));

    customers.KundeID(huber);
    EXPECT_EQ(customers.KundeName(), QStringLiteral("Huber"));
    EXPECT_TRUE(customers.Barzahler());
    EXPECT_EQ(customers.AnzahlAkontoText(), QStringLiteral("Jähliches Akonto")); // empty counts as 1

    // An unknown ID leaves the class without a current customer, and the accessors then answer
    // with 0, an empty text or an invalid value instead of failing.
    customers.KundeID(4711); // not in the selection
    EXPECT_TRUE(customers.Eof());
    EXPECT_EQ(customers.KundeID(), 0);
    EXPECT_EQ(customers.KNR(), QString());
    EXPECT_FALSE(customers.FeldByName(QStringLiteral("KNR")).isValid());
}

TEST_F(CustomerClass, FindsCustomersByNumber) {
    clsDS customers;
    EXPECT_EQ(customers.FindeKNR(QStringLiteral("99")), huber);
    EXPECT_EQ(customers.KundeID(), huber);
    // The quotes must be taken as part of the number looked for. Put into the statement as they
    // are, they would make the condition true for every customer.
    EXPECT_EQ(customers.FindeKNR(QStringLiteral("x' OR '1'='1")), 0);
    EXPECT_EQ(customers.KundeID(), huber); // unchanged
    EXPECT_TRUE(customers.ExistiertKNR(QStringLiteral("20")));
    EXPECT_FALSE(customers.ExistiertKNR(QStringLiteral("2'0")));
    EXPECT_EQ(customers.IstAbhaengig(QStringLiteral("20")), QStringLiteral("100"));
    EXPECT_TRUE(customers.HatAbhaengige(QStringLiteral("100")));
    // The same question is asked before and after MakeDSGrossrechnungskunde, and that call alone
    // turns the answer to true.
    EXPECT_FALSE(customers.CheckAbhaengigenDS(QStringLiteral("100")));
    EXPECT_TRUE(customers.MakeDSGrossrechnungskunde(QStringLiteral("100")));
    EXPECT_TRUE(customers.CheckAbhaengigenDS(QStringLiteral("100")));
}

TEST_F(CustomerClass, PagingStopsAtBothEnds) {
    clsDS customers;
    customers.MoveFirst();
    // A step beyond either end returns false and keeps the current customer. In the order 100, 20,
    // 99 two steps forward reach the last one.
    EXPECT_FALSE(customers.Vorheriger(false));
    EXPECT_EQ(customers.KNR(), QStringLiteral("100"));
    EXPECT_TRUE(customers.Naechster(false));
    EXPECT_TRUE(customers.Naechster(false));
    EXPECT_EQ(customers.KNR(), QStringLiteral("99"));
    EXPECT_FALSE(customers.Naechster(false));
    EXPECT_EQ(customers.KNR(), QStringLiteral("99"));
}

TEST_F(CustomerClass, SelectionsKeepThePreviousOneWhenEmpty) {
    clsDS customers;
    // Selection changes its first argument into the complete statement, so a variable is needed
    // here.
    QString sql = QStringLiteral("WHERE ORT = 'Graz'");
    EXPECT_TRUE(customers.Selection(sql, QStringLiteral("NAME1")));
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(sql, customers.LetzteSQL());
    // The condition is kept without the word WHERE.
    EXPECT_EQ(customers.LetzteBedingung(), QStringLiteral("ORT = 'Graz'"));
    EXPECT_EQ(customers.LetzteSortierung(), QStringLiteral("NAME1"));

    // A selection without a hit returns false and the class stays on the previous one, with its
    // count and its statement.
    QString nothing = QStringLiteral("WHERE ORT = 'Wien'");
    EXPECT_FALSE(customers.Selection(nothing, QString()));
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(customers.LetzteSQL(), sql);

    // An unknown column makes the statement fail in the database. The result is the same as for an
    // empty selection, and no exception reaches the caller.
    QString broken = QStringLiteral("WHERE Unbekannt = 1");
    EXPECT_FALSE(customers.Selection(broken, QString()));
    EXPECT_EQ(customers.Count(), 1);

    // An empty condition selects all customers, and with an empty sort text no ORDER BY is added.
    QString all;
    EXPECT_TRUE(customers.Selection(all, QString()));
    EXPECT_EQ(customers.Count(), 3);
    EXPECT_FALSE(all.contains(QStringLiteral("ORDER BY")));

    // A complete statement is accepted in place of a condition, even with a lower-case select and
    // a closing semicolon. No condition is taken out of it, so LetzteBedingung is empty.
    QString whole = QStringLiteral("select DS.*, Kehrtour.KurzBez FROM DS LEFT JOIN KEHRTOUR ON "
                                   "DS.KehrtourID = Kehrtour.ID WHERE Barzahler = True;");
    EXPECT_TRUE(customers.Selection(whole, QStringLiteral("ignored")));
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(customers.LetzteBedingung(), QString());

    EXPECT_TRUE(customers.SelectionWhere(QString(), 4));
    // Column 4 sorts by name: Huber, Maier, Mayr.
    EXPECT_EQ(numbers(customers), (QStringList{"99", "100", "20"}));
}

TEST_F(CustomerClass, ListeSearchShortensUntilSomethingMatches) {
    // The typed text is shortened from its end until some customer matches. "Maierx" loses one
    // letter and finds Maier; "Zz" shrinks to an empty text, which shows all three customers
    // again. Column 19 is searched by the word shown for yes or no, and there Huber is the one
    // with "Ja".
    const struct {
        int column;
        const char* typed;
        const char* matched;
        int count;
    } cases[] = {
        {4, "Maierx", "Maier", 1},
        {4, "Ma", "Ma", 2},
        {4, "Zz", "", 3},
        {2, "1", "1", 1},
        {4, "%", "%", 3},
        {19, "Ja", "Ja", 1},
        {19, "Xy", "", 3},
        {4, "M%", "M", 2}, // the percent sign is a letter here
    };
    for (const auto& c : cases) {
        // A new object per case, so that the narrowed list of one case does not affect the next.
        clsDS customers;
        QString text = QString::fromUtf8(c.typed);
        // The text is changed in place, which is how the caller learns what really matched.
        customers.ListeSearch(text, c.column);
        EXPECT_EQ(text, QString::fromUtf8(c.matched)) << c.column << " " << c.typed;
        EXPECT_EQ(customers.Count(), c.count) << c.column << " " << c.typed;
    }
    // A pasted text of thousands of characters comes back to its matching start.
    clsDS customers;
    QString text = QStringLiteral("Maier") + QString(4000, u'x');
    customers.ListeSearch(text, 4);
    EXPECT_EQ(text, QStringLiteral("Maier"));
    EXPECT_EQ(customers.Count(), 1);
}

TEST_F(CustomerClass, FilterRowNarrowsTheSelection) {
    clsDS customers;
    QSignalSpy changed(&customers, &clsDS::HasChanged);
    // One cell per grid column, 0 to 25; an empty cell does not filter.
    QStringList cells(26);
    cells[4] = QStringLiteral("M");
    customers.FilterRowChanged(cells);
    // Maier and Mayr.
    EXPECT_EQ(customers.Count(), 2);
    EXPECT_EQ(customers.FilterText(), QStringLiteral("'Name' wie 'M%'\n"));
    EXPECT_EQ(changed.count(), 1);
    // Taken while the first filter is active and compared after the second one: the filter cells
    // must not appear in this statement.
    const QString statement = customers.LetzteSQL();

    customers.FilterRowChanged(cells); // the same filter: nothing happens
    EXPECT_EQ(changed.count(), 1);

    cells[20] = QStringLiteral("keine Zahl"); // ignored, the name still filters
    // Column 17 holds yes for Mayr alone, so together with the name one customer remains.
    cells[17] = QStringLiteral("J");
    customers.FilterRowChanged(cells);
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(customers.KNR(), QStringLiteral("20"));
    EXPECT_EQ(customers.LetzteSQL(), statement);

    // No number begins with 7. Unlike Selection, the filter row may leave an empty list.
    cells[2] = QStringLiteral("7");
    customers.FilterRowChanged(cells);
    EXPECT_EQ(customers.Count(), 0);

    // The first call has something to clear and returns true; the second finds nothing left and
    // returns false.
    EXPECT_TRUE(customers.ClearSelection());
    EXPECT_EQ(customers.Count(), 3);
    EXPECT_FALSE(customers.ClearSelection());
}

TEST_F(CustomerClass, CustomerKindFiltersByItsCode) {
    clsDS customers;
    QStringList cells(26);
    // The cell holds the displayed word, while the customer stores a number: Huber has
    // GewerbePrivat 2, and "Mieter" must find exactly that row.
    cells[25] = QStringLiteral("Mieter");
    customers.FilterRowChanged(cells);
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(customers.KNR(), QStringLiteral("99"));
}

TEST_F(CustomerClass, SettersWriteTheCurrentCustomer) {
    clsDS customers;
    customers.KundeID(mayr);
    customers.NichtAbrechnen(true);
    customers.Teiler(2.5);
    // Two setters have run by now, and the current customer must still be the same.
    EXPECT_EQ(customers.KundeID(), mayr);
    EXPECT_TRUE(customers.NichtAbrechnen());
    EXPECT_DOUBLE_EQ(customers.Teiler(), 2.5);
    // Reads the table directly, past the class. Any value other than 0 counts as true, whatever
    // number the database uses for it.
    EXPECT_NE(scalar(QStringLiteral("SELECT NichtAbrechnen FROM DS WHERE ID = %1").arg(mayr)).toInt(), 0);
}

TEST_F(CustomerClass, ListGridShowsRowsOnDemandAndSortsByHeader) {
    clsDS customers;
    CustomerListGrid grid;
    customers.Container(&grid);
    // Moves off the first row so that the check further down can notice whether reading cells
    // changes the current customer.
    customers.KundeID(huber);
    FilterRowModel* model = grid.listModel();
    ASSERT_EQ(model->rowCount(), 4); // the filter row and three customers
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("100"));
    EXPECT_EQ(model->index(1, 12).data().toString(), QStringLiteral("Nord"));
    EXPECT_EQ(model->index(1, 13).data().toString(), QStringLiteral("6/2025"));
    // Row 2 is Mayr, the customer with a separate billing name.
    EXPECT_EQ(model->index(2, 17).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(3, 22).data().toString(), QStringLiteral("- - - - - - - - - -"));
    EXPECT_EQ(customers.KundeID(), huber); // reading rows does not move the class
    EXPECT_TRUE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(1, 4)) & Qt::ItemIsEditable);

    // The first call on a column sorts ascending, the second turns the order round. As text, "99"
    // is then first and "100" last.
    grid.sortByColumn(2);
    grid.sortByColumn(2); // the same column again: descending
    EXPECT_EQ(customers.Sortierung(), QStringLiteral("ORDER BY KNR DESC"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("99"));
    EXPECT_EQ(model->index(3, 2).data().toString(), QStringLiteral("100"));

    // Lower case finds "Graz" as well: the filter row and Maier remain.
    model->setData(model->index(0, 8), QStringLiteral("gr"));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->filterCells().at(8), QStringLiteral("gr"));

    grid.setCurrentIndex(model->index(1, 2));
    // The row selected in the grid is translated back to the database ID.
    EXPECT_EQ(customers.SelectedKundeID(), maier);
    customers.Container(nullptr);
}

TEST_F(CustomerClass, ListGridFollowsTheClassWhenItReopensItsRecordset) {
    // The colour number has red in its lowest byte: 0x0000FF becomes QColor(255, 0, 0), not blue.
    exec(QStringLiteral("UPDATE DS SET Zeilenfarbe = %1 WHERE ID = %2").arg(0x0000FF).arg(huber));
    clsDS customers;
    CustomerListGrid grid;
    customers.Container(&grid);
    FilterRowModel* model = grid.listModel();
    // Huber has the number 99, which sorts last as text, hence row 3. The lines below depend on
    // it, so the test stops here if it is wrong.
    ASSERT_EQ(grid.customerIdAt(3), huber);
    EXPECT_EQ(model->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model->index(3, 2).data(Qt::BackgroundRole).isValid()) << "only column 0 takes the colour";
    EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(204, 204, 255));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("K.-Nr."));

    // A setter writes the row and opens the selection anew: the grid shows
    // the new recordset, never the one it replaced.
    customers.KundeID(huber);
    customers.Teiler(3.0);
    customers.Barzahler(false);
    EXPECT_EQ(grid.customerIdAt(3), huber);
    EXPECT_EQ(model->index(3, 19).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Shown with a decimal comma and two places.
    EXPECT_EQ(model->index(3, 23).data().toString(), QStringLiteral("3,00"));

    // A filter cell typed in the grid: the list narrows once the editor closes.
    grid.show();
    grid.setCurrentIndex(model->index(0, 4));
    grid.edit(model->index(0, 4));
    // The line edit exists only while the cell is being edited, so it is looked up after edit(),
    // and the test stops if there is none.
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Hu"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits the text
    QCoreApplication::processEvents(); // the grid applies it once the editor is closed
    EXPECT_EQ(customers.Filter(), QStringLiteral("(NAME1 LIKE 'Hu%')"));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(grid.customerIdAt(1), huber);
    EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("Hu"));
    EXPECT_EQ(grid.currentIndex(), model->index(0, 4)) << "the edited filter cell is selected again";

    EXPECT_TRUE(customers.ClearSelection());
    // Clearing brings back three customers below the filter row, and the typed text must vanish
    // from the cell with them.
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(0, 4).data().toString(), QString());

    // A class deleted while its list is attached leaves the filter row alone.
    auto* gone = new clsDS;
    gone->Container(&grid);
    EXPECT_EQ(model->rowCount(), 4);
    delete gone;
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(grid.customerIdAt(1), 0);
}

TEST_F(CustomerClass, ListGridColumnsOfTheItalianProvinces) {
    // Written before the class and the grid exist, so both meet the changed value from the start.
    exec(QStringLiteral("UPDATE FS SET Code_Bundesland = 10"));
    exec(QStringLiteral(
             "UPDATE DS SET Kundensprache = 1, Steuernummer = 'ST1', UIDNummer = 'IT9' WHERE ID = %1")
             .arg(huber));
    clsDS customers;
    CustomerListGrid grid;
    customers.Container(&grid);
    FilterRowModel* model = grid.listModel();
    ASSERT_EQ(grid.customerIdAt(3), huber);
    // The language is appended to the match code: Huber with Kundensprache 1 gives "HUB : IT".
    // Maier has no match code, so just the separator and "DE" are left.
    EXPECT_EQ(model->index(3, 3).data().toString(), QStringLiteral("HUB : IT"));
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral(" : DE"));
    // Both tax numbers share this column and are joined without a separator: ST1 and IT9.
    EXPECT_EQ(model->index(3, 20).data().toString(), QStringLiteral("ST1IT9"));
    EXPECT_EQ(model->index(3, 25).data().toString(), QStringLiteral("Mieter"));
    // The column for the kind of customer is visible with this setting, while columns 23 and 1 are
    // hidden.
    EXPECT_FALSE(grid.isColumnHidden(25));
    EXPECT_TRUE(grid.isColumnHidden(23));
    EXPECT_TRUE(grid.isColumnHidden(1));
    customers.Container(nullptr);
}

TEST_F(CustomerClass, ComboAndTreeLists) {
    clsDS customers;
    QComboBox combo;
    customers.Container(&combo);
    customers.FillContainer();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("100 Anna Maier, Hauptplatz 1"));
    // The entry carries the ID, because the text holds only the customer number.
    EXPECT_EQ(combo.itemData(0).toLongLong(), maier);

    // Depends on a number that no customer has. The tree must leave this one out: Maier and Huber
    // are the two top entries, and Mayr hangs below Maier.
    addCustomer("30", "Waise", {{"AbhaengigVon", "777"}});
    // The recordset was opened before the insert and has to be read anew to contain the fourth
    // customer.
    customers.Requery();
    QTreeWidget tree;
    customers.Container(&tree);
    customers.FillContainer();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("100 Maier Anna "));
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    // Blanks stand after the name and after the first name even when the latter is empty, hence
    // two at the end here and one behind "Anna".
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("20 Mayr  "));

    // A plain widget is no list that can be filled. The class reports the name of its type in a
    // message.
    QWidget other;
    customers.Container(&other);
    customers.FillContainer();
    EXPECT_EQ(interaction().messageTexts(), QStringList{"QWidget"});
}

TEST_F(CustomerClass, RemindsOfDueInfoLines) {
    addInfoLine(maier, 1, "Schlüssel beim Nachbarn", {{"DIErinnern", true}, {"DIDatum", QDate(2026, 12, 1)}});
    clsDS customers;
    customers.KundeID(maier);
    EXPECT_TRUE(customers.Remind());
    // The answer belongs to the current customer: Huber has no info line, so the reminder of Maier
    // must not show up here.
    customers.KundeID(huber);
    EXPECT_FALSE(customers.Remind());
}

} // namespace
