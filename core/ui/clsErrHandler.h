#pragma once

#include "core/util/AppError.h"

#include <optional>

// Receives an error, reports it to the user in one critical message (which the
// message box writes to the log) and returns; the operation that caught it
// then goes on or returns its failure value. The kind of error, read from its
// number and source, chooses the title and lead text. Error 3251 is only
// logged; 0 (no error) and 32755 (a cancelled common dialog) are ignored.
class clsErrHandler {
public:
    clsErrHandler();
    ~clsErrHandler();
    clsErrHandler(const clsErrHandler&) = delete;
    clsErrHandler& operator=(const clsErrHandler&) = delete;

    void LastErr(const clsErrObject& error);
    void LastErr(const AppError& error) { LastErr(error.err); }

    // Shorthand for the common "create, report, release".
    static void Report(const clsErrObject& error) { clsErrHandler().LastErr(error); }
    static void Report(const AppError& error) { clsErrHandler().LastErr(error.err); }

    // Another workstation kept the database past the wait: the database
    // layer says so in words of the office, shown as they stand.
    static constexpr qint32 OtherWorkstationWrites = 3260;
    // A file of the firm (a lock file, a journal file of the database) this
    // user cannot reach: the description names it and what it needs, shown
    // as it stands.
    static constexpr qint32 FirmFileUnreachable = 3262;

    // The message LastErr shows for an error: its title and text; none when
    // the error is ignored or only logged.
    struct Message {
        QString title;
        QString text;
    };
    static std::optional<Message> MessageFor(const clsErrObject& error);

    // The source of a print error: "Druck", or "Druck " and the part of the
    // print that failed ("Druck Liste"). Errors numbered as the print
    // engine's (-103 to -1) with such a source are shown as print errors.
    static QString PrintSource(const char* part = nullptr);
    static bool IsPrintSource(const QString& source);
    // The source of an archive error (packing or unpacking a backup, an
    // update or a remote-print file): "Archiv", or "Archiv " and the task
    // ("Archiv Ferndruck"). Errors in the archive codes' range (10 to 510)
    // with such a source, and error 11 from it, are shown as backup errors
    // with the archive's text for the code.
    static QString ArchiveSource(const QString& part = QString());
    static bool IsArchiveSource(const QString& source);

private:
    QString instanceKey_;
};
