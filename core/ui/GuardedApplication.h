#pragma once

#include "core/ui/WindowLanguageApplication.h"

#include <functional>

// The program's application object. Every operation catches its failures at
// its own boundary; what escapes one anyway (an exception thrown where none
// was expected, memory that ran out) must not leave an event handler into
// Qt's event loop, which cannot carry it and ends the program with the
// office's open windows and unsaved work. Here what the exception left
// unfinished is undone, it is reported as an unexpected error, and the event
// counts as not handled. An Alt chord types nothing into a field
// (AltChordFilter); Enter in an editable list keeps its text (EnterKeepsShownText);
// while a write is open, no input but a progress's cancel (InputWhileWriting);
// every event in the language of its window (WindowLanguageApplication).
class GuardedApplication final : public WindowLanguageApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The program's rules for the office's input on an application object
    // (this one's, and the tests' plain one, so windows under test take keys
    // and clicks as the program's do): AltChordFilter, EnterKeepsShownText,
    // InputWhileWriting.
    static void InstallInputFilters(QApplication& application);

    // Undoes what the exception being handled left unfinished, then reports
    // it (call it inside a catch block) as an unexpected error, through the
    // error handler, saying that the interrupted work was not stored. Beneath
    // a save that goes on (a nested event loop inside its transaction) the
    // work belongs to that save: the message says so and is shown once the
    // save has ended (HeldMessages). Never throws.
    static void ReportUnexpected();

    // The undo that runs before the report: the database layer rolls back
    // every transaction no operation holds any more, so that the office's
    // next save is stored and the other workstations can write. Installed by
    // core at the start; none until then.
    using Cleanup = std::function<void()>;
    static void SetCleanup(Cleanup cleanup);
};
