/*
 * Fills the company database with the rows that installation tests build on: one known entry per
 * lookup table, and installations added through a recordset. Lookup rows carry the number 1, so
 * tests can refer to them by a fixed value.
 */
#include "installations/tests/support/InstallationFixture.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

void InstallationFixture::addLookupRows() {
    // the fixture's one row per table in place of those a new database carries
    for (const char* table : {"KDAnlagenarten", "KDBrennerarten", "KDBrennstoffarten", "KDKesselbauarten",
                              "KDSituierung", "KDTankarten", "KDZusHeizungen", "KDAnlass"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The inserts name no columns, so the values follow the column order of each table; a changed
    // table layout has to be followed here.
    exec(QStringLiteral("INSERT INTO KDAnlagenarten VALUES (1, 'Heizkessel', 'Oel')"));
    exec(QStringLiteral("INSERT INTO KDBrennerarten VALUES (1, 'Gebläsebrenner')"));
    exec(QStringLiteral("INSERT INTO KDBrennstoffarten VALUES (1, 'Heizöl EL', 0.68, 0.007, 0, 15.5)"));
    exec(QStringLiteral("INSERT INTO KDKesselbauarten VALUES (1, 'Stahlkessel')"));
    exec(QStringLiteral("INSERT INTO KDSituierung VALUES (1, 'Keller')"));
    exec(QStringLiteral("INSERT INTO KDTankarten VALUES (1, 'Kellertank')"));
    exec(QStringLiteral("INSERT INTO KDZusHeizungen VALUES (1, 'Kachelofen')"));
    exec(QStringLiteral("INSERT INTO KDAnlass VALUES (1, 'Regelmessung')"));
    // This table is not among those emptied above, so the row joins whatever it already holds.
    exec(QStringLiteral("INSERT INTO KDMessgeraete VALUES (1, 'Messkoffer', 'MK1', '4711', 'P-1')"));
}

long InstallationFixture::addInstallation(long kundenId, int keNr, const QVariantMap& columns) {
    try {
        // The condition is never true: the recordset has the table's columns but loads no rows.
        RecordsetPtr rs =
            db->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM KDKesseldaten WHERE 1 = 0"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("KundenID"), qint64(kundenId));
        rs->SetValue(QStringLiteral("KeNr"), keNr);
        // The caller's columns are set last, so they can also replace KundenID or KeNr.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            rs->SetValue(it.key(), it.value());
        rs->Update();
        return rs->Value(QStringLiteral("ID")).toLongLong();
    } catch (const AppError& error) {
        // The failure is recorded without ending the test, which goes on with the ID 0.
        ADD_FAILURE() << "adding an installation: " << error.what();
        return 0;
    }
}
