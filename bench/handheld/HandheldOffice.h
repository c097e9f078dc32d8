/*
 * Sets up an installed company database with its journeymen and puts a database file in place for
 * each of them. The constructor writes the journeymen's rows; placeFiles then copies one kept
 * file, in the current layout or the one before the upgrade, to the path fileOf gives for each
 * number. It can be called again to start from fresh files.
 */
#pragma once

#include "bench/handheld/JourneymanFiles.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <cstdlib>

// A program folder whose company has the ten journeymen, each with his own
// copy of a kept journeyman file.
class HandheldOffice {
public:
    HandheldOffice() {
        env.installCompanyDatabase();
        clsDatabase company;
        for (int number = 1; number <= JourneymanFiles::kJourneymen; ++number)
            company.GetConnection().Execute(
                QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name, EKKPfad) VALUES (%1, 'G%1', '%2')")
                    .arg(number)
                    .arg(env.file(QStringLiteral("GES_%1").arg(number))));
    }
    QString fileOf(int number) const { return HandheldServices::DatabasePath(number); }
    void placeFiles(bool beforeUpgrade, int count = JourneymanFiles::kJourneymen) {
        const QString kept = JourneymanFiles::Ensure(beforeUpgrade);
        for (int number = 1; number <= count; ++number) {
            const QString path = fileOf(number);
            // QFile::copy doesn't overwrite, so the old file has to go first. A leftover -wal or
            // -shm file would belong to the old database and not to the new copy.
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
            if (!QFile::copy(kept, path))
                std::abort();
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    TestEnvironment env;
};
