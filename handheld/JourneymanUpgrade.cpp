/*
 * Brings the journeymen's database files to the current layout with a fixed, ordered list of SQL
 * statements, and passes over a statement whose change the schema already shows.
 * GesellendatenbankenAktualisieren() asks first, collects the journeymen's numbers and hands each
 * to upgradeOne(), which opens the file, lets Apply() run the steps in one transaction and then
 * writes XML copies of the tables that changed. Failures do not stop the other files: they gather
 * in one string shown at the end, followed by the instructions for copying the files to the
 * handhelds.
 */
#include "handheld/JourneymanUpgrade.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"
#include "core/db/TransactionScope.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "customers/HandheldServices.h"
#include "handheld/GermanOnly.h"
#include "handheld/JourneymanLayout.h"
#include "handheld/JourneymanNumber.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <optional>
#include <sqlite3.h>

namespace {

const QString kUpgradeTitle = QStringLiteral("Ruvol 7100");

// Judges a step by the schema as it stands, not by the version stored in Optionen, so a file that
// was upgraded halfway gets just the steps it lacks. The SQL itself is not parsed; the answer
// rests on the step's table and names.
bool inPlace(SqliteConnection& connection, const JourneymanUpgrade::Step& step) {
    ColumnCatalogue& catalogue = connection.file().catalogue();
    switch (step.kind) {
    case JourneymanUpgrade::Step::AddColumns:
        // With the table missing the step counts as not done, so its statement is tried and an
        // error it raises is reported under that table's name.
        if (!catalogue.tableExists(step.table))
            return false;
        // One missing column is enough to run the whole statement: with Telefon2 present and
        // Telefon3 absent, the step that adds both is run as it stands.
        for (const QString& column : step.names)
            if (!catalogue.column(step.table, column))
                return false;
        return true;
    case JourneymanUpgrade::Step::CreateTable:
        return catalogue.tableExists(step.table);
    case JourneymanUpgrade::Step::CreateIndex: {
        TableDefinition definition;
        // An index is looked for within its own table's definition, since a name like PrimaryKey
        // says nothing without the table. A definition that cannot be read counts as an index not
        // in place.
        return TableDefinition::read(connection.file().handle(), step.table, definition) &&
               definition.hasNamedItem(step.names.value(0));
    }
    // Such a step has no trace in the schema to look for, so it runs at each upgrade. As the
    // version update is one, Optionen normally ends up among the changed tables even in a file
    // that is already current.
    case JourneymanUpgrade::Step::Always:
        return false;
    }
    return false;
}


QString question(int journeyman) {
    const QString devices = journeyman == 0 ? QStringLiteral("ALLE Handhelds")
                                            : QStringLiteral("das Handheld Nr. ") +
                                                  JourneymanNumber::ThreeDigits(journeyman);
    return QStringLiteral("Sie müssen vor dem Aktualisieren der Gesellendatenbanken %1 synchronisiert haben! "
                          "Nach der Aktualisierung werden die Datenbanken neu auf die Handhelds installiert! "
                          "\nSind die entsprechenden Handhelds synchronisiert?")
        .arg(devices);
}

// What the office does after an upgrade on this system: the device link of
// the desktop the handhelds once used does not exist here, so each file
// goes over the network to its handheld.
QString copyOverNetwork(const QList<int>& numbers) {
    QString text = QStringLiteral(
        "Kopieren Sie jetzt jede Gesellendatenbank über das Netzwerk auf das Handheld ihres Gesellen, "
        "dorthin, wo das Handheld-Programm seine Datenbank liest, und ersetzen Sie dort die alte Datenbank. "
        "Das Handheld muss vorher synchronisiert sein, sonst gehen seine noch nicht eingelesenen Ergebnisse "
        "verloren.");
    QStringList files;
    for (int number : numbers) {
        // Paths are looked up again after the run, so a file just created is listed, while a
        // journeyman whose offer was declined and who has no file is left out.
        const QString path = HandheldServices::DatabasePath(number);
        if (QFileInfo::exists(path))
            files << QStringLiteral("- Geselle %1: %2")
                         .arg(JourneymanNumber::ThreeDigits(number), QDir::toNativeSeparators(path));
    }
    if (!files.isEmpty())
        text += QStringLiteral("\n\n") + files.join(QLatin1Char('\n'));
    return text;
}

// Handles one journeyman from opening to closing. Each message is appended with a line break in
// front, and the caller cuts the first break off before showing the text.
void upgradeOne(int number, bool network, QString& messages) {
    const QString label = QStringLiteral("Geselle ") + JourneymanNumber::ThreeDigits(number);
    QString why;
    // A declined offer leaves why empty and is passed over in silence; a file that could not be
    // created has a reason and is reported. Without the network variant nothing is offered, and
    // the opening below decides what happens.
    if (network && !JourneymanUpgrade::DateiAnbieten(number, &why)) {
        if (!why.isEmpty())
            messages += QStringLiteral("\n") + label + QStringLiteral(": ") + why;
        return;
    }
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(number);
    if (!database.DBInitialize()) {
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + database.LastError();
        return;
    }
    // The transaction is finished when Apply() returns, so the XML copies below are taken from the
    // final state. Failures of single steps do not keep the tables that did change from being
    // saved.
    const JourneymanUpgrade::Outcome outcome = JourneymanUpgrade::Apply(database);
    for (const QString& failure : outcome.failures)
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + failure;
    // The copies of the tables the upgrade left alone are still current.
    QString saveError;
    // The list is also empty when the whole run was taken back, so no copies are written for
    // changes that did not last.
    if (!outcome.changedTables.isEmpty() && !database.SaveTablesAsXML(outcome.changedTables, &saveError))
        messages += QStringLiteral("\n") + label + QStringLiteral(": ") + saveError;
    database.Close(false);
}

} // namespace

namespace JourneymanUpgrade {

// Two different outcomes return false, and the caller tells them apart by why: a declined question
// leaves it untouched, a failed creation fills it. Any answer other than 6 counts as declined. why
// may be null, in which case the reason is dropped.
bool DateiAnbieten(int number, QString* why) {
    const QString path = HandheldServices::DatabasePath(number);
    if (QFileInfo::exists(path))
        return true;
    const QString offer = QStringLiteral("Für den Gesellen %1 gibt es noch keine Gesellendatenbank ('%2'). "
                                         "Soll sie angelegt werden?")
                              .arg(JourneymanNumber::ThreeDigits(number), QDir::toNativeSeparators(path));
    if (GermanOnly::AskYesNo(offer) != 6)
        return false;
    try {
        JourneymanLayout::CreateDatabase(path);
        return true;
    } catch (const AppError& error) {
        if (why)
            *why = GermanOnly::Cause(error.err.Description);
        return false;
    }
}

// The order matters where one step builds on another: the table Einstellungen comes before its
// index, and the column Version before the update that fills it. A new step belongs behind
// whatever it depends on.
QList<Step> Steps() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    const QString evidence = QStringLiteral("EVIDENZ");
    // Each entry names its table and columns a second time beside the SQL, because inPlace() reads
    // just those. A name the SQL does not create would never be found, and the statement would run
    // again at each upgrade; a column left out of the names would not be noticed when missing.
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
        // The mark of the export that wrote a customer. The handheld program
        // only updates the customer rows the export made, so the column comes
        // back as written; it stands last, after every column the program
        // knows.
        {QStringLiteral("ALTER TABLE Kunden ADD COLUMN [Exportmarke] TEXT(36);"), Step::AddColumns,
         QStringLiteral("Kunden"), {QStringLiteral("Exportmarke")}},
    };
}

// Works on two levels: the outer transaction makes the run permanent at the end, the inner scope
// confines a failing statement to itself. So one bad table costs its own step, and the later steps
// are still tried.
Outcome Apply(clsEKKDatabase& database) {
    Outcome outcome;
    QStringList& failures = outcome.failures;
    SqliteConnection* connection = database.Sqlite();
    if (!connection)
        return {{database.LastError()}, {}};
    // The steps are written in Jet's dialect, some adding many columns in one ALTER TABLE, while
    // SQLite's own adds one column per statement. The support for it has to be there before the
    // first step runs.
    JetAlterTable::install();
    // SQLite ignores a switch of foreign key enforcement inside a transaction, so this comes
    // before the run begins. Being declared before the run, it is also destroyed after it, when
    // the transaction has ended.
    const ForeignKeysOff foreignKeysOff(connection->file().handle());
    // Held in an optional so that a failing start can be caught here while the scope itself lives
    // on past the try block, until the commit at the end or the return.
    std::optional<TransactionScope> run;
    try {
        run.emplace(*connection);
    } catch (const AppError& error) {
        return {{GermanOnly::Cause(error.err.Description)}, {}};
    }
    for (const Step& step : Steps()) {
        if (inPlace(*connection, step))
            continue;
        try {
            TransactionScope statement(*connection);
            connection->Execute(step.sql);
            statement.commit();
            // Reached after the step's own commit, so a failed statement does not list its table.
            // The comparison ignores case, which keeps a table touched by several steps, such as
            // Kunden, from being listed twice.
            if (!outcome.changedTables.contains(step.table, Qt::CaseInsensitive))
                outcome.changedTables.append(step.table);
        } catch (const AppError& error) {
            failures.append(QStringLiteral("Tabelle %1: %2").arg(step.table, GermanOnly::Cause(error.err.Description)));
            // On some errors, a full disk for one, SQLite may roll back the whole transaction by
            // itself. Going on would run the remaining steps without the outer transaction, and
            // the steps done so far are gone, hence the emptied list.
            if (!connection->TransactionInProgress()) {
                outcome.changedTables.clear();
                return outcome; // the database took the whole run back
            }
        }
        // The next inPlace() must see the schema this step left behind. The later WirkGrad step,
        // for example, is recognised as done only if the catalogue knows the column the long
        // EVIDENZ statement has just added.
        connection->file().schemaChanged();
    }
    try {
        // Until this commit the finished steps are provisional. If it fails, nothing is reported
        // as changed and upgradeOne() writes no XML copies.
        run->commit();
    } catch (const AppError& error) {
        failures.append(GermanOnly::Cause(error.err.Description));
        outcome.changedTables.clear();
    }
    return outcome;
}

} // namespace JourneymanUpgrade

namespace Globales {

void GesellendatenbankenAktualisieren(bool network, int journeyman) {
    const GermanOnly german;
    Globales::MouseBusy();
    // Restores the pointer on each way out, the early return after the question and an exception
    // included.
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    if (GermanOnly::AskYesNo(question(journeyman)) != 6) {
        GermanOnly::ShowMessage(QStringLiteral("Die Aktualisierung wurde NICHT durchgeführt!"), 64, kUpgradeTitle);
        return;
    }
    QList<int> numbers;
    {
        // The inner block ends the clsGS object before the journeymen's own files are opened.
        clsGS journeymen;
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers.append(entry.second);
    }
    // A chosen number replaces the list without being looked up in it: with 1, 2 and 5 on record,
    // choosing 5 leaves just 5. If no journeymen are on record the list stays empty, even for a
    // chosen number.
    if (!numbers.isEmpty() && journeyman != 0)
        numbers = {journeyman};
    QString messages;
    for (int number : numbers)
        upgradeOne(number, network, messages);
    if (!messages.isEmpty())
        GermanOnly::ShowMessage(QStringLiteral("Meldungen: \n") + messages.mid(1), 64, kUpgradeTitle);
    // The network variant shows the instructions even when there are no journeymen, then without a
    // list of files; the other variant stays silent in that case.
    if (network || !numbers.isEmpty())
        GermanOnly::ShowMessage(copyOverNetwork(numbers), 64, kUpgradeTitle);
}

} // namespace Globales
