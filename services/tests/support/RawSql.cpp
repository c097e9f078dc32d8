/*
 * Executes the text over a connection of its own and then reports the schema as changed.
 */
#include "services/tests/support/RawSql.h"

#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"

void RunRawSql(const QString& sql) {
    SqliteConnection connection(clsDatabase::CurrentCompanyDatabasePath());
    connection.file().exec(sql);
    connection.file().schemaChanged();
}
