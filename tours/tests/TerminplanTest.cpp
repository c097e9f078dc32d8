/*
 * Checks the appointment plan at two levels on a test database: clsTerminplan bound to a bare
 * table view, then the window frmTerminplan that drives it. The tests share a handful of
 * customers; typically they set a where text or build one from criteria, fill the grid, mark rows
 * and call an assignment. What an assignment did is read back from the database, so a grid that
 * merely looks right does not pass. Questions and dialogs are answered through interaction(), and
 * an answer has to be queued before the call that asks. Its list of messages grows until it is
 * cleared, which is why later checks use higher indexes.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ListPrint.h"
#include "reports/clsFormulare.h"
#include "services/tests/support/RawSql.h"
#include "tours/TerminplanAuswahl.h"
#include "tours/clsTerminplan.h"
#include "tours/frmTerminplan.h"
#include "tours/frmTerminplanZeitvorgabe.h"
#include "tours/tests/support/TourFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Customers 100 and 200 on tour T1 with journeyman Max; 300 without tour,
// 400 on a tour and 500 with a journeyman that no longer exist.
class PlanFixture : public TourFixture {
protected:
    // The whole plan comes to five rows: customer 100 in months 3 and 9, customer 200 in months 3,
    // 6 and 9. Many expected texts and row numbers below rest on this order, so a further plan
    // line for 100 or 200 shifts them. The id 999 for customers 400 and 500 belongs to no tour and
    // no journeyman.
    PlanFixture() {
        t1 = addTour("T1", "Nord");
        t2 = addTour("T2", "Süd");
        max = addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Rufname", "Max"}}).toLongLong();
        const qint64 bauart = addRow("BA", "ID", {{"BANummer", 1}, {"BAKurztext", "Mau"}}).toLongLong();
        c100 = addCustomer("100", {{"KehrtourID", t1}, {"Stammgeselle", max}, {"Code2a", "A"}, {"Code2c", "X"}});
        c200 = addCustomer("200", {{"KehrtourID", t1}, {"Stammgeselle", max}});
        c300 = addCustomer("300", {{"Stammgeselle", max}});
        c400 = addCustomer("400", {{"KehrtourID", 999}, {"Stammgeselle", max}});
        c500 = addCustomer("500", {{"KehrtourID", t1}, {"Stammgeselle", 999}});
        s100 = addPlan(c100, "1010", {{3, "K"}, {9, "K"}}, 1, 2020, {{"Bauart", bauart}});
        // The small "k" in June is deliberate data: that month is listed as a row like the months
        // with a capital "K". Unlike customer 100's line, this one has no construction type.
        s200 = addPlan(c200, "1020", {{3, "K"}, {6, "k"}, {9, "K"}});
        for (qint64 c : {c300, c400, c500})
            addPlan(c, "1010", {{3, "K"}});
        // Date literals in this SQL put the month before the day. March gets a time of day and
        // September below stays at midnight (#09/01/2026# is 1 September), so both ways of showing
        // a date can be checked.
        exec(QStringLiteral("UPDATE DLSollDetail SET Datum = #10:30 03/20/2026# WHERE ID_DLSOLL = %1 AND Monat = 3")
                 .arg(s100));
        exec(QStringLiteral("UPDATE DLSollDetail SET Datum = #09/01/2026# WHERE ID_DLSOLL = %1 AND Monat = 9")
                 .arg(s100));
    }

    // The plan of the where text shown in the grid.
    void show(clsTerminplan& plan, const QString& where = "WHERE DS.ID > 0") {
        // The order counts: the where text is set first, Requery() reads with it, and the rows go
        // into the grid once it has been handed over. FillContainer(false) puts in the plan rows,
        // FillContainer(true) the single hint row instead.
        plan.SQLWhere(where);
        ASSERT_TRUE(plan.Requery());
        plan.Container(&grid);
        plan.FillContainer(false);
    }
    // Rows count from 1 here, as in the plan's own methods, while columns count from 0 as in the
    // model. A cell outside the grid gives an empty text, not an error, so a wrong row number can
    // look like an empty cell.
    QString cell(int row, int column) { return grid.model()->index(row - 1, column).data().toString(); }
    // Customer number and month of each row.
    QString rows() {
        QStringList items;
        for (int r = 1; r <= grid.model()->rowCount(); ++r)
            items << cell(r, 2) + '/' + cell(r, 22);
        return items.join(' ');
    }
    // Reads the stored dates of one plan line in month order, past the grid and its selection. A
    // month without a date gives "-". Year and seconds are left out of the text, so a test that
    // cares about them has to check them separately.
    QString dates(qint64 soll) {
        QStringList items;
        RecordsetPtr r = db->GetConnection().Execute(
            QStringLiteral("SELECT Monat, Datum FROM DLSollDetail WHERE ID_DLSOLL = %1 ORDER BY Monat").arg(soll));
        for (; !r->Eof(); r->MoveNext())
            items << r->Value(0).toString() + ':' +
                         (r->Value(1).isNull() ? QString("-") : r->Value(1).toDateTime().toString("dd.MM. HH:mm"));
        return items.join(' ');
    }
    // Returned as a variant so that a customer without a tour (null) stays distinct from one with
    // the id 0.
    QVariant tourOf(qint64 customer) {
        return scalar(QStringLiteral("SELECT KehrtourID FROM DS WHERE ID = %1").arg(customer));
    }

    // The view belongs to the fixture while the plans are local to the tests, so the grid outlives
    // the plan that fills it.
    QTableView grid;
    qint64 t1 = 0, t2 = 0, max = 0, c100 = 0, c200 = 0, c300 = 0, c400 = 0, c500 = 0, s100 = 0, s200 = 0;
};

TEST_F(PlanFixture, RowsColumnsAndTheHint) {
    clsTerminplan plan;
    long counted = -1;
    // The connection is made after the plan was constructed, so the number can reach the variable
    // only through the Recordcount() call that follows; -1 would show that no signal came.
    QObject::connect(&plan, &clsTerminplan::AnzahlDatensaetze, [&](long n) { counted = n; });
    // Opened on the whole plan: customers without (existing) tour or
    // journeyman have no rows.
    EXPECT_EQ(plan.Recordcount(), 5);
    EXPECT_EQ(counted, 5);
    plan.Container(&grid);
    // The hint stands in the customer number column of a grid with one row. That row has no
    // customer behind it: either no key is reported for it or one whose KundeID is invalid.
    plan.FillContainer(true);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(cell(1, 2), plan.Hinweis());
    EXPECT_TRUE(plan.MarkierteSchluessel().isEmpty() || !plan.MarkierteSchluessel().first().KundeID.isValid());
    // Filled before any selection: the rows of the whole plan.
    plan.FillContainer(false);
    EXPECT_EQ(rows(), "100/3 100/9 200/3 200/6 200/9");

    show(plan);
    EXPECT_EQ(grid.model()->columnCount(), 33);
    EXPECT_EQ(rows(), "100/3 100/9 200/3 200/6 200/9");
    // Ten places, one for each code, with "-" where a code is empty. Customer 100 has Code2a "A"
    // and Code2c "X", so the A stands first and the X third, with the dash of the empty Code2b
    // between them.
    EXPECT_EQ(cell(1, 11), "A-X-------");
    EXPECT_EQ(cell(3, 11), "----------");
    // A time of day is shown when there is one: 10:30 appears in row 1, while the midnight value
    // in row 2 shows the bare date.
    EXPECT_EQ(cell(1, 23), "20.03.2026 10:30");
    EXPECT_EQ(cell(2, 23), "01.09.2026");
    EXPECT_EQ(cell(3, 23), "");
    EXPECT_EQ(cell(1, 25), "Mau");
    EXPECT_EQ(cell(3, 25), ""); // a line without construction type is listed
    EXPECT_EQ(cell(1, 18), "T1");
    EXPECT_EQ(cell(1, 21), "Max");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "K.-Nr.");
    // Hidden columns are still part of the 33 in the model, so the column numbers used in these
    // tests count them too.
    for (int hidden : {0, 1, 12, 13, 14, 15, 19, 20, 24, 32})
        EXPECT_TRUE(grid.isColumnHidden(hidden)) << hidden;
    EXPECT_FALSE(grid.isColumnHidden(23));
    // Grid row 4 is customer 200 in June. The key leads from the row to the month and to the plan
    // line in the database, which is what the assignments need.
    EXPECT_EQ(plan.SchluesselDerZeile(4).Monat.toInt(), 6);
    EXPECT_EQ(plan.SchluesselDerZeile(4).DLSollID.toLongLong(), s200);
}

TEST_F(PlanFixture, DueYearCriterionAndCode2OrderRunOnTheDatabase) {
    using namespace TerminplanAuswahl;
    // The last two numbers of addPlan are the interval in years and the first year. The four lines
    // differ in month, so the months in the result tell which lines were found due.
    const qint64 c600 = addCustomer("600", {{"KehrtourID", t2}, {"Stammgeselle", max}, {"Code2b", "B"}});
    addPlan(c600, "1010", {{1, "K"}}, 2, 2008);  // due in 2010
    addPlan(c600, "1011", {{2, "K"}}, 2, 2011);  // starts later
    addPlan(c600, "1012", {{4, "K"}}, 3, 2008);  // every third year
    addPlan(c600, "1013", {{5, "K"}}, 0, 2010);  // interval 0 counts as 1
    Wert jahr;
    jahr.Text = "2010";
    Kriterienliste liste;
    // The two criteria are joined with Und, and the last argument is true for the first one in the
    // list and false for the one after it.
    liste.Hinzufuegen(Kriterium(*FeldNummer(35), Gleich, jahr, Und, true).eintrag, -1);
    Wert kunde;
    kunde.Text = "600";
    liste.Hinzufuegen(Kriterium(*FeldNummer(0), Gleich, kunde, Und, false).eintrag, -1);
    clsTerminplan plan;
    // The order is set before show() because Requery() runs with it. In each pair the flag means
    // descending. It stays in force for the second show() below, although the where text changes.
    plan.SQLOrder(OrderBy({{11, true}, {9, false}, {0, false}}));
    show(plan, liste.Where());
    // For 2010 the line from 2008 with interval 2 is due, since 2010 - 2008 = 2 divides by 2. With
    // interval 3 it does not divide, and the line from 2011 has not begun. That leaves January and
    // May.
    EXPECT_EQ(rows(), "600/1 600/5");

    liste.AlleEntfernen();
    Wert t;
    // The pattern finds customer numbers that contain a 0. That holds for 300, 400 and 500 as
    // well, yet they stay out because the plan has no rows for them.
    t.Text = "*0*";
    liste.Hinzufuegen(Kriterium(*FeldNummer(0), Wie, t, Und, true).eintrag, -1);
    show(plan, liste.Where());
    // Descending by the codes: 100 ("A X"), 600 (" B"), then 200 without codes.
    EXPECT_EQ(rows(), "100/3 100/9 600/1 600/2 600/4 600/5 200/3 200/6 200/9");
}

TEST_F(PlanFixture, MarkedRowsRunFromTheCurrentRowTowardsTheEndOfTheMarking) {
    // The six extra December lines bring the grid to eleven rows, so that the marks from 5 to 9
    // lie inside it.
    for (int i = 0; i < 6; ++i)
        addPlan(c200, QStringLiteral("20%1").arg(i + 1), {{12, "K"}});
    clsTerminplan plan;
    show(plan);
    const struct {
        int current, end;
        QList<int> rows;
    } cases[] = {{9, 5, {9, 8, 7, 6, 5}}, {5, 9, {5, 6, 7, 8, 9}}, {4, 4, {4}}};
    for (const auto& c : cases) {
        // The first number becomes the current row and the second the other end of the marking.
        // MarkierteZeilen() starts at the current row, so 9 to 5 comes back as 9, 8, 7, 6, 5. The
        // automatic times below depend on this direction.
        plan.Markieren(c.current, c.end);
        EXPECT_EQ(plan.MarkierteZeilen(), c.rows) << c.current << "-" << c.end;
    }
    // With neither a selection nor a current row left, no row counts as marked. The window uses
    // that state to decide which question it asks.
    grid.selectionModel()->clear();
    grid.setCurrentIndex(QModelIndex());
    EXPECT_TRUE(plan.MarkierteZeilen().isEmpty());
}

TEST_F(PlanFixture, AssignmentsToMarkedRowsAndToTheWholeSelection) {
    clsTerminplan plan;
    show(plan);
    // Rows 2..3: customers 100 (September) and 200 (March).
    plan.Markieren(3, 2);
    // The flag decides about the time of day: true stores 14:45, false in the second call stores
    // midnight and so overwrites the earlier time. March of customer 100 and the other months of
    // customer 200 belong to unmarked rows and keep their values.
    plan.UpdateDatumSelektierte(QDateTime(QDate(2026, 5, 4), QTime(14, 45, 59), Qt::UTC), true);
    EXPECT_EQ(dates(s100), "3:20.03. 10:30 9:04.05. 14:45");
    EXPECT_EQ(dates(s200), "3:04.05. 14:45 6:- 9:-");
    plan.UpdateDatumSelektierte(QDateTime(QDate(2026, 5, 5), QTime(14, 45), Qt::UTC), false);
    EXPECT_EQ(dates(s100), "3:20.03. 10:30 9:05.05. 00:00");
    EXPECT_EQ(dates(s200), "3:05.05. 00:00 6:- 9:-");
    // A tour belongs to the customer, not to the month, so one marked row is enough to move the
    // whole customer.
    plan.UpdateKehrtourSelektierte(t2);
    EXPECT_EQ(tourOf(c100).toLongLong(), t2);
    EXPECT_EQ(tourOf(c200).toLongLong(), t2);

    // The whole selection: only the months the selection shows; customers
    // without plan rows are not touched.
    show(plan, "WHERE (DLSollDetail.Monat =  3) ");
    // September of customer 100 and the later months of customer 200 lie outside the where text
    // and stay as they are, although the plan lines themselves are in the selection.
    plan.UpdateDatumAlle(QDateTime(QDate(2026, 6, 1), QTime(8, 15), Qt::UTC), true);
    EXPECT_EQ(dates(s100), "3:01.06. 08:15 9:05.05. 00:00");
    EXPECT_EQ(dates(s200), "3:01.06. 08:15 6:- 9:-");
    // Customers 300, 400 and 500 also have a March line, so the where text alone would let them
    // in. Their missing or unknown tour and journeyman keep them out, and the checks below show
    // that their values were left alone.
    plan.UpdateKehrtourAlle(t1);
    plan.UpdateGeselleAlle(max);
    EXPECT_EQ(tourOf(c100).toLongLong(), t1);
    EXPECT_TRUE(tourOf(c300).isNull());
    EXPECT_EQ(tourOf(c400).toLongLong(), 999);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Stammgeselle FROM DS WHERE ID = %1").arg(c500)).toLongLong(), 999);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(PlanFixture, AFailingAssignmentChangesNothingAndIsShown) {
    // The trigger lets customer 100 through and refuses customer 200. The failure therefore comes
    // after a first successful write, which is the case where a half-done assignment would show.
    RunRawSql(QStringLiteral("CREATE TRIGGER refuse200 BEFORE UPDATE OF KehrtourID ON DS WHEN NEW.ID = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                  .arg(c200));
    clsTerminplan plan;
    show(plan);
    plan.Markieren(1, 5); // customer 100 first, then 200
    plan.UpdateKehrtourSelektierte(t2);
    // Customer 100 had already been updated when the write for 200 failed, and is back on its old
    // tour: an assignment takes effect for all its customers or for none.
    EXPECT_EQ(tourOf(c100).toLongLong(), t1);
    EXPECT_EQ(tourOf(c200).toLongLong(), t1);
    plan.UpdateKehrtourAlle(t2);
    EXPECT_EQ(tourOf(c100).toLongLong(), t1);
    // One message for each of the two failed calls, carrying the text that the database reported.
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().first().contains("gesperrt"));

    // On the hint row nothing is marked and nothing is written.
    plan.FillContainer(true);
    // Column 2 of the hint row is made current on purpose, because a current row otherwise counts
    // as marked. The trigger is still in place, so a write to customer 200's tour would add a
    // third message.
    grid.setCurrentIndex(grid.model()->index(0, 2));
    plan.UpdateKehrtourSelektierte(t2);
    plan.UpdateDatumSelektierte(QDateTime(QDate(2026, 1, 1), QTime(), Qt::UTC), false);
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(dates(s200), "3:- 6:- 9:-");
}

TEST_F(PlanFixture, AutomaticTimesForMarkedRowsAndTheWholeSelection) {
    // The 22.5 minutes apply to customer 200 in March. The second March line for customer 100
    // shows that a customer gets one appointment per visit and not one per plan line.
    exec(QStringLiteral("UPDATE DS SET ZeitBedarf03 = 22.5 WHERE ID = %1").arg(c200));
    const qint64 second100 = addPlan(c100, "1030", {{3, "K"}});
    clsTerminplan plan;
    // Start, end and interval are properties of the plan and are read by the run, so they have to
    // be set before UpdateZeitAutomatik is called.
    plan.DatumStart(QDateTime(QDate(2026, 3, 20), QTime(8, 0), Qt::UTC));
    plan.DatumEnde(QDateTime(QDate(2026, 3, 21), QTime(17, 0), Qt::UTC));
    plan.FixesIntervall(false);
    plan.Intervall(30);
    show(plan, "WHERE (DLSollDetail.Monat =  3) ");
    EXPECT_EQ(rows(), "100/3 100/3 200/3");
    // Marked upwards: customer 200 first (22.5 minutes), then 100 once for
    // both its March lines.
    plan.Markieren(3, 1);
    plan.UpdateZeitAutomatikSelektierte();
    // The first appointment falls on the start, 08:00. The next one begins 22.5 minutes later, at
    // 08:22:30, which dates() prints as 08:22. September of customer 100 is not in the selection
    // and keeps its date.
    EXPECT_EQ(dates(s200), "3:20.03. 08:00 6:- 9:-");
    EXPECT_EQ(dates(s100), "3:20.03. 08:22 9:01.09. 00:00");
    EXPECT_EQ(dates(second100), "3:20.03. 08:22");

    // The whole selection in plan order, fixed 15 minutes.
    plan.FixesIntervall(true);
    plan.Intervall(15);
    plan.UpdateZeitAutomatikAlle();
    EXPECT_EQ(dates(s100), "3:20.03. 08:00 9:01.09. 00:00");
    EXPECT_EQ(dates(s200), "3:20.03. 08:15 6:- 9:-");
}

TEST_F(PlanFixture, ListPrintPassesTheFirstTenCriteriaAndTheSortCaptions) {
    QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    clsFormulare().Add("Terminplan Übersichtsliste", "TerminplanUebersicht.lst");
    ListPrint::Job printed;
    // Install() hands back the printer it replaces, which is put in again at the end. The lambda
    // writes into the local variable printed, so it must not stay installed beyond this test.
    const ListPrint::Printer previous = ListPrint::Install([&](const ListPrint::Job& job) {
        printed = job;
        return true;
    });
    clsTerminplan plan;
    // No Requery() is needed for printing: the job carries the SQL text itself, and it has to
    // equal the plan's statement.
    plan.SQLWhere("WHERE (DS.KNR = '100') ");
    QStringList criteria;
    for (int i = 0; i < 12; ++i)
        criteria << QStringLiteral("K%1").arg(i);
    bool design = true;
    EXPECT_TRUE(plan.ListeDrucken(design, criteria, "Kehrtour", "Name", "[Ohne]", "Terminplan Übersichtsliste"));
    // The design flag works in both directions: the job receives the true that was passed in, and
    // the caller's variable is reset, so the next call prints normally.
    EXPECT_FALSE(design);
    EXPECT_TRUE(printed.design);
    EXPECT_EQ(printed.dataset, "TerminplanUebers");
    EXPECT_EQ(printed.sql, plan.PlanStatement());
    // Twelve criteria are given and ten are passed on, followed by three sort captions: 10 + 3 =
    // 13. Index 9 is therefore the last criterion and index 11 the second caption.
    ASSERT_EQ(printed.variables.size(), 13);
    EXPECT_EQ(printed.variables[0].name, "Selektion00");
    EXPECT_EQ(printed.variables[9].value.toString(), "K9");
    EXPECT_EQ(printed.variables[11].name, "Sortierung01");
    EXPECT_EQ(printed.variables[11].value.toString(), "Name");

    criteria = QStringList{"nur eines"};
    EXPECT_TRUE(plan.ListeDrucken(design, criteria, "", "", "", "Terminplan Übersichtsliste"));
    EXPECT_FALSE(printed.design);
    // The places of missing criteria are filled with an empty text and not left out.
    EXPECT_EQ(printed.variables[1].value.toString(), "");
    // An unregistered form prints nothing.
    printed = {};
    // The job was emptied just before, so an empty form key proves that the printer was not
    // called. The plan reports the failure by its return value alone; the message comes from the
    // window, as tested further down.
    EXPECT_FALSE(plan.ListeDrucken(design, criteria, "", "", "", "Terminplan Übersichtsliste OL"));
    EXPECT_TRUE(printed.formKey.isEmpty());
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    ListPrint::Install(previous);
}

// --- The planning window ---------------------------------------------------------------------------

class PlanWindow : public PlanFixture {
protected:
    // Enters a criterion as a user would: field, operator, value, button. The operator is looked
    // up by its stored value, so the position of an entry in the box does not matter.
    void criterion(frmTerminplan& window, int feld, int op, const QString& value,
                   TerminplanAuswahl::Knopf knopf = TerminplanAuswahl::Und) {
        window.FeldWaehlen(feld);
        window.cmbOperator->setCurrentIndex(window.cmbOperator->findData(op));
        window.txtVon->setText(value);
        window.KriteriumHinzufuegen(knopf);
    }
};

TEST_F(PlanWindow, BuildsTheSelectionAndAsksBeforeEachAssignment) {
    frmTerminplan window;
    ASSERT_TRUE(window.Offen());
    EXPECT_EQ(window.P2->text(), "Anzahl Zeilen gesamt: 5");
    // Before the first selection the assignments do nothing.
    window.KehrtourZuweisen();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    criterion(window, 27, TerminplanAuswahl::Gleich, "3");
    // Field 27 is the month and takes a number. The word is refused with a message, and the list
    // keeps its one criterion.
    criterion(window, 27, TerminplanAuswahl::Gleich, "drei");
    EXPECT_EQ(interaction().messageTexts().value(0), "Geben Sie in dieses Feld bitte eine Zahl ein!");
    EXPECT_EQ(window.lstUebersicht->count(), 1);
    // Descending order puts customer 200 into row 1. The marks and the automatic times further
    // down rely on that.
    window.cmbSort[0]->setCurrentIndex(window.cmbSort[0]->findData(1));
    window.optAbsteigend[0]->setChecked(true);
    window.AnzeigeAktualisieren();
    EXPECT_EQ(window.Terminplan().SQLWhere(), "WHERE (DLSollDetail.Monat =  3) ");
    EXPECT_EQ(window.VSFlexGridTerminplan->model()->rowCount(), 2);
    EXPECT_EQ(window.VSFlexGridTerminplan->model()->index(0, 2).data().toString(), "200");
    EXPECT_EQ(window.P2->text(), "Anzahl Zeilen gesamt: 2");

    // No marked row: the yes/no question for the whole selection.
    window.VSFlexGridTerminplan->selectionModel()->clear();
    window.VSFlexGridTerminplan->setCurrentIndex(QModelIndex());
    window.cmbKehrtour->setCurrentIndex(window.cmbKehrtour->findData(t2));
    // The answer is queued first, because the question comes up inside the call and is answered
    // there.
    interaction().answerMessage(MsgResult::Yes);
    window.KehrtourZuweisen();
    // Index 1, since the refusal of "drei" is still the first message in the list.
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Wollen Sie den Kunden der aktuellen Selektion die gewählte Kehrtour zuweisen?"));
    EXPECT_EQ(tourOf(c100).toLongLong(), t2);
    EXPECT_EQ(tourOf(c200).toLongLong(), t2);

    // One marked row: the three-way question; Cancel changes nothing.
    window.Terminplan().Markieren(1, 1);
    EXPECT_EQ(window.P3->text(), "Ausgewählte Zeilen: 1");
    window.cmbGeselle->setCurrentIndex(0);
    interaction().answerMessage(MsgResult::Cancel);
    window.cmbKehrtour->setCurrentIndex(window.cmbKehrtour->findData(t1));
    window.KehrtourZuweisen();
    EXPECT_TRUE(interaction().messageTexts().value(2).startsWith("Sie haben 1 Zeile(n) markiert. Wollen Sie nur"));
    EXPECT_EQ(tourOf(c200).toLongLong(), t2);

    // The date of the marked row with its time of day.
    window.chkUhrzeit->setChecked(true);
    window.dtpSollDatum->setDateTime(QDateTime(QDate(2026, 4, 2), QTime(7, 45), Qt::UTC));
    interaction().answerMessage(MsgResult::Yes);
    window.SollDatumZuweisen();
    EXPECT_EQ(dates(s200), "3:02.04. 07:45 6:- 9:-");

    // Automatic times through the dialog for the whole selection (No).
    interaction().answerDialog([](QDialog& dialog) {
        auto& times = static_cast<frmTerminplanZeitvorgabe&>(dialog);
        EXPECT_FALSE(times.txtZeitbedarf->isEnabled());
        times.optZeitbedarf[1]->setChecked(true);
        EXPECT_TRUE(times.txtZeitbedarf->isEnabled());
        times.txtZeitbedarf->setText("20");
        times.dtpAnfangszeit->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        times.dtpEndeZeit->setDateTime(QDateTime(QDate(2026, 3, 6), QTime(16, 0), Qt::UTC));
        times.press("ENTER");
        return int(QDialog::Accepted);
    });
    interaction().answerMessage(MsgResult::No);
    window.ZeitautomatikZuweisen();
    // Twenty minutes for each customer, in the order of the grid: 200 at 09:00, then 100 at 09:20.
    // The answer No extends the run beyond the marked row; otherwise customer 100 would have kept
    // its date.
    EXPECT_EQ(dates(s200), "3:02.03. 09:00 6:- 9:-");
    EXPECT_EQ(dates(s100), "3:02.03. 09:20 9:01.09. 00:00");
    // Cancelled dialog: no run, no question.
    const int asked = int(interaction().messageTexts().size());
    interaction().answerDialog([](QDialog& dialog) {
        static_cast<frmTerminplanZeitvorgabe&>(dialog).press("ESC");
        return int(QDialog::Rejected);
    });
    window.ZeitautomatikZuweisen();
    EXPECT_EQ(interaction().messageTexts().size(), asked);
}

// The planned date is assigned as it was typed, time of day included; text
// that is no date is refused before any question. The line above the grid
// says why customers 300, 400 and 500 are not in the plan.
TEST_F(PlanWindow, AssignsTheTypedDateAndSaysWhoIsNotShown) {
    frmTerminplan window;
    ASSERT_TRUE(window.Offen());
    // isHidden() asks for the label's own state; isVisible() would also be false as long as the
    // window itself is not shown.
    EXPECT_FALSE(window.lblNichtAngezeigt->isHidden());
    EXPECT_EQ(
        window.lblNichtAngezeigt->text(),
        "3 Kunde(n) mit Soll-Leistungen werden hier nicht angezeigt, weil ihnen keine Kehrtour oder kein "
        "Stammgeselle zugewiesen ist. Beides weisen Sie im Kundenstamm zu.");
    criterion(window, 0, TerminplanAuswahl::Gleich, "200");
    window.AnzeigeAktualisieren();
    ASSERT_EQ(window.VSFlexGridTerminplan->model()->rowCount(), 3);
    window.chkUhrzeit->setChecked(true);
    // The cases build on each other: a refused text leaves the dates of the last accepted one,
    // 16.09. 07:30. The short form "16.9.26 7:30" is accepted, while trailing words, a day that
    // does not exist and an empty field are refused.
    const struct {
        const char* typed;
        bool refused;
        const char* stored; // customer 200's months afterwards
    } cases[] = {
        {"15.09.2026 09:00", false, "3:15.09. 09:00 6:15.09. 09:00 9:15.09. 09:00"},
        {"16.9.26 7:30", false, "3:16.09. 07:30 6:16.09. 07:30 9:16.09. 07:30"},
        {"16.09.2026 09:00 Uhr", true, "3:16.09. 07:30 6:16.09. 07:30 9:16.09. 07:30"},
        {"31.02.2026", true, "3:16.09. 07:30 6:16.09. 07:30 9:16.09. 07:30"},
        {"", true, "3:16.09. 07:30 6:16.09. 07:30 9:16.09. 07:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        interaction().clear();
        // The field is emptied and then typed into key by key, so the text passes through the
        // input handling a user meets, which setting a value would bypass.
        window.dtpSollDatum->selectAll();
        QTest::keyClick(window.dtpSollDatum, Qt::Key_Backspace);
        QTest::keyClicks(window.dtpSollDatum, QString::fromUtf8(c.typed));
        // An answer is queued only where a question is expected. In either case exactly one
        // message appears: the question or the refusal.
        if (!c.refused)
            interaction().answerMessage(MsgResult::Yes);
        window.SollDatumZuweisen();
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_EQ(interaction().messageTexts()[0].startsWith("Wollen Sie den Leistungen"), !c.refused)
            << qPrintable(interaction().messageTexts()[0]);
        EXPECT_EQ(dates(s200), c.stored);
    }
    // The texts compared above carry no year, so a "26" read as another century would pass
    // unnoticed there. Months without a date do not count, since a comparison with null is never
    // true.
    EXPECT_EQ(count("DLSollDetail", "Year(Datum) <> 2026"), 0);
}

TEST_F(PlanWindow, MarksFollowTheRowsKeysAfterAnAssignment) {
    frmTerminplan window;
    ASSERT_TRUE(window.Offen());
    // Only the customers of tour T1; sorted by customer number.
    window.FeldWaehlen(20);
    window.cmbCombo->setCurrentIndex(window.cmbCombo->findData(t1));
    window.KriteriumHinzufuegen(TerminplanAuswahl::Und);
    window.AnzeigeAktualisieren();
    ASSERT_EQ(window.VSFlexGridTerminplan->model()->rowCount(), 5);

    // Customer 100's rows get tour T2 and leave the selection: no row keeps
    // a mark, so a second assignment cannot reach customer 200.
    window.Terminplan().Markieren(1, 2);
    window.cmbKehrtour->setCurrentIndex(window.cmbKehrtour->findData(t2));
    interaction().answerMessage(MsgResult::Yes);
    window.KehrtourZuweisen();
    EXPECT_EQ(tourOf(c100).toLongLong(), t2);
    EXPECT_EQ(window.VSFlexGridTerminplan->model()->rowCount(), 3);
    EXPECT_EQ(window.MarkierteAnzahl(), 0);
    EXPECT_EQ(window.P3->text(), "Ausgewählte Zeilen: 0");

    // A date keeps the rows in the selection: the same rows stay marked.
    window.Terminplan().Markieren(3, 2);
    // The keys are kept, not just the row numbers, because the grid is filled again after an
    // assignment and the same number could then stand for another row.
    const auto before = window.Terminplan().MarkierteSchluessel();
    interaction().answerMessage(MsgResult::Yes);
    window.SollDatumZuweisen();
    EXPECT_EQ(window.Terminplan().MarkierteSchluessel(), before);
    // The direction survives as well: row 3 is still the current one, with the marking running up
    // to row 2.
    EXPECT_EQ(window.Terminplan().MarkierteZeilen(), (QList<int>{3, 2}));
}

TEST_F(PlanWindow, ClosesWithoutToursAndPrintsWithItsMessages) {
    QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    frmTerminplan window;
    ListPrint::Job printed;
    const ListPrint::Printer previous = ListPrint::Install([&](const ListPrint::Job& job) {
        printed = job;
        return true;
    });
    // No form is registered yet, so the plan's false return becomes a message that names the form.
    window.press("F4");
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Das Formular 'Terminplan Übersichtsliste' konnte nicht gedruckt werden!"));
    clsFormulare().Add("Terminplan Übersichtsliste OL", "TerminplanUebersichtOL.lst");
    // Arming the designer holds for one print: the first job opens the design, the second one
    // prints.
    window.designer()->Arm();
    window.press("TERMOL");
    EXPECT_TRUE(printed.design);
    window.press("TERMOL");
    EXPECT_FALSE(printed.design);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    ListPrint::Install(previous);

    exec("DELETE FROM DS");
    exec("DELETE FROM Kehrtour");
    // The check for tours happens while the window is built, so a new window is needed after the
    // tables have been emptied.
    frmTerminplan empty;
    EXPECT_FALSE(empty.Offen());
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Sie müssen zuerst Kehrtouren unter Extras-Stammdaten-Kehrtouren anlegen!"));
}

} // namespace
