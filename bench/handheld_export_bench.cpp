// The export of one month's due work (March 2026) on the benchmark firm
// (20,000 customers, 200,000 planned lines) to ten journeymen of 2,000
// customers each (a customer-number range per journeyman), every fourth
// customer a cash payer: the whole export at 5 and 10 journeymen (time and
// peak memory), beside an anchor that reads the same rows with the same
// statements through SQLite's C API, writes them with prepared, bound
// statements and prices the cash payers with the tariff engine's own loop;
// and the selection queries alone beside the same statements through the
// C API.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "handheld/ExportRun.h"
#include "handheld/ExportSelection.h"
#include "handheld/JourneymanLayout.h"
#include "tariff/clsTarifberechnung.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kJourneymen = 10;
// Whole-number division: 20,000 customers give 2,000 each, and a remainder would belong to no
// journeyman's range.
const int kPerJourneyman = BenchFirm::Customers() / kJourneymen;

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// Pads to six digits: 1 becomes 000001 and 20000 becomes 020000. The range limits are bound as
// text, and only at equal width does text order match number order; unpadded, 10 would sort before
// 2.
QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

// The firm as the export meets it: its journeymen with their files, cash
// payers, info lines, remarks and a construction type for every planned line.
void freshFirm() {
    // Comes first, because the connection and the raw handle below both work on the current
    // company's database.
    BenchServices::InstallAsCompany(fixture().firm);
    clsDatabase db;
    Connection& c = db.GetConnection();
    // Cleared so that the IDs 1 to 10 are free; each journeyman's ID is also his number and the
    // number in his folder's name.
    c.Execute(QStringLiteral("DELETE FROM GS"));
    for (int n = 1; n <= kJourneymen; ++n)
        c.Execute(QStringLiteral("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname, EKKPfad, "
                                 "EKKSpeicherort) VALUES (%1, %1, 'Geselle %1', 'G%1', '%2', '\\Ruvol')")
                      .arg(n)
                      .arg(fixture().env.file(QStringLiteral("GES_%1").arg(n))));
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    // The statements run in this order on a raw handle. ID % 4 = 1 makes customers 1, 5, 9 and so
    // on cash payers, stored as -1. Construction type 100 is inserted and then given to every
    // planned line, because the anchor's overview of planned work joins BA with an INNER JOIN and
    // would drop lines without one.
    sqlite3* h = file->handle();
    for (const char* sql :
         {"UPDATE DS SET Barzahler = CASE WHEN ID % 4 = 1 THEN -1 ELSE 0 END, Rechnungsformular = 1",
          "INSERT INTO BA (ID, BANummer, BAKurzText, BAText) VALUES (100, '01', 'KAM', 'Kamin gemauert')",
          "UPDATE DLSoll SET Bauart = 100",
          "INSERT INTO DI (KundenNr, NR, Text) SELECT ID, 1, 'Hund im Hof' FROM DS",
          "INSERT INTO DI (KundenNr, NR, Text) SELECT ID, 2, 'Schlüssel beim Nachbarn' FROM DS WHERE ID % 3 = 0",
          "INSERT INTO SIGNATUR (ID, KundenID, Jahr, Monat, Timestamp, Anmerkung) SELECT ID, ID, 2025, 11, "
          "'2025-11-03', 'Bitte vorher anrufen' FROM DS WHERE ID % 10 = 0"})
        if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(h));
}

// Empty journeyman files, copied from one made once.
void emptyFiles(int count) {
    const QString blank = fixture().env.file(QStringLiteral("leer.mdb"));
    // The blank is made only if it is not there yet; later calls just copy it, which is cheaper
    // than creating the tables for each file.
    if (!QFile::exists(blank))
        JourneymanLayout::CreateDatabase(blank);
    for (int n = 1; n <= count; ++n) {
        const QString path = HandheldServices::DatabasePath(n);
        // The old file must go first, since QFile::copy refuses to overwrite. Its write-ahead log
        // and shared-memory file go with it, so that SQLite does not meet the log of an earlier
        // round beside a new database.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        if (!QFile::copy(blank, path))
            qFatal("copy failed");
        // A copy takes over the permissions of its source; this makes sure the owner can write to
        // it.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The ranges include both ends and do not overlap: at 2,000 customers each, journeyman 1 gets
// 000001 to 002000 and journeyman 2 gets 002001 to 004000. The anchors work out the same limits,
// so a change here must be made there too.
ExportSettings settingsFor(int journeyman) {
    ExportSettings s;
    s.Gesellen = {journeyman};
    s.Monat = QDate(2026, 3, 1);
    s.KNRVon = knr((journeyman - 1) * kPerJourneyman + 1);
    s.KNRBis = knr(journeyman * kPerJourneyman);
    return s;
}

// Runs `exportAll` (journeymen -> services written) on fresh empty files once
// per iteration and reports the services and the growth of the peak memory.
template <typename ExportAll> void measureExport(benchmark::State& state, ExportAll exportAll) {
    // The firm is set up before the loop and stays outside the measured time.
    fixture();
    freshFirm();
    const int journeymen = int(state.range(0));
    // Both results are overwritten in each iteration, so the counters report the last one.
    double growth = 0;
    int services = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFiles(journeymen);
        // Created while the clock is stopped and after the files were copied, so that the growth
        // covers the export and not its preparation.
        const PeakMemory::Growth peak;
        state.ResumeTiming();
        services = exportAll(journeymen);
        growth = peak.megabytes();
    }
    state.counters["services"] = services;
    state.counters["peak_growth_mb"] = growth;
}

void ExportJourneymen(benchmark::State& state) {
    measureExport(state, [&state](int journeymen) {
        int services = 0;
        for (int n = 1; n <= journeymen; ++n) {
            // Queued before the run, which would otherwise have no answer to its question; one
            // answer for each journeyman.
            fixture().env.interaction().answerMessage(6); // more than 100 customers: yes
            ExportRun run(settingsFor(n));
            run.ExportStarten();
            // Each run has a single journeyman, so his result is at index 0; the empty list is
            // tested first. SkipWithError marks the benchmark as failed but does not leave the
            // loop: the others are still exported, and the failed one adds no services.
            if (run.Ergebnisse().isEmpty() || !run.Ergebnisse().at(0).exportiert)
                state.SkipWithError("export failed");
            else
                services += run.Ergebnisse().at(0).leistungen;
        }
        return services;
    });
}
// The sizes given here arrive in measureExport as range(0), the number of journeymen.
BENCHMARK(ExportJourneymen)->Apply(BenchFirm::SmallestSizes<5, 10>)->Unit(benchmark::kSecond)->Iterations(1);

// --- The anchor ---------------------------------------------------------------------------------

const char* const kCustomers =
    "SELECT DS.AnzAkonto, DS.JahresPauschale, DS.Barzahler, DS.HauptNeben, DS.TEL, DS.Tel2, DS.Tel3, DS.Titel, "
    "DS.NAME2, DS.AbrechArt, DS.KNR, DS.NAME1, DS.Vorname, DS.ID, DS.MATCHCODE, DS.PLZ, DS.ORT, DS.STR, "
    "DS.CODE2a, DS.CODE2b, DS.CODE2c, DS.CODE2d, DS.CODE2e, DS.TerminUhrzeitVon, DS.TerminUhrzeitBis, "
    "DS.TerminWochentagMontag, DS.TerminWochentagDienstag, DS.TerminWochentagMittwoch, "
    "DS.TerminWochentagDonnerstag, DS.TerminWochentagFreitag, DS.TerminAnmerkung FROM DS WHERE EXISTS (SELECT "
    "d.ID_DLSOLL FROM DLSollDetail d INNER JOIN DLSoll s ON d.ID_DLSOLL = s.ID WHERE s.KundenNr = DS.ID AND "
    "d.Monat BETWEEN ?1 AND ?1 AND (d.ErledigtJahr IS NULL OR d.ErledigtJahr < ?2) AND d.Jahr <= ?2 AND "
    "(?2 - d.Jahr) % (CASE WHEN ifnull(d.Intervall, 0) < 1 THEN 1 ELSE d.Intervall END) = 0) AND "
    "(DS.TarifberJahr < ?2 OR (DS.TarifberJahr = ?2 AND DS.TarifberMonat < ?1)) AND DS.KNR BETWEEN ?3 AND ?4 "
    "ORDER BY DS.KNR";
// Takes the month as ?1, the year as ?2 and the customer as ?3. A line is due when the years since
// d.Jahr divide evenly by its interval: for 2026, a start in 2022 with interval 2 is due (4 % 2 =
// 0), one in 2023 is not (3 % 2 = 1). A missing interval or one below 1 counts as 1, which also
// avoids a remainder by 0. The column order matters, because Anchor binds these rows by position.
const char* const kServices =
    "SELECT s.ID, s.KundenNr, s.Gruppe, s.LNR, s.lfdNr, b.BAKurztext, b.BAText, s.Z1, d.Monat, d.SollVorgabe, "
    "d.Datum, d.Intervall, d.Jahr FROM DLSoll s INNER JOIN DLSollDetail d ON s.ID = d.ID_DLSOLL LEFT JOIN BA b ON "
    "b.ID = s.Bauart WHERE d.Monat BETWEEN ?1 AND ?1 AND (d.ErledigtJahr < ?2 OR d.ErledigtJahr IS NULL) AND "
    "d.Jahr <= ?2 AND (?2 - d.Jahr) % (CASE WHEN ifnull(d.Intervall, 0) < 1 THEN 1 ELSE d.Intervall END) = 0 "
    "AND s.KundenNr = ?3 ORDER BY s.Gruppe, s.LNR, s.lfdNr";

// Builds twelve result columns, one per month, each with a leading comma so that they can follow
// an existing column. With GROUP BY, max() folds a group's rows into one: quantity 3 and code K in
// March give "3 K" in the third cell, quantity 1 gives just "K", and a month without a row stays
// Null. If several rows share a month, the text that sorts last wins.
QByteArray cellsOf(const char* month, const char* quantity, const char* code) {
    QByteArray cells;
    for (int m = 1; m <= 12; ++m)
        cells += QByteArray(", max(CASE WHEN ") + month + " = " + QByteArray::number(m) + " THEN (CASE WHEN " +
                 quantity + " > 1 THEN " + quantity + " || ' ' ELSE '' END) || ifnull(" + code + ", '') END)";
    return cells;
}

// Binds the columns of the current row of `from` to the ?s of `to`, from
// its first ? on.
void bindRow(sqlite3_stmt* to, sqlite3_stmt* from, int first = 1) {
    // Columns count from 0 and parameters from 1, so column c goes to parameter first + c. SQLite
    // copies the value, so `from` may step on afterwards. Columns beyond the last parameter of
    // `to` are refused and change nothing.
    for (int c = 0; c < sqlite3_column_count(from); ++c)
        sqlite3_bind_value(to, first + c, sqlite3_column_value(from, c));
}

// Expects both statements to be bound. The count of changed rows belongs to the latest statement
// on the connection, so it is read straight after the update; 0 means that no row had this key,
// and the row is inserted.
void upsert(sqlite3* db, PreparedStatement& update, PreparedStatement& insert) {
    update.run(db);
    if (sqlite3_changes(db) == 0)
        insert.run(db);
    // Clears both, including an insert that did not run, so that no value is carried into the next
    // row. Callers must therefore bind every parameter anew, the customer included.
    sqlite3_clear_bindings(update);
    sqlite3_clear_bindings(insert);
}

// Exports to one journeyman's file: the reading statements belong to the company's database, the
// writing ones to the file. They are prepared once in the constructor and used again for each
// customer in run(), which reads a row, binds it by position and writes it with upsert or, for
// register lines, with delete and insert.
class Anchor {
public:
    // The writing statements number their parameters after the column order of the matching
    // SELECT, so a column moved in one must be moved in its partners. The overviews show the
    // pattern: 6 leading columns and 12 months fill ?1 to ?18, so month m is ?(m + 6) and March is
    // ?9. Most queries take the customer as ?1; services_ and earliest_ take month, year and
    // customer instead.
    Anchor(sqlite3* company, sqlite3* file)
        : c_(company), f_(file), customers_(company, kCustomers), services_(company, kServices),
          performed_(company,
                     "SELECT max(d.Datum) FROM DLIst i INNER JOIN DLIstDetail d ON i.ID = d.ID_DLIst WHERE "
                     "i.KundenNr = ?1 AND d.Datum < '2026-12-13 10:00:00'"),
          measured_(company,
                    "SELECT max(m.MDDat) FROM KDMessdaten m INNER JOIN KDKesseldaten k ON m.KDID = k.ID "
                    "WHERE k.KundenID = ?1"),
          earliest_(company,
                    "SELECT min(d.Datum) FROM DLSoll s INNER JOIN DLSollDetail d ON s.ID = d.ID_DLSOLL "
                    "WHERE d.Monat = ?1 AND s.KundenNr = ?3 AND d.Jahr <= ?2 AND (?2 - d.Jahr) % (CASE "
                    "WHEN ifnull(d.Intervall, 0) < 1 THEN 1 ELSE d.Intervall END) = 0"),
          register_(company,
                    "SELECT ID, KundenID, lfdNr, Anlage, PrfArt1, PrfArt2, PrfArt3, BefDat1, BefDat2, "
                    "BefDat3, IntMon1, IntMon2, IntMon3 FROM Evidenz WHERE KundenID = ?1 ORDER BY lfdNr"),
          info_(company, "SELECT NR, Text FROM DI WHERE KundenNr = ?1 AND NR BETWEEN 1 AND 99 ORDER BY NR"),
          remarks_(company,
                   "SELECT SIGNATURID, KundenID, Timestamp, Anmerkung FROM SIGNATUR WHERE KundenID = ?1 "
                   "AND length(Anmerkung) > 0 ORDER BY Timestamp DESC"),
          planned_(
              company,
              QByteArray("SELECT s.ID, s.KundenNr, s.Gruppe, s.LNR, s.lfdNr, b.BAKurztext" +
                         cellsOf("d.Monat", "s.Z1", "d.SollVorgabe") +
                         " FROM DLSollDetail d INNER JOIN DLSoll s ON s.ID = d.ID_DLSoll INNER JOIN BA b ON "
                         "s.Bauart = b.ID WHERE s.KundenNr = ?1 AND (?2 - d.Jahr) % (CASE WHEN "
                         "ifnull(d.Intervall, 0) < 1 THEN 1 ELSE d.Intervall END) = 0 GROUP BY s.ID, d.Jahr, "
                         "d.Intervall ORDER BY s.Gruppe, s.LNR, s.lfdNr")
                  .constData()),
          performedOverview_(
              company,
              QByteArray("SELECT i.ID, i.KundenNr, i.Gruppe, i.LNRNr, i.lfdNr, b.BAKurztext" +
                         cellsOf("d.Monat", "d.Z1", "d.IstVorgabe") +
                         " FROM DLIstDetail d INNER JOIN DLIst i ON i.ID = d.ID_DLIst INNER JOIN BA b "
                         "ON i.Bauart = b.ID WHERE i.KundenNr = ?1 AND d.Jahr = ?2 GROUP BY i.ID, "
                         "d.Jahr ORDER BY i.Gruppe, i.LNRNr, i.lfdNr")
                  .constData()),
          customerUpdate_(file,
                          "UPDATE Kunden SET GeselleID = ?2, Name = ?3, KNR = ?4, Strasse = ?5, PLZ = ?6, "
                          "Ort = ?7, Barzahler = ?8, Termin = ?9 WHERE ID = ?1"),
          customerInsert_(file, "INSERT INTO Kunden (ID, GeselleID, Name, KNR, Strasse, PLZ, Ort, Barzahler, "
                                "Termin) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
          serviceUpdate_(file,
                         "UPDATE Leistungen SET KundenID = ?2, Gruppe = ?3, LNR = ?4, lfdNr = ?5, "
                         "bauartKurz = ?6, BauartLang = ?7, Menge = ?8, Kennung = ?10, Plandatum = ?11, "
                         "Preis = ?14 WHERE LeistungsID = ?1 AND Monat = ?9 AND KundenID = ?2"),
          serviceInsert_(
              file, "INSERT INTO Leistungen (LeistungsID, KundenID, Gruppe, LNR, lfdNr, bauartKurz, "
                    "BauartLang, Menge, Monat, Kennung, Plandatum, Preis) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                    "?7, ?8, ?9, ?10, ?11, ?14)"),
          registerDelete_(file, "DELETE FROM Evidenz WHERE EvidenzID = ?1 AND KundenID = ?2"),
          registerInsert_(file,
                          "INSERT INTO Evidenz (EvidenzID, KundenID, lfdNr, Anlage, Evidenztext, Zeile) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, 1)"),
          infoUpdate_(file, "UPDATE Infozeilen SET Text = ?3 WHERE KundeID = ?1 AND Zeile = ?2"),
          infoInsert_(file, "INSERT INTO Infozeilen (KundeID, Zeile, Text) VALUES (?1, ?2, ?3)"),
          remarkUpdate_(file,
                        "UPDATE Anmerkungen SET KundenID = ?2, Datum = ?3, Anmerkung = ?4 WHERE ID = ?1"),
          remarkInsert_(file,
                        "INSERT INTO Anmerkungen (ID, KundenID, Datum, Anmerkung) VALUES (?1, ?2, ?3, ?4)"),
          overviewUpdate_(file,
                          "UPDATE Leistungsuebersicht SET KundenID = ?2, Gruppe = ?3, LNR = ?4, lfdNr = ?5, "
                          "Bauart = ?6, Monat01 = ?7, Monat02 = ?8, Monat03 = ?9, Monat04 = ?10, Monat05 = "
                          "?11, Monat06 = ?12, Monat07 = ?13, Monat08 = ?14, Monat09 = ?15, Monat10 = ?16, "
                          "Monat11 = ?17, Monat12 = ?18 WHERE LeistungsID = ?1 AND KundenID = ?2"),
          overviewInsert_(
              file, "INSERT INTO Leistungsuebersicht (LeistungsID, KundenID, Gruppe, LNR, lfdNr, Bauart, "
                    "Monat01, Monat02, Monat03, Monat04, Monat05, Monat06, Monat07, Monat08, Monat09, "
                    "Monat10, Monat11, Monat12) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                    "?12, ?13, ?14, ?15, ?16, ?17, ?18)"),
          performedUpdate_(
              file, "UPDATE Leistungsuebersicht_IST SET KundenID = ?2, Gruppe = ?3, LNR = ?4, lfdNr = "
                    "?5, Bauart = ?6, Monat01 = ?7, Monat02 = ?8, Monat03 = ?9, Monat04 = ?10, Monat05 "
                    "= ?11, Monat06 = ?12, Monat07 = ?13, Monat08 = ?14, Monat09 = ?15, Monat10 = ?16, "
                    "Monat11 = ?17, Monat12 = ?18 WHERE LeistungsID = ?1 AND KundenID = ?2"),
          performedInsert_(file,
                           "INSERT INTO Leistungsuebersicht_IST (LeistungsID, KundenID, Gruppe, LNR, lfdNr, "
                           "Bauart, Monat01, Monat02, Monat03, Monat04, Monat05, Monat06, Monat07, Monat08, "
                           "Monat09, Monat10, Monat11, Monat12) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                           "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)"),
          signatureUpdate_(file,
                           "UPDATE Signatur SET Jahr = 2026, Monat = 3, Unterschrift = NULL, TimeStamp = "
                           "'2026-12-13' WHERE KundenID = ?1"),
          signatureInsert_(file,
                           "INSERT INTO Signatur (KundenID, Jahr, Monat, TimeStamp) VALUES (?1, 2026, 3, "
                           "'2026-12-13')") {}

    // One journeyman's customers; returns the services written.
    int run(const QByteArray& von, const QByteArray& bis, clsTarifberechnung& engine) {
        sqlite3_bind_int(customers_, 1, 3);
        sqlite3_bind_int(customers_, 2, 2026);
        sqlite3_bind_text(customers_, 3, von.constData(), int(von.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(customers_, 4, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
        // Column 13 is DS.ID and column 2 is DS.Barzahler, where any value but 0 means cash. The
        // list is read to its end and the query reset first, so no read of the customers is still
        // open while the tariff engine works on the same database.
        std::vector<std::pair<qint64, bool>> ids;
        while (customers_.row())
            ids.emplace_back(sqlite3_column_int64(customers_, 13), sqlite3_column_int(customers_, 2) != 0);
        sqlite3_reset(customers_);
        int written = 0;
        // One transaction holds all of the journeyman's customers; otherwise SQLite would commit
        // after every single statement, and those commits would dominate the time. IMMEDIATE takes
        // the write lock at the start instead of at the first write.
        if (sqlite3_exec(f_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("begin");
        for (const auto& [id, cash] : ids) {
            // Only the cost of these two reads counts, and their results are dropped. An aggregate
            // without GROUP BY always yields one row, so a single step is enough.
            for (PreparedStatement* s : {&performed_, &measured_}) {
                sqlite3_bind_int64(*s, 1, id);
                s->row();
                sqlite3_reset(*s);
            }
            sqlite3_bind_int(earliest_, 1, 3);
            sqlite3_bind_int(earliest_, 2, 2026);
            sqlite3_bind_int64(earliest_, 3, id);
            // The query stays on its row until the customer is written, because its value is bound
            // below; that is why its reset comes only after the upsert.
            earliest_.row();
            sqlite3_bind_int64(customerInsert_, 1, id);
            sqlite3_bind_int64(customerUpdate_, 1, id);
            // Each parameter first gets its own number as its value, so Name becomes 3 and KNR
            // becomes 4. Parameter 9, Termin, is then replaced by the earliest planned date.
            for (int p = 2; p <= 9; ++p) {
                sqlite3_bind_int(customerUpdate_, p, p);
                sqlite3_bind_int(customerInsert_, p, p);
            }
            sqlite3_bind_value(customerUpdate_, 9, sqlite3_column_value(earliest_, 0));
            sqlite3_bind_value(customerInsert_, 9, sqlite3_column_value(earliest_, 0));
            upsert(f_, customerUpdate_, customerInsert_);
            sqlite3_reset(earliest_);
            if (cash) {
                // The year, the months from March to March and the customer must be set before the
                // calculation in the last line. Customers who do not pay cash skip it.
                engine.Jahr(2026);
                engine.MonatVon(3);
                engine.MonatBis(3);
                engine.Permanent(false);
                engine.VerwendeSoll(true);
                engine.KundeID(long(id));
                engine.BerechneTarifFuerKunden(0, -1);
            }
            sqlite3_bind_int(services_, 1, 3);
            sqlite3_bind_int(services_, 2, 2026);
            sqlite3_bind_int64(services_, 3, id);
            while (services_.row()) {
                // The 13 columns go to ?1 to ?13. The last two, Intervall and Jahr, are not used
                // by the SQL, but their numbers exist because ?14 is its highest parameter. The
                // update looks for service, month and customer together, so a service planned in
                // two months keeps two rows.
                bindRow(serviceUpdate_, services_);
                bindRow(serviceInsert_, services_);
                upsert(f_, serviceUpdate_, serviceInsert_);
                ++written;
            }
            sqlite3_reset(services_);
            // Register lines are deleted by their ID and customer and then inserted, so a line
            // already in the file is replaced and not doubled. The query has 13 columns and the
            // insert 5 parameters: PrfArt1 lands in ?5 as the Evidenztext, and the columns after
            // it are refused.
            eachRow(register_, id, [&] {
                sqlite3_bind_int64(registerDelete_, 1, sqlite3_column_int64(register_, 0));
                sqlite3_bind_int64(registerDelete_, 2, id);
                registerDelete_.run(f_);
                bindRow(registerInsert_, register_);
                registerInsert_.run(f_);
            });
            eachRow(info_, id, [&] {
                // The query returns only NR and Text, so the customer is bound by hand and the row
                // starts at ?2. This has to happen for each row, since upsert clears the bindings.
                sqlite3_bind_int64(infoUpdate_, 1, id);
                sqlite3_bind_int64(infoInsert_, 1, id);
                bindRow(infoUpdate_, info_, 2);
                bindRow(infoInsert_, info_, 2);
                upsert(f_, infoUpdate_, infoInsert_);
            });
            eachRow(remarks_, id, [&] {
                bindRow(remarkUpdate_, remarks_);
                bindRow(remarkInsert_, remarks_);
                upsert(f_, remarkUpdate_, remarkInsert_);
            });
            // The true at the end of this call, and of the next one, binds the year as ?2, which
            // the other queries run through eachRow do not have.
            eachRow(planned_, id, [&] {
                bindRow(overviewUpdate_, planned_);
                bindRow(overviewInsert_, planned_);
                upsert(f_, overviewUpdate_, overviewInsert_);
            }, true);
            eachRow(performedOverview_, id, [&] {
                bindRow(performedUpdate_, performedOverview_);
                bindRow(performedInsert_, performedOverview_);
                upsert(f_, performedUpdate_, performedInsert_);
            }, true);
            // Year, month and time are fixed in the SQL, so the customer is the only parameter;
            // each exported customer ends up with a signature row.
            sqlite3_bind_int64(signatureUpdate_, 1, id);
            sqlite3_bind_int64(signatureInsert_, 1, id);
            upsert(f_, signatureUpdate_, signatureInsert_);
        }
        if (sqlite3_exec(f_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("commit");
        return written;
    }

private:
    // Calls `each` while the query stands on its row, so the callback can read the columns
    // directly from the statement. The reset at the end is needed before the next customer: SQLite
    // refuses to bind to a statement that is still running.
    template <typename Each> void eachRow(PreparedStatement& query, qint64 id, Each each, bool withYear = false) {
        sqlite3_bind_int64(query, 1, id);
        if (withYear)
            sqlite3_bind_int(query, 2, 2026);
        while (query.row())
            each();
        sqlite3_reset(query);
    }

    // Both handles belong to the caller and must stay open as long as this object lives, since its
    // statements are tied to them.
    sqlite3* c_;
    sqlite3* f_;
    PreparedStatement customers_, services_, performed_, measured_, earliest_, register_, info_, remarks_, planned_,
        performedOverview_;
    PreparedStatement customerUpdate_, customerInsert_, serviceUpdate_, serviceInsert_, registerDelete_,
        registerInsert_, infoUpdate_, infoInsert_, remarkUpdate_, remarkInsert_, overviewUpdate_, overviewInsert_,
        performedUpdate_, performedInsert_, signatureUpdate_, signatureInsert_;
};

void AnchorExportJourneymen(benchmark::State& state) {
    measureExport(state, [](int journeymen) {
        int services = 0;
        // One connection and one tariff engine serve all journeymen, so what they cost to set up
        // is paid once per iteration.
        clsDatabase company;
        clsTarifberechnung engine;
        engine.Database(company);
        const auto companyFile = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
        for (int n = 1; n <= journeymen; ++n) {
            sqlite3* file = nullptr;
            if (sqlite3_open(HandheldServices::DatabasePath(n).toUtf8().constData(), &file) != SQLITE_OK)
                qFatal("open");
            // Must come before the Anchor is built, because SQLite looks up function names while
            // it prepares a statement.
            JetFunctions::registerAll(file);
            {
                // The block ends the Anchor's life before the file is closed: sqlite3_close
                // returns SQLITE_BUSY and leaves the database open while prepared statements
                // remain.
                Anchor anchor(companyFile->handle(), file);
                services += anchor.run(knr((n - 1) * kPerJourneyman + 1).toUtf8(),
                                       knr(n * kPerJourneyman).toUtf8(), engine);
            }
            sqlite3_close(file);
        }
        return services;
    });
}
// Uses the same sizes and unit as ExportJourneymen, so that the two results can be laid side by
// side.
BENCHMARK(AnchorExportJourneymen)
    ->Apply(BenchFirm::SmallestSizes<5, 10>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// --- The selection queries alone --------------------------------------------------------------

void SelectionQueries(benchmark::State& state) {
    fixture();
    freshFirm();
    clsDatabase db;
    Connection& c = db.GetConnection();
    int rows = 0;
    for (auto _ : state) {
        // Starts again at 0 in each iteration, so the counter holds the rows of one pass and can
        // be compared with the anchor's.
        rows = 0;
        for (int n = 1; n <= kJourneymen; ++n) {
            QString error;
            // Building the selection and preparing its two statements is part of the measured
            // time, once for each journeyman.
            const std::optional<ExportSelection> selection = ExportSelection::Build(settingsFor(n), &error);
            const BoundSql customers = selection->customerQuery();
            BoundStatement query(c, customers.text);
            // BoundStatement counts its parameters from 0, unlike the C API, which starts at 1.
            for (int i = 0; i < customers.values.size(); ++i)
                query.bind(i, customers.values.at(i));
            query.query();
            QList<qint64> ids;
            // Reads the customer's ID from column 13, the place DS.ID has in the anchor's
            // statement as well. All IDs are collected before the services are queried.
            while (query.next())
                ids << query.integer(13);
            const BoundSql services = selection->servicesQuery();
            BoundStatement perCustomer(c, services.text);
            for (qint64 id : ids) {
                // The shared values are bound again for each customer, and the customer's ID goes
                // behind them: with 4 values they take 0 to 3 and the ID takes 4.
                for (int i = 0; i < services.values.size(); ++i)
                    perCustomer.bind(i, services.values.at(i));
                perCustomer.bind(int(services.values.size()), id);
                perCustomer.query();
                while (perCustomer.next())
                    ++rows;
            }
        }
    }
    state.counters["service_rows"] = rows;
}
BENCHMARK(SelectionQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorSelectionQueries(benchmark::State& state) {
    fixture();
    freshFirm();
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    // Both statements are prepared once before the loop, so the anchor's time covers only binding,
    // stepping and reading.
    PreparedStatement customers(file->handle(), kCustomers);
    PreparedStatement services(file->handle(), kServices);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int n = 1; n <= kJourneymen; ++n) {
            const QByteArray von = knr((n - 1) * kPerJourneyman + 1).toUtf8();
            const QByteArray bis = knr(n * kPerJourneyman).toUtf8();
            sqlite3_bind_int(customers, 1, 3);
            sqlite3_bind_int(customers, 2, 2026);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the statement does not depend on how
            // long the byte arrays live.
            sqlite3_bind_text(customers, 3, von.constData(), int(von.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(customers, 4, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
            std::vector<qint64> ids;
            while (customers.row())
                ids.push_back(sqlite3_column_int64(customers, 13));
            sqlite3_reset(customers);
            for (qint64 id : ids) {
                sqlite3_bind_int(services, 1, 3);
                sqlite3_bind_int(services, 2, 2026);
                sqlite3_bind_int64(services, 3, id);
                while (services.row()) {
                    // Fetches LNR as text and keeps the compiler from dropping the read, so that
                    // each row costs at least one column access.
                    benchmark::DoNotOptimize(sqlite3_column_text(services, 3));
                    ++rows;
                }
                // Needed before the next customer's values can be bound.
                sqlite3_reset(services);
            }
        }
    }
    state.counters["service_rows"] = rows;
}
BENCHMARK(AnchorSelectionQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
