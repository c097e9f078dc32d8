/*
 * Checks tours from the computation of their dates up to the editor that lists, creates, deletes
 * and prints them. The first tests call the computation and the list text directly; the others
 * open clsKehrtour in a MasterEditor or let it fill a combo box. The editor tests share a billing
 * year of 2025 set by the fixture, so the dates they expect follow the same arithmetic as the
 * table of cases. Message answers and print targets are queued before the action that needs them.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "reference/MasterEditor.h"
#include "reports/clsFormulare.h"
#include "testsupport/PdfText.h"
#include "tours/TourDates.h"
#include "tours/clsKehrtour.h"
#include "tours/tests/support/TourFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The first date is the first Sunday of January plus (beginn - 1) weeks, (woche - 1) weeks and tag
// days; further dates follow every laenge weeks. For 2025 that Sunday is 5 January, so beginn 1,
// woche 2, tag 3 gives 5 + 0 + 7 + 3 = 15 January. For 2026 it is 4 January, so beginn 2, woche 2,
// tag 5 gives 4 + 7 + 7 + 5 = 23 January.
TEST(TourDateComputation, CountsWeeksFromTheFirstSundayOfJanuary) {
    // The series may run past the end of the billing year: 14 dates at 28 days span 13 * 28 = 364
    // days, from 15 January 2025 to 14 January 2026. With laenge 28 the step is 196 days, which
    // leads from 6 January to 21 July.
    const struct {
        int year, beginn, laenge, woche, tag;
        int count;
        QDate first, last;
    } cases[] = {
        {2025, 1, 4, 2, 3, 14, {2025, 1, 15}, {2026, 1, 14}}, // every 28 days, a Wednesday
        {2025, 1, 1, 1, 1, 55, {2025, 1, 6}, {2026, 1, 19}},  // every Monday
        {2025, 1, 13, 1, 7, 5, {2025, 1, 12}, {2026, 1, 11}},
        {2025, 1, 28, 1, 1, 2, {2025, 1, 6}, {2025, 7, 21}},
        {2025, 0, 4, 1, 1, 14, {2024, 12, 30}, {2025, 12, 29}}, // Beginn 0: a week earlier
        {2026, 2, 2, 2, 5, 28, {2026, 1, 23}, {2027, 2, 5}}, // first Sunday of 2026: 4 January
        {2025, 1, 0, 1, 1, 0, {}, {}},
        {0, 1, 4, 2, 3, 0, {}, {}}, // no billing year set
    };
    for (const auto& c : cases) {
        // Adds the input values to a failure message, since the cases share the same checks.
        SCOPED_TRACE(QStringLiteral("%1 B%2 L%3 W%4 T%5").arg(c.year).arg(c.beginn).arg(c.laenge).arg(c.woche).arg(c.tag).toStdString());
        const QList<QDate> dates = TourDates::BerechneTourTermine(c.year, c.beginn, c.laenge, c.woche, c.tag);
        ASSERT_EQ(dates.size(), c.count);
        // first() and last() need a list that is not empty; a laenge or year of 0 yields no dates.
        if (c.count == 0)
            continue;
        EXPECT_EQ(dates.first(), c.first);
        EXPECT_EQ(dates.last(), c.last);
        // Qt counts Monday as 1 up to Sunday as 7, the same numbering as tag, so the two compare
        // directly.
        for (const QDate& date : dates)
            EXPECT_EQ(date.dayOfWeek(), c.tag);
    }
    EXPECT_EQ(TourDates::Text({QDate(2025, 1, 15), QDate(2025, 2, 12)}), "15.01.2025; 12.02.2025");
}

TEST(TourComboText, EveryColumnAsItIsANullOneAsNothing) {
    EXPECT_EQ(clsKehrtour::ComboText("T1", QString::fromUtf8("Süd"), 2, 3), QString::fromUtf8("T1: Süd (W:2, T:3)"));
    // A null column leaves its separators standing, hence the two spaces after the colon.
    EXPECT_EQ(clsKehrtour::ComboText("T1", QVariant(), 2, 3), "T1:  (W:2, T:3)");
    EXPECT_EQ(clsKehrtour::ComboText("T1", "Nord", QVariant(), QVariant()), "T1: Nord (W:, T:)");
}

class TourEditor : public TourFixture {
protected:
    // Runs before a test opens its editor. The year must be set, because the computation yields no
    // dates for year 0.
    TourEditor() { exec("UPDATE FS SET Abrechnungsjahr = 2025"); }

    // Chooses by the item's data, not by its text or position. A value that is not in the list
    // makes findData return -1, which clears the choice. The ASSERT leaves this helper but not the
    // calling test.
    void select(QComboBox* list, int data) {
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(list->findData(data));
    }
    // Replaces the current selection by whole rows; column 1 merely addresses the row, as the Rows
    // flag widens the selection.
    void selectRows(MasterEditor& editor, const QList<int>& rows) {
        QItemSelectionModel* selection = editor.Grid()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(editor.Grid()->model()->index(row, 1),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void registerForm(const char* key, const char* file) {
        const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
        clsFormulare().Add(key, forms.filePath(file));
    }
};

// The grid lists the tours by KurzBez with their weekday; the row shown
// computes its dates in the billing year, and a list without choice or a
// length of 0 computes none.
TEST_F(TourEditor, ShowsTheToursAndComputesTheDatesOfTheRowShown) {
    // The numbers are beginn, laenge, woche and tag. T2 is added before T1, so a grid that starts
    // with T1 has been sorted.
    addTour("T2", QString::fromUtf8("Süd"), 1, 4, 2, 3);
    addTour("T1", "Nord", 1, 1, 1, 1);
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);
    QAbstractItemModel* grid = editor.Grid()->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->index(0, 1).data().toString(), "T1");
    EXPECT_EQ(grid->index(1, 5).data().toString(), "Mittwoch");
    EXPECT_EQ(grid->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Länge (W)"));
    EXPECT_EQ(tours->cmbTag->itemText(0), "Montag");
    EXPECT_EQ(tours->cmbBeginn->count(), 54);
    // The first row is shown without being chosen: T1 with 1, 1, 1, 1 runs every Monday from 6
    // January.
    EXPECT_TRUE(tours->txtTermine->toPlainText().startsWith("06.01.2025; 13.01.2025;"));

    // Making another row current loads it into the fields and computes its dates anew.
    editor.Grid()->setCurrentIndex(grid->index(1, 1));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.Control("Text2"))->text(), QString::fromUtf8("Süd"));
    const QString shown = tours->txtTermine->toPlainText();
    EXPECT_TRUE(shown.startsWith("15.01.2025; 12.02.2025;")) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith("; 14.01.2026")) << qPrintable(shown);
    // The separators stand between the dates, so 13 of them mean 14 dates.
    EXPECT_EQ(shown.count(';'), 13);

    select(tours->cmbLaenge, 0);
    EXPECT_TRUE(tours->txtTermine->toPlainText().isEmpty());
    // Restores the length first, so that the empty text below can come from the missing weekday
    // alone.
    select(tours->cmbLaenge, 4);
    tours->cmbTag->setCurrentIndex(-1);
    EXPECT_TRUE(tours->txtTermine->toPlainText().isEmpty());
}

TEST_F(TourEditor, FillsTourListsAfterTheirItemsInOrderOfKurzBez) {
    const qint64 south = addTour("T2", QVariant(), 1, 4, 2, 3);
    // The lower-case "t1" must come before "T2", so the order ignores case; by character codes
    // "T2" would be first.
    const qint64 north = addTour("t1", "Nord", 1, 1, 1, 1);
    QComboBox combo;
    combo.addItem("vorher", 0);
    clsKehrtour tours;
    // The target list and the wish for an empty entry have to be set before FillContainer. It
    // keeps the items already there, appends the tours with their IDs as data, and puts "[Keine]"
    // with -1 last.
    tours.Container(&combo);
    tours.LeerEintragErlauben(true);
    tours.FillContainer();
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(1), "t1: Nord (W:1, T:1)");
    EXPECT_EQ(combo.itemData(1).toLongLong(), north);
    EXPECT_EQ(combo.itemText(2), "T2:  (W:2, T:3)");
    EXPECT_EQ(combo.itemData(2).toLongLong(), south);
    EXPECT_EQ(combo.itemText(3), "[Keine]");
    EXPECT_EQ(combo.itemData(3).toInt(), -1);
}

// F3 starts a tour (no tour dates to edit until it is saved), F11 stores it.
TEST_F(TourEditor, NewTourIsStoredWithItsListChoices) {
    addTour("T1", "Nord");
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);
    editor.NeueZeile();
    EXPECT_FALSE(tours->Command1->isEnabled());
    EXPECT_EQ(tours->cmbBeginn->currentText(), "0");
    EXPECT_EQ(tours->cmbTag->currentIndex(), -1);
    qobject_cast<QLineEdit*>(editor.Control("Text4"))->setText("T5");
    qobject_cast<QLineEdit*>(editor.Control("Text2"))->setText("West");
    select(tours->cmbBeginn, 2);
    select(tours->cmbLaenge, 2);
    select(tours->cmbWoche, 1);
    select(tours->cmbTag, 5);
    // The dates follow the choices before anything is saved: beginn 2, woche 1 and tag 5 give 5 +
    // 7 + 0 + 5 = 17 January.
    EXPECT_TRUE(tours->txtTermine->toPlainText().startsWith("17.01.2025;"));
    editor.Speichern();
    EXPECT_TRUE(tours->Command1->isEnabled());
    // Joins the five columns into one text, so a single comparison covers the typed name and the
    // four list choices.
    EXPECT_EQ(scalar("SELECT Bezeichnung & '/' & Beginn & '/' & Laenge & '/' & Woche & '/' & Tag FROM Kehrtour "
                     "WHERE KurzBez = 'T5'")
                  .toString(),
              "West/2/2/1/5");
}

// A tour its customers ride stays, and the message says how many; a tour
// without customers goes with its dates; all rows at once never go.
TEST_F(TourEditor, DeletesOnlyToursWithoutCustomersAndTheirDatesWithThem) {
    const qint64 ridden = addTour("T1", "Nord");
    const qint64 empty = addTour("T2", QString::fromUtf8("Süd"));
    addTour("T3", "West");
    addCustomer("100", {{"KehrtourID", ridden}});
    addCustomer("101", {{"KehrtourID", ridden}});
    addTourDate(ridden, 2025, 1, QDate(2025, 1, 6));
    addTourDate(empty, 2025, 1, QDate(2025, 1, 7));
    addTourDate(empty, 2025, 2, QDate(2025, 2, 4));
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);

    // Choosing every row is refused before any question is asked, so no answer is queued.
    selectRows(editor, {0, 1, 2});
    editor.Loeschen();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Sie können nicht alle Kehrtouren löschen. Mindestens 1 Kehrtour  muß in "
                                            "der Datenbank vorhanden sein, um das Funktionieren von Ruvol7100 zu "
                                            "gewährleisten!")});
    interaction().clear();

    // T1 and T2 are chosen and T3 stays, so the rule about the last tour does not apply and each
    // tour is judged by its customers.
    selectRows(editor, {0, 1});
    interaction().answerMessage(MsgResult::Yes);
    editor.Loeschen();
    // Message 0 is the question and message 1 the refusal for T1. value() gives an empty text if
    // there is no second message, so the check fails without an index out of range.
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Die Kehrtour kann nicht gelöscht werden: ihr sind noch 2 Kunden zugeordnet."));
    EXPECT_EQ(interaction().messageTexts().size(), 2); // the refusal once, the other tour deleted
    EXPECT_EQ(count("Kehrtour"), 2);
    EXPECT_EQ(count("Kehrtour", QStringLiteral("ID = %1").arg(empty)), 0);
    EXPECT_EQ(tourDates(empty), "");
    EXPECT_EQ(tourDates(ridden), "2025/1:06.01.2025");
    EXPECT_EQ(editor.Grid()->model()->rowCount(), 2);
}

// With no rows, none chosen counts as all chosen, so the refusal comes instead of silence or a
// question.
TEST_F(TourEditor, AnEmptyTableRefusesF6AsIfEveryTourWereChosen) {
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);
    editor.Loeschen();
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(QString::fromUtf8("Sie können nicht alle Kehrtouren")));
}

// "Termine bearbeiten" offers a tour without dates its computed ones and
// opens its tour-date window; a tour with dates opens it at once.
TEST_F(TourEditor, TourDatesOfferTheComputedDatesOnce) {
    const qint64 tour = addTour("T2", QString::fromUtf8("Süd"), 1, 4, 2, 3);
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);
    // Counts visible windows only, because a closed window may still exist as a hidden object.
    const auto openDateWindows = [] {
        QList<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "frmKehrTourDatum" && window->isVisible())
                windows << window;
        return windows;
    };
    // Must be queued before the click, which asks the question, stores the dates and opens the
    // window before it returns.
    interaction().answerMessage(MsgResult::Yes);
    tours->Command1->click();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Für diese Kehrtour wurden noch keine Termine vergeben. Wollen Sie die "
                                            "errechneten Termine für diese Kehrtour verwenden?")});
    const QString dates = tourDates(tour);
    EXPECT_TRUE(dates.startsWith("2025/1:15.01.2025 2025/2:12.02.2025 ")) << qPrintable(dates);
    EXPECT_TRUE(dates.endsWith(" 2025/12:17.12.2025 2026/1:14.01.2026")) << qPrintable(dates);
    // 13 of the 14 dates fall in 2025 and the last in 2026. July gets two of them, the 2nd and the
    // 30th, so a year and month may occur twice for one tour.
    EXPECT_EQ(count("KehrtourDatum", QStringLiteral("Jahr = 2025")), 13);
    EXPECT_EQ(scalar("SELECT Wochentag FROM KehrtourDatum WHERE Jahr = 2026").toString(), "Mittwoch");
    QList<QWidget*> windows = openDateWindows();
    ASSERT_EQ(windows.size(), 1);
    auto* grid = windows.first()->findChild<QTableView*>("cgKehrTourDatum");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 14);
    // Closed here so that the window found after the second click is the one that click opened.
    windows.first()->close();

    interaction().clear();
    tours->Command1->click();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // Still 14 rows: the second click has not adopted the computed dates again.
    EXPECT_EQ(count("KehrtourDatum"), 14);
    windows = openDateWindows();
    ASSERT_EQ(windows.size(), 1);
    windows.first()->close();
}

// Both tour lists print; a form key that is not registered is said and
// prints nothing.
TEST_F(TourEditor, PrintsBothTourLists) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    const qint64 tour = addTour("T2", QString::fromUtf8("Südtour"), 1, 4, 2, 3);
    addTour("T1", "Nordtour");
    addTourDate(tour, 2025, 3, QDate(2025, 4, 2));
    auto tours = std::make_shared<clsKehrtour>();
    MasterEditor editor(*tours, nullptr);

    // Opening for writing creates or empties the file, and the temporary QFile closes it at the
    // end of the statement. This must come before the forms are registered below, or it would wipe
    // them.
    QFile(env.file("Formulare.txt")).open(QIODevice::WriteOnly); // a registry without the tour lists
    editor.Drucken();
    ASSERT_EQ(interaction().messageTexts().size(), 1) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_TRUE(interaction().messageTexts().first().contains("'Kehrtour'"));
    interaction().clear();

    // The key "Kehrtour" serves the plain list that Drucken prints, "Kehrtour Datum" the list with
    // dates behind the menu entry MITDAT.
    registerForm("Kehrtour", "Kehrtour.lst");
    registerForm("Kehrtour Datum", "KehrtourListeDatum.lst");
    const QString plain = env.file("ohne.pdf");
    answerPrintToPdf(plain);
    editor.Drucken();
    const QString tourList = PdfText::text(plain);
    EXPECT_TRUE(tourList.contains("Nordtour") && tourList.contains(QString::fromUtf8("Südtour"))) << qPrintable(tourList);

    auto* menuEntry = editor.findChild<QAction*>("MITDAT");
    ASSERT_NE(menuEntry, nullptr);
    const QString withDates = env.file("mit.pdf");
    answerPrintToPdf(withDates);
    menuEntry->trigger();
    const QString datesList = PdfText::text(withDates);
    EXPECT_TRUE(datesList.contains("02.04.2025")) << qPrintable(datesList);
    EXPECT_TRUE(datesList.contains("Nordtour")) << qPrintable(datesList); // a tour without dates too
    // The two keys of the join reach the report under their tables' names.
    const QStringList fields = db->GetConnection()
                                   .Execute("SELECT Kehrtour.*, KehrtourDatum.* FROM Kehrtour Left JOIN KehrtourDatum "
                                            "ON Kehrtour.ID = KehrtourDatum.ID_Kehrtour")
                                   ->FieldNames();
    // Both tables have a column ID, so the join must name each with its table to keep them apart.
    EXPECT_TRUE(fields.contains("Kehrtour.ID") && fields.contains("KehrtourDatum.ID")) << qPrintable(fields.join(' '));
}

} // namespace
