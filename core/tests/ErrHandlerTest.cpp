/*
 * Checks how errors turn into message boxes and log lines, first by giving error objects to
 * clsErrHandler and then by letting exceptions escape from event handlers. The boxes are read from
 * interaction(), the log through logText(). The second kind needs the program's own application
 * object, so those tests come in pairs: one starts a second process with an environment variable
 * set, and its partner does its work when it finds that variable. The transaction pair also shares
 * a database file and a folder in which holdAt, waitUntilHeld and letGo order the steps of the two
 * processes. The language is a global, so a test that switches it has to set it back.
 */
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/tools/Install.h"
#include "core/ui/GuardedApplication.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/ArchiveCodes.h"
#include "core/util/ReportEngineErrorTexts.h"
#include "core/util/SystemErrorText.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

// A log that cannot be opened reads as empty, so a search in it fails like one for a missing
// entry.
QString logText() {
    QFile file(Globales::AppFile(QStringLiteral("Logfile.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ErrHandlerTest : public RuvolTest {};

// Title and wording are chosen from the error number together with the source, so the cases pair
// similar numbers and sources that must end differently.
TEST_F(ErrHandlerTest, TitleAndTextFollowNumberAndSource) {
    struct Case {
        qint32 number;
        const char* source;
        QString title;
        QString textPart;
    };
    // Database numbers win over the source: -2147217920 from "Druck" is still a database error.
    // Otherwise the first word decides, whole and in its exact case: "Druck Liste" is a print
    // error, "Drucker" and "Druckliste" are not, and "archiv" is not "Archiv". The same number can
    // differ by source: 11 is a backup error from "Archiv Sicherung" but a calculation error from
    // "clsTarif". For -5 the engine's text replaces "kaputt", while -77 keeps it.
    const Case cases[] = {
        {-2147217900, "clsDatabase", QStringLiteral("Datenbankfehler"),
         QStringLiteral("Auslöser: clsDatabase\r\nBeschreibung: kaputt\r\nFehlernummer: -2147217900")},
        {-2147217920, "Druck", QStringLiteral("Datenbankfehler"), QStringLiteral("Auslöser: Druck")},
        {-2147467259, "clsDatabase", QStringLiteral("Datenbankfehler"), QStringLiteral("-2147467259")},
        {-5, "Druck Liste", QStringLiteral("Druckfehler"),
         QStringLiteral(
             "Beim Drucken ist ein Fehler aufgetreten.\r\nAuslöser: Druck Liste\r\nBeschreibung: ") +
             ReportEngineErrorTexts::text(-5) + QStringLiteral("\r\nFehlernummer: -5")},
        {-77, "Druck", QStringLiteral("Druckfehler"),
         QStringLiteral("Beschreibung: kaputt\r\nFehlernummer: -77")},
        {-5, "Drucker", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Ein Fehler ist aufgetreten. ")},
        {-5, "Druckliste", QStringLiteral("Allgemeiner Fehler"),
         QStringLiteral("Ein Fehler ist aufgetreten. ")},
        {5, "frmX", QStringLiteral("Ungültiger Prozeduraufruf"),
         QStringLiteral(
             "Ungültiger Prozeduraufruf\r\nAuslöser: frmX\r\nBeschreibung: kaputt\r\nFehlernummer: 5")},
        {11, "Archiv Sicherung", QStringLiteral("Sicherungs-Fehler"),
         QStringLiteral("Ein Sicherungs-Fehler ist aufgetreten. \r\nAuslöser: Archiv Sicherung\r\n"
                        "Beschreibung: Ein unbekannter Fehler trat auf.\r\nFehlernummer: 11")},
        {11, "clsTarif", QStringLiteral("Rechenfehler in clsTarif: kaputt (Fehlernummer 11)"),
         QStringLiteral("Rechenfehler in clsTarif: kaputt (Fehlernummer 11)")},
        {100, "Archiv", QStringLiteral("Sicherungs-Fehler"), ArchiveCodes::ZipResultText(100)},
        {100, "Archivierung", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 100")},
        {100, "archiv", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 100")},
        {511, "Archiv", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 511")},
        {3021, "clsDatabase", QStringLiteral("Allgemeiner Fehler"),
         QStringLiteral("Ein Fehler ist aufgetreten. \r\nAuslöser: clsDatabase\r\nBeschreibung: kaputt\r\n"
                        "Fehlernummer: 3021\r\nSie können gegebenenfalls normal weiterarbeiten!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The record is shared by the loop, and the count below has to cover this case alone.
        interaction().clear();
        clsErrHandler().LastErr(
            clsErrObject{c.number, QStringLiteral("kaputt"), QString::fromUtf8(c.source), 0});
        // A failure must end the test here, since first() needs an entry.
        ASSERT_EQ(interaction().requests().size(), 1);
        const auto& shown = interaction().requests().first();
        // The box shows the title in the form MessageCaption gives it, so the expected title takes
        // the same way.
        EXPECT_EQ(shown.title, Globales::MessageCaption(c.title));
        EXPECT_TRUE(shown.text.contains(c.textPart)) << shown.text.toStdString();
        EXPECT_EQ(shown.style, MsgStyle::Critical);
    }
}

TEST_F(ErrHandlerTest, IgnoredAndLogOnlyNumbersShowNothing) {
    // The three errors differ in their number alone. 0 and 32755 are dropped without a trace,
    // while 3251 goes to the log without a box.
    for (qint32 number : {0, 32755, 3251})
        clsErrHandler::Report(
            clsErrObject{number, QStringLiteral("nicht aktualisierbar"), QStringLiteral("rs"), 0});
    EXPECT_TRUE(interaction().requests().isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("\r\nBeschreibung: nicht aktualisierbar\r\nQuelle: rs\r\nFehlernr.: 3251")))
        << log.toStdString();
    // One entry for three reports proves that the two ignored numbers were not logged either; the
    // search above could not tell.
    EXPECT_EQ(log.count(QStringLiteral("Fehlernr.")), 1);
}

// The searched text begins with the closing sentence of the box and goes on with its title, so the
// log entry is the one made from the shown message.
TEST_F(ErrHandlerTest, ReportedErrorsReachTheLogThroughTheMessage) {
    clsErrHandler::Report(AppError(42, QStringLiteral("weg"), QStringLiteral("modX")));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("Sie können gegebenenfalls normal weiterarbeiten! 16 Allgemeiner Fehler 1")));
}

// The box of an unexpected error reads in the firm's language throughout,
// the last handler's sentence in its frame, and says once that work can go on.
TEST_F(ErrHandlerTest, UnexpectedErrorsFollowTheLanguage) {
    // Language 0 expects the German texts and 1 the Italian ones. The reported error keeps its own
    // description "weg" in both, while the unexpected one is described by a translated sentence
    // around the exception's text.
    const struct {
        int language;
        QString title;
        QString reported;
        QString unexpected;
    } cases[] = {
        {0, QStringLiteral("Allgemeiner Fehler"),
         QString::fromUtf8("Ein Fehler ist aufgetreten. \r\nAuslöser: modX\r\nBeschreibung: weg\r\n"
                           "Fehlernummer: 42\r\nSie können gegebenenfalls normal weiterarbeiten!"),
         QString::fromUtf8(
             "Ein Fehler ist aufgetreten. \r\nAuslöser: Ruvol7100\r\nBeschreibung: Unerwarteter "
             "Fehler: kaputt. Der Vorgang wurde abgebrochen. Die unterbrochene Arbeit wurde "
             "nicht gespeichert.\r\nFehlernummer: 51\r\nSie können gegebenenfalls normal "
             "weiterarbeiten!")},
        {1, QStringLiteral("Errore generale"),
         QString::fromUtf8(
             "Si è verificato un errore. \r\nOrigine: modX\r\nDescrizione: weg\r\n"
             "Numero errore: 42\r\nEventualmente è possibile continuare a lavorare normalmente!"),
         QString::fromUtf8("Si è verificato un errore. \r\nOrigine: Ruvol7100\r\nDescrizione: Errore "
                           "imprevisto: kaputt. L'operazione è stata interrotta. Il lavoro interrotto non è "
                           "stato salvato.\r\nNumero errore: 51\r\nEventualmente è possibile continuare a "
                           "lavorare normalmente!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        interaction().clear();
        Globales::AktuelleSprache = c.language;
        clsErrHandler::Report(AppError(42, QStringLiteral("weg"), QStringLiteral("modX")));
        // ReportUnexpected gets no argument and has to find the exception by itself. That works
        // while the exception is being handled, so the call must stay inside the catch block.
        try {
            throw std::runtime_error("kaputt");
        } catch (...) {
            GuardedApplication::ReportUnexpected();
        }
        // Set back before the first ASSERT: a failed one leaves the test at once, and the tests
        // after it would run in Italian.
        Globales::AktuelleSprache = 0;
        ASSERT_EQ(interaction().requests().size(), 2);
        EXPECT_EQ(interaction().requests().at(0).title, Globales::MessageCaption(c.title));
        // Compares the whole text, so a closing sentence that came twice, once from the
        // description and once from the frame, would be noticed.
        EXPECT_EQ(interaction().requests().at(0).text, c.reported);
        EXPECT_EQ(interaction().requests().at(1).title, Globales::MessageCaption(c.title));
        EXPECT_EQ(interaction().requests().at(1).text, c.unexpected);
    }
}

// The title and the label of the source both change with the language: "Auslöser" becomes
// "Origine".
TEST_F(ErrHandlerTest, DatabaseMessageFollowsTheLanguage) {
    Globales::AktuelleSprache = 1;
    clsErrHandler::Report(clsErrObject{-2147217900, QStringLiteral("x"), QStringLiteral("s"), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore della banca dati")));
    EXPECT_TRUE(interaction().requests().first().text.contains(QStringLiteral("Origine: s")));
}

TEST_F(ErrHandlerTest, ArchiveErrorsFollowTheLanguage) {
    Globales::AktuelleSprache = 1;
    // ArchiveSource puts "Archiv" in front of the given name. That word stays untranslated in the
    // Italian box, because the kind of error is recognised by it.
    clsErrHandler::Report(
        clsErrObject{110, QString(), clsErrHandler::ArchiveSource(QStringLiteral("Ferndruck")), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore di salvataggio")));
    EXPECT_EQ(interaction().requests().first().text,
              QStringLiteral("Si è verificato un errore di salvataggio. \r\nOrigine: Archiv Ferndruck\r\n"
                             "Descrizione: ") +
                  ArchiveCodes::ZipResultText(110) + QStringLiteral("\r\nNumero errore: 110"));
}

// An Italian firm reads a print error in Italian throughout: the frame and
// the texts of the codes the program's own engine raises (no printer here).
TEST_F(ErrHandlerTest, PrintErrorsFollowTheLanguage) {
    Globales::AktuelleSprache = 1;
    // The text given with -77 is the caller's own and appears as it is; just the frame around it
    // is Italian.
    clsErrHandler::Report(
        clsErrObject{-77, QStringLiteral("kaputt"), clsErrHandler::PrintSource("Liste"), 0});
    // No description is given here, so the engine's text for -11 has to fill the place, in the
    // firm's language. Without a name the source is plain "Druck".
    clsErrHandler::Report(clsErrObject{-11, QString(), clsErrHandler::PrintSource(), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore di stampa")));
    EXPECT_EQ(interaction().requests().first().text,
              QString::fromUtf8("Si è verificato un errore durante la stampa.\r\nOrigine: Druck Liste\r\n"
                                "Descrizione: kaputt\r\nNumero errore: -77"));
    EXPECT_EQ(
        interaction().requests().last().text,
        QString::fromUtf8("Si è verificato un errore durante la stampa.\r\nOrigine: Druck\r\nDescrizione: "
                          "Non è stato possibile avviare il lavoro di stampa, perché non è stato possibile "
                          "aprire alcuna stampante. Controllare le impostazioni di stampa del sistema!\r\n"
                          "Numero errore: -11"));
}

TEST(ErrorTextsTest, ReportEngineAndSystemTexts) {
    // A known code has a fixed text, -77 returns the text handed in with it, and -50 falls back to
    // the sentence for unknown print errors.
    EXPECT_EQ(ReportEngineErrorTexts::text(-99),
              QStringLiteral("Der Ausdruck wurde vom Benutzer abgebrochen!"));
    EXPECT_EQ(ReportEngineErrorTexts::text(-77, QStringLiteral("eigener Fehler")),
              QStringLiteral("eigener Fehler"));
    EXPECT_TRUE(ReportEngineErrorTexts::text(-50).startsWith(QStringLiteral("Ein unbekannter Druckfehler")));
    // The wording depends on the system, so only its presence is checked. A number the system does
    // not know has to give an empty text, not a filler sentence.
    EXPECT_FALSE(Globales::SystemErrorText(ENOENT).isEmpty());
    EXPECT_TRUE(Globales::SystemErrorText(987654).isEmpty());
}

// ---- the last handler ------------------------------------------------------------

namespace {

// Marks a process started by one of the tests below; without it their partners skip themselves.
// Its value carries what the partner needs: "1" as a mere mark, or the database file and the
// folder joined by "|".
constexpr char kGuardedApplication[] = "RUVOL_TEST_GUARDED_APPLICATION";
// Stands in the message when open work was rolled back and must be missing when the running save
// went on, so both outcomes are told apart by it.
const QString kNotStored = QStringLiteral("Die unterbrochene Arbeit wurde nicht gespeichert.");

// An event whose handler throws what it carries.
class ThrowingEvent : public QEvent {
public:
    // The callable is kept by value, because the event may be delivered after the code that posted
    // it has left its scope.
    explicit ThrowingEvent(std::function<void()> raise) : QEvent(QEvent::User), raise(std::move(raise)) {}
    std::function<void()> raise;
};

// Lets an exception leave a real event handler, so that it travels to the application object in
// the same way as one from a window.
class ThrowingObject : public QObject {
protected:
    bool event(QEvent* e) override {
        // The type is the sole proof for the cast below, so every User event sent to this object
        // has to be a ThrowingEvent.
        if (e->type() == QEvent::User)
            static_cast<ThrowingEvent*>(e)->raise();
        return QObject::event(e);
    }
};

} // namespace

// Runs only in the process the test below starts, with the program's
// application object: every kind of exception escaping an event handler
// becomes one message, and the events after it are still handled.
TEST_F(ErrHandlerTest, GuardedApplicationProcess) {
    if (!qEnvironmentVariableIsSet(kGuardedApplication))
        GTEST_SKIP()
            << "runs only as the process of AnExceptionLeavingAnEventHandlerIsReportedAndTheProgramGoesOn";
    // Under a plain application object the exceptions would not be caught around the handler and
    // would end the process, so the test stops here.
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    // An exhausted memory gets a wording of its own, a standard exception brings its text, and the
    // program's own error is shown with the text it was given. The thrown number stands for
    // whatever has no text at all and gets a fixed phrase.
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* said;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "Unerwarteter Fehler: Nicht genügend Arbeitsspeicher."},
        {"standard", [] { throw std::runtime_error("Zustand kaputt"); },
         "Unerwarteter Fehler: Zustand kaputt."},
        {"our own", [] { throw AppError(75, QStringLiteral("Pfad nicht gefunden")); }, "Pfad nicht gefunden"},
        {"anything", [] { throw 42; }, "Unerwarteter Fehler: unbekannte Ausnahme."},
    };
    ThrowingObject target;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        bool after = false;
        // The queue takes over the event and deletes it after delivery, so it has to be created
        // with new.
        QCoreApplication::postEvent(&target, new ThrowingEvent(c.raise));
        // The timer needs a working event loop to fire. The throwing event is delivered first by
        // sendPostedEvents, so after turns true only if the loop still runs once the exception has
        // been dealt with.
        QTimer::singleShot(0, &target, [&after] { after = true; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(after) << "the event loop goes on";
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.said)))
            << interaction().messageTexts().first().toStdString();
        EXPECT_TRUE(interaction().messageTexts().first().contains(kNotStored));
    }
}

TEST_F(ErrHandlerTest, AnExceptionLeavingAnEventHandlerIsReportedAndTheProgramGoesOn) {
    QProcess process;
    // The last argument has to match the suite and test name of the partner above; after a
    // renaming on one side alone, the second process would find no test to run.
    SecondProcess::start(process, kGuardedApplication, QStringLiteral("1"),
                         "ErrHandlerTest.GuardedApplicationProcess");
    EXPECT_TRUE(SecondProcess::passed(process));
}

// Runs only in the process the test below starts (the database file and the
// hand-shake folder in the variable), with the program's application object
// and core's start.
TEST_F(ErrHandlerTest, GuardedApplicationTransactionsProcess) {
    // An unset variable splits into one empty part and the "1" of the other pair into one as well,
    // so the test goes on just for a value of the form "file|folder".
    const QStringList arguments = qEnvironmentVariable(kGuardedApplication).split(QLatin1Char('|'));
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the process of AnUnexpectedErrorLeavesNoTransactionOpen";
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    core::install();
    clsDatabase window(arguments.at(0));
    ASSERT_TRUE(window.IsOpen());
    Connection& connection = window.GetConnection();
    const auto insert = [&connection](int nr) {
        connection.Execute(QStringLiteral("INSERT INTO Beleg (Nr) VALUES (%1)").arg(nr));
    };
    ThrowingObject target;
    // Posts the work and delivers it at once, so it runs inside an event handler beneath the
    // caller. The exception ends at the application object, and control comes back here with the
    // caller's own objects untouched.
    const auto failInEventHandler = [&target](std::function<void()> work) {
        QCoreApplication::postEvent(&target, new ThrowingEvent(std::move(work)));
        QCoreApplication::sendPostedEvents();
    };

    // An operation that goes on beneath a nested event loop keeps its
    // transaction: it was not the interrupted work. Its message waits for the
    // end of that save, which decides what is stored, and says so; while it
    // is read, another window of this workstation writes at once.
    {
        // The scope stays on the stack while the handler below throws. It is not unwound, so its
        // transaction has to be open still afterwards.
        TransactionScope running(connection);
        insert(1);
        failInEventHandler([] { throw std::runtime_error("Zustand kaputt"); });
        EXPECT_TRUE(window.TransactionInProgress());
        // Nothing may be shown yet: a waiting box would keep the write lock held, and it is not
        // decided whether row 1 will be stored.
        EXPECT_TRUE(interaction().messageTexts().isEmpty());
        // Runs while the message is on show. The second connection can begin a transaction only if
        // the first has let go of the write lock, and row 5 proves that the write went through.
        // The reference to arguments holds, as the message comes before the block ends.
        interaction().answerMessageWith([&arguments](const QString& text) {
            clsDatabase another(arguments.at(0));
            EXPECT_TRUE(another.BeginTrans()) << "the message is shown under the write lock";
            another.GetConnection().Execute(QStringLiteral("INSERT INTO Beleg (Nr) VALUES (5)"));
            EXPECT_TRUE(another.CommitTrans());
            EXPECT_FALSE(text.contains(kNotStored)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Der laufende Speichervorgang wurde fortgesetzt")))
                << text.toStdString();
            return int(MsgResult::OK);
        });
        // The commit releases the held back message, so the checks in the answer above are made
        // within this call.
        running.commit();
        EXPECT_EQ(interaction().messageTexts().size(), 1);
    }
    // Row 5 was just the probe; without it the lists below show what the transactions under test
    // have left.
    connection.Execute(QStringLiteral("DELETE FROM Beleg WHERE Nr = 5"));
    // A transaction begun by hand and left open by the exception is rolled
    // back before the message, which says so.
    interaction().clear();
    // Begun without a scope object, so no destructor rolls it back while the exception passes.
    // That is left to the handling of the unexpected error, and row 2 has to vanish with it.
    failInEventHandler([&] {
        window.BeginTrans();
        insert(2);
        throw std::bad_alloc();
    });
    EXPECT_FALSE(window.TransactionInProgress());
    // Row 1 was committed in spite of the first exception, row 2 was rolled back and row 5
    // deleted.
    EXPECT_EQ(DbTest::query(connection, QStringLiteral("SELECT Nr FROM Beleg ORDER BY Nr")),
              QStringLiteral("1"));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(kNotStored));
    // The same window's next save is a transaction of its own, committed
    // before the window closes; the other workstation looks and writes now.
    ASSERT_TRUE(window.BeginTrans());
    insert(3);
    ASSERT_TRUE(window.CommitTrans());
    // Waits here with the window still open, so that the other process can test for locks before
    // the connection closes and would release them anyway.
    SecondProcess::holdAt(arguments.at(1));
}

TEST_F(ErrHandlerTest, AnUnexpectedErrorLeavesNoTransactionOpen) {
    const QString file = env.file(QStringLiteral("Rv710001.db"));
    ASSERT_TRUE(clsDatabase::CreateDatabaseFile(file));
    // Plays the second workstation and stays open throughout. The table has to exist before the
    // other process starts, as that one inserts into it at once.
    clsDatabase other(file);
    DbTest::run(other.GetConnection(), {QStringLiteral("CREATE TABLE Beleg (Nr LONG)")});
    QTemporaryDir folder;
    QProcess process;
    // The two paths are joined by "|", the character at which the partner splits them.
    SecondProcess::start(process, kGuardedApplication, file + QLatin1Char('|') + folder.path(),
                         "ErrHandlerTest.GuardedApplicationTransactionsProcess");
    // If the other process ends before it reaches its holding point, its own result is printed as
    // the reason.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(process).message();

    // While the window is still open: its saves are committed and nothing
    // keeps this workstation waiting.
    EXPECT_EQ(DbTest::query(other.GetConnection(), QStringLiteral("SELECT Nr FROM Beleg ORDER BY Nr")),
              QStringLiteral("1;3"));
    // A lock left behind by the other process would make this write wait or fail, so it has to
    // succeed within 5000 milliseconds.
    QElapsedTimer writing;
    writing.start();
    EXPECT_TRUE(other.BeginTrans());
    other.GetConnection().Execute(QStringLiteral("INSERT INTO Beleg (Nr) VALUES (4)"));
    EXPECT_TRUE(other.CommitTrans());
    EXPECT_LT(writing.elapsed(), 5000);
    // This record belongs to the present process; the boxes of the second one are checked over
    // there.
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('\n').toStdString();

    // Has to come before passed, because the other process waits at its holding point until then
    // and could not finish.
    SecondProcess::letGo(folder.path());
    EXPECT_TRUE(SecondProcess::passed(process));
    // Read once more after the other process has ended: closing its window must not bring back row
    // 2 or undo row 4.
    EXPECT_EQ(DbTest::query(other.GetConnection(), QStringLiteral("SELECT Nr FROM Beleg ORDER BY Nr")),
              QStringLiteral("1;3;4"));
}
