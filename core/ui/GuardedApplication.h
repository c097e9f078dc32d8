#pragma once

#include <QApplication>

// The program's application object. Every operation catches its failures at
// its own boundary; what escapes one anyway (an exception thrown where none
// was expected, memory that ran out) must not leave an event handler into
// Qt's event loop, which cannot carry it and ends the program with the
// office's open windows and unsaved work. Here it is reported as an
// unexpected error and the event counts as not handled. An Alt chord types
// nothing into a field (AltChordFilter).
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Reports the exception being handled (call it inside a catch block) as
    // an unexpected error, through the error handler. Never throws.
    static void ReportUnexpected();
};
