#pragma once

#include "core/base/ProcessValues.h"

#include <QString>

class AppError;

// The handheld exchange speaks German whatever the firm's language: its
// windows and messages exist in German only. Its windows declare it
// (core/ui/WindowLanguage); a run of the exchange, which may also run
// without one of them (a menu command, another subsystem's window, a test),
// holds it while it lives, so that every text of the run picks German, also
// those the lower layers give for a failure (a full disk, a damaged file, a
// refused save), its progress and the buttons of its messages; the data it
// writes keeps following the firm. A window of the firm's that the office
// works in meanwhile, while the run lets the other windows work, speaks the
// firm's language as ever.
class GermanOnly {
public:
    GermanOnly() = default;
    GermanOnly(const GermanOnly&) = delete;
    GermanOnly& operator=(const GermanOnly&) = delete;

    // A message and a yes/no question (Yes 6, No 7) of a window that speaks
    // German only, with German buttons.
    static int ShowMessage(const QString& prompt, int style, const QString& title);
    static int AskYesNo(const QString& prompt);

    // What failed, as the office reads it: the first line of a failure's
    // text (never the statement the database was given), without the
    // database engine's own English words behind our explanation.
    static QString Cause(const QString& description);
    // Reports the error through the error handler with its cause as above;
    // the whole text goes to the log.
    static void Report(const AppError& error);

private:
    Globales::TextLanguageScope german_{Globales::German};
};
