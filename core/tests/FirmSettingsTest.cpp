/*
 * Runs clsFS, the object for the firm's settings row in FS, against a newly installed company
 * database and checks the stored row by SQL as well as what the object returns. The fixture's db_
 * is a connection of its own: a clsFS built on it takes part in its transactions, one built
 * without arguments does not. Increments and decrements hand out an optional number, empty when a
 * draw is refused. One test starts a second process to draw numbers at the same time. The firm's
 * language, Globales::AktuelleSprache, is shared by the whole process and changes when a full
 * clsFS object ends.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/base/Registry.h"
#include "core/settings/clsFS.h"
#include "core/tests/DbTestSupport.h"
#include "core/binding/ControlBinding.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

namespace {

class FirmSettingsTest : public RuvolTest {
protected:
    // The invoice counter starts at 41, so 42 is the first number a test can draw unless it
    // changes the counter itself. path_ is kept because a second process has to open the same
    // file.
    void SetUp() override {
        env.installCompanyDatabase();
        path_ = clsDatabase::CompanyDatabasePath(1);
        db_ = std::make_unique<clsDatabase>();
        run("UPDATE FS SET RechnungNummer = 41");
    }

    void run(const QString& sql) { db_->GetConnection().Execute(sql); }
    // The literal goes into the statement as it stands, so text brings its own quotes ('Alt') and
    // NULL is written as a word. There is no WHERE: the tests rely on FS holding a single row.
    void set(const QString& column, const QString& literal) {
        run("UPDATE FS SET " + column + " = " + literal);
    }
    // Runs a new query at each call and takes the first column of its first row, so it shows what
    // the database holds and not what a clsFS object remembers.
    QVariant value(const QString& sql) { return db_->GetConnection().Execute(sql)->Value(0); }
    QVariant stored(const QString& column) { return value("SELECT " + column + " FROM FS"); }

    QString path_;
    std::unique_ptr<clsDatabase> db_;
};

} // namespace

TEST_F(FirmSettingsTest, CountersStoreAndReturnTheirNextValue) {
    struct Case {
        const char* column;
        const char* start; // SQL literal
        std::function<clsFS::DrawnNumber(clsFS&)> operation;
        qint32 returned;
        QVariant storedAfter;
    };
    auto incInvoice = [](clsFS& fs) { return fs.IncrementRechnungNummer(); };
    auto decInvoice = [](clsFS& fs) { return fs.DecrementRechnungNummer(); };
    // Going up, NULL counts as 0 and gives 1. Going down, the two ways differ: the invoice counter
    // stops at 0, from 0 and from NULL alike, while JournalSeite goes on from 0 to -1 and gives 1
    // when it was NULL.
    const Case cases[] = {
        {"RechnungNummer", "41", incInvoice, 42, 42},
        {"RechnungNummer", "NULL", incInvoice, 1, 1},
        {"RechnungNummer", "0", decInvoice, 0, 0},
        {"RechnungNummer", "NULL", decInvoice, 0, 0},
        {"RechnungNummer", "5", decInvoice, 4, 4},
        {"RechnungArtikelNummer", "NULL", [](clsFS& fs) { return fs.IncrementRechnungArtikelNummer(); }, 1,
         1},
        {"RechnungArtikelNummer", "9", [](clsFS& fs) { return fs.DecrementRechnungArtikelNummer(); }, 8, 8},
        {"JournalSeite", "7", [](clsFS& fs) { return fs.IncrementJournalNummer(); }, 8, 8},
        {"JournalSeite", "0", [](clsFS& fs) { return fs.DecrementJournalNummer(); }, -1, -1},
        {"JournalSeite", "NULL", [](clsFS& fs) { return fs.DecrementJournalNummer(); }, 1, 1},
        {"JournalZeile", "NULL", [](clsFS& fs) { return fs.IncrementJournalZeile(); }, 1, 1},
        {"JournalZeile", "12",
         [](clsFS& fs) {
             // Resetting the line counter to 1 stores 0, so the draw after it returns 1 and not
             // 13.
             EXPECT_TRUE(fs.JournalZeile(1));
             return fs.IncrementJournalZeile();
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " from " + c.start);
        set(c.column, c.start);
        // Created after the column is set and anew for each case, so nothing read in an earlier
        // case can reach this one.
        clsFS fs;
        EXPECT_EQ(c.operation(fs), c.returned);
        EXPECT_EQ(stored(c.column).toInt(), c.storedAfter.toInt());
    }
    set("JournalZeile", "5");
    clsFS fs;
    EXPECT_TRUE(fs.JournalZeile(1));
    // The stored value is the number before the first line, because a draw adds one before it
    // returns.
    EXPECT_EQ(stored("JournalZeile").toInt(), 0);
    // No message and no dialog was raised in any of the steps above.
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(FirmSettingsTest, ADrawCountsWhatOthersDrewSinceTheObjectWasCreated) {
    clsFS early;
    EXPECT_EQ(early.RechnungNummer(), 41);
    EXPECT_EQ(clsFS().IncrementRechnungNummer(), 42);
    // The object still remembers 41 here. A draw that counted from its own copy would give 42 a
    // second time; 43 shows that it counts from the stored value. The getter then returns the
    // number just drawn.
    EXPECT_EQ(early.IncrementRechnungNummer(), 43);
    EXPECT_EQ(early.RechnungNummer(), 43);
}

TEST_F(FirmSettingsTest, AJournalNumberGoesBackOnlyWhileTheCounterStillStandsAtIt) {
    set("JournalSeite", "7");
    clsFS mine;
    const clsFS::DrawnNumber drawn = mine.IncrementJournalNummer();
    // Has to stop the test on failure, because the optional is dereferenced below.
    ASSERT_EQ(drawn, 8);
    EXPECT_TRUE(mine.GiveBackJournalNummer(*drawn));
    EXPECT_EQ(stored("JournalSeite").toInt(), 7);
    // The counter stands at 7 by now and no longer at the 8 being returned, so the call refuses
    // and leaves it alone. A second step back would reach 6 and hand out 7 again.
    EXPECT_FALSE(mine.GiveBackJournalNummer(*drawn)); // given back once only
    EXPECT_EQ(stored("JournalSeite").toInt(), 7);

    const clsFS::DrawnNumber again = mine.IncrementJournalNummer();
    ASSERT_EQ(again, 8);
    EXPECT_EQ(clsFS().IncrementJournalNummer(), 9); // another workstation draws meanwhile
    // The counter stands at 9. Taking it back to 8 would make the next draw give 9, which the
    // other object already holds, so number 8 is left unused.
    EXPECT_FALSE(mine.GiveBackJournalNummer(*again));
    EXPECT_EQ(stored("JournalSeite").toInt(), 9); // the gap stays
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(FirmSettingsTest, NumbersDrawnInARolledBackRunAreNotHandedOut) {
    ASSERT_TRUE(db_->BeginTrans());
    EXPECT_EQ(clsFS(*db_).IncrementRechnungNummer(), 42);
    // A second object on the same connection sees the 42 that is not yet committed and goes on
    // from it.
    EXPECT_EQ(clsFS(*db_).IncrementRechnungNummer(), 43);
    ASSERT_TRUE(db_->RollbackTrans());
    EXPECT_EQ(stored("RechnungNummer").toInt(), 41);

    ASSERT_TRUE(db_->BeginTrans());
    // After the rollback the stored counter is 41 again, so 42 is drawn once more, this time to
    // stay.
    EXPECT_EQ(clsFS(*db_).IncrementRechnungNummer(), 42);
    ASSERT_TRUE(db_->CommitTrans());
    EXPECT_EQ(stored("RechnungNummer").toInt(), 42);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(FirmSettingsTest, ADrawOutsideTheRunThatHoldsTheTransactionIsRefused) {
    ASSERT_TRUE(db_->BeginTrans());
    // Built without db_, so its draws do not belong to the transaction that db_ has open.
    clsFS own;
    // The open transaction has changed nothing yet and still blocks the draw. The caller gets no
    // number, and the user one message that names another operation of the same workstation as the
    // reason.
    EXPECT_EQ(own.IncrementRechnungNummer(), std::nullopt);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(
        interaction().messageTexts().first().contains("von einem anderen Vorgang dieses Arbeitsplatzes"));
    ASSERT_TRUE(db_->RollbackTrans());
    // The same object can draw once the transaction has ended, and 42 shows that the refused
    // attempt used up no number.
    EXPECT_EQ(own.IncrementRechnungNummer(), 42);
    EXPECT_EQ(stored("RechnungNummer").toInt(), 42);
}

namespace {

// Environment variable that carries the path of the database to the second process. Where it is
// not set, the test meant for that process skips itself.
const char* const kSecondWorkstationFile = "RUVOL_FS_SECOND_WORKSTATION";
// Draws per process. Two processes make 120, which takes the counter from 41 to 161.
constexpr int kDraws = 60;

// Draws invoice numbers as a workstation does, each with a fresh clsFS, and
// notes every number under a unique index.
bool drawInvoiceNumbers(const QString& who) {
    clsDatabase notes;
    for (int i = 0; i < kDraws; ++i) {
        const clsFS::DrawnNumber number = clsFS().IncrementRechnungNummer();
        // A refused draw ends the run as a failure instead of being tried again.
        if (!number)
            return false;
        long error = 0;
        notes.ADORecordset(
            QStringLiteral("INSERT INTO Gezogen (Nr, Von) VALUES (%1, '%2')").arg(*number).arg(who), &error);
        // The unique index on Nr turns a number drawn twice into an insert error, so duplicates
        // show up here, in whichever process notes the number second.
        if (error != 0)
            return false;
        // Leaves the other process room to draw in between. Without the pause one run could be
        // over before the other has properly begun, and the check for interleaving would fail.
        QThread::msleep(1);
    }
    return true;
}

} // namespace

// Derives straight from RuvolTest, because the SetUp of FirmSettingsTest, which installs a
// database and sets the counter to 41, must not run in the second process.
class FirmCounterProcessTest : public RuvolTest {};

// Runs only as the second process started by the test below.
TEST_F(FirmCounterProcessTest, SecondWorkstation) {
    const QString file = qEnvironmentVariable(kSecondWorkstationFile);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of TwoWorkstationsNeverDrawTheSameNumber";
    // Has to come before the first clsDatabase is made here, so that this process works on the
    // file of the process that started it.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    EXPECT_TRUE(drawInvoiceNumbers(QStringLiteral("zwei")));
}

TEST_F(FirmSettingsTest, TwoWorkstationsNeverDrawTheSameNumber) {
    // Table and index must exist before the second process starts, since it notes its first number
    // at once.
    run("CREATE TABLE Gezogen (Nr LONG, Von TEXT(10))");
    run("CREATE UNIQUE INDEX Nr ON Gezogen (Nr)");
    QProcess second;
    SecondProcess::start(second, kSecondWorkstationFile, path_, "FirmCounterProcessTest.SecondWorkstation");
    ASSERT_TRUE(second.waitForStarted());
    // Start once the other workstation is at work, so that the two overlap.
    for (int wait = 0; wait < 2000 && value("SELECT count(*) FROM Gezogen").toInt() == 0; ++wait)
        QThread::msleep(10);
    // Reached after the first note of the other process, or after 2000 waits of 10 ms, about 20
    // seconds, if none appears.
    EXPECT_TRUE(drawInvoiceNumbers(QStringLiteral("eins")));
    ASSERT_TRUE(SecondProcess::passed(second));

    EXPECT_EQ(stored("RechnungNummer").toInt(), 41 + 2 * kDraws);
    // 120 different numbers, the lowest 42 and the counter at 161: together these leave no room
    // for a gap or a duplicate between 42 and 161.
    EXPECT_EQ(value("SELECT count(DISTINCT Nr) FROM Gezogen").toInt(), 2 * kDraws);
    EXPECT_EQ(value("SELECT Min(Nr) FROM Gezogen").toInt(), 42);
    // The numbers of the two interleave: they really drew at the same time.
    EXPECT_LT(value("SELECT Min(Nr) FROM Gezogen WHERE Von = 'eins'").toInt(),
              value("SELECT Max(Nr) FROM Gezogen WHERE Von = 'zwei'").toInt());
    EXPECT_TRUE(interaction().requests().isEmpty()) << interaction().messageTexts().join('\n').toStdString();
}

TEST_F(FirmSettingsTest, GettersReadTheRowWithTheirFallbacks) {
    set("Code_Land", "1");
    set("AngezeigteWaehrung", "0");
    set("Euro_Kurs", "13.7603");
    set("Code_Bundesland", "10");
    set("Code_BruttoNetto", "1");
    set("Firmenkopf1", "'Rauchfangkehrer Huber'");
    set("JournalSeite", "Null");
    {
        // The inner scope ends this object before the columns change, and a second object reads
        // the new values further down.
        clsFS fs;
        EXPECT_EQ(fs.AngezeigteWaehrung(), "LIT");
        EXPECT_NEAR(fs.EuroFaktor(), 13.7603, 1e-4);
        EXPECT_EQ(fs.BundeslandString(), "Südtirol");
        // The same object now gives the Italian name, so the language is looked up at the call and
        // not when the object is created.
        Globales::AktuelleSprache = 1;
        EXPECT_EQ(fs.BundeslandString(), "Alto Adige");
        Globales::AktuelleSprache = 0;
        EXPECT_FALSE(fs.BruttoTarif());
        EXPECT_EQ(fs.KehrKennung(), "");
        // A NULL page counter reads as 1, whereas a missing row reads as 0 in the test without its
        // row.
        EXPECT_EQ(fs.Journalnummer(), 1);
        EXPECT_EQ(fs.Firmennummer(), 1);
        // Field names are matched without regard to case, and an unknown name gives an empty
        // optional instead of an error.
        EXPECT_EQ(fs.FeldByName("firmenkopf1")->Value.toString(), "Rauchfangkehrer Huber");
        EXPECT_FALSE(fs.FeldByName("GibtEsNicht").has_value());
    }
    set("Euro_Kurs", "0");
    set("AngezeigteWaehrung", "NULL");
    set("Code_BruttoNetto", "NULL");
    set("Code_Land", "0");
    clsFS fs;
    // A rate of 0 gives the neutral factor 1, so amounts converted with it keep their value.
    EXPECT_EQ(fs.EuroFaktor(), 1.0);
    EXPECT_EQ(fs.AngezeigteWaehrung(), "EUR");
    EXPECT_TRUE(fs.BruttoTarif());
    EXPECT_EQ(fs.Land(), 0);
    EXPECT_EQ(fs.Mehrwertsteuer(), 0.0);
}

TEST_F(FirmSettingsTest, UserCodesSkipNullColumns) {
    struct Case {
        const char* assignments;
        int code;
        bool expected;
    };
    // Code 65 may stand in UserCode or in a numbered column, and a NULL before it does not end the
    // search. The last case holds the neighbours 64 and 66, so only an equal code counts.
    const Case cases[] = {
        {"UserCode = 0, UserCode01 = 65", 65, true},
        {"UserCode = 0, UserCode01 = NULL, UserCode02 = 65", 65, true},
        {"UserCode = 65", 65, true},
        {"UserCode = NULL, UserCode10 = 65", 65, true},
        {"UserCode = 64, UserCode05 = 66", 65, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments);
        // A case names just the columns it needs. Without this reset the 65 left in UserCode10 by
        // the fourth case would make the last one true.
        run("UPDATE FS SET UserCode = NULL, UserCode01 = NULL, UserCode02 = NULL, UserCode05 = NULL, "
            "UserCode10 = NULL");
        run(QStringLiteral("UPDATE FS SET ") + c.assignments);
        EXPECT_EQ(clsFS().IsUserCode(c.code), c.expected);
    }
}

TEST_F(FirmSettingsTest, EndingSetsTheLanguageOfTheFirm) {
    set("Code_Sprache", "1");
    // The temporary ends with this statement, and its end sets the global language, so the next
    // line already sees it. Calling Sprache is not needed for that, as the second half shows.
    clsFS().Sprache();
    EXPECT_EQ(Globales::AktuelleSprache, 1);
    set("Code_Sprache", "0");
    clsFS();
    EXPECT_EQ(Globales::AktuelleSprache, 0);
}

// An object for drawing numbers reads no row: it draws from the stored
// counters all the same, and its end leaves the language as it was.
TEST_F(FirmSettingsTest, ACountersOnlyObjectDrawsAndLeavesTheLanguage) {
    set("Code_Sprache", "1");
    set("JournalZeile", "41");
    // Differs from the firm's Code_Sprache on purpose: if the end of the object below set the
    // language, it would be 1 afterwards.
    Globales::AktuelleSprache = 0;
    {
        clsFS counters(*db_, clsFS::CountersOnly{});
        EXPECT_EQ(counters.IncrementJournalZeile(), 42);
        EXPECT_EQ(counters.IncrementJournalZeile(), 43);
    }
    EXPECT_EQ(stored("JournalZeile").toInt(), 43);
    EXPECT_EQ(Globales::AktuelleSprache, 0);
}

TEST_F(FirmSettingsTest, WithoutItsRowDrawsFailVisiblyAndHandOutNoNumber) {
    run("DELETE FROM FS");
    clsFS fs;
    EXPECT_EQ(fs.RechnungNummer(), 0);
    // A missing row is not treated like a NULL counter, which would start at 1: no number is
    // handed out.
    EXPECT_EQ(fs.IncrementRechnungNummer(), std::nullopt);
    EXPECT_EQ(fs.Journalnummer(), 0);
    EXPECT_EQ(interaction().requests().size(), 2);
    EXPECT_FALSE(fs.JournalZeile(3));
}

TEST_F(FirmSettingsTest, EditorControlsAreFilledAndSaved) {
    set("Firmenkopf1", "'Alt'");
    set("Mehrwertsteuer", "20");
    QWidget form;
    auto* head = new QLineEdit(&form);
    // The tag names a table and a column, and its last part goes with the kind of value, here
    // text, number and check box. The control tagged for BA must come through untouched.
    head->setProperty("tag", "DB;FS;Firmenkopf1;A");
    auto* vat = new QLineEdit(&form);
    vat->setProperty("tag", "DB;FS;Mehrwertsteuer;N");
    auto* divisor = new QCheckBox(&form);
    divisor->setProperty("tag", "DB;FS;TeilerAusweisen;B");
    auto* other = new QLineEdit(&form);
    other->setProperty("tag", "DB;BA;BAText;A");
    other->setText("fremd");

    clsFS fs;
    EXPECT_FALSE(fs.SaveFromForm()) << "no controls handed over yet";
    fs.FormControls(Globales::ControlsOf(&form));
    EXPECT_EQ(fs.FillForm(), 0);
    EXPECT_EQ(head->text(), "Alt");
    // The number is shown with a decimal comma and two places, and "10,5" typed in the same style
    // is stored as 10.5.
    EXPECT_EQ(vat->text(), "20,00");
    EXPECT_EQ(other->text(), "fremd");

    // The apostrophe would end an SQL text literal if it were not escaped on saving.
    head->setText("Neu's");
    vat->setText("10,5");
    divisor->setChecked(true);
    EXPECT_TRUE(fs.SaveFromForm());
    EXPECT_TRUE(fs.Changed());
    EXPECT_EQ(stored("Firmenkopf1").toString(), "Neu's");
    EXPECT_NEAR(stored("Mehrwertsteuer").toDouble(), 10.5, 1e-6);
    // The object returns the saved values itself, without being created again.
    EXPECT_NEAR(fs.Mehrwertsteuer(), 10.5, 1e-6);
    EXPECT_TRUE(fs.TeilerAusweisen());
    EXPECT_TRUE(interaction().requests().isEmpty()) << interaction().messageTexts().join("|").toStdString();
}

TEST_F(FirmSettingsTest, ShowDetailOpensTheRegisteredEditorModally) {
    clsFS fs;
    // Set beforehand so that the check after ShowDetail proves it was cleared. The dialog is
    // accepted without saving anything.
    fs.Changed(true);
    clsFS* handedOver = nullptr;
    clsFS::RegisterEditor([&handedOver](clsFS& record) {
        handedOver = &record;
        auto dialog = std::make_unique<QDialog>();
        dialog->setWindowTitle("Firmenstamm");
        return dialog;
    });
    // The answer has to be in place before ShowDetail, which does not return until the modal
    // dialog is closed.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    fs.ShowDetail();
    // The editor is registered for the class, not for this object, and its lambda refers to a
    // local variable, so it must be removed before the test ends.
    clsFS::RegisterEditor(nullptr);
    EXPECT_EQ(handedOver, &fs);
    EXPECT_FALSE(fs.Changed());
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, "dialog");
    // Qt returns a null pointer when no override cursor is set, so no wait cursor has been left
    // behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
