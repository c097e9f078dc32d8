// Creation of a company database and the schema upgrade on it: the layout
// it ends with, repeated runs, old databases with rows, the control points
// of the list and the version check.
#include "core/db/SchemaUpgrade.h"

#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DbErrors.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/JetTypes.h"
#include "core/db/SchemaUpgradeList.h"
#include "core/db/UniqueCustomerNumbers.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "core/base/AppPath.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

// Readable failure output for texts.
std::string shown(const QString& text) {
    return text.toStdString();
}
std::string shown(const QStringList& list) {
    return list.join(QStringLiteral("\n")).toStdString();
}

namespace {

// A column as the statements declare it: its type word and size.
struct ExpectedColumn {
    QString name;
    JetColumnType type;
};
using ExpectedSchema = QMap<QString, QList<ExpectedColumn>>; // by upper-case table name

// "TEXT(50)" -> Text/50, "LONG" -> Long, "DATE NULL" -> DateTime.
JetColumnType typeOf(const QString& declaration) {
    // The pattern is not anchored at the end, so words after the type, such as NULL, are ignored.
    // Without a size the second capture is empty and toInt() gives 0.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\w+)\s*(?:\((\d+)\))?)"));
    const auto m = form.match(declaration);
    return JetTypes::fromWord(m.captured(1), m.captured(2).toInt());
}

// Splits at commas outside parentheses. "[A] TEXT(50), CONSTRAINT K PRIMARY KEY (A, B)" gives two
// parts, because the comma between A and B is met at depth 1. Parentheses are kept in the parts,
// and a blank remainder after the last comma is dropped.
QStringList topLevelParts(const QString& text) {
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Takes its argument by value because remove() edits the string in place.
QString unbracketed(QString name) {
    return name.remove('[').remove(']').trimmed();
}

// The first word is the name and the rest the declaration: "[Major] INTEGER" gives Major and the
// type of INTEGER. A column name therefore must not contain a space. Skipping empty sections keeps
// extra spaces from counting as words.
ExpectedColumn columnOf(const QString& definition) {
    const QString name = unbracketed(definition.section(' ', 0, 0, QString::SectionSkipEmpty));
    return {name, typeOf(definition.section(' ', 1, -1, QString::SectionSkipEmpty))};
}

// Compares without regard to case, like the table keys, which are held in upper case. Gives -1
// when no column matches.
int indexOf(const QList<ExpectedColumn>& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The layout that the delivered tables and the list describe, worked out
// from the statements' text alone: what the database must end with.
void apply(ExpectedSchema& schema, const QString& statement) {
    // The column list is captured greedily up to the last closing parenthesis, so sizes and key
    // lists inside it stay whole for topLevelParts().
    static const QRegularExpression create(QStringLiteral(R"(^CREATE TABLE\s+\[?(\w+)\]?\s*\((.*)\)\s*;?$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alter(
        QStringLiteral(R"(^ALTER TABLE\s+\[?(\w+)\]?\s+(ADD|ALTER|DROP)(?:\s+COLUMN)?\s+(.*?);?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Turns line breaks and runs of blanks into single spaces. The ALTER pattern needs this, since
    // its dot does not match a line break.
    const QString sql = statement.simplified();
    if (const auto m = create.match(sql); m.hasMatch()) {
        // Table constraints stand in the same comma list as the columns but add no field, so they
        // are left out.
        QList<ExpectedColumn> columns;
        for (const QString& part : topLevelParts(m.captured(2)))
            if (!part.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive))
                columns << columnOf(part);
        schema.insert(m.captured(1).toUpper(), columns);
        return;
    }
    const auto m = alter.match(sql);
    // Statements that are neither CREATE TABLE nor ALTER TABLE, and those that add or drop a
    // constraint, leave the column layout as it is.
    if (!m.hasMatch() || m.captured(3).startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive))
        return;
    // A reference into the map, so the changes below land in the schema itself. Statements must be
    // applied in list order, because ALTER and DROP name columns that an earlier statement made.
    QList<ExpectedColumn>& columns = schema[m.captured(1).toUpper()];
    const QString action = m.captured(2).toUpper();
    if (action == QLatin1String("ADD")) {
        // One ADD may bring several columns; they go to the end in the order written, and the
        // layout test compares columns by position.
        for (const QString& part : topLevelParts(m.captured(3)))
            columns << columnOf(part);
    } else if (action == QLatin1String("ALTER")) {
        // Only the type is replaced; name and position stay as they were.
        const ExpectedColumn changed = columnOf(m.captured(3));
        columns[indexOf(columns, changed.name)].type = changed.type;
    } else {
        columns.removeAt(indexOf(columns, unbracketed(m.captured(3))));
    }
}

ExpectedSchema expectedSchema() {
    ExpectedSchema schema;
    for (const QString& sql : CompanyDatabaseCreation::deliveredStatements())
        apply(schema, sql);
    // A delivered database has no version table; the upgrade makes it. Its layout is therefore
    // applied here, between the delivered tables and the upgrade list.
    apply(schema, QStringLiteral("CREATE TABLE DBVersion ([ID] LONG, [Major] INTEGER, [Minor] INTEGER, "
                                 "[Revision] INTEGER);"));
    for (const UpgradeStatement& statement : SchemaUpgradeList::statements())
        apply(schema, statement.sql);
    return schema;
}

// The tests work on the file of company 1. run() and query() open a clsDatabase for the one call
// and close it again, so a step keeps no connection unless the test opens one itself. query()
// returns a result as text: columns joined by "|", rows by ";", and Null as "<null>".
class SchemaUpgradeTest : public RuvolTest {
protected:
    QString path() const { return clsDatabase::CompanyDatabasePath(1); }

    // A database as the program delivers it, without any upgrade.
    void createDelivered() {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(CompanyDatabaseCreation::createDelivered(path(), 1),
                  CompanyDatabaseCreation::Outcome::Created);
    }
    // A database as the program creates it today. The start copies one
    // database built once per test process by the full creation: what these
    // tests look at is what happens after the creation, which the first test
    // checks on a real one.
    void createFresh() {
        CompanyDatabaseCreation::SetTemplate(freshTemplate());
        // Resets the template on every way out, also when the assertion below returns early, so
        // the setting does not reach a later test in the same process.
        const auto noTemplate = qScopeGuard([] { CompanyDatabaseCreation::SetTemplate(QString()); });
        ASSERT_TRUE(Globales::EnsureCompanyDatabase());
        // Creating the file leaves a notice among the recorded requests. Dropping it lets the
        // tests count from zero and read their own first message at index 0.
        interaction().clear();
    }
    static QString freshTemplate() {
        // Both statics are set up once, at the first call, and the folder comes first because the
        // file is built in it. The folder lasts until the process ends, so every later test can
        // copy from it.
        static QTemporaryDir folder;
        static const QString file = [] {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("vorlage.db"));
            EXPECT_EQ(CompanyDatabaseCreation::create(path, 1), CompanyDatabaseCreation::Outcome::Created);
            return path;
        }();
        return file;
    }
    void run(const QStringList& statements) {
        clsDatabase db;
        DbTest::run(db.GetConnection(), statements);
    }
    QString query(const QString& sql) {
        clsDatabase db;
        return DbTest::query(db.GetConnection(), sql);
    }
    // Runs the upgrade as the menu does, answering the question with Yes.
    SchemaUpgrade upgradeAgain(QString* text = nullptr) {
        // The answer has to be waiting before run(), which puts its question while it works. The
        // null argument means that no catalogue import is called. The object is returned so that a
        // test can look at the failures it collected.
        interaction().answerMessage(6);
        SchemaUpgrade upgrade;
        const QString result = upgrade.run(nullptr);
        if (text)
            *text = result;
        return upgrade;
    }
    // One column per row makes the result a plain list separated by ";". SQLite's own tables,
    // whose names start with sqlite, are left out because no statement declares them.
    QStringList tables() {
        return query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                    "'sqlite%' ORDER BY name"))
            .split(';');
    }
    // Serves as a fingerprint of the layout to compare before and after a run. Automatic indexes
    // have no SQL text, and joining Null would blank the whole row, hence IFNULL; the order by
    // name keeps the text comparable.
    QString schemaText() {
        return query(
            QStringLiteral("SELECT type || name || IFNULL(sql, '') FROM sqlite_master ORDER BY name"));
    }
};

TEST_F(SchemaUpgradeTest, FreshDatabaseEndsWithTheLayoutOfTheStatements) {
    ASSERT_TRUE(Globales::EnsureCompanyDatabase());
    ASSERT_TRUE(QFile::exists(path()));
    // One notice that the file was made; no failure to report.
    EXPECT_EQ(interaction().requests().size(), 1) << shown(interaction().messageTexts());
    EXPECT_EQ(interaction().requests().value(0).style, 64);
    EXPECT_TRUE(Globales::DBVersionAktuell());

    const ExpectedSchema expected = expectedSchema();
    QStringList actualTables;
    for (const QString& table : tables())
        actualTables << table.toUpper();
    // The query sorted the names in their original case, so they are sorted again in upper case to
    // line up with the keys of the map, which come out in order.
    actualTables.sort();
    EXPECT_EQ(actualTables, QStringList(expected.keys())) << shown(actualTables) << "\n--\n"
                                                          << shown(QStringList(expected.keys()));

    clsDatabase db;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // The condition is never true: the recordset has no rows but still describes its fields.
        RecordsetPtr rs =
            db.GetConnection().Execute(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(it.key()));
        // Stops here on a different count, since the loop below reads the fields by position.
        ASSERT_EQ(rs->FieldCount(), it->size()) << it.key().toStdString();
        for (int i = 0; i < it->size(); ++i) {
            const ExpectedColumn& column = (*it)[i];
            const Field field = rs->FieldAt(i);
            SCOPED_TRACE(QString(it.key() + '.' + column.name).toStdString());
            EXPECT_EQ(field.Name.toUpper(), column.name.toUpper());
            EXPECT_EQ(field.Type, JetTypes::adoType(column.type.type));
            // A size is compared for text columns alone; for the other types the declaration gives
            // none to check.
            if (column.type.type == JetType::Text) {
                EXPECT_EQ(field.DefinedSize, column.type.size);
            }
        }
    }
}

TEST_F(SchemaUpgradeTest, FreshDatabaseHoldsTheSeedsAndTheFirmRow) {
    createFresh();
    EXPECT_EQ(
        query("SELECT ID, Firmennummer, JournalSeite, JournalZeile, RechnungNummer, RechnungArtikelNummer, "
              "Code_Sprache, Code_Bundesland FROM FS"),
        "1|1|0|0|0|0|<null>|<null>");
    EXPECT_EQ(query("SELECT ID, Stelle, Code2Text FROM DSCODE2 WHERE ID IN (1, 10) ORDER BY ID"),
              "1|1|Code2 1.Stelle (a);10|10|Code2 10.Stelle (j)");
    // SQLite counts a true comparison as 1, so a sum of 10 over 10 rows means that ID and Stelle
    // agree in each of them.
    EXPECT_EQ(query("SELECT COUNT(*), SUM(ID = Stelle) FROM DSCODE2"), "10|10");
    EXPECT_EQ(query("SELECT ID, Behoerdenummer, Behoerdename FROM Behoerde"), "1|1|[Keine]");
    EXPECT_EQ(query("SELECT ID, gruppenummer, gruppename FROM MangelGruppe"), "0|1|[Keine Zuordnung]");
    // A new firm's letters have texts for every level and the reminder.
    EXPECT_EQ(
        query("SELECT Left(Mahntext1Lang, 18), Left(Mahntext3Kurz, 15), Left(ZahlungserinnerungLang, 18), "
              "Left(ZahlungserinnerungKurz, 13) FROM FS"),
        QString::fromUtf8("Bei der Durchsicht|Letzte Mahnung:|Wir erlauben uns, |Wir erinnern "));
    EXPECT_EQ(query("SELECT Major, Minor, Revision FROM DBVersion"),
              QStringLiteral("%1|%2|%3")
                  .arg(SchemaUpgrade::programVersion().major)
                  .arg(SchemaUpgrade::programVersion().minor)
                  .arg(SchemaUpgrade::programVersion().revision));
}

TEST_F(SchemaUpgradeTest, SecondRunChangesNothingAndFailsOnlyOnChangesInPlace) {
    createFresh();
    run({"INSERT INTO DS (KNR, Name1) VALUES ('1001', 'Huber')"});
    const QString before = schemaText();
    QString text;
    const SchemaUpgrade upgrade = upgradeAgain(&text);
    // arg() replaces both places marked %1 at once, which fits because program and database have
    // the same version here.
    EXPECT_EQ(interaction().requests().value(0).text,
              QStringLiteral("Die Datenbank ist auf dem aktuellsten Stand.\r\n\r\nProgrammversion: %1\r\n"
                             "Datenbankversion: %1\r\n\r\nWollen Sie die Datenbank trotzdem aktualisieren?")
                  .arg(SchemaUpgrade::programVersion().text()));
    EXPECT_EQ(schemaText(), before);
    EXPECT_TRUE(upgrade.unexpectedFailures().isEmpty()) << shown(upgrade.unexpectedFailures());
    // On a finished database most of the list fails because its changes are already in place. Such
    // failures are collected but count as expected, so the list of unexpected ones stays empty
    // while this one is long.
    EXPECT_GT(upgrade.failures().size(), 300);
    EXPECT_TRUE(text.startsWith(SchemaUpgrade::kCollectedHeading));
    // The report is the heading followed by each description and a line break, in the order in
    // which the failures were collected.
    QString collected = SchemaUpgrade::kCollectedHeading;
    for (const SchemaUpgrade::Failure& failure : upgrade.failures())
        collected += failure.description + QStringLiteral("\r\n");
    EXPECT_EQ(text, collected);
    // The every-run statements succeed; #143 fails on its key.
    for (const SchemaUpgrade::Failure& failure : upgrade.failures())
        EXPECT_FALSE(QList<int>({42, 43, 45, 168, 215}).contains(failure.number)) << failure.number;
    // The row seeded at creation is still the only one; the second run has not added another.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MangelGruppe"), "1");
    // A Yes/No column is never Null: False where no value was given.
    EXPECT_EQ(query("SELECT ObjektTyp, BehoerdeID, KehrkarteiDrucken FROM DS"), "0|<null>|0");
}

TEST_F(SchemaUpgradeTest, OldDatabaseKeepsItsRows) {
    createDelivered();
    // The rows go in before the upgrade and use columns that the delivered tables already have.
    // What the checks below find in other columns was put there by the upgrade or by a column
    // default.
    run({"INSERT INTO DS (KNR, Name1, Vorname, TE, BehoerdeName1) VALUES ('1001', 'Huber', 'Anna', 1.5, 'BH "
         "Graz')",
         "INSERT INTO DS (KNR, Name1, Vorname, TE) VALUES ('1002', 'Maier', 'Bert', 2)",
         "INSERT INTO GS (Geselle_Nummer, Geselle_Name) VALUES (7, 'Franz')",
         "INSERT INTO PL (LNR, Preis1, Zeit1) VALUES ('0101', 12.5, 3.25)",
         "INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Datum, Wochentag) VALUES (3, 5, #05/04/2026#, "
         "'Montag')",
         "INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Datum, Wochentag) VALUES (3, 1, #01/05/2026#, "
         "'Montag')",
         "INSERT INTO TermineSoll (DLSollID, KundenID, Monat, Jahr) VALUES (4, 1, 5, 2026)",
         "INSERT INTO Evidenz (KundenID, lfdNr, Anlage) VALUES (2, 3, 'Kessel')",
         "INSERT INTO AR (BelegNr, KundenID) VALUES (0, 1)",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe) VALUES (4, 0, 'X')",
         "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe) VALUES (4, 0, 'O')",
         "INSERT INTO OP (KundenNr, BelegDatum) VALUES (1, #03/01/2026#)"});

    SchemaUpgrade upgrade;
    const QString text = upgrade.run(nullptr);
    EXPECT_TRUE(text.startsWith(SchemaUpgrade::kCollectedHeading)); // the missing version table is the first
    EXPECT_TRUE(upgrade.unexpectedFailures().isEmpty()) << shown(upgrade.unexpectedFailures());

    // Rows that exist when a column is added get its first value: BehoerdeID becomes 1 for both
    // customers, whether or not BehoerdeName1 was filled, and KehrkarteiDrucken becomes -1, which
    // is True.
    EXPECT_EQ(query("SELECT ID, KNR, Name1, Vorname, TE, BehoerdeID, KehrkarteiDrucken, ObjektTyp FROM DS "
                    "ORDER BY ID"),
              "1|1001|Huber|Anna|1.5|1|-1|0;2|1002|Maier|Bert|2|1|-1|0");
    // The path is made from the program folder and the row's Geselle_Nummer, so number 7 ends in
    // GES_7.
    EXPECT_EQ(query("SELECT EKKPfad FROM GS"), QDir::toNativeSeparators(Globales::AppPath() + "/GES_7"));
    EXPECT_EQ(query("SELECT Preis1, Zeit1 FROM PL"), "12.5|3.25");
    // The numbers follow the order of insertion and not the month: the row for month 5 went in
    // first and gets 1.
    EXPECT_EQ(query("SELECT ID, Monat, Jahr FROM KehrtourDatum ORDER BY ID"), "1|5|<null>;2|1|<null>");
    EXPECT_EQ(query("SELECT DLSollID, Monat, Jahr FROM TermineSoll"), "4|5|2026");
    EXPECT_EQ(query("SELECT lfdNr, Anlage FROM Evidenz"), "3|Kessel");
    EXPECT_EQ(query("SELECT Bankeinzugsvermerk FROM AR"), "-1");
    // The stored 'X' has become 'o', while the 'O' of the second row is left as it was.
    EXPECT_EQ(query("SELECT SollVorgabe FROM DLSollDetail ORDER BY ID_DLSollDetail"),
              "o;O"); // 'O' counts as 'o'
    // Date literals are written month first, so #03/01/2026# is the first of March. The insert
    // gave no FaelligDatumnetto; the upgrade took it over from BelegDatum.
    EXPECT_EQ(query("SELECT FaelligDatumnetto FROM OP"), "2026-03-01");
    // The key of the tour dates is now the counter, which numbers new rows on.
    run({"INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Jahr) VALUES (3, 5, 2027)"});
    EXPECT_EQ(query("SELECT MAX(ID) FROM KehrtourDatum"), "3");
}

TEST_F(SchemaUpgradeTest, FirstValuesAreSetOnlyInTheRunThatAddsTheColumn) {
    createFresh();
    // These rows arrive after the columns were added, with the values in question empty or False.
    // A run that filled them again would overwrite what the user chose.
    run({"INSERT INTO DS (KNR, KehrkarteiDrucken) VALUES ('1', False)", "INSERT INTO AR (BelegNr) VALUES (1)",
         "INSERT INTO GS (Geselle_Nummer) VALUES (8)", "INSERT INTO BefundAnlage (AnlageNummer) VALUES (1)",
         "UPDATE FS SET ZahlungserinnerungLang = Null, ZahlungserinnerungKurz = Null"});
    upgradeAgain();
    EXPECT_EQ(query("SELECT KehrkarteiDrucken, BehoerdeID FROM DS"), "0|<null>");
    // A firm that emptied its reminder texts keeps them empty.
    EXPECT_EQ(query("SELECT ZahlungserinnerungLang, ZahlungserinnerungKurz FROM FS"), "<null>|<null>");
    // Yes/No columns added without a first value hold False, never Null.
    EXPECT_EQ(query("SELECT Bankeinzugsvermerk FROM AR"), "0");
    // In the old database the same column was filled with a GES_ path; here it existed before the
    // run, so the row stays empty.
    EXPECT_EQ(query("SELECT EKKPfad FROM GS"), "<null>");
    EXPECT_EQ(query("SELECT AnlageInBetrieb, AnlageAbgasmessung FROM BefundAnlage"), "0|0");
}

// A new firm ticks the sweep card for its new customers; a firm that
// chose otherwise keeps its choice through later upgrades.
TEST_F(SchemaUpgradeTest, ANewFirmPrintsTheSweepCardOfNewCustomers) {
    createFresh();
    // A Yes/No column returns True as -1 and False as 0.
    EXPECT_EQ(query("SELECT KehrkarteiDrucken FROM FS"), "-1");
    run({"UPDATE FS SET KehrkarteiDrucken = False"});
    upgradeAgain();
    EXPECT_EQ(query("SELECT KehrkarteiDrucken FROM FS"), "0");
}

TEST_F(SchemaUpgradeTest, Code2SeedsAreWrittenOnlyIntoAnEmptyTable) {
    createFresh();
    run({"DELETE FROM DSCODE2"});
    upgradeAgain();
    EXPECT_EQ(query("SELECT COUNT(*), MIN(Stelle), MAX(Stelle) FROM DSCODE2"), "10|1|10");
    // A single remaining row is enough to keep the seeds away. If the run filled the gaps, the
    // deleted rows would be back beside number 4.
    run({"DELETE FROM DSCODE2 WHERE Stelle <> 4"});
    upgradeAgain();
    EXPECT_EQ(query("SELECT Stelle FROM DSCODE2"), "4");
}

TEST_F(SchemaUpgradeTest, CatalogueImportRunsRightAfterItsTablesExist) {
    createDelivered();
    QList<qint16> versions;
    QString seen;
    // The upgrade calls this with the catalogue version that the database holds and with its own
    // connection. It records what exists at that moment as two counts: the Kesa tables, then the
    // column Teiler. "2/0" thus means that both tables are there and the column is not yet.
    const auto import = [&](qint16 version, Connection* connection) {
        EXPECT_TRUE(connection && connection->TransactionInProgress()) << "writes inside the upgrade";
        versions << version;
        seen = query("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('KesaVersion', 'KesaSchHer')") + '/' +
               query("SELECT COUNT(*) FROM pragma_table_info('DLIstDetail') WHERE name = 'Teiler'");
        // The second call fails on purpose. The exception must not leave run(); its text has to
        // turn up in the report instead.
        if (versions.size() == 2)
            throw AppError(5, QStringLiteral("Katalog nicht lesbar"));
    };
    SchemaUpgrade(SchemaUpgrade::programVersion()).run(import);
    // Checked before the second run, because by then the column exists and the text would no
    // longer show the order.
    EXPECT_EQ(seen, "2/0"); // after #138, before #139

    // With this row in place the import is given 12; in the first run the table was still empty
    // and it was given 0.
    run({"INSERT INTO KesaVersion VALUES (12)"});
    // The first run recorded the program's version, so the second one asks whether to go on and
    // needs a Yes.
    interaction().answerMessage(6);
    const QString text = SchemaUpgrade(SchemaUpgrade::programVersion()).run(import);
    EXPECT_EQ(versions, (QList<qint16>{0, 12}));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nKatalog nicht lesbar\r\n"))) << shown(text);
}

TEST_F(SchemaUpgradeTest, CustomerNumbersGetTheirUniqueIndexOnlyWhereTheDataAllows) {
    const QString index =
        QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name = 'DS$KNR_Eindeutig'");
    createDelivered();
    run({"INSERT INTO DS (KNR, Name1) VALUES ('0815', 'Maier')",
         "INSERT INTO DS (KNR, Name1) VALUES ('0815', 'Huber')",
         "INSERT INTO DS (KNR, Name1) VALUES ('0816', 'Gruber')"});
    SchemaUpgrade upgrade(SchemaUpgrade::programVersion());
    // Start mode is used here without a queued answer.
    upgrade.run(nullptr, SchemaUpgrade::Mode::Start);
    // A number held twice is no failure of the upgrade: the version is
    // recorded, and the rows stay as they are, without the index.
    EXPECT_TRUE(upgrade.unexpectedFailures().isEmpty()) << shown(upgrade.unexpectedFailures());
    EXPECT_TRUE(Globales::DBVersionAktuell());
    EXPECT_EQ(query(index), "0");
    EXPECT_EQ(query("SELECT Count(*) FROM DS"), "3");
    {
        clsDatabase db;
        const QList<UniqueCustomerNumbers::Duplicate> duplicates =
            UniqueCustomerNumbers::Duplicates(db.GetConnection());
        ASSERT_EQ(duplicates.size(), 1);
        EXPECT_EQ(duplicates[0].knr, "0815");
        // The two customers are reported as one entry for their shared number, with the names in
        // the order the rows were entered.
        EXPECT_EQ(duplicates[0].names, (QStringList{"Maier", "Huber"}));
    }

    // Where every number is held once, the index is there, and it compares
    // as the column does.
    run({"UPDATE DS SET KNR = '0817' WHERE Name1 = 'Huber'"});
    // Makes the database count as older than the program, so that the list runs again and can add
    // the index now that the numbers differ.
    run({"UPDATE DBVersion SET Major = 1"});
    SchemaUpgrade(SchemaUpgrade::programVersion()).run(nullptr, SchemaUpgrade::Mode::Start);
    EXPECT_EQ(query(index), "1");
    clsDatabase db;
    long error = 0;
    // '0816' already belongs to Gruber. The refused insert gives no recordset and leaves its code
    // in error.
    EXPECT_EQ(db.ADORecordset("INSERT INTO DS (KNR, Name1) VALUES ('0816', 'Zweiter')", &error), nullptr);
    EXPECT_EQ(error, DbError::DuplicateKey);
}

TEST_F(SchemaUpgradeTest, VersionsCompareAsNumbers) {
    struct Case {
        SchemaUpgrade::Version database;
        SchemaUpgrade::Version program;
        const char* databaseText;
        bool current;
    };
    // The parts must be compared as numbers from left to right. As text "10" would sort before
    // "9", so 10.0.0 against 9.0.0 would come out wrong. In 2.10.0 against 2.9.9999 the minor
    // number decides before the revision is looked at. The text form pads minor to two digits and
    // revision to four.
    const Case cases[] = {
        {{2, 2, 30}, {2, 2, 30}, "2.02.0030", true},   {{2, 2, 30}, {2, 2, 31}, "2.02.0030", false},
        {{2, 10, 0}, {2, 9, 9999}, "2.10.0000", true}, {{10, 0, 0}, {9, 0, 0}, "10.00.0000", true},
        {{7, 1, 0}, {10, 0, 0}, "7.01.0000", false},   {{7, 1, 0}, {7, 0, 12}, "7.01.0000", true},
    };
    createFresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.databaseText);
        EXPECT_EQ(c.database.text(), c.databaseText);
        run({QStringLiteral("UPDATE DBVersion SET Major = %1, Minor = %2, Revision = %3")
                 .arg(c.database.major)
                 .arg(c.database.minor)
                 .arg(c.database.revision)});
        // A database newer than the program also counts as current here; run() is what refuses it.
        EXPECT_EQ(SchemaUpgrade(c.program).databaseIsCurrent(), c.current);
    }
}

TEST_F(SchemaUpgradeTest, VersionRowDecidesWhatRuns) {
    createFresh();
    const SchemaUpgrade::Version program = SchemaUpgrade::programVersion();

    // A newer database: refused, nothing changes.
    run({"UPDATE DBVersion SET Major = 9"});
    const QString before = schemaText();
    EXPECT_EQ(SchemaUpgrade(program).run(nullptr),
              QStringLiteral(
                  "Die Datenbank ist auf einem aktuelleren Stand als das Programm. Sie arbeiten mit einem "
                  "alten Programmstand! Eventuell haben Sie eine alte Sicherung des Programms "
                  "wiederhergestellt!\r\n\r\nProgrammversion: %1\r\nDatenbankversion: 9.%2")
                  .arg(program.text(), program.text().section('.', 1)));
    EXPECT_EQ(schemaText(), before);

    // The same version: a No runs nothing.
    run({QStringLiteral("UPDATE DBVersion SET Major = %1").arg(program.major)});
    // The emptied table shows whether the list ran, since a run seeds it again: 0 rows after the
    // No, 10 after the later run.
    run({"DELETE FROM DSCODE2"});
    // 7 is the answer No, as 6 is Yes in upgradeAgain().
    interaction().answerMessage(7);
    EXPECT_EQ(SchemaUpgrade(program).run(nullptr), QString());
    EXPECT_EQ(query("SELECT COUNT(*) FROM DSCODE2"), "0");

    // A database of an older program: the row takes the program's version and
    // the list runs without a question.
    run({QStringLiteral("UPDATE DBVersion SET Major = %1").arg(program.major - 1)});
    // Drops the question recorded above, so that the next check proves that this run asked
    // nothing.
    interaction().clear();
    SchemaUpgrade(program).run(nullptr);
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(query("SELECT Major, Minor, Revision FROM DBVersion"),
              QStringLiteral("%1|%2|%3").arg(program.major).arg(program.minor).arg(program.revision));
    EXPECT_EQ(query("SELECT COUNT(*) FROM DSCODE2"), "10");

    // An empty version table gets its row without a question.
    run({"DELETE FROM DBVersion"});
    SchemaUpgrade(program).run(nullptr);
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(query("SELECT COUNT(*), MIN(ID) FROM DBVersion"), "1|1");
}

TEST_F(SchemaUpgradeTest, UnexpectedFailuresAreShownAtEveryStartUntilResolved) {
    createDelivered();
    run({"DROP TABLE TermineSoll"});
    // While unexpected failures remain the version is not recorded, so the second start finds the
    // database out of date, runs the list again and reports the same statements.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        interaction().clear();
        // True says that an upgrade was run, not that it went through; the message tells the two
        // apart.
        EXPECT_TRUE(Globales::DatenbankBeimStartAktualisieren());
        const QStringList texts = interaction().messageTexts();
        ASSERT_EQ(texts.size(), 1); // the failures, not a false success
        // The statements 26 to 30 need the dropped table. The colon after the number keeps a
        // longer number with the same first digits from matching.
        for (int number : {26, 27, 28, 29, 30})
            EXPECT_TRUE(texts[0].contains(QStringLiteral("#%1:").arg(number))) << number;
        EXPECT_FALSE(texts[0].contains("#31:"));
        EXPECT_FALSE(Globales::DBVersionAktuell());
    }
    QFile log(Globales::AppFile("Logfile.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The failures also have to reach the log file in the program folder, not just the message.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("#29:"));
    // Everything else is in place after the first start.
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'BefundAnlage'"), "1");

    // Resolved: the table is back, the next start completes and says so.
    run({"CREATE TABLE TermineSoll ([DLSollID] LONG, [KundenID] LONG, [Monat] INTEGER, [Jahr] INTEGER, "
         "[Datum] DATE, CONSTRAINT PrimaryKey PRIMARY KEY (KundenID, DLSollID, Monat, Jahr))"});
    interaction().clear();
    EXPECT_TRUE(Globales::DatenbankBeimStartAktualisieren());
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Die Datenbank wurde aktualisiert!"});
    EXPECT_TRUE(Globales::DBVersionAktuell());
    interaction().clear();
    // False means that no upgrade was needed, so there is no message either.
    EXPECT_FALSE(Globales::DatenbankBeimStartAktualisieren()); // now current: nothing runs
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(SchemaUpgradeTest, MissingVersionTableIsCreatedAndItsReadFailureReported) {
    createDelivered();
    // Reading the version fails at first because the table is not there. That failure opens the
    // report, but the run goes on and creates the table with its row.
    const QString text = Globales::DatenbankAktualisieren();
    EXPECT_TRUE(text.startsWith(SchemaUpgrade::kCollectedHeading));
    EXPECT_EQ(query("SELECT ID FROM DBVersion"), "1");
    // An index carries its table's name, a dollar sign and its own name, so this finds the primary
    // key of DBVersion.
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'DBVersion$PrimaryKey'"), "1");
}

TEST_F(SchemaUpgradeTest, OnlyAMissingCompanyFileIsCreated) {
    createFresh();
    run({"INSERT INTO DS (KNR) VALUES ('1')"});
    // An existing file also gives True, but without the notice that follows a creation.
    EXPECT_TRUE(Globales::EnsureCompanyDatabase());
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(query("SELECT COUNT(*) FROM DS"), "1");
    // Creation called directly on the same path must leave the file alone too; the customer row
    // counted next would be gone if it had been built anew.
    EXPECT_EQ(CompanyDatabaseCreation::create(path(), 1), CompanyDatabaseCreation::Outcome::AlreadyThere);
    EXPECT_EQ(query("SELECT COUNT(*) FROM DS"), "1");
}

} // namespace
