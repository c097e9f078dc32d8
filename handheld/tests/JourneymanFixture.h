/*
 * Sets up a company database with journeymen in the test environment and gives tests direct SQL
 * access to each journeyman's file. The GS row and the database file are made separately, so a
 * test can have one without the other. Statements and queries go through a connection of their
 * own, which lets a test check a file without the classes it is testing.
 */
#pragma once

#include "core/db/JetAlterTable.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "handheld/JourneymanLayout.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QVariant>

// A company with journeymen and their databases in the test's program folder.
class JourneymanTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        JetAlterTable::install();
    }

    // A journeyman whose XML copies go to the folder "GES_<number>".
    void addJourneyman(int number, const QString& xmlFolder = QString()) {
        // Only a null string selects the default folder; an empty but non-null one is stored as it
        // is.
        const QString folder = xmlFolder.isNull() ? env.file(QStringLiteral("GES_%1").arg(number)) : xmlFolder;
        // The number fills both %1 places first. The folder goes in last, so a percent sign in it
        // is not taken for a placeholder.
        clsDatabase().GetConnection().Execute(
            QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name, EKKPfad) VALUES (%1, 'Geselle %1', '%2')")
                .arg(number)
                .arg(folder));
    }
    QString databaseOf(int number) const { return HandheldServices::DatabasePath(number); }
    QString createDatabase(int number) {
        JourneymanLayout::CreateDatabase(databaseOf(number));
        return databaseOf(number);
    }
    // Runs statements on a journeyman's file outside the code under test.
    static void exec(const QString& path, const QStringList& statements) {
        SqliteConnection connection(path);
        for (const QString& sql : statements)
            connection.Execute(sql);
    }
    // Copies every row out before the local connection goes out of scope. No match gives an empty
    // list.
    static QList<QVariantList> rows(const QString& path, const QString& sql) {
        SqliteConnection connection(path);
        RecordsetPtr found = connection.Execute(sql);
        QList<QVariantList> all;
        for (; !found->Eof(); found->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < found->FieldCount(); ++i)
                row.append(found->Value(i));
            all.append(row);
        }
        return all;
    }
    // Takes the first field of each row; NULL or text that is not a number becomes 0.
    static QList<int> column(const QString& path, const QString& sql) {
        QList<int> values;
        for (const QVariantList& row : rows(path, sql))
            values.append(row.value(0).toInt());
        return values;
    }
};
