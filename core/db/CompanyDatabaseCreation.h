#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Creates a company database file as the program delivers it: every table in
// its base layout with keys and indexes, and the one firm settings row
// (counters at their start, language and federal state not yet chosen),
// brought to the current layout by the schema upgrade.
//
// The database is built in a folder of this process's own beside the target
// and published by a rename that never replaces an existing file, so a
// company database is either complete or not there, also when several
// workstations start at once or the program stops half-way: the workstation
// that loses the race drops its own file and uses the winner's. The new file
// is made by this process and opened by a name no link may stand for; before
// it is published its name must still hold that very file, so a link or
// another file put in its place is refused and never published. Only files
// this process created are ever deleted.
class CompanyDatabaseCreation {
public:
    enum class Outcome {
        Created,      // this process published the new file
        AlreadyThere, // the file exists (another workstation was faster): nothing was changed
        Failed,       // reported; no file was left behind
    };

    // A complete company database of the current layout at `path`.
    // `upgradeFailures` receives the upgrade failures that are not changes
    // already in place (the file is published all the same; its version is
    // then not recorded, so the upgrade runs again at the next start).
    static Outcome create(const QString& path, int companyNumber, QStringList* upgradeFailures = nullptr);
    // The base layout only, without the upgrade: a company database as an
    // old program left it.
    static Outcome createDelivered(const QString& path, int companyNumber);

    // What lies at a path, as far as a company database is concerned.
    enum class FileState {
        Missing,
        CompanyDatabase, // an SQLite database with the firm settings table FS
        Empty,           // a file of zero bytes
        NotADatabase,    // not an SQLite file, or a damaged one
        Incomplete,      // an SQLite database without table FS (its creation never finished)
        Unreadable,      // cannot be read (permissions, lost connection)
    };
    // Looks at the file without writing to it; `detail` receives a sentence
    // for the office that names the file and what is wrong with it.
    static FileState inspect(const QString& path, QString* detail = nullptr);

    // The statements of the base layout in their order (Jet dialect).
    static QStringList deliveredStatements();

    // A finished company database (made by create()) that create() copies
    // instead of building and upgrading a new one; empty (the default):
    // build. Tests that start many workstations at once use it, so each
    // start costs a file copy and the race for the file is what they test.
    static void SetTemplate(const QString& path);

    // Called with the new file's path at each step of its making (made,
    // tables written, upgraded, closed and on the disk); lets tests change
    // what stands at that name. Empty: none.
    using StepHook = std::function<void(const QString& file)>;
    static void SetStepHook(StepHook hook);

private:
    static Outcome build(const QString& path, int companyNumber, bool upgrade, QStringList* upgradeFailures);
};
