// A save while another workstation holds a write: it waits with the
// windows painting and a notice saying so, takes no input meanwhile (each
// dropped key beeps), stores once the other lets go, and when the other
// holds on past the wait it ends with words of the office, keeping what
// was typed.
#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/DatabaseFile.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/ui/ControlTags.h"
#include "core/ui/InputWhileWriting.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WaitForOtherWorkstation.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

const char* const kHolderDatabase = "RUVOL_WRITE_HOLDER_DATABASE";
constexpr std::chrono::milliseconds kShortWait{1500};

// The hand-shake folders of the other workstation's two writes.
QString roundFolder(const QString& database, const char* round) {
    return QFileInfo(database).absolutePath() + QLatin1Char('/') + QLatin1String(round);
}

// What the office sees of the wait: the notice, when one is shown.
QString shownNotice() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("WaitForOtherWorkstation"))
            if (const auto* label = window->findChild<QLabel*>())
                return label->text();
    return QString();
}

class OtherWorkstationWaitTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        DbTest::run(db->GetConnection(),
                    {"CREATE TABLE Probe (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, Name TEXT(50))",
                     "INSERT INTO Probe (Name) VALUES ('gespeichert')"});
        name = new QLineEdit(&window);
        name->setProperty("tag", QStringLiteral("DB;Probe;Name;A"));
        window.show();
        InputWhileWriting::SetBeep([this] { ++beeps; });
        previousWait = DatabaseFile::SetBusyWait(kShortWait);
    }
    void TearDown() override {
        DatabaseFile::SetBusyWait(previousWait);
        InputWhileWriting::SetBeep(nullptr);
    }

    // The window's save of what was typed, as an editor saves.
    Globales::SaveDecision save() {
        RecordsetPtr row = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe WHERE ID = 1"));
        Globales::RememberRowAsRead(Globales::ControlsOf(&window), QStringLiteral("Probe"), *row);
        name->setText(QStringLiteral("getippt"));
        return Globales::SaveOverStoredRow(*db, Globales::ControlsOf(&window), QStringLiteral("Probe"), *row,
                                           {});
    }
    // While the save waits: what the notice says, and a key typed into the
    // window, which is not taken.
    void duringTheWait(std::chrono::milliseconds after, QString* notice) {
        QTimer::singleShot(after, [this, notice] {
            *notice = shownNotice();
            QTest::keyClick(name, Qt::Key_X);
        });
    }
    QString stored() { return DbTest::query(db->GetConnection(), "SELECT Name FROM Probe"); }
    // One message: the office's own words, framed by no error report.
    void expectTheOfficesWordsAlone(const QString& begins) {
        const QStringList said = interaction().messageTexts();
        ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
        EXPECT_TRUE(said[0].startsWith(begins)) << said[0].toStdString();
        for (const char* foreign : {"BEGIN", "locked", "database is", "IMMEDIATE", "UPDATE", "clsDatabase",
                                    "Fehlernummer", "Numero errore", "-2147467259"})
            EXPECT_FALSE(said[0].contains(QLatin1String(foreign))) << said[0].toStdString();
    }

    std::unique_ptr<clsDatabase> db;
    QWidget window;
    QLineEdit* name = nullptr;
    int beeps = 0;
    std::chrono::milliseconds previousWait{};
};

} // namespace

// Runs only as the other workstation: two writes of its own, each held
// until the first process lets it go.
TEST_F(OtherWorkstationWaitTest, WorkstationHoldingAWrite) {
    const QString database = qEnvironmentVariable(kHolderDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of the tests below";
    clsDatabase other(database);
    ASSERT_TRUE(other.IsOpen());
    for (const char* round : {"erste", "zweite", "dritte"}) {
        // The third write begins only once the first process has stored.
        if (QLatin1String(round) == QLatin1String("dritte"))
            SecondProcess::holdAt(roundFolder(database, "vor-dritte"));
        TransactionScope write(other.GetConnection());
        other.GetConnection().Execute(QStringLiteral("UPDATE FS SET Firmennummer = Firmennummer"));
        SecondProcess::holdAt(roundFolder(database, round));
        write.commit();
    }
}

TEST_F(OtherWorkstationWaitTest, ASaveWaitsSayingSoAndStoresOrEndsInWordsOfTheOffice) {
    const QString database = db->FileName();
    for (const char* round : {"erste", "zweite", "vor-dritte", "dritte"})
        ASSERT_TRUE(QDir().mkpath(roundFolder(database, round)));
    QProcess other;
    SecondProcess::start(other, kHolderDatabase, database,
                         "OtherWorkstationWaitTest.WorkstationHoldingAWrite");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(roundFolder(database, "erste")));

    // The other holds on past the wait: the save ends, in the firm's
    // language, without the engine's words or the statement, and the
    // window keeps what was typed.
    struct Case {
        int language;
        const char* notice;
        const char* message;
    };
    const Case cases[] = {
        {0, "Ein anderer Arbeitsplatz speichert gerade. Bitte warten Sie einen Augenblick …",
         "Ein anderer Arbeitsplatz speichert gerade und gibt die Datenbank nicht frei. Es wurde nichts "
         "gespeichert; Ihre Eingaben bleiben im Fenster erhalten."},
        {1, "Un'altra postazione sta salvando. Attendere un momento …",
         "Un'altra postazione sta salvando e non libera il database. Non è stato salvato nulla; i dati "
         "inseriti restano nella finestra."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Globales::AktuelleSprache = c.language;
        interaction().clear();
        beeps = 0;
        QString notice;
        duringTheWait(std::chrono::milliseconds(800), &notice);
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(save(), Globales::SaveDecision::Refused);
        EXPECT_GE(waited.elapsed(), kShortWait.count());
        EXPECT_EQ(notice, QString::fromUtf8(c.notice));
        EXPECT_EQ(beeps, 1) << "the key typed during the wait";
        EXPECT_EQ(name->text(), QStringLiteral("getippt"));
        EXPECT_EQ(stored(), QStringLiteral("gespeichert"));
        expectTheOfficesWordsAlone(QString::fromUtf8(c.message));
        EXPECT_TRUE(shownNotice().isEmpty()) << "the notice is gone";
    }
    // A write outside a transaction that meets the other's lock waits as
    // visibly and says the same.
    Globales::AktuelleSprache = 0;
    interaction().clear();
    beeps = 0;
    QString notice;
    duringTheWait(std::chrono::milliseconds(800), &notice);
    long error = 0;
    db->ADORecordset(QStringLiteral("UPDATE Probe SET Name = 'nebenbei'"), &error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(notice, WaitForOtherWorkstation::NoticeText());
    EXPECT_EQ(beeps, 1) << "the key typed during the wait";
    expectTheOfficesWordsAlone(QStringLiteral("Ein anderer Arbeitsplatz speichert gerade und gibt die "
                                              "Datenbank nicht frei."));
    EXPECT_EQ(stored(), QStringLiteral("gespeichert"));

    // The other lets go while the save waits: it stores.
    SecondProcess::letGo(roundFolder(database, "erste"));
    ASSERT_TRUE(SecondProcess::waitUntilHeld(roundFolder(database, "zweite")));
    interaction().clear();
    QTimer::singleShot(600, [&database] { SecondProcess::letGo(roundFolder(database, "zweite")); });
    EXPECT_EQ(save(), Globales::SaveDecision::Save);
    EXPECT_EQ(stored(), QStringLiteral("getippt"));
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('\n').toStdString();

    // A message raised while a write waits, by a write that is no save of a
    // window, is shown by the time that write has ended: it does not wait
    // for some later save.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(roundFolder(database, "vor-dritte")));
    SecondProcess::letGo(roundFolder(database, "vor-dritte"));
    ASSERT_TRUE(SecondProcess::waitUntilHeld(roundFolder(database, "dritte")));
    interaction().clear();
    QTimer::singleShot(300, [] {
        Globales::ShowMessage(QStringLiteral("Während des Wartens gemeldet"), MsgStyle::Information,
                              QStringLiteral("Ruvol 7100"));
    });
    QTimer::singleShot(700, [&database] { SecondProcess::letGo(roundFolder(database, "dritte")); });
    db->GetConnection().BeginTrans();
    db->GetConnection().RollbackTrans();
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Während des Wartens gemeldet")});
    EXPECT_TRUE(SecondProcess::passed(other));
}
