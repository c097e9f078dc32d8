#include "handheld/JourneymanUpgrade.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "customers/HandheldServices.h"
#include "handheld/JourneymanLayout.h"
#include "handheld/JourneymanNumber.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <sqlite3.h>

namespace {

const QString kUpgradeTitle = QStringLiteral("Ruvol 7100");

bool inPlace(SqliteConnection& connection, const JourneymanUpgrade::Step& step) {
    ColumnCatalogue& catalogue = connection.file().catalogue();
    switch (step.kind) {
    case JourneymanUpgrade::Step::AddColumns:
        if (!catalogue.tableExists(step.table))
            return false;
        for (const QString& column : step.names)
            if (!catalogue.column(step.table, column))
                return false;
        return true;
    case JourneymanUpgrade::Step::CreateTable:
        return catalogue.tableExists(step.table);
    case JourneymanUpgrade::Step::CreateIndex: {
        TableDefinition definition;
        return TableDefinition::read(connection.file().handle(), step.table, definition) &&
               definition.hasNamedItem(step.names.value(0));
    }
    case JourneymanUpgrade::Step::Always:
        return false;
    }
    return false;
}


QString question(int journeyman) {
    return QStringLiteral("Sie müssen vor dem Aktualisieren der Gesellendatenbanken ") +
           (journeyman == 0 ? QStringLiteral("ALLE PocketPCs")
                            : QStringLiteral("den PocketPC Nr. ") + JourneymanNumber::ThreeDigits(journeyman)) +
           QStringLiteral(" synchronisiert haben! Nach der Aktualisierung werden die Datenbanken neu auf die "
                          "PocketPCs installiert! \nSind die entsprechenden PocketPCs synchronisiert?");
}

QString networkSteps() {
    return QStringLiteral(
        "- Löschen Sie die Gesellendatenbank am PocketPC (Start - Programme - Datei Explorer - Wechseln auf "
        "Programme\\EKK - Auf der gesxxx.cdb mit dem Stift so lange drauf bleiben, bis das Kontextmenü "
        "erscheint, dort dann 'Löschen' auswählen)\n"
        "- Erstellen Sie die Verbindung neu wie im Handbuch beschrieben (Kurzform: ActiveSync - Extras - "
        "Datenbanktabellen importieren - gesxxx.mdb suchen und doppelklicken - Pfad auf "
        "\\Programme\\EKK\\gesxxx.cdb ausbessern - Unter 'Signatur' bei 'Unterschrift' das Hakerl "
        "reinsetzen)\n"
        "- Prozedur für alle PocketPCs wiederholen!");
}

QString networkInstructions() {
    return QStringLiteral("Sie müssen für alle PocketPCs die Verbindung zur Datenbank neu herstellen. Gehen Sie "
                          "dazu mit jedem PocketPC wie folgt vor:\n\n") +
           networkSteps();
}

// The device link of the desktop does not exist on this system: the office
// copies the file over the network instead.
QString deviceCopyNotAvailable() {
    return QStringLiteral("Das Übertragen der Gesellendatenbanken auf die PocketPCs über ActiveSync ist auf "
                          "diesem System nicht verfügbar. Stellen Sie die Verbindung jedes PocketPCs zu seiner "
                          "Gesellendatenbank stattdessen über das Netzwerk neu her:\n\n") +
           networkSteps();
}

// The network variant offers to create the file of a journeyman who has
// none; false when there is none afterwards (a line in *messages says why
// unless the office declined).
bool fileInPlace(int number, const QString& label, QString& messages) {
    const QString path = HandheldServices::DatabasePath(number);
    if (QFileInfo::exists(path))
        return true;
    if (Globales::AskYesNo(QStringLiteral("Für den Gesellen %1 gibt es noch keine Gesellendatenbank ('%2'). "
                                          "Soll sie angelegt werden?")
                               .arg(JourneymanNumber::ThreeDigits(number), QDir::toNativeSeparators(path))) != 6)
        return false;
    try {
        JourneymanLayout::CreateDatabase(path);
        return true;
    } catch (const AppError& error) {
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + error.err.Description;
        return false;
    }
}

void upgradeOne(int number, bool network, QString& messages) {
    const QString label = QStringLiteral("Geselle ") + JourneymanNumber::ThreeDigits(number);
    if (network && !fileInPlace(number, label, messages))
        return;
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(number);
    if (!database.DBInitialize()) {
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + database.LastError();
        return;
    }
    const JourneymanUpgrade::Outcome outcome = JourneymanUpgrade::Apply(database);
    for (const QString& failure : outcome.failures)
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + failure;
    // The copies of the tables the upgrade left alone are still current.
    QString saveError;
    if (!outcome.changedTables.isEmpty() && !database.SaveTablesAsXML(outcome.changedTables, &saveError))
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + saveError;
    database.Close(false);
}

} // namespace

namespace JourneymanUpgrade {

QList<Step> Steps() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    const QString evidence = QStringLiteral("EVIDENZ");
    return {
        {QStringLiteral("ALTER TABLE Kunden ADD COLUMN BelegNummer Text(15);"), Step::AddColumns,
         QStringLiteral("Kunden"), {QStringLiteral("BelegNummer")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN BelegNummer Long;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("BelegNummer")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN Manipulation Logical;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("Manipulation")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN ManipulationAnzahl Long;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("ManipulationAnzahl")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN ManipulationLetzte Date;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("ManipulationLetzte")}},
        {QStringLiteral("CREATE TABLE Einstellungen (ID Long, BelegNummer Long);"), Step::CreateTable,
         QStringLiteral("Einstellungen"), {}},
        {QStringLiteral("CREATE UNIQUE INDEX [PrimaryKey] ON Einstellungen (ID ASC) WITH PRIMARY ;"),
         Step::CreateIndex, QStringLiteral("Einstellungen"), {QStringLiteral("PrimaryKey")}},
        {QStringLiteral("Alter TABLE KUNDEN ADD Column [Telefon2] TEXT(25), [Telefon3] TEXT(25);"),
         Step::AddColumns, QStringLiteral("Kunden"), {QStringLiteral("Telefon2"), QStringLiteral("Telefon3")}},
        {QStringLiteral("Alter TABLE EVIDENZ ADD Column [Kw] TEXT(10), "
                        "[Brennst] Text(20), [Wirkgrad] DOUBLE, [CO] Double, [RZNeu] Text(10), "
                        "[Aufstellungsraum] Text(25), [Baujahr] LONG, [Ganzjahr] LOGICAL, [Wirkverlust] Double, "
                        "[Unterdruck] Double, [Oel] LOGICAL, [CO2] Double, [COppm] Double, "
                        "[Abgastemperatur] Double, [DatumMessung] DATE, [FabrikatTyp] TEXT(30);"),
         Step::AddColumns, evidence,
         {QStringLiteral("Kw"), QStringLiteral("Brennst"), QStringLiteral("Wirkgrad"), QStringLiteral("CO"),
          QStringLiteral("RZNeu"), QStringLiteral("Aufstellungsraum"), QStringLiteral("Baujahr"),
          QStringLiteral("Ganzjahr"), QStringLiteral("Wirkverlust"), QStringLiteral("Unterdruck"),
          QStringLiteral("Oel"), QStringLiteral("CO2"), QStringLiteral("COppm"),
          QStringLiteral("Abgastemperatur"), QStringLiteral("DatumMessung"), QStringLiteral("FabrikatTyp")}},
        {QStringLiteral("ALTER TABLE EVIDENZ ADD Column [PrfFirma] TEXT(30);"), Step::AddColumns, evidence,
         {QStringLiteral("PrfFirma")}},
        // Statement 9 adds this column already; it runs only on a file that
        // lacks it for another reason.
        {QStringLiteral("ALTER TABLE EVIDENZ ADD Column [WirkGrad] DOUBLE;"), Step::AddColumns, evidence,
         {QStringLiteral("WirkGrad")}},
        {QStringLiteral("ALTER TABLE EVIDENZ ADD Column [Objekt] TEXT(25);"), Step::AddColumns, evidence,
         {QStringLiteral("Objekt")}},
        {QStringLiteral("CREATE TABLE Anmerkungen ([ID] Long CONSTRAINT PKey PRIMARY KEY, [KundenID] LONG, "
                        "[Datum] DATE, [Anmerkung] MEMO);"),
         Step::CreateTable, QStringLiteral("Anmerkungen"), {}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN [SprungAuswahl] Logical;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("SprungAuswahl")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN [Version] TEXT;"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("Version")}},
        {QStringLiteral("Update Optionen Set Version='%1.%2.%3';")
             .arg(version.major)
             .arg(version.minor)
             .arg(version.revision),
         Step::Always, QStringLiteral("Optionen"), {}},
        {QStringLiteral("ALTER TABLE Kunden ADD Column [TerminUhrzeitVon] DATE, "
                        "[TerminUhrzeitBis] DATE,[TerminWochentagMontag] LOGICAL , "
                        "[TerminWochentagDienstag] LOGICAL,[TerminWochentagMittwoch] LOGICAL, "
                        "[TerminWochentagDonnerstag] LOGICAL,[TerminWochentagFreitag] LOGICAL, "
                        "[TerminAnmerkung] TEXT(50);"),
         Step::AddColumns, QStringLiteral("Kunden"),
         {QStringLiteral("TerminUhrzeitVon"), QStringLiteral("TerminUhrzeitBis"),
          QStringLiteral("TerminWochentagMontag"), QStringLiteral("TerminWochentagDienstag"),
          QStringLiteral("TerminWochentagMittwoch"), QStringLiteral("TerminWochentagDonnerstag"),
          QStringLiteral("TerminWochentagFreitag"), QStringLiteral("TerminAnmerkung")}},
        {QStringLiteral("ALTER TABLE Kunden ADD COLUMN [LETZTEMESSUNG] DATE;"), Step::AddColumns,
         QStringLiteral("Kunden"), {QStringLiteral("LETZTEMESSUNG")}},
        {QStringLiteral("ALTER TABLE Optionen ADD COLUMN [XMLSPEICHERORT] TEXT(20);"), Step::AddColumns,
         QStringLiteral("Optionen"), {QStringLiteral("XMLSPEICHERORT")}},
    };
}

Outcome Apply(clsEKKDatabase& database) {
    Outcome outcome;
    QStringList& failures = outcome.failures;
    SqliteConnection* connection = database.Sqlite();
    if (!connection)
        return {{database.LastError()}, {}};
    JetAlterTable::install();
    const ForeignKeysOff foreignKeysOff(connection->file().handle());
    try {
        connection->BeginTrans();
    } catch (const AppError& error) {
        return {{error.err.Description}, {}};
    }
    for (const Step& step : Steps()) {
        if (inPlace(*connection, step))
            continue;
        try {
            connection->BeginTrans();
            connection->Execute(step.sql);
            connection->CommitTrans();
            if (!outcome.changedTables.contains(step.table, Qt::CaseInsensitive))
                outcome.changedTables.append(step.table);
        } catch (const AppError& error) {
            failures.append(error.err.Description);
            try {
                if (connection->TransactionInProgress())
                    connection->RollbackTrans();
            } catch (const AppError&) {
                // the failure of the statement is the one to report
            }
            if (!connection->TransactionInProgress()) {
                outcome.changedTables.clear();
                return outcome; // the database took the whole run back
            }
        }
        connection->file().schemaChanged();
    }
    try {
        connection->CommitTrans();
    } catch (const AppError& error) {
        failures.append(error.err.Description);
        outcome.changedTables.clear();
    }
    return outcome;
}

} // namespace JourneymanUpgrade

namespace Globales {

void GesellendatenbankenAktualisieren(bool network, int journeyman) {
    Globales::MouseBusy();
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    if (Globales::AskYesNo(question(journeyman)) != 6) {
        Globales::ShowMessage(QStringLiteral("Die Aktualisierung wurde NICHT durchgeführt!"), 64, kUpgradeTitle);
        return;
    }
    QList<int> numbers;
    {
        clsGS journeymen;
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers.append(entry.second);
    }
    if (!numbers.isEmpty() && journeyman != 0)
        numbers = {journeyman};
    QString messages;
    for (int number : numbers)
        upgradeOne(number, network, messages);
    if (!messages.isEmpty())
        Globales::ShowMessage(QStringLiteral("Meldungen: \n") + messages.mid(1), 64, kUpgradeTitle);
    if (network)
        Globales::ShowMessage(networkInstructions(), 64, kUpgradeTitle);
    else if (!numbers.isEmpty())
        Globales::ShowMessage(deviceCopyNotAvailable(), 64, kUpgradeTitle);
}

} // namespace Globales
