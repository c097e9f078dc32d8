/*
 * Checks the lookup tables of the installation data against a real test database, both through the
 * table classes and through MasterEditor. One parameterised test takes nine table classes through
 * the whole life of a row; the other tests cover the refusal to empty a table and the constants of
 * the fuel kinds. Input goes into the editor's text boxes, the table class writes it, and plain
 * SQL reads it back, so the class is not checked against its own copy. A table stands on a current
 * row, so after SQL changes the tests call Requery, then Find, and FillForm where the boxes must
 * show that row.
 */
#include "installations/clsKDAA.h"
#include "installations/clsKDBA.h"
#include "installations/clsKDHA.h"
#include "installations/clsKDKA.h"
#include "installations/clsKDORT.h"
#include "installations/clsKDTA.h"
#include "installations/clsKDZH.h"
#include "installations/clsMDAM.h"
#include "installations/clsMDMG.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reference/MasterEditor.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <functional>

namespace {

// A failing ASSERT leaves only this helper, not the test that called it; the test then runs on
// with the box unchanged.
void typeInto(MasterEditor& editor, const char* control, const QString& text) {
    auto* box = qobject_cast<QLineEdit*>(editor.Control(QString::fromLatin1(control)));
    ASSERT_NE(box, nullptr) << control;
    box->setText(text);
}

// Compares the edit value of column 0 and returns the grid row, which is what DeleteRow expects,
// or -1 if no row has the number. A cell that holds no number reads as 0, so searching for 0 would
// not be conclusive.
int gridRowOfNumber(QTableView& grid, qint64 number) {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->index(row, 0).data(Qt::EditRole).toLongLong() == number)
            return row;
    return -1;
}

struct LookupCase {
    const char* name;
    // A factory instead of an object: the case array is initialised before any test runs, when no
    // fixture has set up a database yet.
    std::function<std::shared_ptr<InstallationLookup>()> make;
    const char* useSql; // puts number 5 in use
};

// The lambda's shared_ptr<T> converts to the base pointer, so classes of different type fit into
// one array.
template <class T> std::function<std::shared_ptr<InstallationLookup>()> makeLookup() {
    return [] { return std::make_shared<T>(); };
}

// The first seven tables are referred to from KDKesseldaten, each through a column of its own, the
// last two from KDMessdaten. Every statement uses number 5, the number the test gives its row.
const LookupCase kLookupCases[] = {
    {"KDAA", makeLookup<clsKDAA>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, Art) VALUES (1, 1, 5)"},
    {"KDBA", makeLookup<clsKDBA>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, BAR) VALUES (1, 1, 5)"},
    {"KDHA", makeLookup<clsKDHA>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, HAR) VALUES (1, 1, 5)"},
    {"KDKA", makeLookup<clsKDKA>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, Kar) VALUES (1, 1, 5)"},
    {"KDTA", makeLookup<clsKDTA>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, Tar) VALUES (1, 1, 5)"},
    {"KDORT", makeLookup<clsKDORT>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, Ort) VALUES (1, 1, 5)"},
    {"KDZH", makeLookup<clsKDZH>(), "INSERT INTO KDKesseldaten (KundenID, KeNr, SON) VALUES (1, 1, 5)"},
    {"MDAM", makeLookup<clsMDAM>(), "INSERT INTO KDMessdaten (KDID, Mes) VALUES (1, 5)"},
    {"MDMG", makeLookup<clsMDMG>(), "INSERT INTO KDMessdaten (KDID, [Gerät]) VALUES (1, 5)"},
};

// InstallationFixture is already a test class, so only the parameter interface is added to it.
class LookupTableRows : public InstallationFixture, public ::testing::WithParamInterface<LookupCase> {};

// Insert, find, list, edit, renumber and delete through the shared editor;
// a row in use is neither deleted nor renumbered.
TEST_P(LookupTableRows, EditorRowsAndReferences) {
    const LookupCase& c = GetParam();
    const QString name = QString::fromUtf8(c.make()->Definition().table);
    exec(QStringLiteral("DELETE FROM [%1]").arg(name)); // the rows a new database carries
    // Made after the DELETE, so this object starts on the empty table; the one above served only
    // to tell the table name.
    std::shared_ptr<InstallationLookup> table = c.make();
    ASSERT_TRUE(table->IsOpen());
    const QString number = table->NumberColumn();
    const QString textColumn = table->TextColumn();
    // Reads one column straight from the database. The first arg call fills %1 to %3 in one go and
    // leaves %4 for the number. Without a matching row the result is an invalid QVariant, which
    // the test uses as proof that a number is gone.
    const auto stored = [&](const QString& column, int key) {
        return scalar(
            QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4").arg(column, name, number).arg(key));
    };
    MasterEditor editor(*table, nullptr);

    // With the table emptied, the entry form proposes number 0. The test replaces it with 5, the
    // number the useSql statements refer to.
    table->FillNeu();
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.Control("Text1"))->text(), "0");
    typeInto(editor, "Text1", "5");
    typeInto(editor, "Text2", "Erster Eintrag");
    ASSERT_TRUE(table->CreateFromForm());
    EXPECT_EQ(stored(textColumn, 5).toString(), "Erster Eintrag");
    table->Requery();

    QComboBox combo;
    // An entry put in beforehand shows that FillContainer appends: 1 old entry and 1 table row
    // make 2, and the new one is at index 1. Its text ends in a blank after the bracket, and the
    // number is also kept as item data.
    combo.addItem("vorher", 99);
    table->SetContainer(&combo);
    table->FillContainer();
    ASSERT_EQ(combo.count(), 2) << "the combo box is not cleared";
    EXPECT_EQ(combo.itemText(1), "Erster Eintrag [5] ");
    EXPECT_EQ(combo.itemData(1).toLongLong(), 5);

    ASSERT_TRUE(table->Find(number + " = 5"));
    table->FillForm();
    typeInto(editor, "Text2", "Geändert");
    ASSERT_TRUE(table->SaveFromForm());
    EXPECT_EQ(stored(textColumn, 5).toString(), "Geändert");

    // a row nobody refers to can take another number
    typeInto(editor, "Text1", "6");
    // The row moves from 5 to 6 with its text, so saving under another number updates the current
    // row and does not insert a second one.
    ASSERT_TRUE(table->SaveFromForm());
    EXPECT_FALSE(stored(textColumn, 5).isValid());
    EXPECT_EQ(stored(textColumn, 6).toString(), "Geändert");
    // The 5 is typed before Requery and Find, and FillForm is left out on purpose: Find only moves
    // to row 6, and the save then takes 5 from the box. Loading the form in between would put 6
    // back.
    typeInto(editor, "Text1", "5");
    table->Requery();
    ASSERT_TRUE(table->Find(number + " = 6"));
    ASSERT_TRUE(table->SaveFromForm());
    ASSERT_EQ(stored(textColumn, 5).toString(), "Geändert");

    // From here on one row refers to number 5, which is the count both refusals below have to
    // name.
    exec(QString::fromUtf8(c.useSql));
    table->Requery();
    ASSERT_TRUE(table->Find(number + " = 5"));
    table->FillForm();
    typeInto(editor, "Text1", "7");
    EXPECT_FALSE(table->SaveFromForm());
    EXPECT_EQ(stored(textColumn, 5).toString(), "Geändert");
    // Stops the test if no message came, since last() must not be called on an empty list.
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(
        interaction().messageTexts().last().contains("kann nicht geändert werden: sie wird noch von 1 "))
        << qPrintable(interaction().messageTexts().last());

    QTableView grid;
    // The grid now takes the place of the combo box as container; DeleteRow below works with the
    // rows of this grid.
    table->SetContainer(&grid);
    table->FillContainer();
    table->DeleteRow(gridRowOfNumber(grid, 5));
    EXPECT_EQ(stored(textColumn, 5).toString(), "Geändert");
    EXPECT_TRUE(interaction().messageTexts().last().contains("wird noch von 1 "))
        << qPrintable(interaction().messageTexts().last());

    // Both referring tables are emptied, so the same two lines release number 5 in all nine cases.
    exec(QStringLiteral("DELETE FROM KDKesseldaten"));
    exec(QStringLiteral("DELETE FROM KDMessdaten"));
    // Now the same call succeeds, although it removes the last row of the table. The grid drops
    // the row without another FillContainer.
    table->DeleteRow(gridRowOfNumber(grid, 5));
    EXPECT_FALSE(stored(textColumn, 5).isValid());
    EXPECT_EQ(gridRowOfNumber(grid, 5), -1);
}

// The case name becomes the suffix of the test name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(NineTables, LookupTableRows, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// F6 with every row selected is refused: the windows that fill their lists
// from a table need at least one row.
TEST_F(InstallationFixture, LastLookupRowIsNotDeleted) {
    exec("DELETE FROM KDTankarten"); // the rows a new database carries
    exec("INSERT INTO KDTankarten VALUES (1, 'Kellertank')");
    auto tanks = std::make_shared<clsKDTA>();
    MasterEditor editor(*tanks, nullptr);
    // With one row in the table, selecting all is the same as selecting that row, and this is the
    // case to be refused.
    editor.Grid()->selectAll();
    editor.Loeschen();
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDTankarten").toInt(), 1);
    // Exactly one message means that the refusal comes without a question whether to delete.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(
        interaction().messageTexts().first(),
        "Sie können nicht alle Tankarten löschen. Mindestens 1 Tankart muß in der Datenbank vorhanden sein, "
        "um das Funktionieren von Ruvol7100 zu gewährleisten!");

    exec("INSERT INTO KDTankarten VALUES (2, 'Erdtank')");
    tanks->Requery();
    // Of the two rows just one may be selected, otherwise the rule tested above would apply again.
    editor.Grid()->clearSelection();
    editor.Grid()->selectRow(1);
    // The answer has to be ready before Loeschen, which asks its question within the call.
    interaction().answerMessage(MsgResult::Yes);
    editor.Loeschen();
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDTankarten").toInt(), 1);
    EXPECT_EQ(interaction().messageTexts().last(), "Wollen Sie diese Tankart wirklich löschen?");
}

TEST_F(InstallationFixture, FuelConstantsAndEmptyChoice) {
    addLookupRows();
    // Fuel 2 gets no constants, so the table holds one kind with values and one without.
    exec("INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (2, 'Holz')");
    clsKDHA fuels;
    const FlueGas::FuelConstants oil = fuels.Konstanten(1);
    EXPECT_DOUBLE_EQ(oil.a2, 0.68);
    EXPECT_DOUBLE_EQ(oil.b, 0.007);
    EXPECT_DOUBLE_EQ(oil.co2max, 15.5);
    EXPECT_DOUBLE_EQ(oil.f, 0.0);
    // constants left empty, a number the table lacks and no fuel kind read 0
    for (const QVariant& number : {QVariant(2), QVariant(9), QVariant()}) {
        // The constants are added up so that one comparison covers all four.
        const FlueGas::FuelConstants none = fuels.Konstanten(number);
        EXPECT_EQ(none.a2 + none.b + none.f + none.co2max, 0.0) << number.toString().toStdString();
    }
    // The kind without constants is included: two rows give two sets, and the check is still
    // possible because of the set for oil.
    EXPECT_EQ(fuels.AlleKonstanten().size(), 2);
    EXPECT_TRUE(FlueGas::OenormPruefungMoeglich(fuels.AlleKonstanten()));
    // The object now stands behind the last row, where reading a field gives an invalid value.
    EXPECT_TRUE(fuels.Eof());
    EXPECT_FALSE(fuels.FeldByName("Brennstoffname").isValid());

    fuels.LeerEintragErlauben(true);
    QComboBox combo;
    fuels.SetContainer(&combo);
    fuels.FillContainer();
    // Two fuels and the empty choice make 3 entries; the empty one comes last and carries -1 as
    // its number.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "[Keiner]");
    EXPECT_EQ(combo.itemData(2).toInt(), -1);
}

// A new firm measures oil and gas without typing constants: the new database
// carries the common fuel kinds, and their constants give the usual losses.
TEST_F(InstallationFixture, NewDatabaseCarriesTheCommonFuelKinds) {
    clsKDHA fuels;
    const struct {
        int number;
        const char* name;
        double tA, tL, co2, loss;
    } cases[] = {
        {1, "Heizöl extra leicht", 180, 20, 12, 7.8},
        {2, "Erdgas", 160, 20, 9, 7.0},
        {3, "Flüssiggas", 150, 20, 10, 6.4},
        {4, "Stückholz", 180, 20, 12, 0.0}, // no constants: the loss is not computed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Find moves to the row FeldByName reads from; Konstanten is given the number itself.
        ASSERT_TRUE(fuels.Find(QStringLiteral("Brennstoffnummer = %1").arg(c.number)));
        EXPECT_EQ(fuels.FeldByName("Brennstoffname").toString(), QString::fromUtf8(c.name));
        // The expected losses have one decimal and are compared as doubles, so an unrounded result
        // would not pass.
        EXPECT_DOUBLE_EQ(FlueGas::Abgasverlust(fuels.Konstanten(c.number), c.tA, c.tL, c.co2), c.loss);
    }
    EXPECT_TRUE(FlueGas::OenormPruefungMoeglich(fuels.AlleKonstanten()));

    // Saving a fuel kind without touching it keeps its constants.
    auto table = std::make_shared<clsKDHA>();
    MasterEditor editor(*table, nullptr);
    // Making the first row current loads it into the text boxes, without a call of FillForm.
    editor.Grid()->setCurrentIndex(editor.Grid()->model()->index(0, 1));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.Control("Text4"))->text(), "0,007");
    EXPECT_EQ(editor.Grid()->model()->index(0, 4).data().toString(), "0,007");
    // The save takes the constants from the boxes. If B were shown with two decimals, 0,01 would
    // go back into the table in place of 0.007.
    editor.Speichern();
    EXPECT_DOUBLE_EQ(scalar("SELECT B FROM KDBrennstoffarten WHERE Brennstoffnummer = 1").toDouble(), 0.007);
    EXPECT_DOUBLE_EQ(scalar("SELECT A2 FROM KDBrennstoffarten WHERE Brennstoffnummer = 1").toDouble(), 0.68);
}

// The constants of a fuel kind show every decimal they hold, and a save of
// another field of the row leaves them as they are stored.
TEST_F(InstallationFixture, FuelConstantsKeepTheirDecimals) {
    addLookupRows();
    // Eight decimals, far more than the other constants have, so that any fixed short format would
    // show up.
    exec("UPDATE KDBrennstoffarten SET f = 0.00012345 WHERE Brennstoffnummer = 1");
    clsKDHA fuels;
    MasterEditor editor(fuels, nullptr);
    const auto shown = [&](const char* control) {
        return qobject_cast<QLineEdit*>(editor.Control(QString::fromLatin1(control)))->text();
    };
    const auto stored = [&](const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM KDBrennstoffarten WHERE Brennstoffnummer = 1")
                          .arg(QString::fromLatin1(column)));
    };
    ASSERT_TRUE(fuels.Find("Brennstoffnummer = 1"));
    fuels.FillForm();
    EXPECT_EQ(shown("Text3"), "0,68");
    EXPECT_EQ(shown("Text4"), "0,007");
    EXPECT_EQ(shown("Text5"), "0,00012345");
    // At least two decimals are shown, so 15.5 reads 15,50, while longer values keep all their
    // digits.
    EXPECT_EQ(shown("Text6"), "15,50");
    QTableView grid;
    fuels.SetContainer(&grid);
    fuels.FillContainer();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->index(0, 4).data().toString(), "0,007") << "the grid shows the stored value";
    EXPECT_EQ(grid.model()->index(0, 5).data().toString(), "0,00012345");

    typeInto(editor, "Text2", "Heizöl extra leicht");
    ASSERT_TRUE(fuels.SaveFromForm());
    EXPECT_EQ(stored("Brennstoffname").toString(), "Heizöl extra leicht");
    EXPECT_DOUBLE_EQ(stored("B").toDouble(), 0.007);
    EXPECT_DOUBLE_EQ(stored("f").toDouble(), 0.00012345);

    // Typed with a decimal comma and stored as the number 0.0075, one decimal more than before.
    typeInto(editor, "Text4", "0,0075");
    ASSERT_TRUE(fuels.SaveFromForm());
    EXPECT_DOUBLE_EQ(stored("B").toDouble(), 0.0075);
    // Read again from the database, so the box shows the stored value and not what was typed.
    fuels.Requery();
    ASSERT_TRUE(fuels.Find("Brennstoffnummer = 1"));
    fuels.FillForm();
    EXPECT_EQ(shown("Text4"), "0,0075");
}

} // namespace
