#include "core/db/CompanyDatabaseCreation.h"

#include "core/db/DbErrors.h"
#include "core/db/JetAlterTable.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"

#include <QFile>

static void loadSchemaResource() {
    Q_INIT_RESOURCE(schema); // the resource lives in a static library
}

QStringList CompanyDatabaseCreation::deliveredStatements() {
    loadSchemaResource();
    QFile file(QStringLiteral(":/schema/delivered.sql"));
    if (!file.open(QIODevice::ReadOnly))
        DbError::raise(DbError::Provider,
                       QStringLiteral("Der Aufbau der Firmendatenbank fehlt im Programm."));
    QStringList statements;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed;
        if (trimmed.endsWith(';')) {
            statements << current;
            current.clear();
        }
    }
    return statements;
}

bool CompanyDatabaseCreation::create(const QString& path, int companyNumber) {
    JetAlterTable::install();
    if (!clsDatabase::CreateDatabaseFile(path))
        return false; // reported
    try {
        createTables(path, companyNumber);
        return true;
    } catch (const AppError& e) {
        removeFiles(path);
        clsErrHandler::Report(e);
        return false;
    }
}

void CompanyDatabaseCreation::createTables(const QString& path, int companyNumber) {
    const QStringList statements = deliveredStatements();
    clsDatabase db(path);
    Connection& connection = db.GetConnection();
    connection.BeginTrans();
    try {
        for (const QString& sql : statements)
            connection.Execute(sql);
        connection.Execute(QStringLiteral("UPDATE FS SET Firmennummer = %1;").arg(companyNumber));
        connection.CommitTrans();
    } catch (...) {
        if (connection.TransactionInProgress())
            connection.RollbackTrans();
        throw;
    }
}

void CompanyDatabaseCreation::removeFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}
