/*
 * Builds the journeyman database that benchmarks copy, and returns the path under which it is
 * kept. Ensure puts all that determines the content into the file name and passes
 * BenchFirm::KeepOnce a builder. The builder creates the layout, fills it in one transaction and,
 * for the older variant, then takes columns and tables away again. Both variants thus start from
 * the same rows. An exception while building ends the program.
 */
#include "bench/handheld/JourneymanFiles.h"

#include "bench/firm/BenchFirm.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "handheld/JourneymanLayout.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Raised whenever the rows change, so that kept files are built again.
constexpr int kRevision = 2;

// Ends the process instead of returning, so a builder that fails never hands control back to
// KeepOnce as if its file were finished.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "journeyman files: %s\n", qPrintable(what));
    std::exit(1);
}

// The rows name the office's own keys as the export wrote them: a service
// carries one of its customer's planned services (the benchmark firm plans
// ten per customer, customer k's from ID (k - 1) * 10 + 1), a register row
// its customer's first register line (three per customer there). An import
// keeps a customer in his file whose rows name another customer's keys.
// Per customer five services, six rows of each overview, a signature, a
// register line and two info lines; a remark for every fourth.
QStringList fillStatements() {
    // Gives the head of a statement in which r yields i = 1 to count, so one INSERT ... SELECT
    // writes all rows of a table. The first row comes without a condition: even a count of 0, as
    // customers / 4 gives for fewer than four customers, yields i = 1.
    const auto rows = [](int count) {
        return QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) ")
            .arg(count);
    };
    // The customers and the rows that belong to them grow with this number; the price list (300),
    // the Bauarten (50), the text blocks (20) and the single Optionen row stay fixed.
    const int customers = JourneymanFiles::Customers();
    return {
        rows(customers) +
            QStringLiteral(
                "INSERT INTO Kunden (ID, GeselleID, KNR, Name, Name2, Matchcode, Strasse, PLZ, Ort, Telefon, "
                "Titel, Barzahler, LETZTEMESSUNG, GuthabenRueckstand, Code2, Termin, HauptNeben, Erledigt, "
                "BezahlterBetrag) SELECT i, 1, printf('%06d', 10000 + i), 'Kunde Nummer ' || i, 'z.H. "
                "Familie', "
                "'K' || i, 'Hauptstraße ' || (i % 200), '4020', 'Linz', '0732 ' || (700000 + i), 'Ing.', "
                "CASE WHEN i % 5 = 0 THEN -1 ELSE 0 END, printf('2025-%02d-10', 1 + i % 12), (i % 40) * "
                "1.25, "
                "'a-c--', '2999-12-31', -1, 0, 0 FROM r"),
        rows(customers * 5) +
            QStringLiteral(
                "INSERT INTO Leistungen (KundenID, LeistungsID, DetailID, Gruppe, LNR, lfdNr, bauartKurz, "
                "BauartLang, Monat, Jahr, Plandatum, Durchgefuehrt, Preis, Kennung, Menge, Monatverschoben, "
                "Jahrverschoben, MengeDurchgefuehrt, PlanDatumNeu, KennungNeu, Erledigt) "
                "SELECT 1 + (i - 1) / 5, (i - 1) / 5 * 10 + (i - 1) % 5 + 1, 0, 1, printf('%04d', 1000 + i % "
                "50), "
                "1 + i % 5, 'RF', 'Rauchfang', 1 + i % 12, 2026, printf('2026-%02d-15', 1 + i % 12), 0, "
                "12.5 + i % 7, 'k', 1, 1 + i % 12, 2026, 1, printf('2026-%02d-15', 1 + i % 12), 'k', 0 FROM "
                "r"),
        rows(customers * 6) +
            QStringLiteral(
                "INSERT INTO Leistungsuebersicht (KundenID, LeistungsID, Gruppe, LNR, lfdNr, Bauart, "
                "Monat01, "
                "Monat04, Monat07, Monat10) SELECT 1 + (i - 1) / 6, i, 1, printf('%04d', 1000 + i % 50), "
                "1 + i % 6, 'RF', 'k', '2 k', 'k', 'k' FROM r"),
        rows(customers * 6) +
            QStringLiteral(
                "INSERT INTO Leistungsuebersicht_IST (KundenID, LeistungsID, Gruppe, LNR, lfdNr, Bauart, "
                "Monat02, Monat05) SELECT 1 + (i - 1) / 6, i, 1, printf('%04d', 1000 + i % 50), 1 + i % 6, "
                "'RF', 'K', '2 K' FROM r"),
        rows(customers) +
            QStringLiteral("INSERT INTO Signatur (KundenID, Jahr, Monat, Unterschrift, TimeStamp) "
                           "SELECT i, 2026, 1 + i % 12, randomblob(4096), '2026-03-04 10:15:00' "
                           "FROM r"),
        rows(customers) +
            QStringLiteral(
                "INSERT INTO Evidenz (KundenID, EvidenzID, lfdNr, Zeile, Anlage, Evidenztext, FaelligDatum, "
                "Erledigt, Kw, Brennst, Wirkgrad, CO, Baujahr, Ganzjahr, Oel, CO2, Abgastemperatur, "
                "FabrikatTyp) "
                "SELECT i, (i - 1) * 3 + 1, 1, 1 + i % 8, 'Kessel ' || i, 'Überprüfung', "
                "printf('2026-%02d-01', 1 + i % 12), 0, '24', 'Gas', 92.5, 35, 2005 + i % 20, -1, 0, 9.1, "
                "140, "
                "'Vaillant ecoTEC' FROM r"),
        rows(customers * 2) +
            QStringLiteral(
                "INSERT INTO Infozeilen (KundeID, Zeile, Text) SELECT 1 + (i - 1) / 2, (i - 1) % 2, "
                "CASE WHEN i % 2 = 1 THEN 'Letzter Termin: 12.03.2026' ELSE 'Schlüssel beim Nachbarn' "
                "END FROM r"),
        rows(300) + QStringLiteral("INSERT INTO Preisliste (ID, LNR, BEZEICHNUNG, Gruppe) SELECT 100 + i, "
                                   "printf('%04d', 1000 + i), 'Kehrung Rauchfang ' || i, 1 + i % 4 FROM r"),
        rows(50) + QStringLiteral("INSERT INTO Bauarten (ID, BANummer, BAKurztext, BAText) SELECT 10 + i, i, "
                                  "'B' || i, 'Bauart ' || i FROM r"),
        rows(customers / 4) +
            QStringLiteral("INSERT INTO Anmerkungen (ID, KundenID, Datum, Anmerkung) SELECT "
                           "5000 + i, 1 + i * 3, '2025-11-20', 'Hund im Hof, bitte läuten' "
                           "FROM r"),
        QStringLiteral(
            "INSERT INTO Optionen (LetzteAenderungPC, Sortierung, GeselleID, Drucker, Evidenz, Firma1) "
            "VALUES ('2026-03-01', 'KNR', 1, -1, -1, 'Rauchfangkehrer Muster')"),
        rows(20) +
            QStringLiteral("INSERT INTO Textbausteine (Textbaustein) SELECT 'Textbaustein ' || i FROM r"),
    };
}

// Takes back what the upgrade adds: the columns of Kunden, Optionen and
// Evidenz and the tables Einstellungen and Anmerkungen.
void toLayoutBeforeUpgrade(DatabaseFile& file) {
    // Only builds the statements, one for each column, such as "ALTER TABLE Kunden DROP COLUMN
    // Telefon2"; they are run by the alterInOneRebuild call that receives the list.
    const auto drops = [](const char* table, const QStringList& columns) {
        QStringList statements;
        for (const QString& column : columns)
            statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(table), column);
        return statements;
    };
    // Works on the handle of the connection that filled the file, so the builder needs no second
    // one.
    JetAlterTable alter(file.handle());
    // LETZTEMESSUNG was filled like the other columns and goes with its values, as do Kw, Brennst
    // and others of Evidenz below. The fill names these columns, so it has to run before they are
    // dropped. A column the upgrade adds but these lists lack would stay in the older file.
    alter.alterInOneRebuild(QStringLiteral("Kunden"),
                            drops("Kunden", {"BelegNummer", "Telefon2", "Telefon3", "TerminUhrzeitVon",
                                             "TerminUhrzeitBis", "TerminWochentagMontag", "TerminWochentagDienstag",
                                             "TerminWochentagMittwoch", "TerminWochentagDonnerstag",
                                             "TerminWochentagFreitag", "TerminAnmerkung", "LETZTEMESSUNG",
                                             "Exportmarke"}));
    alter.alterInOneRebuild(QStringLiteral("Optionen"),
                            drops("Optionen", {"BelegNummer", "Manipulation", "ManipulationAnzahl",
                                               "ManipulationLetzte", "SprungAuswahl", "Version", "XMLSPEICHERORT"}));
    alter.alterInOneRebuild(QStringLiteral("Evidenz"),
                            drops("Evidenz", {"Kw", "Brennst", "Wirkgrad", "CO", "RZNeu", "Aufstellungsraum",
                                              "Baujahr", "Ganzjahr", "Wirkverlust", "Unterdruck", "Oel", "CO2",
                                              "COppm", "Abgastemperatur", "DatumMessung", "FabrikatTyp", "PrfFirma",
                                              "Objekt"}));
    file.exec(QStringLiteral("DROP TABLE Einstellungen"));
    file.exec(QStringLiteral("DROP TABLE Anmerkungen"));
    // Rewrites the file without the pages the dropped tables and columns left free, so that its
    // size fits the older layout. SQLite refuses VACUUM inside a transaction, so this must come
    // after the COMMIT.
    file.exec(QStringLiteral("VACUUM"));
}

} // namespace

namespace JourneymanFiles {

// Also part of the file name, so files of different scales lie side by side.
int Customers() {
    return BenchFirm::Scaled(2000);
}

QString Ensure(bool beforeUpgrade) {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    // Customer count, program version and kRevision each give a file of its own when they change,
    // so a file with another layout or other rows isn't taken for this one. With 2000 customers
    // the name starts with "ges-2000-v" and ends with "-r2.db", or with "-r2-alt.db" for the
    // layout before the upgrade.
    const QString name = QStringLiteral("ges-%1-v%2.%3.%4-r%5%6.db")
                             .arg(Customers())
                             .arg(version.major)
                             .arg(version.minor)
                             .arg(version.revision)
                             .arg(kRevision)
                             .arg(beforeUpgrade ? QStringLiteral("-alt") : QString());
    // The builder writes to the path it is handed, which need not be the final one; callers use
    // the path that KeepOnce returns.
    return BenchFirm::KeepOnce(QDir(BenchFirm::FirmFolder()).filePath(name),
                               [beforeUpgrade](const QString& building) {
                                   try {
                                       // Creates the tables first, since the connection opened
                                       // next on the same path expects them for its inserts.
                                       JourneymanLayout::CreateDatabase(building);
                                       SqliteConnection connection(building);
                                       DatabaseFile& file = connection.file();
                                       // One transaction for all the inserts, so SQLite doesn't
                                       // have to commit to disk after each statement.
                                       file.exec(QStringLiteral("BEGIN"));
                                       for (const QString& statement : fillStatements())
                                           file.exec(statement);
                                       file.exec(QStringLiteral("COMMIT"));
                                       // Runs only after the COMMIT: it needs the filled tables,
                                       // and its VACUUM needs the transaction closed.
                                       if (beforeUpgrade)
                                           toLayoutBeforeUpgrade(file);
                                   } catch (const std::exception& error) {
                                       // By now the connection has been closed, as leaving the try
                                       // block destroyed it; only the message is left to report.
                                       fail(QString::fromUtf8(error.what()));
                                   }
                               });
}

} // namespace JourneymanFiles
