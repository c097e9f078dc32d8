#pragma once

#include <QString>
#include <QStringList>

// Creates a company database file as the program delivers it: every table in
// its base layout with keys and indexes, and the one firm settings row
// (counters at their start, language and federal state not yet chosen). The
// schema upgrade then brings it to the current layout.
class CompanyDatabaseCreation {
public:
    // Creates the file, which must not exist. All or nothing: on failure the
    // error is reported, no file is left behind and false is returned.
    static bool create(const QString& path, int companyNumber);

    // The statements of the base layout in their order (Jet dialect).
    static QStringList deliveredStatements();

private:
    static void createTables(const QString& path, int companyNumber);
    static void removeFiles(const QString& path);
};
