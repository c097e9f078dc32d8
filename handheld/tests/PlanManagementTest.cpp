/*
 * Exercises the window that shows the journeymen's open customers in one grid per journeyman,
 * together with the JourneymanPlan functions for the places of the grids, the details text and the
 * customer tables. The tests fill the files by SQL, make the window and work it through selected
 * rows and ContextChoice, where 20 sets an appointment and 40 removes customers. Results are read
 * from the grid models, the recorded messages, the files and a printed PDF. Answers to dialogs and
 * messages are queued before the choice that brings them up. Grids are addressed by position, not
 * by journeyman number: 0, 1 and 2 stand for journeymen 1, 4 and 5.
 */
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "handheld/JourneymanPlan.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/frmElektronischeKKVerwaltungDatum.h"
#include "handheld/tests/PlanFixture.h"
#include "reports/clsFormulare.h"
#include "testsupport/PdfText.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Day comes before month and the year is fixed, so at(2, 3, 8) is 2 March 2026, 08:00. UTC matches
// the default appointment in kunde().
QDateTime at(int day, int month, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

// Journeyman 1 with four customers, journeyman 4 without a file and
// journeyman 5 with an empty one.
class PlanManagement : public PlanFixture {
protected:
    // The IDs run against the customer numbers (11 has "300", 13 has "100"), so a grid sorted by
    // ID would differ from the expected order.
    PlanManagement() {
        // Without a date kunde() stores 31.12.2999, which the grid shows as an empty cell and puts
        // last.
        kunde(1, 11, "300", "Zauner Eva");                  // no appointment
        kunde(1, 12, "200", "Berger Karl", at(2, 3, 8));
        kunde(1, 13, "100", "Huber Anna", at(2, 3, 8));
        // Has the earliest appointment of the four, so he would head the grid if finished
        // customers were let in.
        kunde(1, 14, "050", "Fertig Franz", at(1, 3, 7), true);
        // Just the row in GS, with an empty path and no database file; this leads to the error row
        // in the second grid.
        exec("INSERT INTO GS (Geselle_Nummer, Geselle_Name, EKKPfad) VALUES (4, 'Geselle 4', '')");
        addJourneyman(5);
    }
    // Finds the row by the customer number in column 2, or -1 if that customer is not shown. Rows
    // move when an appointment changes, so look a row up right before selecting it. The window has
    // to exist by then.
    int open(const QString& knr) const {
        for (int r = 0; r < window->Grid(0)->model()->rowCount(); ++r)
            if (window->Grid(0)->model()->index(r, 2).data().toString() == knr)
                return r;
        return -1;
    }
    // Shown at once, because select() clicks on the places the rows take up in the grid.
    std::unique_ptr<frmElektronischeKKVerwaltung> makeWindow() {
        auto made = std::make_unique<frmElektronischeKKVerwaltung>();
        made->show();
        return made;
    }
    // Left empty by the constructor, so that a test can add rows to the files before it calls
    // makeWindow().
    std::unique_ptr<frmElektronischeKKVerwaltung> window;
};

TEST_F(PlanManagement, EachJourneymanHasAGridOfHisOpenCustomersAndAMissingFileSaysSo) {
    window = makeWindow();
    // ASSERT, because the grids are fetched by index from here on.
    ASSERT_EQ(window->GridCount(), 3);
    EXPECT_EQ(window->GeselleNummer(1), 4);
    // Finished customers stay out; same appointment: by number; none at the end.
    EXPECT_EQ(shown(window->Grid(0)), (QStringList{"02.03.2026 08:00:00|100|Huber Anna",
                                                   "02.03.2026 08:00:00|200|Berger Karl", "|300|Zauner Eva"}));
    const QAbstractItemModel* model = window->Grid(0)->model();
    // The first visible column carries the journeyman above its caption; the other captions start
    // with a line break to stand on the same second line.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Geselle 001\nTermin");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "\nKNR");
    // This is why shown() starts at column 1.
    EXPECT_TRUE(window->Grid(0)->isColumnHidden(0));
    // Row headers count from 1, so section 2 reads "3".
    EXPECT_EQ(window->Grid(0)->verticalHeader()->model()->headerData(2, Qt::Vertical).toString(), "3");

    const QAbstractItemModel* missing = window->Grid(1)->model();
    // The error takes the place of the customers as a single row, with 0 in the hidden column and
    // the text in the first visible one.
    ASSERT_EQ(missing->rowCount(), 1);
    EXPECT_EQ(missing->index(0, 0).data().toString(), "0");
    EXPECT_TRUE(missing->index(0, 1).data().toString().startsWith("Fehler beim Öffnen der Datenbank! "));
    EXPECT_TRUE(missing->index(0, 1).data().toString().contains("Ges04"));
    EXPECT_EQ(missing->headerData(1, Qt::Horizontal).toString(), "Geselle 004");
    EXPECT_TRUE(shown(window->Grid(2)).isEmpty());

    // Nothing on the missing journeyman's grid reacts.
    window->Grid(1)->selectRow(0);
    // The error row is selected first, so it is the row itself that the choices have to pass over,
    // not a missing selection. A dialog or question would show up in the requests.
    for (int choice : {10, 20, 40})
        window->ContextChoice(1, choice);
    EXPECT_TRUE(interaction().requests().isEmpty());

    auto* menu = window->findChild<QMenu*>("mnuDrucken");
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    // The object name carries the position of the grid, the text the journeyman's number: "#1"
    // belongs to journeyman 4.
    for (QAction* entry : menu->actions())
        entries << entry->objectName() + ' ' + entry->text();
    EXPECT_EQ(entries, (QStringList{"#0 Druck Kunden für Geselle 1", "#1 Druck Kunden für Geselle 4",
                                    "#2 Druck Kunden für Geselle 5"}));
}

TEST_F(PlanManagement, GridsStandInOneRowTwoByTwoOrInRowsOfThree) {
    struct Case {
        int count;
        QList<QPoint> cells; // column, row of each grid
        int columns;
        int rows;
    };
    const Case cases[] = {
        {1, {{0, 0}}, 1, 1},
        {3, {{0, 0}, {1, 0}, {2, 0}}, 3, 1},
        {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 2},
        {5, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}, 3, 2},
        {6, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, 3, 3}, // the third row stays empty
    };
    // Less the toolbar of 30, a height of 800 is left to share among the rows.
    const QSize inner(1200, 830);
    const int toolbar = 30, gap = 4, margin = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QList<QRect> places = JourneymanPlan::GridPlaces(c.count, inner, toolbar, gap, margin);
        ASSERT_EQ(places.size(), c.count);
        // The gap comes off the share before rounding. Three columns give 1200 / 3 - 4 = 396;
        // three rows give 800 / 3 - 4 = 262.67, rounded to 263.
        const int width = qRound(1200.0 / c.columns - gap);
        const int height = qRound(800.0 / c.rows - gap);
        for (int i = 0; i < c.count; ++i) {
            // For the last of five grids, cell (1, 1) at 396 by 396, this gives x = 400 + 2 = 402
            // and y = 30 + 400 + 2 = 432.
            const QPoint cell = c.cells.at(i);
            EXPECT_EQ(places.at(i), QRect(cell.x() * (width + gap) + margin, toolbar + cell.y() * (height + gap) + margin,
                                          width, height));
        }
    }
}

TEST_F(PlanManagement, DetailsListTheCustomerHisServicesAndInfoLines) {
    // The local name hides the fixture's file(), which therefore needs this-> here.
    SqliteConnection file(this->file(1));
    file.Execute("UPDATE Kunden SET Titel = 'Mag.', Name2 = 'Bäckerei', Strasse = 'Hauptstraße 1', PLZ = '4020', "
                 "Ort = 'Linz', Barzahler = True, Code2 = 'B----', Matchcode = 'HUBER' WHERE ID = 13");
    // The date literal puts the month first: #03/02/2026# is 2 March and appears as 02.03.2026 in
    // the text.
    file.Execute("INSERT INTO Leistungen (KundenID, Gruppe, LNR, lfdNr, Monat, Jahr, BauartLang, Plandatum, Kennung, "
                 "Menge, Preis) VALUES (13, 1, '1203', 0, 3, 2026, 'Kamin gemauert', #03/02/2026#, 'K', 2, 40.5)");
    file.Execute("INSERT INTO Infozeilen (KundeID, Zeile, Text) VALUES (13, 1, 'Hund bellt')");
    const QString text = JourneymanPlan::Details(file, 13);
    // Compared character by character, including tabs, \r\n and the blank after "Ja". Quantity and
    // price get two decimals and a comma, so 2 becomes 2,00 and 40.5 becomes 40,50.
    EXPECT_EQ(text, "Kunde: \r\n\tKNR: \t100\r\n\tTitel: \tMag.\r\n\tName: \tHuber Anna\r\n\tBranche: \tBäckerei\r\n"
                    "\tStraße: \tHauptstraße 1\r\n\tPLZ Ort: \t4020 Linz\r\n\tBarz.?: \tJa \r\n\tCode2: \tB----\r\n"
                    "\tMatch: \tHUBER\r\n\r\nLeistungen: \r\n\tG/LNR/lfd: \t1/1203/0\r\n\t\tMon/Jahr: \t3/2026\r\n"
                    "\t\tBauart:     \tKamin gemauert\r\n\t\tPlandatum: \t02.03.2026 00:00:00\r\n"
                    "\t\tKennung:    \tK\r\n\t\tMenge:      \t2,00\r\n\t\tPreis:         \t40,50\r\n\r\n"
                    "Infozeilen: \r\n\t1: \tHund bellt\r\n");
    // An unknown customer gives an empty text, without even the headings.
    EXPECT_TRUE(JourneymanPlan::Details(file, 99).isEmpty());
}

TEST_F(PlanManagement, ANewAppointmentProposesTheRowsOrTheLastChosenAndResorts) {
    window = makeWindow();
    QList<QDateTime> proposed;
    // Builds the answer to the date dialog: it notes the proposed date before touching it, then
    // cancels if `chosen` is invalid or enters `chosen` otherwise. The list is captured by
    // reference and the date by value, as the answer runs after choose() has returned.
    const auto choose = [&proposed](const QDateTime& chosen) {
        return [&proposed, chosen](QDialog& dialog) {
            // A cast to a reference throws if another kind of dialog comes up, so a wrong dialog
            // cannot pass unnoticed.
            auto& picker = dynamic_cast<frmElektronischeKKVerwaltungDatum&>(dialog);
            proposed << picker.dtpPlandatum->dateTime();
            if (!chosen.isValid())
                return int(QDialog::Rejected);
            picker.dtpPlandatum->setDateTime(chosen);
            // Triggers the dialog's own action, as a user would, before the result is returned.
            picker.findChild<QAction*>("ENTER")->trigger();
            return int(QDialog::Accepted);
        };
    };
    // No appointment yet: now; cancelled: nothing changes.
    window->Grid(0)->selectRow(open("300"));
    interaction().answerDialog(choose(QDateTime()));
    window->ContextChoice(0, 20);
    // An exact comparison, which needs a clock that stands still during the test.
    EXPECT_EQ(proposed.last(), Clock::now());
    // The row is not selected again: the selection has to outlast the cancelled dialog.
    interaction().answerDialog(choose(at(1, 3, 6, 30)));
    window->ContextChoice(0, 20);
    EXPECT_EQ(shown(window->Grid(0)), (QStringList{"01.03.2026 06:30:00|300|Zauner Eva",
                                                   "02.03.2026 08:00:00|100|Huber Anna",
                                                   "02.03.2026 08:00:00|200|Berger Karl"}));
    // A customer with an appointment: his own is proposed.
    window->Grid(0)->selectRow(open("200"));
    interaction().answerDialog(choose(QDateTime()));
    window->ContextChoice(0, 20);
    // His own date wins over the 1 March 06:30 chosen just before.
    EXPECT_EQ(proposed.last(), at(2, 3, 8));
    // Without: the date chosen last.
    kunde(1, 15, "400", "Neu Nina");
    // The customer was written straight into the file, so the grid is filled again before open()
    // looks for him.
    window->FillGrid(0);
    window->Grid(0)->selectRow(open("400"));
    interaction().answerDialog(choose(QDateTime()));
    window->ContextChoice(0, 20);
    // The dialog for "200" proposed 2 March but was cancelled, so the last date really chosen is
    // still 1 March 06:30.
    EXPECT_EQ(proposed.last(), at(1, 3, 6, 30));
    EXPECT_TRUE(window->Database(0)->IsDirty());
}

TEST_F(PlanManagement, RemovingAsksOnceAndTakesTheCustomersOutOfEveryTable) {
    SqliteConnection file(this->file(1));
    // Spreads customers 12 and 13 over the tables; the Leistungen row of customer 11 is there to
    // show that others keep theirs.
    for (const char* sql : {"INSERT INTO Leistungen (KundenID, LNR) VALUES (12, '1203')",
                            "INSERT INTO Leistungen (KundenID, LNR) VALUES (11, '1203')",
                            "INSERT INTO Leistungsuebersicht (KundenID, LeistungsID) VALUES (12, 1)",
                            "INSERT INTO Leistungsuebersicht_IST (KundenID, LeistungsID) VALUES (12, 1)",
                            "INSERT INTO Evidenz (KundenID, EvidenzID, Zeile) VALUES (13, 1, 1)",
                            "INSERT INTO Infozeilen (KundeID, Zeile, Text) VALUES (13, 0, 'x')",
                            "INSERT INTO Signatur (KundenID, Jahr, Monat) VALUES (12, 2026, 3)",
                            "INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (77, 13, 'y')"})
        file.Execute(sql);
    // Gives one text per table with the customers it still holds, such as "Leistungen:11". Table
    // and column names come from CustomerTables(), as the column differs between tables, and the
    // sorting keeps two calls comparable.
    const auto remaining = [this] {
        QStringList all;
        for (const auto& table : JourneymanPlan::CustomerTables())
            all << QString::fromLatin1(table.table) + ':' +
                       rows(QString("SELECT %1 FROM %2 ORDER BY 1").arg(table.customerColumn, table.table))
                           .join(',');
        return all;
    };
    const QStringList before = remaining();
    window = makeWindow();
    select(window->Grid(0), {open("100"), open("200")});
    // The IDs come in the order of the rows, "100" before "200".
    ASSERT_EQ(window->SelectedCustomers(0), (QList<qint64>{13, 12}));

    interaction().answerMessage(MsgResult::No);
    window->ContextChoice(0, 40);
    EXPECT_EQ(remaining(), before);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Wollen Sie diese(n) Kunden aus der Arbeitsplanung für den Gesellen 1 löschen?"});

    // A row added between the count and the answer: nothing is deleted.
    interaction().answerMessageWith([&file](const QString&) {
        file.Execute("INSERT INTO Infozeilen (KundeID, Zeile, Text) VALUES (12, 5, 'inzwischen')");
        return int(MsgResult::Yes);
    });
    window->ContextChoice(0, 40);
    EXPECT_TRUE(interaction().messageTexts().last().contains("es wurde nichts gelöscht")) <<
        interaction().messageTexts().last().toStdString();
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden WHERE ID IN (12, 13)"), QStringList{"2"});

    // The same selection for the third time. The new count takes in the row added meanwhile, so
    // the removal goes through and that row goes too.
    interaction().answerMessage(MsgResult::Yes);
    window->ContextChoice(0, 40);
    // Customer 14 stays in Kunden although no grid shows him, since he was not among the selected.
    EXPECT_EQ(remaining(), (QStringList{"Kunden:11,14", "Evidenz:", "Infozeilen:", "Leistungsuebersicht_IST:",
                                        "Leistungen:11", "Leistungsuebersicht:", "Signatur:", "Anmerkungen:"}));
    EXPECT_EQ(shown(window->Grid(0)), QStringList{"|300|Zauner Eva"});
}

TEST_F(PlanManagement, TheListPrintsTheJourneymansOpenCustomersWithTheirServices) {
    // The macro is joined to the literal at compile time, so the form is found whatever the
    // working directory.
    const QString forms = QStringLiteral(RUVOL_HANDHELD_TEST_DIR "/../../forms/");
    window = makeWindow();
    // Without a registered form the print says so.
    window->Drucken(0);
    EXPECT_EQ(interaction().messageTexts().last(),
              "Für das Formular 'EKK Verwaltung Übersicht' wurde noch keine Druckvorlage hinterlegt!");

    // Registered under the very name the message above quotes, by which the print looks it up.
    clsFormulare().Add("EKK Verwaltung Übersicht", forms + "EKKVerwaltungUebersicht.lst", true,
                       "EKK Verwaltung Übersicht");
    SqliteConnection(file(1)).Execute("INSERT INTO Leistungen (KundenID, Gruppe, LNR, lfdNr, Monat, Jahr, BauartLang, "
                                      "Kennung, Menge, Preis) VALUES (13, 1, '1203', 0, 3, 2026, 'Kamin gemauert', "
                                      "'K', 2, 40.5)");
    const QString pdf = env.file("liste.pdf");
    // Has to come before Drucken, which asks for the printer while it runs.
    answerPrintToPdf(pdf);
    window->Drucken(0);
    // The one message is still that of the first attempt, so the second print raised none.
    EXPECT_TRUE(interaction().messageTexts().size() == 1) << interaction().messageTexts().join("\n").toStdString();
    const QString text = PdfText::text(pdf);
    EXPECT_TRUE(text.contains("Huber Anna")) << text.toStdString();
    // Group, LNR and running number of the service, in the form the details text uses too.
    EXPECT_TRUE(text.contains("1/1203/0")) << text.toStdString();
    // A customer without services is still listed.
    EXPECT_TRUE(text.contains("Zauner Eva")) << text.toStdString();
    EXPECT_FALSE(text.contains("Fertig Franz")) << text.toStdString();
}

} // namespace
