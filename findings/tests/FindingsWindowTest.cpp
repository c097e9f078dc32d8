/*
 * Drives the frmBefunde window with simulated keys against the fixture's database, then compares
 * what the window shows with what the tables hold. The fixture plays the part of the host: it sets
 * the two properties the window needs before Load and answers KundeChange by switching the
 * customer and refreshing the window. Dialogs and messages run inside the key press or click that
 * opens them, so their answers are registered beforehand. The last two tests form a pair run by
 * two processes, which meet through an environment variable and a folder beside the database.
 */
#include "core/base/Clock.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/InputWhileWriting.h"
#include "core/ui/WaitForOtherWorkstation.h"
#include "findings/clsBefundAP.h"
#include "findings/frmBefundAP.h"
#include "findings/frmBefunde.h"
#include "findings/tests/DefectFixture.h"
#include "testsupport/SecondProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The window as the customer editor opens it, paging between the two
// customers of the fixture the way the editor answers KundeChange.
class FindingsWindow : public DefectFixture {
protected:
    // The window member is already built when this body runs, so the clock is fixed after its
    // construction but before a test calls Load. The new-record dates depend on that.
    FindingsWindow() {
        Clock::fix(Clock::wallClock(QDate(2025, 3, 10), QTime(8, 0)));
        window.setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
        window.setProperty("KundenID", qlonglong(kunde));
        // Direction 0 leads to the second customer, which is what PgDn sends; other values lead
        // back to the first. The old id is read before the property changes, so paging past either
        // end finds no difference and leaves the window unrefreshed.
        QObject::connect(&window, &frmBefunde::KundeChange, &window, [this](int direction) {
            const long current = long(window.property("KundenID").toLongLong());
            window.setProperty("KundenID", qlonglong(direction == 0 ? andererKunde : kunde));
            if (current != long(window.property("KundenID").toLongLong()))
                window.RefreshWindow();
        });
    }
    // The fixed time does not belong to this object. Without the release, later tests in the same
    // process would still run on 10 March 2025.
    ~FindingsWindow() override { Clock::release(); }

    // The column must name a field of exactly this widget kind: the cast gives null otherwise, and
    // the tests use the result directly.
    QCheckBox* check(const char* column) { return qobject_cast<QCheckBox*>(window.Field(QString::fromUtf8(column))); }
    DateInput* date(const char* column) { return qobject_cast<DateInput*>(window.Field(QString::fromUtf8(column))); }
    QLineEdit* box(const char* column) { return qobject_cast<QLineEdit*>(window.Field(QString::fromUtf8(column))); }
    // Counts the rows of both customers, so an expected 1 holds only in a test that saves findings
    // for a single customer.
    int rows() { return scalar("SELECT Count(*) FROM Befunde").toInt(); }
    // Keys go to the tab widget, not to an input box, so shortcuts have to work from there
    // whatever field was filled last.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.Tabs(), key, modifiers);
    }

    // Built after the base fixture and destroyed before it, so the customer ids exist when the
    // constructor body uses them.
    frmBefunde window;
};

// A customer without findings opens as a new record with today's dates;
// F11 inserts one row, the next F11 updates it.
TEST_F(FindingsWindow, ACustomerWithoutFindingsGetsOneRowOnTheFirstSave) {
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Befund (Neuanlage)"));
    EXPECT_TRUE(window.Neu());
    // These dates come from the fixed clock, so the test does not depend on the day it runs.
    for (const char* today : {"Anschluss_UeberpruefungsDatum", "Rauchfang_UeberpruefungsDatum", "Baubef_Datum"})
        EXPECT_EQ(date(today)->date(), QDate(2025, 3, 10)) << today;
    EXPECT_EQ(box("Anschluss_Baufirma")->text(), QString());
    EXPECT_EQ(box("IDDS")->text(), QString::number(kunde));

    check("Baubef_Optisch")->setChecked(true);
    box("Rauchfang_Baufirma")->setText(QStringLiteral("Ofenbau Gruber"));
    press(Qt::Key_F11);
    EXPECT_EQ(rows(), 1);
    // Neu has to turn false with the first save. If it stayed true, the second F11 would insert
    // again and the count would be 2.
    EXPECT_FALSE(window.Neu());
    box("Rauchfang_Baufirma")->setText(QStringLiteral("Ofenbau Gruber GmbH"));
    press(Qt::Key_F11);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar("SELECT Rauchfang_Baufirma FROM Befunde").toString(), QStringLiteral("Ofenbau Gruber GmbH"));
    EXPECT_EQ(scalar("SELECT IDDS FROM Befunde").toLongLong(), kunde);
    EXPECT_TRUE(scalar("SELECT Baubef_Optisch FROM Befunde").toBool());

    // Esc with a change asks first; "Nein" throws the change away.
    check("Baubef_Leckrate")->setChecked(true);
    // Clearing drops earlier messages, so the list compared below holds the Esc question alone.
    // The answer must be there before the key press, which does not return until the question is
    // answered.
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    press(Qt::Key_Escape);
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_FALSE(scalar("SELECT Baubef_Leckrate FROM Befunde").toBool()) << "Esc saves nothing";
}

// Paging to a customer without findings shows a new record: nothing of
// the customer before reaches it. Shift+PgDn stores first; when that fails
// the window keeps the customer and the input.
TEST_F(FindingsWindow, PagingNeverCarriesOneCustomersRecordIntoAnothers) {
    // One tick, one date and one text: each kind of field gets a value that would be noticed if it
    // survived the paging.
    addRow(QStringLiteral("Befunde"), QStringLiteral("ID"),
           {{QStringLiteral("IDDS"), qint64(kunde)},
            {QStringLiteral("Baubef_Querschnitt"), true},
            {QStringLiteral("Baubef_AufnahmeDatum"), QDate(2024, 5, 6)},
            {QStringLiteral("Anschluss_Baufirma"), QStringLiteral("Bau AG")}});
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Befund"));
    EXPECT_EQ(date("Baubef_AufnahmeDatum")->date(), QDate(2024, 5, 6));

    press(Qt::Key_PageDown);
    // An empty customer reached by paging has a different title from one met on Load, which shows
    // "Befund (Neuanlage)".
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Befund (ungespeichert)"));
    EXPECT_FALSE(check("Baubef_Querschnitt")->isChecked());
    EXPECT_TRUE(date("Baubef_AufnahmeDatum")->date().isNull());
    EXPECT_EQ(box("Anschluss_Baufirma")->text(), QString());
    EXPECT_EQ(box("IDDS")->text(), QString::number(andererKunde));
    press(Qt::Key_F11);
    // Nz turns a null text into an empty one, so either form counts as blank. The result 1 proves
    // two things: the row went to the second customer, and nothing of the first was stored in it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Befunde WHERE IDDS = %1 AND Baubef_AufnahmeDatum IS NULL "
                                    "AND Nz(Anschluss_Baufirma, '') = '' AND Baubef_Querschnitt = False")
                         .arg(andererKunde))
                  .toInt(),
              1);

    press(Qt::Key_PageUp);
    // QLineEdit cuts setText to its maximum length, so the limit has to be raised first or the 41
    // characters would never reach the save.
    box("Anschluss_Baufirma")->setMaxLength(80); // longer than the column holds
    box("Anschluss_Baufirma")->setText(QString(41, QLatin1Char('x')));
    press(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_FALSE(interaction().messageTexts().isEmpty()) << "the failed save is reported";
    // The fixture's handler would have set the second customer here, so the unchanged id shows
    // that the failed save stopped the paging.
    EXPECT_EQ(window.property("KundenID").toLongLong(), kunde);
    EXPECT_EQ(box("Anschluss_Baufirma")->text(), QString(41, QLatin1Char('x')));
}

// Without a findings form the window does not open.
TEST_F(FindingsWindow, WithoutAFindingsFormTheWindowCloses) {
    window.setProperty("Befunde", QString());
    EXPECT_FALSE(window.Load());
}

// "Ergeht an:" lists the customer's three addresses, then the addressees
// by name; one entry is ticked at a time. An addressee needs a name.
TEST_F(FindingsWindow, OneAddresseeIsTickedAtATime) {
    // Inserted in the reverse of alphabetical order, so a list sorted by ID instead of name would
    // fail below.
    addRow(QStringLiteral("BefundAnsprechpartner"), QStringLiteral("ID"), {{QStringLiteral("APName"), "Gemeinde Zell"}});
    const qint64 bh = addRow(QStringLiteral("BefundAnsprechpartner"), QStringLiteral("ID"),
                             {{QStringLiteral("APName"), "Bezirkshauptmannschaft"}})
                          .toLongLong();
    ASSERT_TRUE(window.Load());
    QListWidget* list = window.ErgehtAn();
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    EXPECT_EQ(items, (QStringList{"Kunde (Objektanschrift)", "Kunde (Rechnungsanschrift)", QString::fromUtf8("Kunde (Eigentümer)"),
                                  "Bezirkshauptmannschaft", "Gemeinde Zell"}));
    // The fixed entries answer with negative numbers, -1 for the object address and -2 for the
    // invoice address; an addressee answers with its row ID. Right after Load the object address
    // is the ticked one.
    EXPECT_EQ(window.ErgehtAnID(), -1);
    list->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.ErgehtAnID(), bh);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.ErgehtAnID(), -2);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);

    // Paging ticks the object address again; an addressee another
    // workstation added meanwhile is listed in its place.
    addRow(QStringLiteral("BefundAnsprechpartner"), QStringLiteral("ID"), {{QStringLiteral("APName"), "Finanzamt"}});
    press(Qt::Key_PageDown);
    items.clear();
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    // Entries 0 to 2 are fixed, so addressees start at index 3. "Finanzamt" sorts between the
    // other two and takes index 4, the entry ticked next.
    EXPECT_EQ(items.mid(3), (QStringList{"Bezirkshauptmannschaft", "Finanzamt", "Gemeinde Zell"}));
    EXPECT_EQ(window.ErgehtAnID(), -1);
    list->item(4)->setCheckState(Qt::Checked);
    press(Qt::Key_PageUp);
    EXPECT_EQ(window.ErgehtAnID(), -1);
    EXPECT_EQ(list->item(4)->checkState(), Qt::Unchecked);

    // Saves twice in one dialog: first with the name empty, which must bring the message and not
    // close the editor as accepted, then with a name. The handler has to be registered before the
    // click that opens the dialog.
    interaction().answerDialog([](QDialog& dialog) {
        auto& editor = static_cast<frmBefundAP&>(dialog);
        editor.Speichern();
        EXPECT_FALSE(editor.isHidden() && editor.result() == QDialog::Accepted);
        editor.Box(0)->setText(QStringLiteral("Amt der Landesregierung"));
        editor.Speichern();
        return editor.result();
    });
    window.findChild<QPushButton*>(QStringLiteral("cmdErgehtAn+"))->click();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Geben Sie bitte einen Namen für den Befundempfänger an!")});
    // Three addressees from above plus the new one make 4 rows; with the three fixed entries the
    // list has 7. "Amt" sorts before "Bezirkshauptmannschaft", hence index 3.
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundAnsprechpartner").toInt(), 4);
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Amt der Landesregierung"));
    EXPECT_EQ(window.ErgehtAnID(), -1) << "rebuilt, the tick is back on the object address";
}

// The three lists show the customer's rows and follow him when paging.
TEST_F(FindingsWindow, TheListsFollowTheCustomer) {
    // The numbers differ between the customers, 1 and 2 defects and 1 and 0 rows in Faenge, so a
    // grid that was not refreshed cannot pass by chance.
    addCustomerDefect(kunde, fang, "001");
    addCustomerDefect(andererKunde, fang, "002");
    addCustomerDefect(andererKunde, feuerstaette, "003");
    BefundFangRows().Insert(db->GetConnection(), {{"IDKunde", qint64(kunde)}, {"Fangnummer", 1}});
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(window.Grid(frmBefunde::Maengel)->model()->rowCount(), 1);
    EXPECT_EQ(window.Grid(frmBefunde::Faenge)->model()->rowCount(), 1);
    press(Qt::Key_PageDown);
    EXPECT_EQ(window.Grid(frmBefunde::Maengel)->model()->rowCount(), 2);
    EXPECT_EQ(window.Grid(frmBefunde::Faenge)->model()->rowCount(), 0);
}

} // namespace

namespace {

// Carries the database path to the second process. Its presence is also what tells that process to
// act as the holder.
const char* const kHolderDatabase = "RUVOL_FINDINGS_WRITE_HOLDER";

// Both processes derive the folder from the database path, so the path is all they need to share.
QString holdFolder(const QString& database) {
    return QFileInfo(database).absolutePath() + QStringLiteral("/haelt");
}

// Finds the notice by object name among the visible top-level windows and gives the text of its
// first label, or an empty string when none is shown. It has to be called while the wait is still
// going on.
QString shownNotice() {
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->objectName() == QLatin1String("WaitForOtherWorkstation"))
            if (const auto* label = shown->findChild<QLabel*>())
                return label->text();
    return QString();
}

} // namespace

// Runs only as the other workstation of the test below: holds a write
// until the first process lets it go.
TEST_F(FindingsWindow, WorkstationHoldingAWrite) {
    const QString database = qEnvironmentVariable(kHolderDatabase);
    // In an ordinary run the variable is not set and the test is skipped; GTEST_SKIP returns, so
    // no write is held.
    if (database.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of the test below";
    SecondProcess::holdAWrite(database, holdFolder(database));
}

// F11 while another workstation holds a write waits visibly, the window
// painting and typed keys dropped, and ends in the office's words alone.
TEST_F(FindingsWindow, ASaveWhileAnotherWorkstationWritesShowsTheWait) {
    // A first save without competition creates the row. The save under test is then an update, and
    // "Ofenbau Gruber" is the value that must survive it.
    ASSERT_TRUE(window.Load());
    window.show();
    box("Rauchfang_Baufirma")->setText(QStringLiteral("Ofenbau Gruber"));
    press(Qt::Key_F11);
    ASSERT_EQ(rows(), 1);

    const QString database = clsDatabase().FileName();
    ASSERT_TRUE(QDir().mkpath(holdFolder(database)));
    QProcess other;
    // The last argument is the full name of the test above; renaming that test or its fixture
    // means changing it here too.
    SecondProcess::start(other, kHolderDatabase, database, "FindingsWindow.WorkstationHoldingAWrite");
    // F11 may only come once the other process really holds its write, or the save could simply
    // succeed.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(holdFolder(database)));
    const auto previousWait = DatabaseFile::SetBusyWait(std::chrono::milliseconds(1500));
    int beeps = 0;
    InputWhileWriting::SetBeep([&beeps] { ++beeps; });
    // Runs even when an ASSERT below leaves the test early. Being declared after the process
    // object, it lets the holder go before that object is destroyed.
    const auto restore = qScopeGuard([&] {
        DatabaseFile::SetBusyWait(previousWait);
        InputWhileWriting::SetBeep(nullptr);
        SecondProcess::letGo(holdFolder(database));
    });
    box("Rauchfang_Baufirma")->setText(QStringLiteral("Ofenbau Gruber GmbH"));
    interaction().clear();
    QString notice;
    // Fires at 800 ms, inside the 1500 ms busy wait. It can run only if the waiting save keeps
    // handling events, since F11 blocks this same thread.
    QTimer::singleShot(800, [&] {
        notice = shownNotice();
        QTest::keyClick(box("Rauchfang_Baufirma"), Qt::Key_X);
    });
    press(Qt::Key_F11);
    EXPECT_EQ(notice, WaitForOtherWorkstation::NoticeText());
    EXPECT_EQ(beeps, 1) << "the key typed during the wait";
    EXPECT_EQ(box("Rauchfang_Baufirma")->text(), QStringLiteral("Ofenbau Gruber GmbH"));
    const QStringList said = interaction().messageTexts();
    // Exactly one message, with neither an error number nor a class name in it.
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Ein anderer Arbeitsplatz speichert gerade")) &&
                !said[0].contains(QLatin1String("Fehlernummer")) && !said[0].contains(QLatin1String("clsDatabase")))
        << said[0].toStdString();
    // The database keeps the old name while the box keeps the new one, so the input is there for
    // another try.
    EXPECT_EQ(scalar("SELECT Rauchfang_Baufirma FROM Befunde").toString(), QStringLiteral("Ofenbau Gruber"));
    // The holder has to be released before its result is asked for, as it ends only after letting
    // go.
    SecondProcess::letGo(holdFolder(database));
    EXPECT_TRUE(SecondProcess::passed(other));
}
