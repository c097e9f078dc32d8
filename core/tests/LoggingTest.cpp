/*
 * Exercises clsLogging against a real log file under the application path and reads the file back
 * to compare it byte for byte. LogEvent is checked on two sides: the text and severity it hands
 * back through its arguments, and the line it appends to the file. Questions to the user and
 * program starts get prepared answers, which must be set before the call that consumes them; the
 * recorded requests are inspected afterwards.
 */
#include "core/ui/clsLogging.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/util/InstanceList.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>

namespace {

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class LoggingTest : public RuvolTest {};

TEST_F(LoggingTest, EntryHasTimeArrowLineBreakAndText) {
    Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    clsLogging log;
    QString text = "x";
    int severity = 3;
    EXPECT_TRUE(log.LogEvent(text, severity));
    EXPECT_EQ(text, "2024-03-05 07:08:09 -> \r\nx");
    EXPECT_EQ(severity, 2);

    // A text that already begins with a line break gets no second one, whereas "x" above had one
    // inserted after the arrow.
    QString leadingBreak = "\r\nBeschreibung: y";
    int information = 4;
    EXPECT_TRUE(log.LogEvent(leadingBreak, information));
    EXPECT_EQ(leadingBreak, "2024-03-05 07:08:09 -> \r\nBeschreibung: y");

    EXPECT_EQ(log.LogFile(), Globales::AppFile("Logfile.log"));
    // The file adds a severity word in front and a line break behind, neither of which is in the
    // returned text. The first entry came in as 3 and is written as "Warnung" because it was
    // normalised to 2.
    EXPECT_EQ(contents(log.LogFile()), "Warnung: 2024-03-05 07:08:09 -> \r\nx\r\n"
                                       "Information: 2024-03-05 07:08:09 -> \r\nBeschreibung: y\r\n");
}

TEST_F(LoggingTest, SeveritiesAreNormalisedAndFilteredByLevel) {
    struct Case {
        int severity;
        int normalised;
    };
    // With level 2, an input of 3 becomes 2 and is written; 0, 8 and -1 become 4 and are dropped.
    for (const Case& c :
         {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{0, 4}, Case{8, 4}, Case{-1, 4}}) {
        clsLogging log;
        log.LogLevel(2);
        QString text = "t";
        int severity = c.severity;
        EXPECT_EQ(log.LogEvent(text, severity), c.normalised <= 2) << c.severity;
        EXPECT_EQ(severity, c.normalised);
        EXPECT_EQ(text == "t", c.normalised > 2) << "the text becomes the entry only when written";
    }
    // Each pass creates a new logger, yet all append to the same file, leaving the entries for 1,
    // 2 and 3.
    EXPECT_EQ(contents(Globales::AppFile("Logfile.log")).count("\r\nt\r\n"), 3);
}

TEST_F(LoggingTest, RegistersWhileAlive) {
    {
        clsLogging log;
        EXPECT_EQ(log.LogLevel(), 4);
        EXPECT_TRUE(log.DebugToWindow());
        EXPECT_TRUE(InstanceList::entries().join(' ').contains("clsLogging"));
    }
    EXPECT_EQ(InstanceList::liveCount(), 0);
}

TEST_F(LoggingTest, AnUnwritableLogReturnsFalse) {
    // Nothing here creates this folder, so the log file cannot be opened.
    Globales::SetAppPath(env.file("fehlt/nirgends"));
    clsLogging log;
    EXPECT_FALSE(log.StartLogging());
    EXPECT_FALSE(log.LogEvent("x", 1));
}

TEST_F(LoggingTest, KillLogFileAsksThenKeepsACopy) {
    clsLogging log;
    log.LogEvent("alt", 1);
    // Serves twice: the log must still equal it after No, and the copy must equal it after Yes.
    const QByteArray before = contents(log.LogFile());

    interaction().answerMessage(MsgResult::No);
    log.KillLogFile();
    EXPECT_EQ(contents(log.LogFile()), before);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests()[0].style, 292);
    EXPECT_EQ(interaction().requests()[0].title, "Ruvol 7100");
    EXPECT_TRUE(interaction().requests()[0].text.startsWith(
        QString::fromUtf8("Wollen Sie das Fehlerprotokoll wirklich löschen?")));

    interaction().answerMessage(MsgResult::Yes);
    log.KillLogFile();
    // A restarted log is not empty but holds a single line break.
    EXPECT_EQ(contents(log.LogFile()), "\r\n");
    EXPECT_EQ(contents(Globales::AppFile("LogfileALT.log")), before);

    // Without a log there is no copy to make, and the log still starts anew.
    QFile::remove(log.LogFile());
    // The copy from the previous step must go too, or the last expectation would find it.
    QFile::remove(Globales::AppFile("LogfileALT.log"));
    interaction().answerMessage(MsgResult::Yes);
    log.KillLogFile();
    EXPECT_EQ(contents(log.LogFile()), "\r\n");
    EXPECT_FALSE(QFile::exists(Globales::AppFile("LogfileALT.log")));
}

TEST_F(LoggingTest, ShowLogStartsTheTextViewerWithTheFile) {
    clsLogging log;
    interaction().answerStart(true);
    EXPECT_TRUE(log.ShowLog());
    // Stops the test here if nothing was recorded, since the next lines index the first request.
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests()[0].kind, "start");
    EXPECT_EQ(interaction().requests()[0].arguments, QStringList{log.LogFile()});
    interaction().answerStart(false);
    EXPECT_FALSE(log.ShowLog());
}
