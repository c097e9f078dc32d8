/*
 * Checks clsPL as the source of a bound grid or combo box, and the changes it makes to PL.
 * Container binds the control and FillContainer loads it; after that, search cells, ListeSearch,
 * SortByTitle and Loeschen act on the rows shown. Filter, sort order and last query persist
 * between calls, so the steps inside a test build on each other. Results are read from the grid,
 * from the HasChanged signal and from the table.
 */
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"
#include "pricelist/clsPL.h"
#include "pricelist/tests/support/PriceListFixture.h"

#include <QComboBox>
#include <QDate>
#include <QSignalSpy>

namespace {

// The four entries make each condition visible: the prefix "1" keeps three of them, group 1 keeps
// two and Tarifposition one. Their order by price differs from their order by number.
class PriceListStore : public PriceListFixture {
protected:
    PriceListStore() {
        setRegion(0, 1);
        addEntry("1000",
                 {{"Gruppe", 1}, {"Bezeichnung", "Kehrung"}, {"Preis1", 12.5}, {"Tarifposition", true}});
        // The percent sign here, the underscore in 1200 and the quotes in 2000 are special
        // characters in SQL; the test of literal matching depends on them.
        addEntry("1100", {{"Gruppe", 1}, {"Bezeichnung", "Kehrung 50%"}, {"Preis1", 8.0}});
        addEntry("1200", {{"Gruppe", 2}, {"Bezeichnung", "Schleifen_alt"}, {"Preis1", 125.0}});
        addEntry("2000", {{"Gruppe", 2}, {"Bezeichnung", "Überprüfung 'klein'"}, {"Preis1", 20.0}});
    }

    // The numbers of the grid's rows below the search row, in their order.
    static QStringList numbers(FilterRowGrid& grid) {
        // recordsModel() holds entries only, whereas row 0 of the grid's own model is the search
        // row. Row numbers of the two are therefore off by one.
        QStringList shown;
        for (int row = 0; row < grid.recordsModel()->rowCount(); ++row)
            shown << grid.recordsModel()->Value(row, "LNR").toString();
        return shown;
    }

    static void typeInSearchRow(FilterRowGrid& grid, int column, const QString& text) {
        // Writing to a cell of row 0 filters at once; no FillContainer is needed afterwards.
        grid.listModel()->setData(grid.listModel()->index(0, column), text);
    }
};

TEST_F(PriceListStore, SearchRowFiltersByItsCells) {
    clsPL pl;
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    // Created after the filling, so that only the changes made by the filter are counted.
    QSignalSpy changed(&pl, &clsPL::HasChanged);
    EXPECT_EQ(numbers(grid), QStringList({"1000", "1100", "1200", "2000"}));

    typeInSearchRow(grid, 3, "1");
    EXPECT_EQ(numbers(grid), QStringList({"1000", "1100", "1200"}));
    EXPECT_EQ(changed.count(), 1);
    typeInSearchRow(grid, 2, "1"); // Gruppe = 1 as well
    EXPECT_EQ(numbers(grid), QStringList({"1000", "1100"}));
    typeInSearchRow(grid, 7, "J");
    EXPECT_EQ(numbers(grid), QStringList({"1000"}));
    // Entries stored without a Tarifposition count as no, which is why 1100 appears.
    typeInSearchRow(grid, 7, "N");
    EXPECT_EQ(numbers(grid), QStringList({"1100"}));
    typeInSearchRow(grid, 7, "");
    typeInSearchRow(grid, 2, "");
    // A price cell is a lower limit: 12.5 and 125 pass and 8 drops out. 2000 costs 20 but fails
    // the condition on the number.
    typeInSearchRow(grid, 8, "12,5"); // prices from 12,50 on, numbers still from "1"
    EXPECT_EQ(numbers(grid), QStringList({"1000", "1200"}));
    typeInSearchRow(grid, 8, "abc"); // no number: no condition
    EXPECT_EQ(numbers(grid), QStringList({"1000", "1100", "1200"}));
    EXPECT_EQ(pl.LetzteSQL(), "SELECT * FROM [PL] ORDER BY Gruppe, LNR"); // prints ignore the filter

    EXPECT_TRUE(pl.ClearSelection());
    EXPECT_EQ(numbers(grid).size(), 4);
    EXPECT_TRUE(grid.listModel()->filterCells().join("").isEmpty());
    // The return value says whether there was a filter to remove, so the second call gives false.
    EXPECT_FALSE(pl.ClearSelection());
}

TEST_F(PriceListStore, TypedTextIsMatchedLiterally) {
    clsPL pl;
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    // Cells match from the beginning of the text: "%" and "'" find nothing although 1100 and 2000
    // contain them further on. As a wildcard, "_" would have matched the 5 in "Kehrung 50%".
    const struct {
        int column;
        const char* text;
        QStringList shown;
    } cases[] = {
        {4, "Schleifen_", {"1200"}},
        {4, "Kehrung _", {}},       // "_" is no wildcard
        {4, "Kehrung 5", {"1100"}}, //
        {4, "%", {}},               // nor is "%"
        {4, "[", {}},
        {4, "Überprüfung 'k", {"2000"}}, // a quote stays a quote
        {4, "'", {}},
        {3, "1'; DELETE FROM PL; --", {}},
    };
    for (const auto& c : cases) {
        typeInSearchRow(grid, c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(numbers(grid), c.shown) << c.text;
        // Emptied after each case, because the conditions of all cells apply together and would
        // narrow the next one.
        typeInSearchRow(grid, c.column, QString());
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 4);
}

TEST_F(PriceListStore, ListSearchShortensTheTextUntilItFinds) {
    clsPL pl;
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    QString text = "12X";
    // The text is cut from its end until an entry begins with it, and the caller gets the
    // shortened text back: "12X" finds nothing, "12" finds 1200.
    pl.ListeSearch(text, 3);
    EXPECT_EQ(text, "12");
    EXPECT_EQ(numbers(grid), QStringList({"1200"}));
    EXPECT_EQ(pl.LetzteSQL(), "SELECT * FROM [PL] WHERE LNR LIKE '12%' ORDER BY LNR, Gruppe");

    // 12.5 reads "12,50" and matches; 125 reads "125,00" and does not.
    text = "12,5"; // prices compare as their regional text
    pl.ListeSearch(text, 8);
    EXPECT_EQ(numbers(grid), QStringList({"1000"}));

    text = "%'";
    pl.ListeSearch(text, 4);
    EXPECT_EQ(text, ""); // nothing begins with it: the whole list
    EXPECT_EQ(numbers(grid).size(), 4);

    text = "vielleicht"; // no yes/no text: the previous query stays
    const QString before = pl.LetzteSQL();
    pl.ListeSearch(text, 7);
    EXPECT_EQ(pl.LetzteSQL(), before);
    text = "Ja";
    pl.ListeSearch(text, 7);
    EXPECT_EQ(numbers(grid), QStringList({"1000"}));
}

// The first click on a column sorts upwards and a second one turns the order; another column
// starts upwards again. Sorting by group adds the number as second key, so entries of one group
// keep a fixed order.
TEST_F(PriceListStore, TitleClicksSortAndTurnTheOrder) {
    clsPL pl;
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    pl.SortByTitle(8);
    EXPECT_EQ(pl.SortOrder(), "PREIS1 ASC");
    EXPECT_EQ(numbers(grid), QStringList({"1100", "1000", "2000", "1200"}));
    pl.SortByTitle(8);
    EXPECT_EQ(numbers(grid), QStringList({"1200", "2000", "1000", "1100"}));
    pl.SortByTitle(2);
    EXPECT_EQ(pl.SortOrder(), "GRUPPE ASC, LNR ASC");
    pl.SortByTitle(1); // the hidden ID does not sort
    EXPECT_EQ(pl.SortOrder(), "GRUPPE ASC, LNR ASC");
}

TEST_F(PriceListStore, DeletionIsRefusedForEntriesInUse) {
    const qint64 customer = addCustomer("100");
    const qint64 planned = scalar("SELECT ID FROM PL WHERE LNR = '1100'").toLongLong();
    const qint64 performed = scalar("SELECT ID FROM PL WHERE LNR = '1200'").toLongLong();
    addPlanned(customer, "1100", {{"PL_ID", planned}});
    addPerformed(customer, "1200", {{"PL_ID", performed}});

    clsPL pl;
    // Loeschen reports its outcome as a number: 4 before a grid is bound, 1 when the search row is
    // current, 2 when planned or performed services refer to the entry, and 0 when it was deleted.
    EXPECT_EQ(pl.Loeschen(), 4);
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    QSignalSpy changed(&pl, &clsPL::HasChanged);
    grid.setCurrentIndex(grid.model()->index(0, 3)); // the search row
    EXPECT_EQ(pl.Loeschen(), 1);
    for (int row : {2, 3}) { // 1100, 1200
        grid.setCurrentIndex(grid.model()->index(row, 3));
        EXPECT_EQ(pl.Loeschen(), 2) << row;
    }
    // Refused deletions send no signal; the one that succeeds sends exactly one.
    EXPECT_EQ(changed.count(), 0);
    grid.setCurrentIndex(grid.model()->index(1, 3)); // 1000
    EXPECT_EQ(pl.Loeschen(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(numbers(grid), QStringList({"1100", "1200", "2000"}));
    EXPECT_EQ(pl.LeistungsnummerToID("1000"), 0); // the lookups follow
}

TEST_F(PriceListStore, NewPricesBecomeCurrentWhateverTheirDate) {
    clsPL pl;
    // Without pending values nothing is taken over; otherwise the empty new price would replace
    // the 12.5.
    EXPECT_EQ(pl.PreiseNeuAktuell(), 0);
    EXPECT_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '1000'").toDouble(), 12.5);
    // The date lies far ahead to show that the takeover does not wait for it. Afterwards the new
    // columns are back at 0 and the date is empty, so the same values cannot be taken over twice.
    exec("UPDATE PL SET Preis1Neu = 13.75, Zuschlag2Neu = 2, BerechnungAbNeu = 4, ObjektgebuehrNeu = 9, "
         "GueltigAb = #01/01/2099# WHERE LNR = '1000'");
    EXPECT_EQ(pl.PreiseNeuAktuell(), 1);
    const struct {
        const char* column;
        double value;
    } after[] = {{"Preis1", 13.75}, {"Zuschlag2", 2},        {"BerechnungAb", 4},   {"Objektgebuehr", 9},
                 {"Preis1Neu", 0},  {"ObjektgebuehrNeu", 0}, {"BerechnungAbNeu", 0}};
    for (const auto& a : after)
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM PL WHERE LNR = '1000'").arg(a.column)).toDouble(),
                  a.value)
            << a.column;
    EXPECT_TRUE(scalar("SELECT GueltigAb FROM PL WHERE LNR = '1000'").isNull());
    ASSERT_TRUE(pl.GotoID(pl.LeistungsnummerToID("1000")));
    EXPECT_EQ(pl.Preis().cents(), 1375);
}

TEST_F(PriceListStore, ComboBoxShowsEachEntryOnce) {
    clsPL pl;
    QComboBox combo;
    pl.Container(&combo);
    pl.FillContainer();
    // Filling again replaces the items; appending would give eight.
    pl.FillContainer();
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), "1000 Kehrung");
    EXPECT_EQ(combo.itemData(0).toLongLong(), pl.LeistungsnummerToID("1000"));
    // Inserted past the clsPL, so the combo box learns of it only through Requery. Group 3 puts
    // the entry last.
    exec("INSERT INTO PL (LNR, Gruppe, Bezeichnung) VALUES ('3000', 3, 'Neu')");
    pl.Requery();
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(4), "3000 Neu");
}

} // namespace
