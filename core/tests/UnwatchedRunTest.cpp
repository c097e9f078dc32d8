// A run nobody watches (a benchmark, a test) never waits for a person and
// never touches the user's own settings.
#include "core/base/Registry.h"
#include "core/ui/GuiInteraction.h"
#include "core/ui/NeverBlock.h"
#include "testsupport/ScriptedInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One entry per kind of request. The ask function is stored rather than called, so building the
// table opens nothing; it runs only inside the child process of the death test.
struct UnansweredRequest {
    const char* name;
    std::function<void()> ask;
    // Matched as a regular expression against the child's standard error, so special characters in
    // it have to be escaped, as in the last entry.
    const char* said; // what the ended process writes
};

// Should the request open its window after all, it is closed after a while,
// so the process lives on and the check fails instead of hanging.
void closeAnyWindowSoon() {
    // The timer fires only while an event loop runs, and a modal window's own loop is enough for
    // that. If the request ends the process as expected, the timer never gets its turn.
    QTimer::singleShot(1500, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
}

} // namespace

TEST(NeverBlock, AnUnansweredRequestEndsTheProcessWithWhatItAsked) {
    // In this style the child starts the test binary afresh and runs this test up to its own death
    // check, so it inherits no threads or half-used GUI state from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<UnansweredRequest> requests = {
        {"message",
         [] {
             // The title is written before the text, although the call takes the text first:
             // "Ruvol 7100" leads the expected line.
             GuiInteraction().message(QStringLiteral("Der Ordner der Firmendatenbank ist nicht erreichbar"),
                                      16, QStringLiteral("Ruvol 7100"));
         },
         "unexpected message: Ruvol 7100: Der Ordner der Firmendatenbank ist nicht erreichbar"},
        {"input box",
         [] {
             GuiInteraction().inputText(QStringLiteral("Kennwort"), QStringLiteral("Anmeldung"), QString());
         },
         "unexpected input box: Anmeldung: Kennwort"},
        {"open picker",
         [] { GuiInteraction().openFileName(QStringLiteral("Datei öffnen"), QDir::tempPath(), QString()); },
         "unexpected file picker: Datei öffnen"},
        {"save picker",
         [] { GuiInteraction().saveFileName(QStringLiteral("Export"), QDir::tempPath(), QString()); },
         "unexpected file picker: Export"},
        {"folder picker", [] { GuiInteraction().folderName(QStringLiteral("Ordner"), QDir::tempPath()); },
         "unexpected folder picker: Ordner"},
        {"print dialog",
         [] {
             QPrinter printer;
             GuiInteraction().printDialog(printer, QStringLiteral("Rechnungen drucken"));
         },
         "unexpected print dialog: Rechnungen drucken"},
        {"modal window",
         [] {
             // A dialog has no text argument to report, so its window title identifies it in the
             // output.
             QDialog dialog;
             dialog.setWindowTitle(QStringLiteral("Firma wählen"));
             GuiInteraction().runModal(dialog);
         },
         "unexpected dialog: Firma wählen"},
        {"scripted question",
         [] {
             // No answer has been queued, so the scripted variant has to end the process too. Its
             // output says "question", which tells it apart from the message of the first entry.
             ScriptedInteraction().message(QStringLiteral("Rechnungen stornieren?"), 4, QStringLiteral("T"));
         },
         "unexpected question: Rechnungen stornieren\\?"},
    };
    for (const UnansweredRequest& request : requests) {
        SCOPED_TRACE(request.name);
        // The block runs in the child only, so the parent never switches NeverBlock on. If ask
        // returns, the child reaches the end of the block without exiting, and the check fails.
        EXPECT_EXIT(
            {
                NeverBlock::enable();
                closeAnyWindowSoon();
                request.ask();
            },
            ::testing::ExitedWithCode(NeverBlock::kExitStatus), request.said);
    }
}

TEST(NeverBlock, AScriptedAnswerOrAnOkOnlyNoticeStillComesBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Values computed in the child can't reach the parent, so the outcome travels as the exit
    // status: 0 if both calls returned what was expected. Only the question uses up the queued No;
    // the notice with 0 as its second argument returns OK without a scripted answer.
    EXPECT_EXIT(
        {
            NeverBlock::enable();
            ScriptedInteraction scripted;
            scripted.answerMessage(MsgResult::No);
            const bool answered =
                scripted.message(QStringLiteral("Speichern?"), 4, QStringLiteral("T")) == MsgResult::No &&
                scripted.message(QStringLiteral("Fertig."), 0, QStringLiteral("T")) == MsgResult::OK;
            std::exit(answered ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Code that reads a setting outside a TestEnvironment reaches the default
// store; in a test process that lies in a temporary folder of its own.
TEST(SettingsOfItsOwn, TheDefaultStoreOfATestProcessIsNotTheUsers) {
    const QString store = QFileInfo(Registry::fileName()).absoluteFilePath();
    const QString users = QFileInfo(QDir::home().filePath(QStringLiteral(".config/Ruvol7100/Ruvol7100.ini")))
                              .absoluteFilePath();
    EXPECT_NE(store, users);
    // The slash keeps a neighbour with the same beginning from passing: with /tmp as the temporary
    // folder, /tmpdata/x.ini must not count as inside it.
    EXPECT_TRUE(store.startsWith(QFileInfo(QDir::tempPath()).absoluteFilePath() + QLatin1Char('/')))
        << store.toStdString();
}
