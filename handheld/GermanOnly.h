#pragma once

#include "core/base/ProcessValues.h"

#include <QString>
#include <functional>

class AppError;

// The handheld exchange speaks German whatever the firm's language: its
// windows and messages exist in German only. While one of its runs goes on,
// every text picks German (a TextLanguageScope), also those the lower layers
// give for a failure (a full disk, a damaged file, a refused save) and the
// buttons of its messages, so no message mixes two languages; the data it
// writes keeps following the firm. The firm's language returns when the
// scope ends, and for the moments the run lets other windows work.
class GermanOnly {
public:
    GermanOnly() = default;
    GermanOnly(const GermanOnly&) = delete;
    GermanOnly& operator=(const GermanOnly&) = delete;

    // Runs `step` in the firm's own language: progress that lets the other
    // windows work meanwhile.
    void inFirmLanguage(const std::function<void()>& step) const;
    // A run's progress (caption, value, maximum) shown in the firm's own
    // language; null for null.
    using Progress = std::function<void(const QString& caption, int value, int maximum)>;
    Progress inFirmLanguage(Progress progress) const;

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
    Globales::TextLanguageScope german_{0};
};
