/*
 * Builds a database for company 1 and gives derived tests two ways to reach it. The constructor
 * creates the file, opens it as db and passes the statements of kTables to exec one after another,
 * so a test starts with these tables and the few rows inserted here. exec and scalar turn an
 * AppError into a test failure instead of letting it escape, so a broken statement shows its SQL
 * and message while the test carries on.
 */
#include "reference/tests/ReferenceFixture.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

namespace {

// Run from top to bottom, so a table has to be created before the rows and the index that refer to
// it: Behoerde gets its table, then the row with ID 1, then its primary index. Behoerde and FS
// start with one row each; the other tables stay empty until a test fills them.
const char* const kTables[] = {
    "CREATE TABLE BA ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [BANummer] TEXT(3), "
    "[BAKurzText] TEXT(4), [BAText] TEXT(40), [BAKurzText2] TEXT(6), [BAText2] TEXT(40), [Zeilenfarbe] LONG)",
    "CREATE TABLE DLM ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [DLMNummer] INTEGER, "
    "[DLMMustername] TEXT(10), [DLMJan] TEXT(1), [DLMFeb] TEXT(1), [DLMMar] TEXT(1), [DLMApr] TEXT(1), "
    "[DLMMai] TEXT(1), [DLMJun] TEXT(1), [DLMJul] TEXT(1), [DLMAug] TEXT(1), [DLMSep] TEXT(1), [DLMOkt] "
    "TEXT(1), "
    "[DLMNov] TEXT(1), [DLMDez] TEXT(1))",
    "CREATE TABLE ZB ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [FaelligNetto] LONG, "
    "[FaelligSkonto] LONG, [Skonto] SINGLE)",
    "CREATE TABLE GS ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Geselle_Nummer] INTEGER, "
    "[Geselle_Name] TEXT(50), [Geselle_Rufname] TEXT(4), [Geselle_Istlohn] DOUBLE, [EKKSpeicherort] "
    "TEXT(50), "
    "[EKKPfad] TEXT(255))",
    "CREATE TABLE Behoerde ([ID] AUTOINCREMENT , [Behoerdenummer] INTEGER , [Behoerdename] TEXT(40), "
    "[Ansprechpartner] TEXT(50), [Strasse] TEXT(50), [PLZ] TEXT(10), [Ort] TEXT(50), [Telefon] TEXT(50));",
    "INSERT INTO Behoerde ([ID],[Behoerdenummer],[Behoerdename], [Ansprechpartner],[Strasse],[PLZ],[Ort],"
    "[Telefon]) VALUES (1,1,'[Keine]','','','','','');",
    "CREATE UNIQUE INDEX primarykey ON Behoerde (ID) WITH PRIMARY;",
    "CREATE TABLE Kennungen ([KennungID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KennungLfdNr] "
    "INTEGER, "
    "[KennungKuerzel] TEXT(2), [KennungText] TEXT(25), [KennungFibuKonto] LONG)",
    "CREATE TABLE Banken ([BankID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [BankLfdNr] INTEGER, "
    "[BankKuerzel] TEXT(2), [BankText] TEXT(25), [BankBLZ] LONG, [BankKontonummer] TEXT(13), "
    "[BankFibuKonto] LONG, [BankIBAN] TEXT(30), [BankBIC] TEXT(15))",
    "CREATE TABLE FS ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Code_Land] BYTE)",
    "INSERT INTO FS (Code_Land) VALUES (0)",
    "CREATE TABLE DS ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KNR] TEXT(13), [Stammgeselle] "
    "LONG, "
    "[BehoerdeID] LONG)",
    "CREATE TABLE DLSoll ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Bauart] LONG)",
    "CREATE TABLE PL ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [SonderBauart] LONG, "
    "[Bezeichnung] TEXT(50), [Tariftext] TEXT(50), [Sondernummer] TEXT(12))",
    "CREATE TABLE DLIst ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Bauart] LONG, [KundenNr] "
    "LONG, "
    "[PL_ID] LONG, [Gruppe] INTEGER, [LNRNr] TEXT(4))",
    "CREATE TABLE DLIstDetail ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [ID_DLIst] LONG, "
    "[Geselle] LONG, [Jahr] INTEGER, [Monat] INTEGER, [Betrag] DOUBLE, [Hauptgebuehr] DOUBLE, [Z1] DOUBLE, "
    "[Durchgefuehrt] LOGICAL, [Tarifberechnet] LOGICAL)",
    "CREATE TABLE Leistungsnachweis ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [GeselleID] LONG)",
};

} // namespace

ReferenceFixture::ReferenceFixture() {
    // The file has to exist before db is opened on it. A failure is only recorded here, as gtest's
    // fatal ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(clsDatabase::CreateDatabaseFile(clsDatabase::CompanyDatabasePath(1)));
    db = std::make_unique<clsDatabase>();
    for (const char* statement : kTables)
        exec(QString::fromUtf8(statement));
}

// Defined here, where clsDatabase is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
ReferenceFixture::~ReferenceFixture() = default;

void ReferenceFixture::exec(const QString& sql) {
    try {
        db->GetConnection().Execute(sql);
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
    }
}

// An empty result and a failed statement both give an invalid QVariant; the failure is told apart
// by the entry it adds to the test's result.
QVariant ReferenceFixture::scalar(const QString& sql) {
    try {
        RecordsetPtr rs = db->GetConnection().Execute(sql);
        return rs && !rs->Eof() ? rs->Value(0) : QVariant();
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
        return {};
    }
}
