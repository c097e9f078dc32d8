/*
 * Holds the table layout of a journeyman database as a list of Jet DDL statements and builds new
 * database files from it. The list is run through a SqliteConnection, in one transaction, against
 * a temporary file in the target's folder, and the finished file gets the wanted name in a single
 * last step. Until that step nothing is written under the target's name, and a failure on the way
 * removes the temporary file. The table names are kept in a second list of their own, so a table
 * added to the statements has to be added there too.
 */
#include "handheld/JourneymanLayout.h"

#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TransactionScope.h"
#include "core/util/FilePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The keys numbered by the file are counters; Preisliste, Bauarten and
// Anmerkungen carry the keys of the company's rows they copy.
const QStringList kStatements = {
    QStringLiteral(
        "CREATE TABLE Kunden ([ID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [GeselleID] LONG, [KNR] TEXT(13), "
        "[Name] TEXT(30), [Name2] TEXT(25), [Matchcode] TEXT(8), [Strasse] TEXT(25), [PLZ] TEXT(7), "
        "[Ort] TEXT(25), [Telefon] TEXT(25), [Telefon2] TEXT(25), [Telefon3] TEXT(25), [Titel] TEXT(10), "
        "[Barzahler] LOGICAL, [LETZTEMESSUNG] DATE, [GuthabenRueckstand] DOUBLE, [Code2] TEXT(5), "
        "[TerminUhrzeitVon] DATE, [TerminUhrzeitBis] DATE, [TerminWochentagMontag] LOGICAL, "
        "[TerminWochentagDienstag] LOGICAL, [TerminWochentagMittwoch] LOGICAL, "
        "[TerminWochentagDonnerstag] LOGICAL, [TerminWochentagFreitag] LOGICAL, [TerminAnmerkung] TEXT(50), "
        "[Termin] DATE, [HauptNeben] LOGICAL, [Erledigt] LOGICAL, [Anmerkung] MEMO, "
        "[BezahlterBetrag] DOUBLE, [BelegNummer] TEXT(15), [Exportmarke] TEXT(36));"),
    QStringLiteral(
        "CREATE TABLE Leistungen ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG, "
        "[LeistungsID] LONG, [DetailID] LONG, [Gruppe] INTEGER, [LNR] TEXT(4), [lfdNr] INTEGER, "
        "[bauartKurz] TEXT(8), [BauartLang] TEXT(30), [Monat] INTEGER, [Jahr] INTEGER, [Plandatum] DATE, "
        "[Durchgefuehrt] LOGICAL, [Preis] DOUBLE, [Kennung] TEXT(1), [Menge] DOUBLE, "
        "[Monatverschoben] INTEGER, [Jahrverschoben] INTEGER, [MengeDurchgefuehrt] INTEGER, "
        "[PlanDatumNeu] DATE, [KennungNeu] TEXT(1), [Erledigt] LOGICAL, [IstDatum] DATE);"),
    QStringLiteral("CREATE INDEX [KundenID] ON Leistungen (KundenID ASC);"),
    QStringLiteral(
        "CREATE TABLE Leistungsuebersicht ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
        "[KundenID] LONG, [LeistungsID] LONG, [Gruppe] INTEGER, [LNR] TEXT(4), [lfdNr] INTEGER, "
        "[Bauart] TEXT(30), [Monat01] TEXT(20), [Monat02] TEXT(20), [Monat03] TEXT(20), [Monat04] TEXT(20), "
        "[Monat05] TEXT(20), [Monat06] TEXT(20), [Monat07] TEXT(20), [Monat08] TEXT(20), [Monat09] TEXT(20), "
        "[Monat10] TEXT(20), [Monat11] TEXT(20), [Monat12] TEXT(20));"),
    QStringLiteral("CREATE INDEX [KundenID] ON Leistungsuebersicht (KundenID ASC);"),
    QStringLiteral(
        "CREATE TABLE Leistungsuebersicht_IST ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
        "[KundenID] LONG, [LeistungsID] LONG, [Gruppe] INTEGER, [LNR] TEXT(4), [lfdNr] INTEGER, "
        "[Bauart] TEXT(30), [Monat01] TEXT(20), [Monat02] TEXT(20), [Monat03] TEXT(20), [Monat04] TEXT(20), "
        "[Monat05] TEXT(20), [Monat06] TEXT(20), [Monat07] TEXT(20), [Monat08] TEXT(20), [Monat09] TEXT(20), "
        "[Monat10] TEXT(20), [Monat11] TEXT(20), [Monat12] TEXT(20));"),
    QStringLiteral("CREATE INDEX [KundenID] ON Leistungsuebersicht_IST (KundenID ASC);"),
    QStringLiteral("CREATE TABLE Infozeilen ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
                   "[KundeID] LONG, [Zeile] INTEGER, [Text] TEXT(255));"),
    QStringLiteral("CREATE INDEX [KundeID] ON Infozeilen (KundeID ASC);"),
    QStringLiteral(
        "CREATE TABLE Evidenz ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG, "
        "[EvidenzID] LONG, [lfdNr] LONG, [Zeile] INTEGER, [Anlage] TEXT(30), [Evidenztext] TEXT(20), "
        "[FaelligDatum] DATE, [Erledigt] LOGICAL, [ErledigtDatum] DATE, [Kw] TEXT(10), [Brennst] TEXT(20), "
        "[Wirkgrad] DOUBLE, [CO] DOUBLE, [RZNeu] TEXT(10), [Aufstellungsraum] TEXT(25), [Baujahr] LONG, "
        "[Ganzjahr] LOGICAL, [Wirkverlust] DOUBLE, [Unterdruck] DOUBLE, [Oel] LOGICAL, [CO2] DOUBLE, "
        "[COppm] DOUBLE, [Abgastemperatur] DOUBLE, [DatumMessung] DATE, [FabrikatTyp] TEXT(30), "
        "[PrfFirma] TEXT(30), [Objekt] TEXT(25));"),
    QStringLiteral("CREATE INDEX [KundenID] ON Evidenz (KundenID ASC);"),
    QStringLiteral("CREATE TABLE Signatur ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
                   "[KundenID] LONG, [Jahr] INTEGER, [Monat] INTEGER, [Unterschrift] LONGBINARY, "
                   "[TimeStamp] DATE);"),
    QStringLiteral("CREATE INDEX [KundenID] ON Signatur (KundenID ASC);"),
    QStringLiteral("CREATE TABLE Anmerkungen ([ID] LONG CONSTRAINT PKey PRIMARY KEY, [KundenID] LONG, "
                   "[Datum] DATE, [Anmerkung] MEMO);"),
    QStringLiteral("CREATE TABLE Preisliste ([ID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [LNR] TEXT(4), "
                   "[BEZEICHNUNG] TEXT(255), [Gruppe] INTEGER);"),
    QStringLiteral("CREATE TABLE Bauarten ([ID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [BANummer] TEXT(10), "
                   "[BAKurztext] TEXT(8), [BAText] TEXT(30));"),
    QStringLiteral(
        "CREATE TABLE Optionen ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
        "[LetzteAenderungPC] DATE, [Sortierung] TEXT(50), [GeselleID] LONG, [Drucker] LOGICAL, "
        "[Evidenz] LOGICAL, [Darf_01] LOGICAL, [Darf_02] LOGICAL, [Darf_03] LOGICAL, [Darf_04] LOGICAL, "
        "[Darf_05] LOGICAL, [Darf_06] LOGICAL, [Darf_07] LOGICAL, [Darf_08] LOGICAL, [Darf_09] LOGICAL, "
        "[Firma1] TEXT(255), [Firma2] TEXT(255), [Firma3] TEXT(255), [Firma4] TEXT(255), [Firma5] TEXT(255), "
        "[Firma6] TEXT(255), [XMLSPEICHERORT] TEXT(20), [BelegNummer] LONG, [Manipulation] LOGICAL, "
        "[ManipulationAnzahl] LONG, [ManipulationLetzte] DATE, [SprungAuswahl] LOGICAL, [Version] TEXT(255));"),
    QStringLiteral("CREATE TABLE Textbausteine ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, "
                   "[Textbaustein] TEXT(255));"),
    QStringLiteral("CREATE TABLE Einstellungen (ID Long, BelegNummer Long);"),
    QStringLiteral("CREATE UNIQUE INDEX [PrimaryKey] ON Einstellungen (ID ASC) WITH PRIMARY ;"),
};

// Deletes a database together with the files SQLite keeps beside it, whose names are the
// database's name plus a suffix. The results of the removals are ignored: a side file that does
// not exist is the normal case, and the callers are already on their way to reporting another
// error.
void removeWithSideFiles(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

namespace JourneymanLayout {

// The names are in alphabetical order, not in the order in which the statements create the tables,
// so the two lists cannot be matched by position. The list is built on the first call and lives
// until the program ends, so the reference stays valid.
const QStringList& TableNames() {
    static const QStringList names = {
        QStringLiteral("Anmerkungen"),   QStringLiteral("Bauarten"),
        QStringLiteral("Einstellungen"), QStringLiteral("Evidenz"),
        QStringLiteral("Infozeilen"),    QStringLiteral("Kunden"),
        QStringLiteral("Leistungen"),    QStringLiteral("Leistungsuebersicht"),
        QStringLiteral("Leistungsuebersicht_IST"), QStringLiteral("Optionen"),
        QStringLiteral("Preisliste"),    QStringLiteral("Signatur"),
        QStringLiteral("Textbausteine"),
    };
    return names;
}

// Hands out the very list CreateDatabase runs. The order counts: each CREATE INDEX stands after
// the table it belongs to and would fail before it. The list is a file-level object, so this must
// not be called while file-level objects of other sources are still being initialised.
const QStringList& CreateStatements() {
    return kStatements;
}

// Works in three steps: reserve a temporary name, fill the file under it, move it to `path`. Each
// step needs the one before to have let go of the file, hence the two inner blocks. The folder of
// `path` must exist already, as nothing here creates it.
void CreateDatabase(const QString& path) {
    const QFileInfo target(path);
    // This early test only spares the work of building a file that could not be placed. It does
    // not settle the matter, because a file can still appear while the tables are being created;
    // the move at the end decides.
    if (target.exists())
        DbError::raise(DbError::Provider, QStringLiteral("Die Gesellendatenbank '%1' besteht bereits.")
                                              .arg(QDir::toNativeSeparators(path)));
    QString temporary;
    {
        // Qt replaces the six X with random characters, so a target G.db gives a name like
        // G.db.neu.aB3xY9. The absolute path keeps it in the target's own folder, so the later
        // move stays within one volume and needs no copying.
        QTemporaryFile reserved(target.absoluteFilePath() + QStringLiteral(".neu.XXXXXX"));
        // The file has to outlive this object: with automatic removal on, leaving the block would
        // delete the file whose name was just reserved.
        reserved.setAutoRemove(false);
        if (!reserved.open())
            DbError::raise(DbError::Provider,
                           QStringLiteral("Die Gesellendatenbank '%1' kann nicht angelegt werden: %2")
                               .arg(QDir::toNativeSeparators(path),
                                    FilePlacement::CauseText(FilePlacement::ErrorOf(reserved))));
        // The name is read while the object still exists. The end of the block then closes Qt's
        // handle, before SQLite opens the same file.
        temporary = reserved.fileName();
    }
    // The empty file made under its new random name is the new database: it
    // is never removed and made again, so no link can take its name between.
    try {
        SqliteConnection connection(temporary, true);
        // One transaction for all statements, so a failing one leaves none of the earlier tables
        // behind. It is declared after the connection and therefore ends before it: the rollback
        // still finds an open database.
        TransactionScope transaction(connection);
        for (const QString& statement : kStatements)
            connection.Execute(statement);
        transaction.commit();
    } catch (...) {
        // By the time this handler runs, the transaction and the connection have been destroyed,
        // so the file is closed and can be deleted on Windows too. The exception then goes on
        // unchanged to the caller.
        removeWithSideFiles(temporary);
        throw;
    }
    // The connection is closed: its journal files are gone with it. A file
    // that came meanwhile, or a link, is never replaced.
    QString why;
    const FilePlacement::Outcome placed = FilePlacement::MoveIntoFreePlace(temporary, path, &why);
    // Every outcome but Placed leaves the finished database under its temporary name, where nobody
    // would look for it, so it is removed before the reason is raised.
    if (placed != FilePlacement::Outcome::Placed) {
        removeWithSideFiles(temporary);
        // Taken means the name was occupied after the first test, so the caller gets the same
        // message as if the file had been there from the start. Other outcomes are reported with
        // the cause put into `why`.
        if (placed == FilePlacement::Outcome::Taken)
            DbError::raise(DbError::Provider, QStringLiteral("Die Gesellendatenbank '%1' besteht bereits.")
                                                  .arg(QDir::toNativeSeparators(path)));
        DbError::raise(DbError::Provider, QStringLiteral("Die Gesellendatenbank '%1' kann nicht angelegt "
                                                         "werden: %2")
                                              .arg(QDir::toNativeSeparators(path), why));
    }
}

} // namespace JourneymanLayout
