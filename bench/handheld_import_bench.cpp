// The imports of the handhelds' results on the benchmark firm: ten
// journeyman files of 2,000 customers (five services, a register line and a
// 4 KB signature each) of which 500 or 2,000 customers in all are finished,
// imported into the staging tables and removed from the files (time and
// peak memory), beside an anchor that does the same work with prepared,
// bound statements of SQLite's C API: the same checks of the returned
// values and of the keys they name, the same round marks, the same rows staged and removed, and the
// same XML copy of Kunden written again (XmlCopies); and the rescue import of
// 2,000 returned XML files of one customer each, beside an anchor that
// parses the same files with QXmlStreamReader, looks up the planned
// services they name, decodes the signatures with fromBase64 and inserts
// through the C API.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/RowsDigest.h"
#include "bench/handheld/JourneymanFiles.h"
#include "bench/handheld/ServicesDigest.h"
#include "bench/handheld/XmlCopies.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "handheld/ImportRun.h"
#include "handheld/JourneymanLayout.h"
#include "handheld/RescueImport.h"
#include "handheld/clsEKKDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kJourneymen = 10;
constexpr int kServicesPerCustomer = 5;
constexpr int kPlannedPerCustomer = 10; // the services firm's plan

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

void exec(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
}

// The firm once per program: its journeymen, with their XML folders.
void firmOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    BenchServices::InstallAsCompany(fixture().firm);
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    exec(file->handle(), QStringLiteral("DELETE FROM GS"));
    for (int n = 1; n <= kJourneymen; ++n)
        exec(file->handle(), QStringLiteral("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname, "
                                            "EKKPfad, EKKSpeicherort) VALUES (%1, %1, 'Geselle %1', 'G%1', '%2', "
                                            "'\\Ruvol')")
                                 .arg(n)
                                 .arg(fixture().env.file(QStringLiteral("GES_%1").arg(n))));
}

void emptyStaging() {
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    for (const char* table : {"EKK_KUNDEN", "EKK_LEISTUNGEN", "EKK_EVIDENZ", "EKK_SIGNATUR", "EKK_RUNDE"})
        exec(file->handle(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// The tables whose rows the import removes from a journeyman's file; the
// first one's XML copy it writes again.
const QStringList kRemovedFrom = {QStringLiteral("Kunden"), QStringLiteral("Leistungen"),
                                  QStringLiteral("Evidenz"), QStringLiteral("Signatur")};
const QString kRewritten = kRemovedFrom.front();

QString copyOf(int journeyman, const QString& table) {
    return fixture().env.file(QStringLiteral("GES_%1/%2.xml").arg(journeyman).arg(table));
}

// Fresh journeyman files, each with `finished` customers the handheld
// finished (a different range of IDs per journeyman).
void journeymanFiles(int finished) {
    const QString kept = JourneymanFiles::Ensure(false);
    for (int n = 1; n <= kJourneymen; ++n) {
        const QString path = HandheldServices::DatabasePath(n);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        if (!QFile::copy(kept, path))
            qFatal("copy failed");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const auto file = DatabaseFile::open(path);
        const int first = (n - 1) * finished + 1;
        exec(file->handle(), QStringLiteral("UPDATE Kunden SET GeselleID = %1, Erledigt = CASE WHEN ID BETWEEN %2 "
                                            "AND %3 THEN -1 ELSE 0 END")
                                 .arg(n)
                                 .arg(first)
                                 .arg(first + finished - 1));
        // The minute without printf: "%02" would be taken for a placeholder of arg().
        exec(file->handle(),
             QStringLiteral("UPDATE Signatur SET TimeStamp = '2026-03-11 09:' || substr('0' || (ID "
                            "% 60), -2) || ':00' WHERE KundenID BETWEEN %1 AND %2")
                 .arg(first)
                 .arg(first + finished - 1));
    }
}

// The XML copies of the journeymen's tables, as the export leaves them, so
// that the import rewrites only the table it changes.
void xmlCopiesOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int n = 1; n <= kJourneymen; ++n) {
        clsEKKDatabase database;
        database.SetDatenBankNummer(n);
        if (!database.DBInitialize() || !database.SaveTablesAsXML(JourneymanLayout::TableNames()))
            qFatal("cannot save the XML copies of journeyman %d", n);
        database.Close(false);
    }
}

// The copies each side writes again are taken away first: a side that did
// not write them leaves them missing for the check.
void removeRewrittenCopies() {
    for (int n = 1; n <= kJourneymen; ++n)
        QFile::remove(copyOf(n, kRewritten));
}

QStringList returnedFiles();

// The columns of a staging table that the returned values decide: all but
// the round's own key and the moment it was read in (the clock of the side
// that read it).
QStringList stagedColumns(sqlite3* db, const char* table) {
    PreparedStatement info(db, QByteArray(QByteArray("PRAGMA table_info(") + table + ")").constData());
    QStringList columns;
    while (info.row()) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        const bool ownOfTheRound = qstrcmp(table, "EKK_RUNDE") == 0 &&
                                   (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
                                    name.compare(QLatin1String("Eingelesen"), Qt::CaseInsensitive) == 0);
        if (!ownOfTheRound)
            columns << QLatin1Char('[') + name + QLatin1Char(']');
    }
    return columns;
}

// A table's staged rows in a digest, every column as stored (a signature's
// bytes among them), in an order of their own values: two sides that staged
// a different value, or the same rows under other customers, differ.
RowsDigest stagedRows(sqlite3* db, const char* table) {
    const QStringList columns = stagedColumns(db, table);
    QStringList order;
    for (int c = 1; c <= int(columns.size()); ++c)
        order << QString::number(c);
    return RowsDigest::Of(
        db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(columns.join(QLatin1Char(',')), QLatin1String(table), order.join(QLatin1Char(',')))
                .toUtf8()
                .constData());
}

// What a run left: the customers, services, register lines, signatures and
// round marks staged (their number and a digest of their values), and the
// finished customers still in the journeyman files. Sides that left
// different rows did not do the same work.
QString stagedCounts() {
    const auto company = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    QStringList counts;
    for (const char* table : {"EKK_KUNDEN", "EKK_LEISTUNGEN", "EKK_EVIDENZ", "EKK_SIGNATUR", "EKK_RUNDE"}) {
        const RowsDigest staged = stagedRows(company->handle(), table);
        counts << QStringLiteral("%1 %2 (%3)").arg(QLatin1String(table)).arg(staged.rows).arg(staged.digest);
    }
    qint64 left = 0;
    for (int n = 1; n <= kJourneymen; ++n) {
        const auto journeyman = DatabaseFile::open(HandheldServices::DatabasePath(n));
        PreparedStatement count(journeyman->handle(), "SELECT COUNT(*) FROM Kunden WHERE Erledigt <> 0");
        count.row();
        left += sqlite3_column_int64(count, 0);
    }
    counts << QStringLiteral("left finished %1").arg(left);
    return counts.join(QStringLiteral(", "));
}

// The counts and what the rewritten XML copies hold: the import's check.
QString importedCounts() {
    QStringList copies;
    for (int n = 1; n <= kJourneymen; ++n)
        copies << copyOf(n, kRewritten);
    return stagedCounts() + QStringLiteral("; copies: ") + XmlCopies::Contents(copies);
}

// Every customer the handhelds returned passes the import's checks, so a
// run that staged fewer measured less than its name says, even when both
// sides agree on it.
void requireAllStaged(benchmark::State& state, int returned) {
    const auto company = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    PreparedStatement count(company->handle(), "SELECT COUNT(*) FROM EKK_KUNDEN");
    const qint64 staged = count.row() ? sqlite3_column_int64(count, 0) : -1;
    if (staged != returned)
        state.SkipWithError(
            qPrintable(QStringLiteral("%1 of %2 returned customers staged").arg(staged).arg(returned)));
}

// Untimed before each run: fresh staging tables, journeyman files with
// `finished` customers each and, when asked, the returned files.
void prepare(int finished, bool withReturnedFiles, QStringList& files) {
    fixture();
    firmOnce();
    emptyStaging();
    journeymanFiles(finished);
    xmlCopiesOnce();
    removeRewrittenCopies();
    files = withReturnedFiles ? returnedFiles() : QStringList();
    fixture().env.interaction().clear();
}

int programImport() {
    ImportRun run;
    run.ImportStarten();
    return run.Eingelesen();
}
int anchorImport();

// The program and its anchor in alternating rounds (the machine's load
// falls on both alike); median ratios in time and processor time.
void ImportResults(benchmark::State& state) {
    const int results = int(state.range(0));
    const auto files = std::make_shared<QStringList>();
    const auto ready = [results, files] { prepare(results / kJourneymen, false, *files); };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("import of %1 results").arg(results),
                                    {{.name = QStringLiteral("program"),
                                      .prepare = ready,
                                      .run = [] { programImport(); },
                                      .check = importedCounts},
                                     {.name = QStringLiteral("capi"),
                                      .prepare = ready,
                                      .run = [] { anchorImport(); },
                                      .check = importedCounts}});
    requireAllStaged(state, results);
}
BENCHMARK(ImportResults)
    ->Apply(BenchFirm::Sizes<500, 2000>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

// --- The anchor of the import ------------------------------------------------------------------

const char* const kCustomerColumns = "ID, GeselleID, Titel, MatchCode, Name, Name2, KNR, Strasse, PLZ, Ort, "
                                     "Barzahler, Code2, Anmerkung, Erledigt, Telefon, GuthabenRueckstand, "
                                     "BezahlterBetrag, BelegNummer, Telefon2, Telefon3, Exportmarke";
const char* const kServiceColumns = "ID, KundenID, LeistungsID, DetailID, Gruppe, LNR, LfdNr, BauartKurz, BauartLang, "
                                    "Monat, Jahr, PlanDatum, Durchgefuehrt, Preis, Kennung, Menge, Erledigt, "
                                    "IstDatum, MonatVerschoben, JahrVerschoben, MengeDurchgefuehrt, PlanDatumNeu, "
                                    "KennungNeu";
const char* const kRegisterColumns = "ID, KundenID, EvidenzID, LfdNr, Zeile, Anlage, EvidenzText, FaelligDatum, "
                                     "Erledigt, ErledigtDatum, Kw, Brennst, CO, RZNeu, Aufstellungsraum, Baujahr, "
                                     "Ganzjahr, Wirkverlust, Unterdruck, Oel, CO2, COppm, Abgastemperatur, "
                                     "DatumMessung, FabrikatTyp, PrfFirma, Wirkgrad";
const char* const kSignatureColumns = "ID, KundenID, Jahr, Monat, Unterschrift, Timestamp";

QByteArray marks(const char* columns) {
    QByteArray list;
    for (int i = 0, n = int(QByteArray(columns).count(',')) + 1; i < n; ++i)
        list += i ? ", ?" : "?";
    return list;
}

// The checks the program makes of what a handheld returned, by column:
// numbers in number columns, months, years, amounts, quantities, dates, the
// size of a signature and the length of a remark within what a handheld can
// return; whole numbers without a fraction.
struct Bound {
    int column;
    enum Kind {
        Month,
        SignatureMonth,
        Year,
        YearOrZero,
        Amount,
        Quantity,
        WholeQuantity,
        Moment,
        Picture,
        Remark
    } kind;
};

bool withinBound(sqlite3_value* value, Bound::Kind kind) {
    constexpr int kYear = 2026, kYears = 10;
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return true;
    if (kind == Bound::Picture)
        return sqlite3_value_bytes(value) <= 1024 * 1024;
    if (kind == Bound::Remark)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value))).size() <= 4000;
    if (kind == Bound::Moment) {
        const int year = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)), 4).toInt();
        return year >= kYear - kYears && year <= kYear + kYears;
    }
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        return false; // text in a number column
    const double number = sqlite3_value_double(value);
    if (kind != Bound::Amount && kind != Bound::Quantity && number != std::trunc(number))
        return false;
    switch (kind) {
    case Bound::Month:
        return number >= 0 && number <= 12;
    case Bound::SignatureMonth:
        return number >= 1 && number <= 13;
    case Bound::Year:
        return number >= kYear - kYears && number <= kYear + kYears;
    case Bound::YearOrZero:
        return number == 0 || (number >= kYear - kYears && number <= kYear + kYears);
    case Bound::Amount:
        return number >= 0 && number < 100000;
    case Bound::Quantity:
    case Bound::WholeQuantity:
        return number >= 0 && number < 10000;
    default:
        return true;
    }
}

// Reads a table's rows of one customer from the file, keeps their values
// for the checks and inserts them once the customer passed.
struct Copy {
    Copy(sqlite3* file, sqlite3* company, const char* from, const char* to, const char* columns,
         const char* key, std::vector<Bound> bounds = {})
        : read(file, QByteArray(QByteArray("SELECT ") + columns + " FROM " + from + " WHERE " + key +
                                " = ?1 ORDER BY ID")
                         .constData()),
          write(company, QByteArray(QByteArray("INSERT INTO ") + to + " (" + columns + ") VALUES (" +
                                    marks(columns) + ")")
                             .constData()),
          bounds(std::move(bounds)) {}
    ~Copy() { clear(); }
    // The customer's rows; false when a value is out of its bounds.
    bool load(qint64 id) {
        clear();
        sqlite3_bind_int64(read, 1, id);
        bool passed = true;
        while (read.row()) {
            std::vector<sqlite3_value*> row;
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
            for (const Bound& bound : bounds)
                passed = passed && withinBound(row[size_t(bound.column)], bound.kind);
            rows.push_back(std::move(row));
        }
        sqlite3_reset(read);
        return passed;
    }
    void store(sqlite3* company) {
        for (const std::vector<sqlite3_value*>& row : rows) {
            for (int c = 0; c < int(row.size()); ++c)
                sqlite3_bind_value(write, c + 1, row[size_t(c)]);
            write.run(company);
        }
    }
    void clear() {
        for (std::vector<sqlite3_value*>& row : rows)
            for (sqlite3_value* value : row)
                sqlite3_value_free(value);
        rows.clear();
    }
    PreparedStatement read;
    PreparedStatement write;
    std::vector<Bound> bounds;
    std::vector<std::vector<sqlite3_value*>> rows;
};

// The staged customers leave a journeyman's file with their rows, in one
// transaction; the copy of Kunden is written again.
void removeFromFile(sqlite3* f, int journeyman, const std::vector<qint64>& ids) {
    exec(f, QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString& table : kRemovedFrom) {
        PreparedStatement remove(f,
                                 QByteArray("DELETE FROM " + table.toUtf8() +
                                            (table == kRewritten ? " WHERE ID = ?1" : " WHERE KundenID = ?1"))
                                     .constData());
        for (qint64 id : ids) {
            sqlite3_bind_int64(remove, 1, id);
            remove.run(f);
        }
    }
    exec(f, QStringLiteral("COMMIT"));
    XmlCopies::Write(f, kRewritten, copyOf(journeyman, kRewritten));
}

// Whether the key is none, one the company's data does not have, or the
// customer's own.
bool ownKey(PreparedStatement& owner, sqlite3_value* key, qint64 customer) {
    if (sqlite3_value_type(key) == SQLITE_NULL || sqlite3_value_int64(key) == 0)
        return true;
    sqlite3_bind_value(owner, 1, key);
    const bool own = !owner.row() || sqlite3_column_int64(owner, 0) == customer;
    sqlite3_reset(owner);
    return own;
}

int anchorImport() {
    const auto company = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    sqlite3* c = company->handle();
    PreparedStatement keptRound(
        c, "SELECT GeselleID, BelegNummer, BezahlterBetrag, Jahr, Monat, Zeitpunkt, EKKSignaturID, "
           "Exportmarke, Leistungen FROM EKK_RUNDE WHERE KundenID = ?1");
    PreparedStatement stagedSignature(c, "SELECT ID, Jahr, Monat, Timestamp FROM EKK_SIGNATUR WHERE KundenID = ?1");
    PreparedStatement keptSignature(c, "SELECT ID, Jahr, Monat, Timestamp FROM SIGNATUR WHERE KundenID = ?1");
    PreparedStatement takenOver(c, "SELECT Uebernommen FROM EKK_KUNDEN WHERE ID = ?1");
    PreparedStatement round(
        c, "INSERT INTO EKK_RUNDE (KundenID, GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt, "
           "Barzahler, BezahlterBetrag, BelegNummer, Eingelesen, Exportmarke, Leistungen) VALUES (?1, ?2, "
           "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    PreparedStatement plannedOwner(c, "SELECT KundenNr FROM DLSoll WHERE ID = ?1");
    PreparedStatement registerOwner(c, "SELECT KundenID FROM Evidenz WHERE ID = ?1");
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    int staged = 0;
    for (int n = 1; n <= kJourneymen; ++n) {
        const auto journeyman = DatabaseFile::open(HandheldServices::DatabasePath(n));
        sqlite3* f = journeyman->handle();
        {
            PreparedStatement clock(
                f, "SELECT ID, Manipulation, ManipulationAnzahl, ManipulationLetzte FROM Optionen "
                   "WHERE Manipulation <> 0");
            while (clock.row()) {
            }
        }
        std::vector<qint64> ids;
        {
            PreparedStatement finished(f, "SELECT ID FROM Kunden WHERE Erledigt = -1 ORDER BY ID");
            while (finished.row())
                ids.push_back(sqlite3_column_int64(finished, 0));
        }
        // Column positions as the column lists above name them.
        Copy customers(f, c, "Kunden", "EKK_KUNDEN", kCustomerColumns, "ID",
                       {{16, Bound::Amount}, {12, Bound::Remark}});
        Copy services(f, c, "Leistungen", "EKK_LEISTUNGEN", kServiceColumns, "KundenID",
                      {{9, Bound::Month},
                       {18, Bound::Month},
                       {10, Bound::YearOrZero},
                       {19, Bound::YearOrZero},
                       {15, Bound::Quantity},
                       {20, Bound::WholeQuantity},
                       {13, Bound::Amount}});
        Copy registers(f, c, "Evidenz", "EKK_EVIDENZ", kRegisterColumns, "KundenID", {{9, Bound::Moment}});
        Copy signatures(
            f, c, "Signatur", "EKK_SIGNATUR", kSignatureColumns, "KundenID",
            {{2, Bound::Year}, {3, Bound::SignatureMonth}, {5, Bound::Moment}, {4, Bound::Picture}});
        std::vector<qint64> removed;
        exec(c, QStringLiteral("BEGIN IMMEDIATE"));
        for (qint64 id : ids) {
            bool passed = true;
            for (Copy* copy : {&customers, &services, &registers, &signatures})
                passed = copy->load(id) && passed;
            // The planned services and register rows the rows name are the
            // customer's own.
            for (const auto& [copy, owner] :
                 {std::pair{&services, &plannedOwner}, std::pair{&registers, &registerOwner}})
                for (const std::vector<sqlite3_value*>& row : copy->rows)
                    passed = ownKey(*owner, row[2], id) && passed;
            if (!passed)
                continue;
            removed.push_back(id);
            for (PreparedStatement* check : {&keptRound, &stagedSignature, &keptSignature, &takenOver}) {
                sqlite3_bind_int64(*check, 1, id);
                while (check->row()) {
                }
                sqlite3_reset(*check);
            }
            const std::vector<sqlite3_value*>& customer = customers.rows.front();
            const std::vector<sqlite3_value*>* signature =
                signatures.rows.empty() ? nullptr : &signatures.rows.front();
            sqlite3_bind_int64(round, 1, id);
            sqlite3_bind_value(round, 2, customer[1]);
            for (int k = 0; k < 3; ++k) { // the signature's key, year and month
                if (signature)
                    sqlite3_bind_value(round, 3 + k, (*signature)[size_t(k == 0 ? 0 : k + 1)]);
                else
                    sqlite3_bind_null(round, 3 + k);
            }
            if (signature)
                sqlite3_bind_value(round, 6, (*signature)[5]);
            else
                sqlite3_bind_null(round, 6);
            sqlite3_bind_value(round, 7, customer[10]);
            sqlite3_bind_value(round, 8, customer[16]);
            sqlite3_bind_value(round, 9, customer[17]);
            sqlite3_bind_text(round, 10, now.constData(), int(now.size()), SQLITE_STATIC);
            sqlite3_bind_value(round, 11, customer[20]);
            std::vector<ServicesDigest::Service> kinds;
            for (const std::vector<sqlite3_value*>& row : services.rows)
                kinds.push_back({ServicesDigest::Text(row[2]), ServicesDigest::Text(row[5]),
                                 ServicesDigest::Text(row[6]), ServicesDigest::Text(row[9]),
                                 ServicesDigest::Text(row[10]), ServicesDigest::Text(row[17])});
            const QByteArray digest = ServicesDigest::Of(kinds);
            sqlite3_bind_text(round, 12, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
            round.run(c);
            for (Copy* copy : {&customers, &services, &registers, &signatures})
                copy->store(c);
            ++staged;
        }
        exec(c, QStringLiteral("COMMIT"));
        removeFromFile(f, n, removed);
    }
    return staged;
}

// --- The rescue import -------------------------------------------------------------------------

// One per customer of the journeymen's files: 2,000 of 20,000.
const int kFiles = BenchFirm::Scaled(2000);

QString returnedFolder() {
    return fixture().env.file(QStringLiteral("Rueckgabe"));
}

// One file per customer 1 to 2,000: his data, a 4 KB signature and five
// services, as the handheld writes them: each service carries one of the
// customer's own planned services (the firm plans ten per customer).
QStringList returnedFiles() {
    QDir(returnedFolder()).removeRecursively();
    QDir(RescueImport::SicherungsOrdner()).removeRecursively();
    QDir().mkpath(returnedFolder());
    QByteArray image(4096, '\0');
    QStringList paths;
    for (int id = 1; id <= kFiles; ++id) {
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 31 + id) & 0xff);
        const int journeyman = 1 + (id - 1) / (kFiles / kJourneymen);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Daten>\n <Kunde>\n";
        xml += QStringLiteral("  <Kundendaten id=\"%1\" geselleid=\"%2\" erledigt=\"true\" knr=\"%3\" name=\"Kunde "
                              "Nummer %1\" name2=\"z.H. Familie\" matchcode=\"K%1\" strasse=\"Hauptstraße %4\" "
                              "plz=\"4020\" ort=\"Linz\" telefon=\"0732 %5\" barzahler=\"%6\" code2=\"a-c--\" "
                              "guthabenrueckstand=\"%7\" bezahlterbetrag=\"0\" belegnummer=\"NULL\"/>\n")
                   .arg(id)
                   .arg(journeyman)
                   .arg(10000 + id, 6, 10, QLatin1Char('0'))
                   .arg(id % 200)
                   .arg(700000 + id)
                   .arg(id % 5 == 0 ? "-1" : "0")
                   .arg((id % 40) * 1.25)
                   .toUtf8();
        xml += QStringLiteral("  <Signatur id=\"%1\" kundenid=\"%1\" jahr=\"2026\" monat=\"3\" "
                              "timestamp=\"2026-03-11T09:%2:00\">")
                   .arg(id)
                   .arg(id % 60, 2, 10, QLatin1Char('0'))
                   .toUtf8() +
               image.toBase64() + "</Signatur>\n";
        for (int s = 0; s < kServicesPerCustomer; ++s)
            xml += QStringLiteral(
                       "  <Leistung id=\"%1\" kundenid=\"%2\" leistungsid=\"%5\" detailid=\"0\" "
                       "gruppe=\"1\" lnr=\"%3\" lfdnr=\"%4\" bauartkurz=\"RF\" bauartlang=\"Rauchfang\" "
                       "monat=\"3\" jahr=\"2026\" plandatum=\"2026-03-15\" durchgefuehrt=\"true\" "
                       "preis=\"12,5\" kennung=\"k\" menge=\"1\" erledigt=\"true\" "
                       "istdatum=\"11.03.2026 09:00:00\" monatverschoben=\"3\" jahrverschoben=\"2026\" "
                       "mengedurchgefuehrt=\"1\" plandatumneu=\"2026-03-15\" kennungneu=\"K\"/>\n")
                       .arg((id - 1) * kServicesPerCustomer + s + 1)
                       .arg(id)
                       .arg(1000 + s)
                       .arg(s + 1)
                       .arg((id - 1) * kPlannedPerCustomer + s + 1)
                       .toUtf8();
        xml += " </Kunde>\n</Daten>\n";
        const QString path = QDir(returnedFolder()).filePath(QStringLiteral("kunde%1.xml").arg(id));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
            qFatal("cannot write %s", qPrintable(path));
        paths << path;
    }
    return paths;
}

// Binds an attribute's value to a ?, typed as its column takes it: missing
// ones as Null, "NULL" as Null except in a text column, which keeps the
// word; Booleans as -1/0, dates as the database's text of a moment, numbers
// as numbers.
void bindTyped(sqlite3_stmt* statement, int index, const QXmlStreamAttributes& attributes, const char* name) {
    static const QSet<QByteArray> texts = {"knr", "name", "name2", "matchcode", "strasse", "plz", "ort", "telefon",
                                           "code2", "belegnummer", "lnr", "bauartkurz", "bauartlang", "kennung",
                                           "kennungneu", "exportmarke"};
    static const QSet<QByteArray> flags = {"barzahler", "erledigt", "durchgefuehrt"};
    static const QSet<QByteArray> dates = {"plandatum", "istdatum", "plandatumneu", "timestamp"};
    const QStringView value = attributes.value(QLatin1String(name));
    if (value.isNull() || (value == QLatin1String("NULL") && !texts.contains(name))) {
        sqlite3_bind_null(statement, index);
    } else if (texts.contains(name)) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else if (flags.contains(name)) {
        sqlite3_bind_int(statement, index, value == QLatin1String("true") || value == QLatin1String("-1") ? -1 : 0);
    } else if (dates.contains(name)) {
        QDateTime moment = QDateTime::fromString(value.toString(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime::fromString(value.toString(), Qt::ISODate);
        // Stored as the company database keeps a moment: a day alone without its midnight.
        const QByteArray iso =
            moment
                .toString(moment.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        sqlite3_bind_text(statement, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(statement, index, value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    }
}

int anchorRescue(const QStringList& files) {
    const auto company = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    sqlite3* c = company->handle();
    static const char* const customer[] = {"id", "geselleid", "knr", "name", "name2", "matchcode", "strasse", "plz",
                                           "ort", "telefon", "barzahler", "code2", "erledigt", "guthabenrueckstand",
                                           "bezahlterbetrag", "belegnummer", "exportmarke"};
    static const char* const service[] = {"id", "kundenid", "leistungsid", "detailid", "gruppe", "lnr", "lfdnr",
                                          "bauartkurz", "bauartlang", "monat", "jahr", "plandatum", "durchgefuehrt",
                                          "preis", "kennung", "menge", "erledigt", "istdatum", "monatverschoben",
                                          "jahrverschoben", "mengedurchgefuehrt", "plandatumneu", "kennungneu"};
    PreparedStatement customerInsert(c, "INSERT INTO EKK_KUNDEN (ID, GeselleID, KNR, Name, Name2, MatchCode, "
                                        "Strasse, PLZ, Ort, Telefon, Barzahler, Code2, Erledigt, "
                                        "GuthabenRueckstand, BezahlterBetrag, BelegNummer, Exportmarke) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    PreparedStatement signatureInsert(c, "INSERT INTO EKK_SIGNATUR (ID, KundenID, Jahr, Monat, Timestamp, "
                                         "Unterschrift) VALUES (?, ?, ?, ?, ?, ?)");
    PreparedStatement serviceInsert(c, QByteArray(QByteArray("INSERT INTO EKK_LEISTUNGEN (") + kServiceColumns +
                                                  ") VALUES (" + marks(kServiceColumns) + ")")
                                           .constData());
    // The round each customer returned, looked for and kept as the program keeps it.
    PreparedStatement keptRound(
        c, "SELECT GeselleID, BelegNummer, BezahlterBetrag, Jahr, Monat, Zeitpunkt, EKKSignaturID, "
           "Exportmarke, Leistungen FROM EKK_RUNDE WHERE KundenID = ?1");
    // The planned service a returned service names, looked up for its owner.
    PreparedStatement plannedOwner(c, "SELECT KundenNr FROM DLSoll WHERE ID = ?1");
    PreparedStatement roundInsert(
        c, "INSERT INTO EKK_RUNDE (KundenID, GeselleID, Barzahler, BezahlterBetrag, "
           "BelegNummer, Eingelesen, EKKSignaturID, Jahr, Monat, Zeitpunkt, Exportmarke, Leistungen) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QString backup = RescueImport::SicherungsOrdner();
    QDir().mkpath(backup);
    QMap<int, std::vector<qint64>> imported;
    int staged = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        QXmlStreamReader xml(&file);
        exec(c, QStringLiteral("BEGIN IMMEDIATE"));
        bool roundPending = false, roundSigned = false;
        std::vector<ServicesDigest::Service> kinds;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Kunde") &&
                roundPending) {
                const QByteArray digest = ServicesDigest::Of(kinds);
                sqlite3_bind_text(roundInsert, 12, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
                roundInsert.run(c);
                roundPending = roundSigned = false;
                kinds.clear();
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("Kundendaten")) {
                for (int i = 0; i < int(std::size(customer)); ++i)
                    bindTyped(customerInsert, i + 1, attributes, customer[i]);
                customerInsert.run(c);
                sqlite3_bind_int64(keptRound, 1, attributes.value(QLatin1String("id")).toLongLong());
                while (keptRound.row()) {
                }
                sqlite3_reset(keptRound);
                for (int i = 0; i < 2; ++i)
                    bindTyped(roundInsert, i + 1, attributes, std::array{"id", "geselleid"}[i]);
                for (int i = 0; i < 3; ++i)
                    bindTyped(roundInsert, i + 3, attributes,
                              std::array{"barzahler", "bezahlterbetrag", "belegnummer"}[i]);
                sqlite3_bind_text(roundInsert, 6, now.constData(), int(now.size()), SQLITE_STATIC);
                bindTyped(roundInsert, 11, attributes, "exportmarke");
                // The round carries its first signature's key, month and moment,
                // which follow the customer in the file.
                for (int i = 7; i <= 10; ++i)
                    sqlite3_bind_null(roundInsert, i);
                roundPending = true;
                imported[attributes.value(QLatin1String("geselleid")).toInt()].push_back(
                    attributes.value(QLatin1String("id")).toLongLong());
                ++staged;
            } else if (xml.name() == QLatin1String("Signatur")) {
                for (int i = 0; i < 5; ++i)
                    bindTyped(signatureInsert, i + 1, attributes, std::array{"id", "kundenid", "jahr", "monat", "timestamp"}[i]);
                if (roundPending && !roundSigned) {
                    for (int i = 0; i < 4; ++i)
                        bindTyped(roundInsert, i + 7, attributes,
                                  std::array{"id", "jahr", "monat", "timestamp"}[i]);
                    roundSigned = true;
                }
                const QByteArray image = QByteArray::fromBase64(xml.readElementText().toLatin1());
                sqlite3_bind_blob(signatureInsert, 6, image.constData(), int(image.size()), SQLITE_TRANSIENT);
                signatureInsert.run(c);
            } else if (xml.name() == QLatin1String("Leistung")) {
                bindTyped(plannedOwner, 1, attributes, "leistungsid");
                while (plannedOwner.row()) {
                }
                sqlite3_reset(plannedOwner);
                for (int i = 0; i < int(std::size(service)); ++i)
                    bindTyped(serviceInsert, i + 1, attributes, service[i]);
                serviceInsert.run(c);
                ServicesDigest::Service kind;
                for (int i = 0; i < 5; ++i) {
                    const QStringView value = attributes.value(QLatin1String(
                        std::array{"leistungsid", "lnr", "lfdnr", "monat", "jahr"}[size_t(i)]));
                    const bool none = i != 1 && value == QLatin1String("NULL");
                    kind[size_t(i)] = none ? QByteArray() : value.toUtf8();
                }
                const QString done = attributes.value(QLatin1String("istdatum")).toString();
                QDateTime day = QDateTime::fromString(done, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
                if (!day.isValid())
                    day = QDateTime::fromString(done, Qt::ISODate);
                kind[5] = day.isValid() ? day.date().toString(Qt::ISODate).toUtf8() : QByteArray();
                kinds.push_back(kind);
            }
        }
        exec(c, QStringLiteral("COMMIT"));
        // Moved out of the way once its rows are committed, as the program
        // moves it into its backup folder.
        file.close();
        if (!QFile::rename(path, QDir(backup).filePath(QFileInfo(path).fileName())))
            qFatal("cannot move %s", qPrintable(path));
    }
    // The staged customers leave the journeyman files they came from.
    for (auto it = imported.cbegin(); it != imported.cend(); ++it) {
        const auto journeyman = DatabaseFile::open(HandheldServices::DatabasePath(it.key()));
        removeFromFile(journeyman->handle(), it.key(), it.value());
    }
    return staged;
}

// The rescue import and its anchor in alternating rounds, each on the same
// freshly written files.
void RescueImportFiles(benchmark::State& state) {
    const auto files = std::make_shared<QStringList>();
    const auto ready = [files] { prepare(kFiles / kJourneymen, true, *files); };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("rescue import of %1 files").arg(kFiles),
                                    {{.name = QStringLiteral("program"),
                                      .prepare = ready,
                                      .run =
                                          [files] {
                                              RescueImport run;
                                              run.RettungsimportXML(*files);
                                          },
                                      .check = importedCounts},
                                     {.name = QStringLiteral("capi"),
                                      .prepare = ready,
                                      .run = [files] { anchorRescue(*files); },
                                      .check = importedCounts}});
    requireAllStaged(state, kFiles);
}
BENCHMARK(RescueImportFiles)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
