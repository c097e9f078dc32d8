/*
 * Checks how clsKD and clsKDMD list, search, page, create, save and delete installations and
 * measurements in the fixture's database. The tests store rows first, drive one of the two
 * classes, then compare its return values with the grid, the bound controls and a direct query
 * through scalar. A save takes its values from the widgets handed to FormControls, which a tag
 * property ties to columns. Answers to messages are queued on interaction() before the call that
 * asks, and the texts are read back afterwards. The last suite adds a second process that writes
 * to the same database file while a refusal is on screen.
 */
#include "core/base/Registry.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "installations/clsKD.h"
#include "installations/clsKDMD.h"
#include "installations/tests/support/InstallationFixture.h"
#include "testsupport/SecondProcess.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableView>

namespace {

// Adds two helpers to the shared fixture: reading a grid cell as text, and a form whose controls
// carry the column tags that CreateFromForm and SaveFromForm work from.
class InstallationClassTest : public InstallationFixture {
protected:
    // Reads through the model, so hidden columns can be checked too and no window has to be shown.
    // An index outside the model gives an empty string, which is why the tests assert the row
    // count before they compare cells.
    QString cell(QTableView& grid, int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }
    // The bound controls of a small detail form: customer, number, a text.
    struct Form {
        // The tag names the table and the column in its second and third part; the last part is N
        // for the two numeric columns and A for the text. A wrong column name here would break the
        // link between the control and the stored row.
        QLineEdit kundenId, keNr, fabrikat;
        Form() {
            kundenId.setProperty("tag", "DB;KDKesseldaten;KundenID;N");
            keNr.setProperty("tag", "DB;KDKesseldaten;KeNr;N");
            fabrikat.setProperty("tag", "DB;KDKesseldaten;BFabr;A");
        }
        // Hands out pointers to the form's own members. The form keeps ownership, so it has to be
        // alive whenever the object that got them reads or fills its controls.
        QList<QWidget*> controls() { return {&kundenId, &keNr, &fabrikat}; }
        // Replaces all three texts at once, so no value of an earlier step is left in the form
        // when a test goes on to its next save.
        void fill(long customer, int number, const QString& make) {
            kundenId.setText(QString::number(customer));
            keNr.setText(QString::number(number));
            fabrikat.setText(make);
        }
    };
};

TEST_F(InstallationClassTest, GridShowsJoinedInstallations) {
    const long huber = addCustomer(
        "120", "Huber", {{"Vorname", "Anna"}, {"Str", "Hauptstr. 1"}, {"PLZ", "8010"}, {"Ort", "Graz"}});
    const long maier = addCustomer("125", "Maier", {{"PLZ", "8020"}, {"Ort", "Graz"}});
    // Number 2 is stored before number 1 on purpose: the grid must show them as 1, 2, which proves
    // that the order comes from the statement and not from the order of insertion.
    addInstallation(huber, 2, {{"OEFG", 1}, {"BFabr", "Weishaupt"}, {"BType", "WL5"}, {"Ort", 3}});
    addInstallation(huber, 1, {{"OEFG", 0}});
    addInstallation(maier, 1, {{"KFabNr", "Vaillant"}});
    addInstallation(999, 1); // no such customer: in no list

    clsKD installations;
    QTableView grid;
    installations.Container(&grid);
    installations.FillContainer();
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // Columns 0 and 16 are loaded but hidden, so the visible ones run from 1 to 15. A column added
    // or moved in the statement shifts these numbers and the cell checks below.
    for (int column = 0; column < 17; ++column)
        EXPECT_EQ(grid.isColumnHidden(column), column == 0 || column == 16) << column;
    // The rows come by customer number and then installation number: row 0 is 120/1, row 1 is
    // 120/2 and row 2 is 125/1.
    EXPECT_EQ(cell(grid, 0, 1), "120");
    EXPECT_EQ(cell(grid, 0, 3), "1");
    // The fuel group has three outcomes here: a stored 0 shows "?", 1 shows "Öl", and a row
    // without a value stays blank. Treating an empty value as 0 would turn the blank of row 2 into
    // a question mark.
    EXPECT_EQ(cell(grid, 0, 5), "?");
    EXPECT_EQ(cell(grid, 1, 2), "Huber Anna, Hauptstr. 1, 8010 Graz");
    EXPECT_EQ(cell(grid, 1, 5), "Öl");
    EXPECT_EQ(cell(grid, 1, 6), "Weishaupt WL5");
    EXPECT_EQ(cell(grid, 2, 5), "") << "no fuel group given";
    // Make and type are joined with a blank between them. The blank stays when the type is
    // missing, hence the trailing one in "Vaillant " in row 2.
    EXPECT_EQ(cell(grid, 2, 9), "Vaillant ");
    EXPECT_EQ(installations.KundenIdOfGridRow(2), maier);

    // the one-line address leaves out missing parts with their separators
    ASSERT_TRUE(installations.Find("KundenID = " + QString::number(maier)));
    // Maier has neither first name nor street, so "Maier, 8020 Graz" has one comma where Huber's
    // full line has two.
    EXPECT_EQ(installations.KundeNameAdresse(), "Maier, 8020 Graz");
    EXPECT_EQ(installations.FeldByName("DSOrt").toString(), "Graz");
    // An unknown column gives an invalid QVariant, not an error, so callers can tell a missing
    // column by isValid().
    EXPECT_FALSE(installations.FeldByName("NoSuchColumn").isValid());
    EXPECT_TRUE(installations.ReturnDetailSQL().endsWith(
        "WHERE KDKesseldaten.ID = " + QString::number(installations.ID()) + ";"));

    // the measurement menu of one customer
    QMenu menu;
    // The customer is set before the container is filled, because the menu lists the installations
    // of that one customer. The same object served the grid above; handing it a menu switches what
    // FillContainer builds.
    installations.KundeID(huber);
    installations.Container(&menu);
    installations.FillContainer();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(1)->text(), "Messdaten Kessel 2, Weishaupt - ");
    EXPECT_TRUE(menu.actions().at(1)->objectName().startsWith("MESS#"));
    // No customer has this ID. The old two entries must go and a single placeholder takes their
    // place; its object name "#0" lacks the "MESS#" prefix, so it can be told from a real
    // measurement entry.
    installations.KundeID(4711);
    installations.FillContainer();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->objectName(), "#0");
    EXPECT_EQ(menu.actions().first()->text(), "Keine Feuerstätte vorhanden!");
}

TEST_F(InstallationClassTest, SearchSortPagingAndDelete) {
    const long a = addCustomer("120", "Huber");
    // The null name matters for the sorting below: a condition on the name alone would drop this
    // customer from the list.
    const long b = addCustomer("125", QString());
    addInstallation(a, 1);
    addInstallation(b, 1);
    clsKD installations;
    QTableView grid;
    installations.Container(&grid);

    // the letter finds nothing; the search falls back to the two digits
    QString text = "12x";
    // The search text is passed by reference and is shortened to the part that found something:
    // "12x" comes back as "12", which matches both 120 and 125.
    installations.ListeSearch(text, 2);
    EXPECT_EQ(text, "12");
    EXPECT_EQ(grid.model()->rowCount(), 2);
    text = "125";
    installations.ListeSearch(text, 2);
    EXPECT_EQ(grid.model()->rowCount(), 1);

    // sorting by name twice reverses and keeps customers without a name
    installations.SortByColumn(3);
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 1), "125");
    installations.SortByColumn(3);
    EXPECT_EQ(cell(grid, 0, 1), "120");
    // The customer number follows the name as a second key, so customers of the same name keep a
    // fixed order.
    EXPECT_TRUE(installations.LetzteSQL().contains("NAME1 DESC, KNR"));

    // The list is still sorted by name descending, so paging runs from 120 to 125. A step past
    // either end returns false and leaves the current row as it was; the argument is false in
    // every paging call here.
    installations.MoveFirst();
    EXPECT_TRUE(installations.Naechster(false));
    EXPECT_FALSE(installations.Naechster(false));
    EXPECT_EQ(installations.FeldByName("KNR").toString(), "125") << "stays on the last";
    EXPECT_TRUE(installations.Vorheriger(false));
    EXPECT_FALSE(installations.Vorheriger(false));

    // A selection without a hit returns false and must not empty the grid, so the two rows shown
    // before are still there.
    EXPECT_FALSE(installations.Selection(clsKD::BaseSql() + "WHERE DS.KNR = 'nichts'"));
    EXPECT_EQ(grid.model()->rowCount(), 2) << "the previous list stays";

    // Loeschen reports by number: 2 when no row is marked, 0 when the row was deleted. With row 1
    // marked, the installation of customer 125 goes and one remains both in the table and in the
    // grid.
    EXPECT_EQ(installations.Loeschen(), 2);
    grid.selectRow(1);
    EXPECT_EQ(installations.Loeschen(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten").toInt(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_FALSE(installations.ShowDetailKundenID(4711)) << "a customer without installations";
}

TEST_F(InstallationClassTest, HighestNumberAndNumbersTaken) {
    const long a = addCustomer("1", "Huber");
    const long b = addCustomer("2", "Maier");
    // The gap after 2 separates the highest number from the count: ExistiertKessel must answer 5,
    // not 3.
    for (int number : {1, 2, 5})
        addInstallation(a, number);
    clsKD installations;
    // The customer's ID is passed as text. A customer without installations and a text that is no
    // number both give 0, so the result alone does not tell the two apart.
    EXPECT_EQ(installations.ExistiertKessel(QString::number(a)), 5);
    EXPECT_EQ(installations.ExistiertKessel(QString::number(b)), 0);
    EXPECT_EQ(installations.ExistiertKessel("keine Zahl"), 0);
    // Takes the customer number and returns the customer's ID, or 0 if there is none. A hit also
    // loads the name that KundenName returns next, so the order of these two lines matters.
    EXPECT_EQ(installations.ExistiertKNR("2"), b);
    EXPECT_EQ(installations.KundenName(), "Maier");
    EXPECT_EQ(installations.ExistiertKNR("3"), 0);

    EXPECT_TRUE(installations.KeNrVergeben(a, 2));
    // Number 2 belongs to customer a, so it is free for b as long as numbers are compared within
    // one customer.
    EXPECT_FALSE(installations.KeNrVergeben(b, 2));
    // The setting is changed between two calls on the same object, so the second answer shows that
    // KeNrVergeben follows the stored value and keeps no old one.
    exec("UPDATE FS SET Code_Bundesland = 5");
    EXPECT_TRUE(installations.KeNrVergeben(b, 2)) << "Salzburg compares with every customer";
}

// A new number of the customer's is refused on save; in Salzburg a number
// another customer has is stored (the window only warns).
TEST_F(InstallationClassTest, CreateAndSaveKeepNumbersUniquePerCustomer) {
    const long a = addCustomer("1", "Huber");
    const long b = addCustomer("2", "Maier");
    addInstallation(a, 1);
    clsKD installations;
    Form form;
    installations.FormControls(form.controls());

    // Customer a already has number 1. The create must return false, add no row and tell the user
    // why.
    form.fill(a, 1, "Weishaupt");
    EXPECT_FALSE(installations.CreateFromForm());
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten").toInt(), 1);
    EXPECT_TRUE(
        interaction().messageTexts().last().startsWith("Es gibt bereits einen Kessel mit dieser Nummer"));

    form.fill(a, 2, "Weishaupt");
    ASSERT_TRUE(installations.CreateFromForm());
    EXPECT_TRUE(installations.Changed());
    // After a create the object stands on the new row, so ID() has to be the highest key in the
    // table, and the next SaveFromForm changes that row.
    const long second = installations.ID();
    EXPECT_EQ(scalar("SELECT Max(ID) FROM KDKesseldaten").toLongLong(), second);
    EXPECT_EQ(installations.FeldByName("BFabr").toString(), "Weishaupt");

    // renumbering onto a number the customer has is refused as well
    form.fill(a, 1, "Weishaupt");
    EXPECT_FALSE(installations.SaveFromForm());
    // The stored number is read directly from the database: a refused save must leave 2 there
    // although the form shows 1.
    EXPECT_EQ(scalar("SELECT KeNr FROM KDKesseldaten WHERE ID = " + QString::number(second)).toInt(), 2);
    // The row keeps its number 2 and changes just the make. The check for duplicates has to leave
    // out the row being saved, or no installation could be saved without renumbering it.
    form.fill(a, 2, "Buderus");
    ASSERT_TRUE(installations.SaveFromForm()) << "its own number is no clash";
    EXPECT_EQ(installations.FeldByName("BFabr").toString(), "Buderus");

    exec("UPDATE FS SET Code_Bundesland = 5");
    // Customer a still has number 1, so two rows carry it once b's installation is stored.
    form.fill(b, 1, "Viessmann");
    EXPECT_TRUE(installations.CreateFromForm());
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten WHERE KeNr = 1").toInt(), 2);
}

TEST_F(InstallationClassTest, AnInstallationChangedElsewhereIsReloadedOnRequest) {
    const long a = addCustomer("1", "Huber");
    clsKD installations;
    Form form;
    installations.FormControls(form.controls());
    form.fill(a, 1, "Weishaupt");
    ASSERT_TRUE(installations.CreateFromForm());
    // Changes the row behind the object's back. The object still holds "Weishaupt" as last read,
    // and that difference is what the next save has to notice.
    exec("UPDATE KDKesseldaten SET BFabr = 'Buderus'");
    form.fabrikat.setText("Viessmann");
    interaction().answerMessage(MsgResult::No); // show the stored row
    // With No, the save returns false and the form is filled again from the stored row, so the
    // typed "Viessmann" gives way to "Buderus". The message names the column that differs, here
    // BFabr.
    EXPECT_FALSE(installations.SaveFromForm());
    EXPECT_EQ(form.fabrikat.text(), "Buderus");
    EXPECT_EQ(scalar("SELECT BFabr FROM KDKesseldaten").toString(), "Buderus");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(
        interaction().messageTexts().first().contains("an einem anderen Arbeitsplatz geändert (BFabr)"));
    // The reload also renewed the values the save compares with. The same edit now goes through
    // without a question, and the message count stays at 1.
    form.fabrikat.setText("Viessmann");
    EXPECT_TRUE(installations.SaveFromForm());
    EXPECT_EQ(scalar("SELECT BFabr FROM KDKesseldaten").toString(), "Viessmann");
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

// Adds nothing to the fixture; it gives the measurement tests a suite name of their own.
class MeasurementClassTest : public InstallationFixture {};

TEST_F(MeasurementClassTest, AMeasurementChangedOrDeletedElsewhereIsNotOverwrittenSilently) {
    const long installation = addInstallation(addCustomer("1", "Huber"), 1);
    clsKDMD measurements;
    // The installation is set first and Initialize then loads its measurements. The tests in this
    // suite keep to this order.
    measurements.KeID(installation);
    measurements.Initialize();
    QLineEdit temperature;
    temperature.setProperty("tag", "DB;KDMessdaten;MAT;N");
    measurements.FormControls({&temperature});
    temperature.setText("180");
    ASSERT_TRUE(measurements.CreateFromForm());
    // The installation has a single measurement, so the update needs no condition to hit the row
    // that the object has loaded.
    exec("UPDATE KDMessdaten SET MAT = 175");
    temperature.setText("190");
    // Cancel keeps the typed 190 in the control and the other workstation's 175 in the table. The
    // conflict stays open, so the next save asks again, and Yes then overwrites 175 with 190.
    interaction().answerMessage(MsgResult::Cancel);
    EXPECT_FALSE(measurements.SaveFromForm());
    EXPECT_EQ(temperature.text(), "190");
    EXPECT_DOUBLE_EQ(scalar("SELECT MAT FROM KDMessdaten").toDouble(), 175.0);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(measurements.SaveFromForm());
    EXPECT_DOUBLE_EQ(scalar("SELECT MAT FROM KDMessdaten").toDouble(), 190.0);

    exec("DELETE FROM KDMessdaten");
    // Clears the earlier conflict messages, so the count of 1 below belongs to the save on the
    // deleted row.
    interaction().clear();
    // A row deleted elsewhere is reported and not written again: the save returns false and the
    // table stays empty.
    EXPECT_FALSE(measurements.SaveFromForm());
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten").toInt(), 0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("gelöscht"));
}

TEST_F(MeasurementClassTest, NewestFirstGridFindAndDelete) {
    addLookupRows();
    const long customer = addCustomer("1", "Huber");
    const long installation = addInstallation(customer, 1);
    // Two rows share the latest date, so the number has to decide between them. The grid shows 1
    // May number 1, then 1 May number 2, then 1 March. The date literals are written month first.
    for (const char* values :
         {"#03/01/2026#, 1, True, False, 12.5, 1, 7.1", "#05/01/2026#, 2, False, True, 11, 7, 8.2",
          "#05/01/2026#, 1, True, False, 10, Null, Null"})
        exec(QString("INSERT INTO KDMessdaten (KDID, MDDat, Nr, OK, OEL, MCO2, Mes, Mav) VALUES (%1, %2)")
                 .arg(installation)
                 .arg(QString::fromLatin1(values)));
    clsKDMD measurements;
    measurements.KeID(installation);
    measurements.Initialize();
    QTableView grid;
    measurements.Container(&grid);
    ASSERT_EQ(measurements.Count(), 3);
    ASSERT_EQ(grid.model()->columnCount(), 9);
    EXPECT_TRUE(grid.isColumnHidden(0));
    // This suite has no cell helper of its own, so a local one reads the display text from the
    // model.
    const auto cell = [&grid](int row, int column) {
        return grid.model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(cell(1, 2), "2");
    EXPECT_EQ(cell(2, 8), "Regelmessung");
    EXPECT_EQ(cell(0, 8), "") << "no occasion";
    // The missing loss value outranks the stored result: row 0 has OK set to True and still reads
    // "nicht gemessen", while row 1 has a loss value and shows its False as "Nein".
    EXPECT_EQ(cell(1, 3), "Nein");
    EXPECT_EQ(cell(0, 3), "nicht gemessen") << "no loss value";
    EXPECT_EQ(cell(1, 6), "Ja");
    EXPECT_EQ(cell(1, 8), "") << "an occasion the table lacks";

    // Finds by date and number together, makes the hit the current row and returns its ID. The two
    // misses below return 0 and leave the position alone, as the paging afterwards starts from
    // number 2.
    const long found = measurements.FindeMessdatum(QDate(2026, 5, 1), "2");
    EXPECT_GT(found, 0);
    EXPECT_EQ(measurements.ID(), found);
    EXPECT_EQ(measurements.FindeMessdatum(QDate(2026, 5, 1), "3"), 0);
    // The number arrives as text. One with further words in it finds nothing, and the later counts
    // show that no row was lost.
    EXPECT_EQ(measurements.FindeMessdatum(QDate(2026, 5, 1), "2; DELETE FROM DS"), 0);
    EXPECT_EQ(measurements.FeldByNumber(0).toString(), "1") << "the customer number comes first";
    // Traced from row 1: back to row 0, where a further step back fails; then forward over row 1
    // to row 2, the March measurement, where a further step forward fails.
    EXPECT_TRUE(measurements.Vorheriger(false));
    EXPECT_EQ(measurements.FeldByName("Nr").toInt(), 1);
    EXPECT_FALSE(measurements.Vorheriger(false)) << "stays on the first";
    EXPECT_TRUE(measurements.Naechster(false));
    EXPECT_TRUE(measurements.Naechster(false));
    EXPECT_FALSE(measurements.Naechster(false)) << "stays on the last";
    EXPECT_EQ(measurements.FeldByName("MDDat").toDate(), QDate(2026, 3, 1));

    EXPECT_EQ(measurements.Loeschen(), 2);
    // Row 2 is marked before row 1, yet row 1 is the one deleted. The place in the grid decides,
    // not the order of marking, and number 2 is gone from the table.
    grid.selectRow(2);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(measurements.Loeschen(), 0);
    EXPECT_EQ(measurements.Count(), 2) << "only the first selected row is deleted";
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten WHERE Nr = 2").toInt(), 0);
}

// The new row is found by its own key, also without a number.
TEST_F(MeasurementClassTest, CreateFindsTheNewRowWithoutNumber) {
    const long customer = addCustomer("1", "Huber");
    const long installation = addInstallation(customer, 1);
    clsKDMD measurements;
    measurements.KeID(installation);
    measurements.Initialize();
    // An installation without measurements is a valid start: the count is 0 and a field read gives
    // an invalid value.
    EXPECT_EQ(measurements.Count(), 0);
    EXPECT_FALSE(measurements.FeldByName("MAT").isValid());
    DateInput day;
    day.setProperty("tag", "DB;KDMessdaten;MDDat;D");
    day.setDate(QDate(2026, 12, 1));
    QLineEdit number, temperature, loss;
    number.setProperty("tag", "DB;KDMessdaten;Nr;N");
    temperature.setProperty("tag", "DB;KDMessdaten;MAT;N");
    loss.setProperty("tag", "DB;KDMessdaten;Mav;N1");
    measurements.FormControls({&day, &number, &temperature, &loss});
    // FillNeu writes the starting values in the format of each tag: N gives "0", while N1 gives
    // one decimal place, "0,0".
    measurements.FillNeu();
    EXPECT_EQ(number.text(), "0");
    EXPECT_EQ(loss.text(), "0,0");
    // An emptied number leaves nothing but the row's own key to find it again after the insert.
    // The decimal comma in "180,5" has to be stored as 180.5.
    number.clear();
    temperature.setText("180,5");
    ASSERT_TRUE(measurements.CreateFromForm());
    EXPECT_EQ(measurements.Count(), 1);
    EXPECT_EQ(measurements.FeldByName("KDID").toLongLong(), installation);
    EXPECT_DOUBLE_EQ(measurements.FeldByName("MAT").toDouble(), 180.5);
    // Saving straight after the create proves that the object stands on the new row.
    temperature.setText("190");
    ASSERT_TRUE(measurements.SaveFromForm());
    EXPECT_DOUBLE_EQ(scalar("SELECT MAT FROM KDMessdaten").toDouble(), 190.0);
}

// The overview pages through the installation list of its opener.
TEST_F(MeasurementClassTest, PagingRelayMovesToTheNextInstallation) {
    const long customer = addCustomer("1", "Huber");
    const long first = addInstallation(customer, 1);
    const long second = addInstallation(customer, 2);
    // Only the second installation gets a measurement, so a count of 1 after paging shows that the
    // measurements were loaded anew and not just the ID changed.
    exec(QString("INSERT INTO KDMessdaten (KDID, MDDat, Nr) VALUES (%1, #05/01/2026#, 1)").arg(second));
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    clsKDMD measurements;
    measurements.KeID(first);
    measurements.Initialize();
    int refreshed = 0;
    // The callback stands in for the open window and counts how often it is told to refresh.
    measurements.OverviewWindow([&refreshed] { ++refreshed; });
    // Direction 0 means the next installation. The relay moves the installation list first, then
    // hands the new installation to the measurements and refreshes the window once. At the end of
    // the list nothing moves, so no second refresh follows.
    installations.MessungenBlaettern(measurements, 0);
    EXPECT_EQ(measurements.KeID(), second);
    EXPECT_EQ(measurements.KundenID(), customer);
    EXPECT_EQ(measurements.Count(), 1);
    EXPECT_EQ(refreshed, 1);
    installations.MessungenBlaettern(measurements, 0);
    EXPECT_EQ(refreshed, 1) << "no installation after the last";
}

} // namespace

namespace {

// Name of the environment variable that carries the database file's path to the second process. In
// a normal run it is empty.
constexpr char kWritingWorkstation[] = "RUVOL_INSTALLATION_WRITER";

// Shows that no lock on the database is held while a refusal waits for its answer. The parent test
// opens the message, and a second process running another test of this class writes in the
// meantime.
class RefusalWhileOthersWrite : public InstallationFixture {
protected:
    // The next message is answered once another workstation has written.
    void answerOnceAnotherWrote() {
        // The lambda runs in place of the user, at the moment the message would be on screen. OK
        // is returned after the other process has been checked, so its write falls inside the
        // waiting time. The test is addressed by its name as text, which has to follow any
        // renaming.
        interaction().answerMessageWith([this](const QString&) {
            QProcess other;
            SecondProcess::start(other, kWritingWorkstation, db->FileName(),
                                 "RefusalWhileOthersWrite.OtherWorkstationWrites");
            EXPECT_TRUE(SecondProcess::passed(other));
            return int(MsgResult::OK);
        });
    }
    // Expects one message since the last clear and then clears, so each of the four refusals is
    // counted by itself.
    void expectRefusedOnce() {
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains("nur eine ganze Zahl"))
            << interaction().messageTexts().first().toStdString();
        interaction().clear();
    }
};

// Runs only as the other workstation of the test below: writes at once.
TEST_F(RefusalWhileOthersWrite, OtherWorkstationWrites) {
    const QString file = qEnvironmentVariable(kWritingWorkstation);
    // An empty variable means an ordinary run of the whole suite, where this test has no database
    // file to write to and skips.
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of ARefusedFieldLeavesTheOthersFreeToSave";
    SecondProcess::writeAtOnce(file);
}

// "2,5" in a whole-number field of a new and of a stored installation and
// measurement: while the refusal is on screen another workstation saves at
// once, and nothing of the refused save is stored.
TEST_F(RefusalWhileOthersWrite, ARefusedFieldLeavesTheOthersFreeToSave) {
    const long customer = addCustomer("1", "Huber");
    {
        clsKD installations;
        QLineEdit kundenId, keNr;
        kundenId.setProperty("tag", "DB;KDKesseldaten;KundenID;N");
        keNr.setProperty("tag", "DB;KDKesseldaten;KeNr;N");
        installations.FormControls({&kundenId, &keNr});
        kundenId.setText(QString::number(customer));
        // "2,5" is a valid number with a decimal comma but not a whole one, so it is the column
        // that causes the refusal, not unreadable text.
        keNr.setText("2,5");
        answerOnceAnotherWrote();
        EXPECT_FALSE(installations.CreateFromForm());
        expectRefusedOnce();
        EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten").toInt(), 0);
        // The corrected value creates the row that the second refusal needs: from here on
        // SaveFromForm changes a stored installation, which must keep number 2.
        keNr.setText("2");
        ASSERT_TRUE(installations.CreateFromForm());
        keNr.setText("2,5");
        answerOnceAnotherWrote();
        EXPECT_FALSE(installations.SaveFromForm());
        expectRefusedOnce();
        EXPECT_EQ(scalar("SELECT KeNr FROM KDKesseldaten").toInt(), 2);
    }
    clsKDMD measurements;
    // Number 1 is free, as the installation stored above has number 2.
    measurements.KeID(addInstallation(customer, 1));
    measurements.Initialize();
    QLineEdit number;
    number.setProperty("tag", "DB;KDMessdaten;Nr;N");
    measurements.FormControls({&number});
    number.setText("2,5");
    answerOnceAnotherWrote();
    EXPECT_FALSE(measurements.CreateFromForm());
    expectRefusedOnce();
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten").toInt(), 0);
    number.setText("2");
    ASSERT_TRUE(measurements.CreateFromForm());
    number.setText("2,5");
    answerOnceAnotherWrote();
    EXPECT_FALSE(measurements.SaveFromForm());
    expectRefusedOnce();
    EXPECT_EQ(scalar("SELECT Nr FROM KDMessdaten").toInt(), 2);
    // This test never writes 'anderswo' itself, so finding it proves that the second process
    // reached the same database.
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS WHERE Name2 = 'anderswo'").toInt(), 1);
}

} // namespace
