// Every question before a change is asked with no transaction open: while
// the office reads it, another workstation saves at once. Each case holds
// its question open while a second process saves, then answers it.
#include "accounts/BillingReset.h"
#include "accounts/BookingEntry.h"
#include "accounts/OpenItemListModel.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/clsOP.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "services/ServiceMassChange.h"
#include "tariff/TyrolChange2002.h"
#include "tariff/TyrolChange2005.h"
#include "testsupport/SecondProcess.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTableView>

namespace {

// Environment variable that hands the database file to the second process. Whether it is set also
// decides if the second workstation's test runs or skips.
const char* const kSavingWorkstation = "RUVOL_SAVING_WORKSTATION";

// Holds a question open while a second process writes to the same database file. The code under
// test asks either through a message box or through a callback, so there is a helper for each, and
// both go through anotherWorkstationSaves(). An open transaction at that moment would make the
// other process wait or fail.
class QuestionsWhileOthersSave : public AccountsFixture {
protected:
    // A second workstation saves a customer; it must not wait for a lock.
    void anotherWorkstationSaves() {
        // Counted on every call, so that the test can tell a question asked once from one never
        // asked or asked twice.
        ++saves;
        QProcess second;
        SecondProcess::start(second, kSavingWorkstation, db->FileName(),
                             "QuestionsWhileOthersSave.SecondWorkstationSaves");
        // The result is awaited here, inside the answer to the question, so the question stays
        // open until the other process is done.
        EXPECT_TRUE(SecondProcess::passed(second));
    }
    // The next yes/no question is answered Yes once the other workstation saved.
    void saveWhileAsked() {
        // Only queues the answer, so call it before the operation that asks.
        interaction().answerMessageWith([this](const QString&) {
            anotherWorkstationSaves();
            return int(MsgResult::Yes);
        });
    }
    // For code that takes its question as a callback. The text is ignored; the answer is Yes once
    // the other process has saved.
    bool saveThenYes(const QString&) {
        anotherWorkstationSaves();
        return true;
    }

    int saves = 0;
};

// Runs only as the second workstation of the test below.
TEST_F(QuestionsWhileOthersSave, SecondWorkstationSaves) {
    // In an ordinary run the variable is empty and the test skips itself; only the process started
    // by anotherWorkstationSaves() gets past this point.
    const QString file = qEnvironmentVariable(kSavingWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of a test that holds a question open";
    // Has to be stored before the clsDatabase below is constructed, so that it opens the first
    // process's file.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    QElapsedTimer timer;
    // Started before the database is opened, so the limit of one second covers opening, insert and
    // commit. A save that gets through only after waiting for a lock fails as well.
    timer.start();
    clsDatabase other;
    ASSERT_TRUE(other.BeginTrans());
    long error = 0;
    // The customer number 9999 marks this row: the first process looks for it after each case and
    // then deletes it.
    other.ADORecordset(QStringLiteral("INSERT INTO DS (KNR, NAME1) VALUES ('9999', 'Zweiter Arbeitsplatz')"),
                       &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(other.CommitTrans());
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join('\n'));
}

// Each case prepares its own rows, triggers one question and reports whether the change was made
// after the Yes. Both matter: the other workstation's save must succeed, and so must the change
// that was waiting for the answer.
TEST_F(QuestionsWhileOthersSave, EachQuestionLeavesTheDatabaseFree) {
    const struct {
        const char* what;
        std::function<bool()> run; // asks once; true when the change was made
    } cases[] = {
        {"booking inquiry",
         [this] {
             // An invoice of 80.00 paid with 30.00 leaves 3000 - 8000 = -5000 cents, the remainder
             // the callback expects.
             addInvoice(anna, "RR", 501, eur(8000), kDay.addDays(-20));
             clsDatabase shared;
             clsBuchungen batch(shared);
             if (!batch.OPStapelAufbauen())
                 return false;
             clsBuchungsOP working(shared);
             working.KundeID(anna);
             // This first question is answered without a save. The one under test is the question
             // about the remainder, which comes through the callback.
             interaction().answerMessage(MsgResult::Yes); // all items from the oldest on
             BookingEntry entry(batch, working, {.Waehrung = 1, .EuroFaktor = 13.7603},
                                [this](Cents remainder, int) -> std::optional<int> {
                                    EXPECT_EQ(remainder, Cents::fromCents(-5000));
                                    anotherWorkstationSaves();
                                    return 4; // left open at the item
                                });
             const BookingEntry::Result result = entry.Book({.KundenNr = anna,
                                                             .BookingType = 4,
                                                             .BuchungsDatum = kDay,
                                                             .BelegDatum = kDay,
                                                             .Betrag = Cents::fromCents(3000)});
             return result.outcome == BookingEntry::Outcome::Booked && count("Buchungsstapel") == 1;
         }},
        {"settling open items",
         [this] {
             // 30.00 owed and 30.00 paid cancel out, so the two items can be settled together.
             addItem(anna, "RR", eur(3000), kDay.addDays(-2));
             addItem(anna, "Z", eur(0), kDay.addDays(-1), {{"Zahlungsbetrag", 30.0}});
             clsOP items;
             QTableView grid;
             items.KundeID(anna);
             items.Container(&grid);
             items.FillContainer();
             // The list runs newest first, so rows 0 and 1 are the two items just added; the
             // invoice of the booking case is dated 20 days back.
             for (int row : {0, 1})
                 grid.selectionModel()->select(items.Model().index(row, 2),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
             saveWhileAsked();
             return items.OPsLoeschen() == "Das Ausziffern war erfolgreich!" &&
                    count("OP", "AusgleichsKZ = True") == 2;
         }},
        {"billing reset",
         [this] {
             saveWhileAsked();
             // Resetting March 2026 must leave February, month 2, as the customer's billing month.
             return BillingReset(*db, anna).Run(2026, 3) &&
                    scalar(QString("SELECT FaktMonat FROM DS WHERE ID = %1").arg(anna)).toInt() == 2;
         }},
        {"mass change of planned services",
         [this] {
             const qint64 line =
                 addRow("DLSoll", "ID", {{"KundenNr", qint64(anna)}, {"LNR", "1010"}}).toLongLong();
             // The detail row hangs on the line added before it, hence the order. It is the only
             // one in month 3, so moving to month 4 reports one change.
             addRow("DLSollDetail", "ID_DLSollDetail",
                    {{"ID_DLSOLL", line}, {"Monat", 3}, {"SollVorgabe", "K"}});
             ServiceMassChange change(ServiceMassChange::Twin::Planned, {});
             return change.MoveMonth(3, 4, [this](long) { return saveThenYes({}); }) == 1;
         }},
        {"Tyrol tariff change 2002",
         [this] {
             addRow("PL", "ID", {{"LNR", "9001"}, {"Code", "B"}, {"Gruppe", 5}});
             addRow("PL", "ID", {{"LNR", "9002"}, {"Code", "C"}, {"Gruppe", 5}});
             // Set to 20 first, so that the 0 expected afterwards can only come from the change.
             exec("UPDATE FS SET Hauptgebuehr = 20");
             TyrolChange2002 tool(*db);
             // Only the FS1 part is switched on, and the fee in FS is what the case checks
             // afterwards.
             const auto changes = tool.TarifAenderungAusfuehren(
                 {.AutoBC = false, .FS1 = true, .PRL = false, .Klein = false},
                 [this](const QString& question) { return saveThenYes(question); });
             return changes && scalar("SELECT Hauptgebuehr FROM FS").toInt() == 0;
         }},
        {"Tyrol tariff change 2005",
         [this] {
             const qint64 line =
                 addRow("DLIst", "ID", {{"KundenNr", qint64(anna)}, {"LNRNr", "9001"}}).toLongLong();
             // One detail row not yet charged by tariff is what the tool has to remove, so it
             // reports 1.
             addRow("DLIstDetail", "ID_DLDetail",
                    {{"ID_DLIst", line},
                     {"Jahr", 2005},
                     {"Monat", 3},
                     {"IstVorgabe", "B"},
                     {"Tarifberechnet", false}});
             TyrolChange2005 tool(*db);
             return tool.EntferneIst([this](const QString& question) { return saveThenYes(question); }) == 1;
         }},
    };
    // The cases share one database and run in this order, so rows of earlier cases remain. Only
    // the counter, the recorded messages and the marker customer are reset between them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saves = 0;
        interaction().clear();
        EXPECT_TRUE(c.run()) << qPrintable(interaction().messageTexts().join(" | "));
        // Exactly one save means that the question was really asked, and asked once.
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(count("DS", "KNR = '9999'"), 1);
        // Removed so that the next case again starts without the marker and counts only its own
        // save.
        exec("DELETE FROM DS WHERE KNR = '9999'");
    }
}

} // namespace
