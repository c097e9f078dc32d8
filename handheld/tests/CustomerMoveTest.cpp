/*
 * Checks how customers pass from one journeyman's file to another, both through CustomerMove::Copy
 * and by dropping rows in the plan window. The fixture exports two customers into file 1 and
 * leaves file 2 for the moves. Tests compare rows of the files as text before and after, so an
 * unwanted change in a compared row shows up. Answers to questions are queued before the drop,
 * because the window asks while the drop is still being handled.
 */
#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "handheld/CustomerMove.h"
#include "handheld/JourneymanPlan.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/tests/PlanFixture.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Two customers exported to journeyman 1, with a service in March and
// September, a performed service, a register line with three inspection
// kinds, an info line and a remark; journeyman 2's file is empty.
class CustomerMoves : public PlanFixture {
protected:
    // The order matters: the export carries over what has been entered by then, so customers,
    // services and remarks come first. Rows that should exist in file 1 alone are written to it
    // afterwards.
    CustomerMoves() {
        huber = customer("100", {{"Name1", "Huber"}, {"Vorname", "Anna"}});
        plan(huber, 3, "K", {{"Datum", QDate(2026, 3, 12)}});
        const qint64 line = addPerformed(huber, "1203", {{"Gruppe", 1}, {"lfdNr", 0}, {"Bauart", kamin}});
        addPerformedMonth(line, 2026, 1, "K", {{"Datum", QDate(2026, 1, 15)}, {"Durchgefuehrt", true}});
        addRow("Evidenz", "ID",
               {{"KundenID", huber}, {"lfdNr", 1}, {"Anlage", "Therme"}, {"PrfArt1", "Abgas"}, {"PrfArt2", "CO"},
                {"PrfArt3", "Kamin"}, {"BefDat1", QDate(2024, 1, 31)}, {"IntMon1", 1}});
        addRow("DI", "KundenNr", {{"KundenNr", huber}, {"NR", 1}, {"Text", "Hund bellt"}});
        addRow("SIGNATUR", "SIGNATURID",
               {{"KundenID", huber}, {"Anmerkung", "Schlüssel beim Nachbarn"}, {"Timestamp", QDate(2026, 2, 1)}});
        berger = customer("101", {{"Name1", "Berger"}});
        plan(berger, 3, "K", {{"Datum", QDate(2026, 3, 20)}});
        exportWith(settings());
        // The same service due in September as well.
        SqliteConnection(file(1)).Execute(
            QString("INSERT INTO Leistungen (KundenID, LeistungsID, LNR, lfdNr, Monat, Jahr, Preis, Kennung) "
                    "SELECT KundenID, LeistungsID, LNR, lfdNr, 9, Jahr, Preis, 'k' FROM Leistungen WHERE KundenID = %1")
                .arg(huber));
        geselle2 = addJourneyman(2);
        // Messages from the setup are dropped, so the tests count only their own.
        interaction().clear();
    }

    // A statement on a file outside the program's layer (a trigger).
    void raw(int journeyman, const char* sql) {
        // The helper returns void because ASSERT_EQ needs that. A failed open leaves this helper
        // only, and the test itself goes on.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(file(journeyman).toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    }
    // Finds a customer by the number in column 2, so the tests need not know how the grid sorts.
    // The result is -1 when he is not shown.
    int rowOf(JourneymanGrid* grid, const QString& knr) const {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 2).data().toString() == knr)
                return r;
        return -1;
    }

    // These IDs stay the same in both journeyman files, so one value finds the customer in the
    // source and in the target.
    qint64 huber = 0, berger = 0, geselle2 = 0;
};

// Calls Copy directly, without the window, and checks two things per table: a row with the same
// key is replaced, and a row with a nearly equal key survives.
TEST_F(CustomerMoves, EveryTableFindsItsTargetRowByItsOwnKey) {
    struct Case {
        const char* table;
        QStringList keys; // the key by which a row of the target is overwritten
        // The marker column lies outside the key. Its odd value tells the prepared rows from
        // copied ones: the overwritten row must lose it and the other must keep it.
        const char* marker;
        QVariant markerValue;
    };
    // The last key column of each entry has to be numeric, because the second prepared row is made
    // by adding 100 to it. Anmerkungen is the special case whose key is the ID itself.
    const Case cases[] = {
        {"Leistungen", {"KundenID", "LeistungsID", "LNR", "lfdNr", "Monat", "Jahr"}, "BauartLang", "ALT"},
        {"Leistungsuebersicht", {"KundenID", "LeistungsID"}, "Bauart", "ALT"},
        {"Leistungsuebersicht_IST", {"KundenID", "LeistungsID"}, "Bauart", "ALT"},
        {"Evidenz", {"KundenID", "EvidenzID", "Zeile"}, "Anlage", "ALT"},
        {"Infozeilen", {"KundeID", "Zeile"}, "Text", "ALT"},
        {"Signatur", {"KundenID", "Jahr", "Monat"}, "TimeStamp", QDate(2000, 1, 1)},
        {"Anmerkungen", {"ID"}, "Anmerkung", "ALT"},
    };
    SqliteConnection source(file(1));
    SqliteConnection target(file(2));
    // Infozeilen spells its customer column KundeID, the other tables KundenID.
    const auto customerColumn = [](const Case& c) { return QString(c.table) == "Infozeilen" ? "KundeID" : "KundenID"; };
    // Per table: a target row with the key of the customer's first source
    // row (to be overwritten) and one whose last key column differs (to stay).
    for (const Case& c : cases) {
        RecordsetPtr first = source.Execute(
            QString("SELECT * FROM %1 WHERE %2 = %3 ORDER BY ID").arg(c.table, customerColumn(c)).arg(huber));
        ASSERT_FALSE(first->Eof()) << c.table;
        QStringList columns = c.keys;
        columns << c.marker;
        // ID and the customer column are added only if the key lacks them, since an INSERT may not
        // name a column twice. For Anmerkungen the list becomes ID, Anmerkung, KundenID.
        if (!columns.contains("ID"))
            columns.prepend("ID");
        if (!columns.contains(customerColumn(c)))
            columns << customerColumn(c);
        QStringList marks(columns.size(), "?");
        BoundStatement insert(target, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(c.table, columns.join(", "),
                                                                                       marks.join(", ")));
        // Copy 0 takes the source row's key and copy 1 moves its last column by 100, so a Zeile of
        // 1 becomes 101. Where ID is not part of the key the two rows get 900 and 901, which lets
        // the end of the test recognise the overwritten one.
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < columns.size(); ++i) {
                QVariant value = first->Value(columns.at(i));
                // The marker is tested first, so both rows carry it whatever the source holds in
                // that column.
                if (columns.at(i) == c.marker)
                    value = c.markerValue;
                else if (columns.at(i) == "ID" && !c.keys.contains("ID"))
                    value = 900 + copy;
                else if (copy == 1 && columns.at(i) == c.keys.last())
                    value = value.toLongLong() + 100;
                insert.bind(i, value);
            }
            insert.execute();
        }
    }

    clsEKKDatabase to;
    to.SetDatenBankNummer(2);
    ASSERT_TRUE(to.DBInitialize());
    // Cleared here so that the flag found set after the copy can only come from the copy.
    to.SetIsDirty(false);
    const CustomerMove::Result result = CustomerMove::Copy(source, to, {huber}, geselle2);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.copied, QList<qint64>{huber});
    EXPECT_TRUE(to.IsDirty());

    // The customer keeps his ID but now belongs to the receiving journeyman.
    EXPECT_EQ(rows(QString("SELECT ID, GeselleID, KNR, Name FROM Kunden"), 2),
              QStringList{QString("%1|%2|100|Huber Anna").arg(huber).arg(geselle2)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString select = QString("SELECT * FROM %1 WHERE %2 = %3 ORDER BY ID").arg(c.table, customerColumn(c)).arg(huber);
        const QStringList from = rows(select, 1);
        // From here to the end of the loop, this name means the rows of file 2 and hides the
        // database object above. With two source rows, one replaces the first prepared row, one is
        // added and the second prepared row stays, which makes three.
        const QStringList to = rows(select, 2);
        // The source's rows, and the row whose key differs.
        EXPECT_EQ(to.size(), from.size() + 1);
        const bool copiesId = c.keys.contains("ID");
        // Where ID is not the key, the target numbers its rows itself, so the first column is cut
        // off before comparing: "900|5|x" becomes "5|x". Sorting follows because the order by ID
        // means nothing once the IDs are gone.
        const auto withoutId = [copiesId](QStringList all) {
            for (QString& row : all)
                row = copiesId ? row : row.section('|', 1);
            all.sort();
            return all;
        };
        QStringList copied = withoutId(to);
        QStringList expected = withoutId(from);
        // Picks the row that still has the marker. A date has to be written between # signs in the
        // statement, a text between quotes. If no row is left, value(0) yields an empty string and
        // the assertion below stops the test.
        const QString kept = withoutId(rows(QString("SELECT * FROM %1 WHERE %2 = %3 AND %4 = %5")
                                                .arg(c.table, customerColumn(c))
                                                .arg(huber)
                                                .arg(c.marker)
                                                .arg(c.markerValue.typeId() == QMetaType::QDate ? "#01/01/2000#"
                                                                                                 : "'ALT'"),
                                            2))
                                 .value(0);
        ASSERT_FALSE(kept.isEmpty());
        expected << kept;
        expected.sort();
        EXPECT_EQ(copied, expected);
        if (!copiesId) { // the overwritten row kept its own key
            EXPECT_EQ(rows(QString("SELECT Count(*) FROM %1 WHERE ID = 900").arg(c.table), 2), QStringList{"1"});
        }
    }
}

TEST_F(CustomerMoves, DroppingRowsHandsTheCustomersOverAndOffersTheirRemoval) {
    frmElektronischeKKVerwaltung window;
    window.show();
    JourneymanGrid* from = window.Grid(0);
    JourneymanGrid* onto = window.Grid(1);
    // Both files are recorded whole, so a drop that should do nothing can be checked against every
    // recorded row.
    const QStringList before = everything(1);
    const QStringList emptyTarget = everything(2);

    select(from, {rowOf(from, "100")});
    drop(from, from); // onto its own grid: nothing
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(everything(1), before);
    EXPECT_EQ(everything(2), emptyTarget);

    // The customer is copied before the question is asked. No therefore leaves him in both files,
    // while Yes removes him from the source.
    interaction().answerMessage(MsgResult::No);
    drop(from, onto);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Wollen Sie diese(n) Kunden aus der Arbeitsplanung für den Gesellen 1 löschen?"});
    EXPECT_EQ(everything(1), before);
    EXPECT_EQ(shown(onto), QStringList{"12.03.2026 00:00:00|100|Huber Anna"});
    EXPECT_EQ(shown(from).size(), 2);

    select(from, {rowOf(from, "101")});
    interaction().answerMessage(MsgResult::Yes);
    drop(from, onto);
    EXPECT_EQ(shown(from), QStringList{"12.03.2026 00:00:00|100|Huber Anna"});
    EXPECT_EQ(shown(onto).size(), 2);
    EXPECT_EQ(rows("SELECT KNR, GeselleID FROM Kunden ORDER BY KNR", 2),
              (QStringList{QString("100|%1").arg(geselle2), QString("101|%1").arg(geselle2)}));
    // The removal has to take the customer's services too, not just his row in Kunden.
    EXPECT_EQ(rows(QString("SELECT Count(*) FROM Leistungen WHERE KundenID = %1").arg(berger), 1), QStringList{"0"});

    // Both files changed: their copies for the handheld are written at closing.
    window.reject();
    EXPECT_TRUE(QFileInfo::exists(env.file("GES_1/Kunden.xml")));
    EXPECT_TRUE(QFileInfo::exists(env.file("GES_2/Kunden.xml")));
}

TEST_F(CustomerMoves, ACustomerTheTargetAlreadyHasStaysWhereHeIs) {
    {
        // The block ends the use of both files by these objects before the window opens them.
        clsEKKDatabase to;
        to.SetDatenBankNummer(2);
        ASSERT_TRUE(to.DBInitialize());
        SqliteConnection source(file(1));
        ASSERT_TRUE(CustomerMove::Copy(source, to, {huber}, geselle2).ok);
    }
    // The changed name makes the target's row recognisable: a second copy would bring back "Huber
    // Anna".
    SqliteConnection(file(2)).Execute(QString("UPDATE Kunden SET Name = 'Huber geändert' WHERE ID = %1").arg(huber));
    // Collects the customer's rows from the tables that JourneymanPlan lists, so a table added
    // there is compared here without a change to this test.
    const auto hubersRows = [this] {
        QStringList all;
        for (const auto& table : JourneymanPlan::CustomerTables())
            all << rows(QString("SELECT * FROM %1 WHERE %2 = %3 ORDER BY ID")
                            .arg(table.table, table.customerColumn)
                            .arg(huber),
                        2);
        return all;
    };
    const QStringList target = hubersRows();

    frmElektronischeKKVerwaltung window;
    window.show();
    select(window.Grid(0), {0, 1});
    // Answers are used in the order they are queued: OK for the notice about the customer who
    // stays, then Yes for removing those who were handed over.
    interaction().answerMessage(MsgResult::OK);
    interaction().answerMessage(MsgResult::Yes);
    drop(window.Grid(0), window.Grid(1));
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().first(),
              "Diese Kunden stehen bereits in der Arbeitsplanung des Gesellen 2 und bleiben beim Gesellen 1:\n"
              "100 Huber Anna");
    EXPECT_EQ(rows(QString("SELECT Name FROM Kunden WHERE ID = %1").arg(huber), 2), QStringList{"Huber geändert"});
    // Yes removed only Berger. Huber was not handed over, so deleting him here would have lost the
    // source's version of his plan.
    EXPECT_EQ(rows("SELECT KNR FROM Kunden", 1), QStringList{"100"});
    EXPECT_EQ(rows("SELECT KNR FROM Kunden ORDER BY KNR", 2), (QStringList{"100", "101"}));
    EXPECT_EQ(hubersRows(), target);
}

TEST_F(CustomerMoves, AWriteFailureInTheFourthTableLeavesBothFilesAsTheyWere) {
    // RAISE(ABORT) makes each INSERT into this table fail with the given text. The copy is then
    // broken off by the database itself, and the test can demand that rows written earlier are
    // taken back.
    raw(2, "CREATE TRIGGER voll BEFORE INSERT ON Leistungsuebersicht_IST BEGIN SELECT RAISE(ABORT, 'Datei voll'); END");
    const QStringList source = everything(1);
    const QStringList target = everything(2);
    frmElektronischeKKVerwaltung window;
    window.show();
    // No answer is queued, as the single message expected is the failure notice.
    select(window.Grid(0), {0, 1});
    drop(window.Grid(0), window.Grid(1));
    // Told once, and no removal is offered.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Die Kunden konnten nicht an den Gesellen 2 übergeben werden; es wurde nichts verändert.\n"));
    // The database's own reason has to reach the user along with the general sentence.
    EXPECT_TRUE(interaction().messageTexts().first().contains("Datei voll"));
    EXPECT_EQ(everything(1), source);
    EXPECT_EQ(everything(2), target);
}

} // namespace
